/*
 * Tests that tab completion cycles through the candidates matching a prefix in the order they were
 * added and wraps at the end. A single match repeats, an empty prefix matches all, and no match
 * gives back the prefix.
 */
#include "gui/ktabcomplete.h"

#include <gtest/gtest.h>

TEST(kTabComplete, CyclesThroughTheCandidatesWithThePrefix)
{
    kTabComplete tc;
    for (const char* name : { "alpha", "beta", "alps", "gamma" }) {
        tc.AddCandidate(name);
    }
    tc.SetPrefix("al");
    EXPECT_STREQ("alpha", tc.GetNext().Get());
    EXPECT_STREQ("alps", tc.GetNext().Get());
    // After the last match the cycle wraps to the first.
    EXPECT_STREQ("alpha", tc.GetNext().Get());
    tc.SetPrefix("g");
    EXPECT_STREQ("gamma", tc.GetNext().Get());
    EXPECT_STREQ("gamma", tc.GetNext().Get()) << "one match comes again";
    tc.SetPrefix("");
    EXPECT_STREQ("alpha", tc.GetNext().Get()) << "an empty prefix takes all, wrapping";
    EXPECT_STREQ("beta", tc.GetNext().Get());
    tc.SetPrefix("x");
    EXPECT_STREQ("x", tc.GetNext().Get()) << "no match gives the prefix";
    tc.Clear();
    EXPECT_EQ(0, tc.GetNumCandidates());
    // With no candidates left, the prefix itself comes back.
    EXPECT_STREQ("x", tc.GetNext().Get());
}
