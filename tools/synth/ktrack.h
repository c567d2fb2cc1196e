#ifndef K_TRACK_H
#define K_TRACK_H
//------------------------------------------------------------------------------
/**
    @class kTrack
    One part of a piece: an instrument, its place in the mix and the notes it
    plays, written as patterns of tokens that an arrangement strings
    together. A token lasts a number of sixteenths (Steps) and is one of

        .        silence
        -        the notes before it go on
        C4 F#3   a note by name (octave 4 holds middle C)
        0 1 2'   a tone of the chord that sounds then, counted from its root
                 at the track's floor; ' raises it an octave, , lowers it
        x        the instrument's own pitch (drums)

    Notes played together are joined by "+" ("0+1+2"); a closing "!" accents
    a token, "?" plays it softly. "|" between tokens is only for the reader.
    In the arrangement each letter plays a pattern and "." is a silent bar.
*/
#include "tools/synth/kpatch.h"

#include <map>
#include <string>
#include <vector>

class kChord;

/// A note of a track, on the piece's grid of sixteenths.
struct kNoteEvent
{
    int step = 0;
    int steps = 1;
    int note = 60;
    float velocity = 0.8f;
};

class kTrack
{
public:
    explicit kTrack(const kPatch& patch);

    //--- settings, chained ------------------------------------------------------
    kTrack& Gain(float gain);
    /// -1 left to 1 right.
    kTrack& Pan(float pan);
    /// Sends to the piece's room and echo, 0..1.
    kTrack& Reverb(float send);
    kTrack& Echo(float send);
    /// Sixteenths per token.
    kTrack& Steps(int sixteenths);
    /// The lowest note a chord's root is placed on.
    kTrack& Floor(const char* noteName);
    kTrack& Transpose(int semitones);
    /// How much of its length a note is held before its release.
    kTrack& Legato(float fraction);
    kTrack& Pattern(char name, const char* tokens);
    kTrack& Play(const char* arrangement);

    //--- reading ----------------------------------------------------------------
    /// The notes over the piece's steps; chords holds the chord of every
    /// step. A token or letter the track can't read is fatal, naming it.
    std::vector<kNoteEvent> Notes(const std::vector<kChord>& chords, const char* songTitle) const;

    const kPatch& GetPatch() const { return *this->patch; }
    float GetGain() const { return this->gain; }
    float GetPan() const { return this->pan; }
    float GetReverb() const { return this->reverb; }
    float GetEcho() const { return this->echo; }
    float GetLegato() const { return this->legato; }

private:
    const kPatch* patch;
    float gain;
    float pan;
    float reverb;
    float echo;
    float legato;
    int tokenSteps;
    int floor;
    int transpose;
    std::map<char, std::vector<std::string>> patterns;
    std::string arrangement;
};

#endif
