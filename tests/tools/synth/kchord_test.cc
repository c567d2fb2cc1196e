/*
 * Tests kChord's reading of note names into note numbers (C4 is 60, a sharp or flat moves one
 * semitone) and its parsing of chord symbols. Tone(i, floor) gives the i-th of five ascending
 * chord tones, counted from the root placed at or above the floor.
 */
#include "tools/synth/kchord.h"

#include <gtest/gtest.h>

TEST(kChord, ReadsNoteNames)
{
    struct Case
    {
        const char* name;
        int note;
    };
    // Valid names accept a lowercase letter. An unknown letter, a missing or two-digit octave, an
    // empty string or a bare accidental all give -1. Example: B#3 is B3 (59) + 1 = 60.
    const Case cases[] = {
        { "C4", 60 }, { "A4", 69 }, { "F#3", 54 }, { "Bb2", 46 }, { "bb2", 46 }, { "b3", 59 },
        // Accidentals may cross the octave's edge.
        { "B#3", 60 }, { "Cb4", 59 },
        { "C", -1 }, { "H4", -1 }, { "C44", -1 }, { "x", -1 }, { "", -1 }, { "E#", -1 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.note, kChord::NoteNumber(c.name)) << c.name;
    }
}

TEST(kChord, NumbersTonesFromTheRootAtTheFloorUpward)
{
    struct Case
    {
        const char* symbol;
        const char* floor;
        int tones[5];
    };
    // Worked case "B7" with floor E2 (40): the lowest B at or above 40 is 47, so the tones are B,
    // D#, F#, A = 47, 51, 54, 57, then the root an octave up, 59. Triads continue the same way: C
    // gives 60, 64, 67, then 72, 76.
    const Case cases[] = {
        { "C", "C4", { 60, 64, 67, 72, 76 } },
        { "Am", "C4", { 69, 72, 76, 81, 84 } },
        // The root is the lowest note of its name at or above the floor.
        { "F#m", "F#3", { 54, 57, 61, 66, 69 } },
        { "G", "A2", { 55, 59, 62, 67, 71 } },
        { "B7", "E2", { 47, 51, 54, 57, 59 } },
        { "Cm7", "C3", { 48, 51, 55, 58, 60 } },
        { "Ebmaj7", "C3", { 51, 55, 58, 62, 63 } },
        { "Dsus4", "D3", { 50, 55, 57, 62, 67 } },
        { "E5", "E2", { 40, 47, 52, 59, 64 } },
        { "Bdim", "C4", { 71, 74, 77, 83, 86 } },
    };
    for (const Case& c : cases) {
        kChord chord;
        ASSERT_TRUE(kChord::Parse(c.symbol, chord)) << c.symbol;
        for (int i = 0; i < 5; i++) {
            EXPECT_EQ(c.tones[i], chord.Tone(i, kChord::NoteNumber(c.floor))) << c.symbol << " tone " << i;
        }
    }
    kChord chord;
    // Rejected symbols: an empty string, an unknown root letter, "maj" without a 7, an unknown
    // suffix, and a quality with no root.
    for (const char* bad : { "", "H", "Cmaj", "C#x", "m" }) {
        EXPECT_FALSE(kChord::Parse(bad, chord)) << bad;
    }
}
