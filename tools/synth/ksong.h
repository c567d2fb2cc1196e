#ifndef K_SONG_H
#define K_SONG_H
//------------------------------------------------------------------------------
/**
    @class kSong
    A piece of music: tempo, length in bars of 4/4 on a grid of sixteenths,
    a chord progression, tracks, and the room and echo that the tracks send
    to. Render plays it as a stereo loop: notes that ring past the end come
    in again at the start, and the room and echo take the piece as
    repeating, so the last sample runs into the first without a seam.
*/
#include "tools/synth/ktrack.h"

#include <deque>
#include <string>

class kSynthBuffer;

class kSong
{
public:
    kSong(const char* title, const char* key, double bpm, int bars);

    /// Chord symbols, each a bar long unless written "symbol:sixteenths".
    kSong& Chords(const char* progression);
    /// Delays the off-beat eighths by a fraction of a sixteenth.
    kSong& Swing(double amount);
    kSong& Room(double size, double damping, float level);
    /// An echo of the given sixteenths.
    kSong& EchoSteps(int sixteenths, double feedback, float level);
    /// A new track playing the patch, which must outlive the song.
    kTrack& Add(const kPatch& patch);

    /// The loop at a rate; a fault in the writing is fatal, naming the piece.
    kSynthBuffer Render(int rate) const;

    const char* GetTitle() const { return this->title.c_str(); }
    const char* GetKey() const { return this->key.c_str(); }
    double GetBpm() const { return this->bpm; }
    double Seconds() const;
    int Steps() const { return this->bars * 16; }

private:
    std::vector<kChord> ChordPerStep() const;

    std::string title;
    std::string key;
    double bpm;
    int bars;
    std::string progression;
    double swing;
    double roomSize;
    double roomDamping;
    float roomLevel;
    int echoSteps;
    double echoFeedback;
    float echoLevel;
    std::deque<kTrack> tracks;
};

#endif
