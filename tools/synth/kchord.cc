/*
 * Reads chord symbols and note names, both starting with the root that Semitone parses from a
 * letter and optional accidental. Parse requires the rest of the symbol to equal one of the
 * Qualities' names exactly and copies that entry's intervals. Tone places the root at or above
 * floor and walks the intervals, adding an octave each time the index passes count.
 */
#include "tools/synth/kchord.h"

#include <cstdlib>
#include <cstring>

namespace
{

// count is how many of intervals are used; the rest are never read.
struct Quality
{
    const char* name;
    int count;
    int intervals[4];
};

// Longest names first: the first name that matches the rest wins.
const Quality Qualities[] = {
    { "maj7", 4, { 0, 4, 7, 11 } },
    { "add9", 4, { 0, 4, 7, 14 } },
    { "sus2", 3, { 0, 2, 7 } },
    { "sus4", 3, { 0, 5, 7 } },
    { "dim", 3, { 0, 3, 6 } },
    { "m7", 4, { 0, 3, 7, 10 } },
    { "7", 4, { 0, 4, 7, 10 } },
    { "m", 3, { 0, 3, 7 } },
    { "5", 2, { 0, 7 } },
    { "", 3, { 0, 4, 7 } },
};

/// Semitones above C of a letter with its accidental (Cb is -1, B# is 12),
/// and the characters used; false for no note letter.
bool Semitone(const char* s, int& outSemitone, int& outUsed)
{
    // Indexed from A: A is 9, B 11, C 0 semitones above C.
    static const int Letters[] = { 9, 11, 0, 2, 4, 5, 7 };
    const char c = s[0];
    int pc = -1;
    if (c >= 'A' && c <= 'G') {
        pc = Letters[c - 'A'];
    } else if (c >= 'a' && c <= 'g') {
        pc = Letters[c - 'a'];
    } else {
        return false;
    }
    outUsed = 1;
    if (s[1] == '#') {
        pc++;
        outUsed = 2;
    } else if (s[1] == 'b') {
        // So "Bb" is B flat, 10; the lower-case letter b is only read as a note when it comes
        // first.
        pc--;
        outUsed = 2;
    }
    outSemitone = pc;
    return true;
}

} // namespace

bool kChord::Parse(const char* symbol, kChord& outChord)
{
    int used = 0;
    int semitone = 0;
    if (!Semitone(symbol, semitone, used)) {
        return false;
    }
    for (const Quality& q : Qualities) {
        if (0 == strcmp(symbol + used, q.name)) {
            // Wraps Cb's -1 to 11 and B#'s 12 to 0.
            outChord.root = (semitone + 12) % 12;
            outChord.count = q.count;
            memcpy(outChord.intervals, q.intervals, sizeof(outChord.intervals));
            return true;
        }
    }
    return false;
}

int kChord::NoteNumber(const char* name)
{
    int used = 0;
    int semitone = 0;
    if (!Semitone(name, semitone, used)) {
        return -1;
    }
    const char* octave = name + used;
    // Only a single digit octave, with nothing after it.
    if (*octave < '0' || *octave > '9' || octave[1] != '\0') {
        return -1;
    }
    // C4 gives 12 * 5 + 0 = 60.
    return 12 * (atoi(octave) + 1) + semitone;
}

int kChord::Tone(int index, int floor) const
{
    // G (7) with floor 60: (7 - 60) % 12 is -5, folded to 7, so the root is 67; tone 3 of a triad
    // is then 67 + 0 + 12 = 79.
    int root = floor + ((this->root - floor) % 12 + 12) % 12;
    return root + this->intervals[index % this->count] + 12 * (index / this->count);
}
