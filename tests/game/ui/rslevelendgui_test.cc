// The level-end tally from the rules' statistics snapshot, its bonuses and
// the new score, and where the "more" buttons of the tally and of the
// between-levels screen lead.
#include "rsscreentestkit.h"
#include "game/ui/rsassaymenumain.h"
#include "game/ui/rslevelendgui.h"
#include "gui/kguitextlabel.h"
#include "gui/kguitexttable.h"

#include <gtest/gtest.h>

namespace
{

using Log = std::vector<std::string>;
/// The nine rows, each "title|factor|value".
using Rows = std::vector<std::string>;

// The fixture opens the level-end window over the fixture's rules and reads the table back. rules
// records each call as a string, and Take returns the recorded calls.
class RsLevelEndTest : public RsScreenFixture
{
protected:
    /// The tally shown after the level index, its rows read back.
    Rows ShowTally(int levelIndex)
    {
        // levelIndex is set before Open, so the window reads it when it builds the tally.
        rules.levelIndex = levelIndex;
        window = Open("rslevelendgui");
        Trigger();
        auto* table = static_cast<kGuiTextTable*>(Child(window.Get(), "statustable"));
        Rows rows;
        // The three columns are joined with "|", so a row with an empty title, factor and value
        // reads "||".
        for (int r = 0; r < table->GetNumRows(); r++) {
            rows.push_back(std::string(table->GetText(0, r)) + "|" + table->GetText(1, r) + "|" +
                           table->GetText(2, r));
        }
        return rows;
    }

    kRef<kGuiClientWindow> window;
};

} // namespace

TEST_F(RsLevelEndTest, KillRatesAreWholePercentsWithAnEmptyPartCountingAsAll)
{
    struct Case
    {
        int killed, enemies, percent;
    };
    // Each rate is killed × 100 / enemies, truncated: 7 of 9 gives 77.7, shown as 77, and 2 of 3
    // gives 66. 0 of 0 and 12 of 10 both give 100.
    const Case cases[] = {
        { 7, 9, 77 }, { 0, 0, 100 }, { 9, 9, 100 }, { 0, 5, 0 },
        // Kills beyond the enemies still count as all.
        { 3, 6, 50 }, { 1, 3, 33 }, { 2, 3, 66 }, { 99, 100, 99 }, { 12, 10, 100 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.percent, UI::RsLevelEndGui::KillPercent(c.killed, c.enemies))
            << c.killed << " of " << c.enemies;
    }
}

TEST_F(RsLevelEndTest, AnOrdinaryPartCreditsTheLifeBonusButNotTheCloudlords)
{
    rules.kills = 7;
    rules.enemies = 9;
    rules.lives = 3;
    rules.cloudlords = 2;
    rules.score = 12345;
    // 12345 + 3 × 500 = 13845. The cloudlord row shows 2 × 500 = 1000, but that amount is not in
    // the total.
    const Rows expected = {
        "Robots Defeated||77%", "Score||12345", "Cloudlord |2 x 500|1000", "||",
        "Bonus Points||",       "Life Bonus |3 x 500|1500", "||", "||", "Total Score||13845",
    };
    EXPECT_EQ(expected, ShowTally(1));
    EXPECT_EQ(13845, rules.score);
    // Opening the tally writes the new score once and then starts the end-screen music.
    EXPECT_EQ((Log{ "SetScore 13845", "PlayMusic PRRSEndscreen" }), rules.Take());
    auto* label = static_cast<kGuiTextLabel*>(Child(window.Get(), "levellabel"));
    // The heading shows the index plus one: index 1 reads "Level 2".
    EXPECT_STREQ("Statistics Level 2", label->GetText());
    EXPECT_STREQ("FontRsIngame42", label->GetFont());
    EXPECT_STREQ("rsendabrechnung", window->GetDefaultBrush());
}

TEST_F(RsLevelEndTest, TheLifeBonusIs500ForEachLifeLeftAndIsWhatTheScoreGains)
{
    struct Case
    {
        int lives;
        const char* row;
        int total;
    };
    // 3 lives add 1500, never 50000: the score gains exactly the row's value.
    const Case cases[] = {
        { 0, "Life Bonus |0 x 500|0", 2000 },    { 1, "Life Bonus |1 x 500|500", 2500 },
        { 3, "Life Bonus |3 x 500|1500", 3500 }, { 5, "Life Bonus |5 x 500|2500", 4500 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lives);
        rules.kills = 1;
        rules.enemies = 2;
        rules.lives = c.lives;
        // The score is reset in each case because the tally raises it; the total is 2000 + 500 ×
        // lives.
        rules.score = 2000;
        const Rows rows = ShowTally(0);
        EXPECT_EQ(c.row, rows[5]);
        EXPECT_EQ("Total Score||" + std::to_string(c.total), rows[8]);
        EXPECT_EQ(c.total, rules.score);
        // The window is closed and a trigger runs, so each case reads a freshly opened tally.
        window->Close();
        Trigger();
    }
}

TEST_F(RsLevelEndTest, APartWithoutEnemiesEarnsThePerfectBonus)
{
    rules.lives = 1;
    rules.score = 100;
    const Rows rows = ShowTally(0);
    EXPECT_EQ("Robots Defeated||100%", rows[0]);
    EXPECT_EQ("Perfect Bonus||5000", rows[6]);
    // No enemies are set here, which shows as 100%, and the total is 100 + 1 × 500 + 5000 = 5600.
    EXPECT_EQ("Total Score||5600", rows[8]);
    EXPECT_EQ(5600, rules.score);
}

