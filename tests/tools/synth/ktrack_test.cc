/*
 * Tests kTrack's pattern language. Tokens become kNoteEvents on a grid of steps, with holds,
 * rests, accents, chord degrees taken from each bar's chord, and octave marks. A track that does
 * not fit the piece or holds an unknown token dies with a message beginning with the piece's name.
 */
#include "tools/synth/kchord.h"
#include "tools/synth/ktrack.h"
#include "common/ktestlogcapture.h"

#include <gtest/gtest.h>

namespace
{

/// The chord of every step of a piece of bars, one chord per bar.
std::vector<kChord> Bars(std::initializer_list<const char*> symbols)
{
    // Each chord fills 16 steps, one bar of sixteenths.
    std::vector<kChord> steps;
    for (const char* s : symbols) {
        kChord c;
        EXPECT_TRUE(kChord::Parse(s, c)) << s;
        steps.insert(steps.end(), 16, c);
    }
    return steps;
}

// Each event is written as "step:noteXsteps", then "!" for velocity 1 or "?" for 0.5; e.g.
// "8:64x8!" is an accented E4 at step 8 lasting 8 steps.
std::string Describe(const std::vector<kNoteEvent>& notes)
{
    std::string s;
    for (const kNoteEvent& n : notes) {
        s += std::to_string(n.step) + ":" + std::to_string(n.note) + "x" + std::to_string(n.steps);
        s += (n.velocity == 1.0f) ? "! " : ((n.velocity == 0.5f) ? "? " : " ");
    }
    return s;
}

} // namespace

TEST(kTrack, ReadsTokensIntoNotes)
{
    const kPatch patch;
    struct Case
    {
        const char* what;
        int steps;
        const char* pattern;
        const char* order;
        const char* expected;
    };
    // First case: each token spans 2 steps, so C4 plus one hold lasts 4, the rest "." leaves steps
    // 6..7 empty, and E4! with three holds lasts 8. With floor C3 (48), degrees 0+1+2 of C give
    // 48, 52, 55. "0'" is the root an octave up (60) and "2," is the fifth an octave down (43).
    const Case cases[] = {
        { "eighths, holds and rests", 2, "C4 - D4 . E4! - - -", "A.", "0:60x4 4:62x2 8:64x8! " },
        // A bar line may touch a token.
        { "bar lines", 4, "C4 -| D4 A4?", "A.", "0:60x8 8:62x4 12:69x4? " },
        { "chord tones follow the chord", 16, "0+1+2", "AA", "0:48x16 0:52x16 0:55x16 16:55x16 16:59x16 16:62x16 " },
        { "octave marks", 8, "0' 2,", "AA", "0:60x8 8:43x8 16:67x8 24:50x8 " },
        { "silent bars", 16, "x", "..", "" },
        { "holds run on into the next pattern", 8, "- C4", "AA", "8:60x16 24:60x8 " },
        { "the instrument's own pitch", 16, "x?", ".A", "16:60x16? " },
    };
    for (const Case& c : cases) {
        kTrack track(patch);
        // The setters chain. Floor sets the lowest note from which chord degrees are counted.
        track.Steps(c.steps).Floor("C3").Pattern('A', c.pattern).Play(c.order);
        EXPECT_EQ(c.expected, Describe(track.Notes(Bars({ "C", "G" }), "test"))) << c.what;
    }
}

TEST(kTrack, ATrackThatDoesNotFitThePieceIsFatal)
{
    const kPatch patch;
    kTestLogCapture log;
    struct Case
    {
        const char* pattern;
        const char* order;
        const char* message;
    };
    // Unknown pattern letters, too short or too long an order, and bad tokens are each fatal. The
    // "+" is escaped because the message is matched as a regular expression.
    const Case cases[] = {
        { "C4", "B", "plays pattern 'B'" },
        { "C4 - - -", "A", "lasts 16 sixteenths, the piece 32" },
        { "C4 - - - - - - - -", "AA", "runs past the end" },
        { "C4 Q4 - - - - - -", "A.", "the token 'Q4'" },
        { "C4+ - - - - - - -", "A.", "the token 'C4\\+'" },
        { "0'x - - - - - - -", "A.", "the token '0'x'" },
    };
    for (const Case& c : cases) {
        kTrack track(patch);
        track.Steps(4).Pattern('A', c.pattern).Play(c.order);
        // The death message must start with the piece name passed to Notes, then ": ".
        EXPECT_DEATH(track.Notes(Bars({ "C", "C" }), "Song"), std::string("Song: .*") + c.message) << c.pattern;
    }
}
