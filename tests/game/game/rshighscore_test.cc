/*
 * Tests of RsHighscore: where Insert places a record and what a full list rejects, how ToUpperName
 * changes names, and that reading past the list's end stops the program.
 */
#include "game/game/rshighscore.h"
#include "common/ktestkernel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Game::RsHighscore;
using Rec = RsHighscore::PlayerRecord;

namespace
{

// Formats every record as "name:score" in list order, so one vector comparison checks both the
// order and the contents.
std::vector<std::string> Names(const RsHighscore& hs)
{
    std::vector<std::string> names;
    for (int i = 0; i < hs.GetNumPlayerRecords(); i++) {
        names.push_back(std::string(hs.GetRecord(i).name.Get()) + ":" + std::to_string(hs.GetRecord(i).score));
    }
    return names;
}

} // namespace

TEST(RsHighscoreTest, InsertKeepsTheTenBestHighestFirstAndEqualScoresInArrivalOrder)
{
    RsHighscore hs;
    EXPECT_EQ(0, hs.Insert(Rec{"A", 100}));
    EXPECT_EQ(1, hs.Insert(Rec{"B", 50}));
    // Insert returns the position taken: C with 200 outranks A with 100 and goes to 0.
    EXPECT_EQ(0, hs.Insert(Rec{"C", 200}));
    // Equal scores: the newcomer goes behind.
    EXPECT_EQ(2, hs.Insert(Rec{"D", 100}));
    EXPECT_EQ((std::vector<std::string>{"C:200", "A:100", "D:100", "B:50"}), Names(hs));

    // Six scores, 10 to 15, bring the four records up to MaxRecords.
    for (int i = 0; i < 6; i++) {
        hs.Insert(Rec{"F", 10 + i});
    }
    ASSERT_EQ(RsHighscore::MaxRecords, hs.GetNumPlayerRecords());
    // A full list: a lower score is not taken, a higher one pushes the last out.
    EXPECT_EQ(RsHighscore::MaxRecords, hs.Insert(Rec{"LOW", 1}));
    // A score equal to the last one (10) is refused like a lower one; MaxRecords as the result
    // means not taken.
    EXPECT_EQ(RsHighscore::MaxRecords, hs.Insert(Rec{"TIE", 10}));
    // HI with 150 sits between C:200 and A:100, so F:10 drops off the end.
    EXPECT_EQ(1, hs.Insert(Rec{"HI", 150}));
    ASSERT_EQ(RsHighscore::MaxRecords, hs.GetNumPlayerRecords());
    EXPECT_EQ("HI:150", Names(hs)[1]);
    EXPECT_EQ("F:11", Names(hs).back()) << "the lowest, 10, fell out";

    hs.SetRecordName(1, "ZED");
    EXPECT_STREQ("ZED", hs.GetRecord(1).name.Get());
}

TEST(RsHighscoreTest, NamesBecomeUpperCaseWithTheGameUmlauts)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"abc xyz", "ABC XYZ"},
        {"M\xf6we", "M\xd6WE"},
        {"\xe4\xfc\xf6", "\xc4\xdc\xd6"},
        // Other Latin-1 letters and marks stay as they are.
        {"\xe9t\xe9!", "\xe9T\xe9!"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.out, RsHighscore::ToUpperName(c.in).Get()) << c.in;
    }
}

TEST(RsHighscoreDeathTest, ARecordOutsideTheListIsAProgrammingError)
{
    kTestKernel kernel;
    RsHighscore hs;
    hs.Insert(Rec{"A", 1});
    // One record means index 1 is past the end; EXPECT_DEATH matches the text of the failing
    // condition.
    EXPECT_DEATH(hs.GetRecord(1), "i >= 0 && i < this->GetNumPlayerRecords");
}