TEST_F(RsLevelEndTest, TheLastPartOfAWorldCountsTheTimeLeftInstead)
{
    // Level numbers 6, 12 and 17 are timed; all enemies killed earns nothing extra.
    for (int index : { 5, 11, 16 }) {
        SCOPED_TRACE(index);
        rules.kills = 4;
        rules.enemies = 4;
        rules.lives = 2;
        rules.cloudlords = 1;
        rules.time = 65.9;
        rules.score = 1000;
        // 65.9 seconds is truncated to 65: it shows as 01:05 and earns 65 × 100 = 6500. The total
        // is 1000 + 2 × 500 + 6500 = 8500, again without the cloudlord row.
        const Rows expected = {
            "Time Left||01:05", "Score||1000", "Cloudlord |1 x 500|500", "||", "Bonus Points||",
            "Life Bonus |2 x 500|1000", "Time Bonus |65 x 100|6500", "||", "Total Score||8500",
        };
        EXPECT_EQ(expected, ShowTally(index));
        EXPECT_EQ(8500, rules.score);
    }
    // The level before a world's end is an ordinary one.
    EXPECT_EQ("Robots Defeated||100%", ShowTally(4)[0]);
}

TEST_F(RsLevelEndTest, NoTimeLeftGivesNoTimeBonus)
{
    // Negative time shows as 00:00 and earns 0, so the score stays at 10.
    rules.time = -3.0;
    rules.score = 10;
    const Rows rows = ShowTally(5);
    EXPECT_EQ("Time Left||00:00", rows[0]);
    EXPECT_EQ("Time Bonus |0 x 100|0", rows[6]);
    EXPECT_EQ("Total Score||10", rows[8]);
}

TEST_F(RsLevelEndTest, MinutesAndSecondsAsTheHudWritesThem)
{
    EXPECT_STREQ("00:00", UI::RsLevelEndGui::MinutesSeconds(0).Get());
    EXPECT_STREQ("00:59", UI::RsLevelEndGui::MinutesSeconds(59).Get());
    EXPECT_STREQ("01:00", UI::RsLevelEndGui::MinutesSeconds(60).Get());
    // 605 seconds is 10 minutes and 5 seconds; both fields are padded to two digits.
    EXPECT_STREQ("10:05", UI::RsLevelEndGui::MinutesSeconds(605).Get());
}

TEST_F(RsLevelEndTest, MoreGoesOnWithAChainedPartOrToTheBetweenLevelsScreen)
{
    rules.chained = true;
    ShowTally(2);
    // Take clears the calls made when the tally opened, so only the click's calls are compared.
    rules.Take();
    Click(Child(window.Get(), "morebutton"));
    EXPECT_EQ((Log{ "ResetKillStats", "ResetStatistics", "LoadCurrentLevel", "SetAppTime 0",
                    "SetPaused false" }),
              rules.Take());
    EXPECT_TRUE(window->IsCloseRequested());
    // Two triggers run once a window is closed, as the other tests do, before the second tally is
    // opened.
    Trigger();
    Trigger();

    rules.chained = false;
    ShowTally(5);
    rules.Take();
    Click(Child(window.Get(), "morebutton"));
    EXPECT_EQ((Log{ "SetRequestedState AssayMenuMain" }), rules.Take());
}

TEST_F(RsLevelEndTest, TheWorldEndPictureFollowsTheLevelIndex)
{
    EXPECT_STREQ("pause_screen1_bg", UI::RsAssayMenuMain::WorldEndBrush(5));
    EXPECT_STREQ("pause_screen2_bg", UI::RsAssayMenuMain::WorldEndBrush(11));
    EXPECT_STREQ("pause_screen3_bg", UI::RsAssayMenuMain::WorldEndBrush(16));
    // Only indexes 5, 11 and 16 have a world-end picture; the neighbouring indexes and -1 return
    // null.
    for (int index : { -1, 0, 4, 6, 15, 17 }) {
        EXPECT_EQ(nullptr, UI::RsAssayMenuMain::WorldEndBrush(index)) << index;
    }
    rules.levelIndex = 11;
    kRef<kGuiClientWindow> screen(Open("rsassaymenumaingui"));
    Trigger();
    EXPECT_STREQ("pause_screen2_bg", screen->GetDefaultBrush());
    EXPECT_EQ((Log{ "PlayNamedSound PRRSEndscreen" }), rules.Take());
}

TEST_F(RsLevelEndTest, AfterTheLastLevelTheBetweenLevelsScreenLeadsToTheHighscores)
{
    struct Case
    {
        const char* level;
        Log calls;
    };
    const Case cases[] = {
        { "levels:scrollevel3_part5.xml", { "SetRequestedState Highscore" } },
        { "levels:scrollevel2_part1.xml",
          { "ResetKillStats", "ResetStatistics", "LoadCurrentLevel", "SetAppTime 0",
            "SetPaused false" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        rules.currentLevel = c.level;
        rules.levelIndex = 16;
        kRef<kGuiClientWindow> screen(Open("rsassaymenumaingui"));
        Trigger();
        rules.Take();
        Click(Child(screen.Get(), "morebutton"));
        EXPECT_EQ(c.calls, rules.Take());
        // The click may already have released the screen, so a reference that is no longer valid
        // also counts as closed.
        EXPECT_TRUE(!screen.IsValid() || screen->IsCloseRequested());
        Trigger();
        Trigger();
    }
}
