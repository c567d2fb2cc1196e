/*
 * Turns a track's patterns and arrangement into note events on the sixteenth grid. Patterns map a
 * letter to a list of tokens, and Play gives the order of letters, where '.' is a bar of rest.
 * Notes walks the arrangement, advancing tokenSteps for each token. It resolves each note against
 * the chord at its step and the track's floor, and lets '-' lengthen the notes just played.
 * Unknown patterns, bad tokens and a length that differs from the piece's are reported through
 * kError.
 */
#include "tools/synth/ktrack.h"
#include "tools/synth/kchord.h"
#include "kernel/ktypes.h"

#include <algorithm>
#include <sstream>

namespace
{

const int StepsPerBar = 16;

/// The velocity a token's last character asks for; the character is dropped.
float TakeVelocity(std::string& token)
{
    // A token ending in ! plays at 1, one ending in ? at 0.5, and any other at 0.8; e.g. "3!"
    // becomes "3" at full velocity.
    const char last = token.empty() ? '\0' : token.back();
    if (last == '!') {
        token.pop_back();
        return 1.0f;
    }
    if (last == '?') {
        token.pop_back();
        return 0.5f;
    }
    return 0.8f;
}

/// The pitch of one note of a token, or -1.
int NoteOf(const std::string& item, const kChord& chord, int floor)
{
    if (item == "x") {
        // x always gives note 60, whatever the chord.
        return 60;
    }
    if (item[0] >= '0' && item[0] <= '9') {
        // A leading digit asks the chord for that tone relative to the floor; each following '
        // raises it an octave and each , lowers it, so "1'" is tone 1 an octave up, and any other
        // character makes the item invalid.
        int note = chord.Tone(item[0] - '0', floor);
        for (size_t i = 1; i < item.size(); i++) {
            if (item[i] == '\'') {
                note += 12;
            } else if (item[i] == ',') {
                note -= 12;
            } else {
                return -1;
            }
        }
        return note;
    }
    return kChord::NoteNumber(item.c_str());
}

} // namespace

// The track keeps only a pointer to the patch, so the patch must outlive it.
kTrack::kTrack(const kPatch& patch) :
    patch(&patch),
    gain(1.0f),
    pan(0.0f),
    reverb(0.0f),
    echo(0.0f),
    legato(0.9f),
    tokenSteps(1),
    floor(48),
    transpose(0)
{
}

kTrack& kTrack::Gain(float g)
{
    this->gain = g;
    return *this;
}

kTrack& kTrack::Pan(float p)
{
    this->pan = p;
    return *this;
}

kTrack& kTrack::Reverb(float send)
{
    this->reverb = send;
    return *this;
}

kTrack& kTrack::Echo(float send)
{
    this->echo = send;
    return *this;
}

kTrack& kTrack::Steps(int sixteenths)
{
    k_assert(sixteenths > 0);
    this->tokenSteps = sixteenths;
    return *this;
}

kTrack& kTrack::Floor(const char* noteName)
{
    this->floor = kChord::NoteNumber(noteName);
    k_assert2(this->floor >= 0, noteName);
    return *this;
}

kTrack& kTrack::Transpose(int semitones)
{
    this->transpose = semitones;
    return *this;
}

kTrack& kTrack::Legato(float fraction)
{
    this->legato = fraction;
    return *this;
}

kTrack& kTrack::Pattern(char name, const char* tokens)
{
    std::vector<std::string>& list = this->patterns[name];
    list.clear();
    // Bar lines only help the reader; they may touch a token.
    std::string text(tokens);
    for (char& c : text) {
        // e.g. "1|2" becomes "1 2", two tokens.
        c = (c == '|') ? ' ' : c;
    }
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        list.push_back(token);
    }
    return *this;
}

kTrack& kTrack::Play(const char* order)
{
    this->arrangement = order;
    return *this;
}

std::vector<kNoteEvent> kTrack::Notes(const std::vector<kChord>& chords, const char* songTitle) const
{
    const int totalSteps = int(chords.size());
    std::vector<kNoteEvent> notes;
    // Indices into notes of the notes that a "-" would lengthen.
    std::vector<size_t> open;
    int step = 0;
    for (char letter : this->arrangement) {
        if (letter == ' ') {
            continue;
        }
        if (letter == '.') {
            // A bar of rest ends any note that a later '-' could still lengthen.
            open.clear();
            step += StepsPerBar;
            continue;
        }
        const auto found = this->patterns.find(letter);
        if (found == this->patterns.end()) {
            kError("%s: the arrangement plays pattern '%c', which the track does not have", songTitle, letter);
        }
        for (std::string token : found->second) {
            if (step >= totalSteps) {
                kError("%s: pattern '%c' runs past the end of the piece", songTitle, letter);
            }
            if (token == "-") {
                for (size_t i : open) {
                    // A '-' lengthens every note of the last note token by one token's length;
                    // after a '.' rest, open is empty and the dash acts as a rest.
                    notes[i].steps += this->tokenSteps;
                }
            } else {
                open.clear();
                if (token != ".") {
                    const float velocity = TakeVelocity(token);
                    // Items are split at '+', so "1+3+5" plays three notes at one step. from
                    // passes size() after the last item, which ends the loop, and an empty item,
                    // as in "1++3" or a trailing '+', is an error.
                    for (size_t from = 0; from <= token.size();) {
                        const size_t plus = std::min(token.find('+', from), token.size());
                        const std::string item = token.substr(from, plus - from);
                        from = plus + 1;
                        const int note = item.empty() ? -1 : NoteOf(item, chords[size_t(step)], this->floor);
                        if (note < 0) {
                            kError("%s: pattern '%c' holds the token '%s', which is no note", songTitle, letter,
                                   token.c_str());
                        }
                        kNoteEvent e;
                        e.step = step;
                        e.steps = this->tokenSteps;
                        e.note = note + this->transpose;
                        e.velocity = velocity;
                        open.push_back(notes.size());
                        notes.push_back(e);
                    }
                }
            }
            step += this->tokenSteps;
        }
    }
    // Every track must fill the piece exactly, so a short arrangement is an error just as a long
    // one is.
    if (step != totalSteps) {
        kError("%s: a track's arrangement lasts %d sixteenths, the piece %d", songTitle, step, totalSteps);
    }
    return notes;
}
