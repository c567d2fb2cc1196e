// The highscore screen: its table, the name entry of a new record (typed,
// upper-cased, stored once, saved), the buttons held back while a name is
// pending, and where "Continue" is offered and where it leads.
#include "rsscreentestkit.h"
#include "game/ui/rshighscoregui.h"
#include "gui/kguitextentry.h"
#include "gui/kguitexttable.h"
#include "input/kinputevent.h"

#include <gtest/gtest.h>

namespace
{

using Log = std::vector<std::string>;

class RsHighscoreTest : public RsScreenFixture
{
protected:
    RsHighscoreTest()
    {
        const std::pair<const char*, int> records[] = {
            { "ABC", 40000 }, { "ONE", 1 }, { "NIL", 0 },
        };
        Game::RsHighscore* list = rules.GetHighscore();
        for (const auto& r : records) {
            Game::RsHighscore::PlayerRecord record;
            record.name = r.first;
            record.score = r.second;
            list->Insert(record);
        }
        rules.highscoreLoaded = true;
    }

    UI::RsHighscoreGui* Show()
    {
        window = Open("rshighscoregui");
        Trigger();
        return static_cast<UI::RsHighscoreGui*>(window.Get());
    }

    kGuiTextEntry* Entry()
    {
        return static_cast<kGuiTextEntry*>(Child(window.Get(), "HighscoreName"));
    }

    /// A new record at the rank waits for its name.
    void NewRecord(int rank, int score)
    {
        Game::RsHighscore::PlayerRecord record;
        record.score = score;
        EXPECT_EQ(rank, rules.GetHighscore()->Insert(record));
        rules.newEntry = true;
        rules.newEntryPosition = rank;
    }

    kRef<kGuiClientWindow> window;
};

} // namespace

TEST_F(RsHighscoreTest, TheTableShowsRankNamePointsAndPointOrPoints)
{
    Show();
    auto* table = static_cast<kGuiTextTable*>(Child(window.Get(), "statustable"));
    ASSERT_NE(nullptr, table);
    ASSERT_EQ(4, table->GetNumColumns());
    ASSERT_EQ(10, table->GetNumRows());
    const char* const expected[][4] = {
        { "1.", "  ABC", "40000", "  points" },
        { "2.", "  ONE", "1", "  point" },
        { "3.", "  NIL", "0", "  points" },
        { "", "", "", "" },
    };
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++) {
            EXPECT_STREQ(expected[r][c], table->GetText(c, r)) << r << "," << c;
        }
    }
    EXPECT_STREQ("menuhc_bg", window->GetDefaultBrush());
    EXPECT_FALSE(Entry()->IsEnabled());
    EXPECT_EQ(3, Entry()->GetMaxLength() - 1);
}

TEST_F(RsHighscoreTest, AListNotLoadedIsLoadedOnTheFirstFill)
{
    rules.highscoreLoaded = false;
    Show();
    EXPECT_EQ((Log{ "LoadHighscore" }), rules.Take());
}

TEST_F(RsHighscoreTest, TheNameEntrySitsBesideTheRowOfItsRank)
{
    const float tops[] = { -0.475f, -0.393f, -0.306f, -0.226f, -0.143f,
                           -0.058f, 0.027f,  0.112f,  0.196f,  0.28f };
    for (int r = 0; r < 10; r++) {
        EXPECT_FLOAT_EQ(tops[r], UI::RsHighscoreGui::NameEntryTop(r)) << r;
    }
    EXPECT_FLOAT_EQ(0.0f, UI::RsHighscoreGui::NameEntryTop(10));
    EXPECT_FLOAT_EQ(0.0f, UI::RsHighscoreGui::NameEntryTop(-1));

    NewRecord(1, 500);
    Show();
    Trigger();
    const rectangle r = Entry()->GetRect();
    EXPECT_FLOAT_EQ(0.36f, r.v0.x);
    EXPECT_FLOAT_EQ(-0.393f, r.v0.y);
    EXPECT_FLOAT_EQ(0.7f, r.v1.x);
    EXPECT_FLOAT_EQ(0.9f, r.v1.y);
    EXPECT_TRUE(Entry()->IsEnabled());
    EXPECT_TRUE(Entry()->IsActive());
}

TEST_F(RsHighscoreTest, EnterStoresTheTypedNameInUpperCaseOnceAndSavesTheList)
{
    NewRecord(1, 500);
    UI::RsHighscoreGui* screen = Show();
    Trigger();
    // Three characters fit; the fourth is refused.
    Type("ab\xE4q");
    EXPECT_STREQ("ab\xE4", Entry()->GetText());
    rules.Take();
    rules.activeInputs.insert("enter");
    Trigger();
    EXPECT_EQ((Log{ "SetHighscoreName ab\xE4 1", "SaveHighscore" }), rules.Take());
    EXPECT_STREQ("AB\xC4", rules.GetHighscore()->GetRecord(1).name.Get());
    EXPECT_TRUE(screen->IsNameEntered());
    EXPECT_FALSE(rules.newEntry);
    EXPECT_FALSE(Entry()->IsEnabled());
    EXPECT_FALSE(Entry()->IsActive());
    const vector4 white(1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(white == Entry()->GetColor());

    // Enter again, even with a new record pending, stores nothing more.
    rules.newEntry = true;
    Trigger();
    Trigger();
    EXPECT_TRUE(rules.Take().empty());
}

TEST_F(RsHighscoreTest, APendingNameHoldsTheButtonsBack)
{
    NewRecord(0, 50000);
    Show();
    Trigger();
    rules.Take();
    for (const char* name : { "startbutton", "helpbutton", "quitbutton", "continuebutton" }) {
        Click(Child(window.Get(), name));
        EXPECT_TRUE(rules.Take().empty()) << name;
        EXPECT_FALSE(window->IsCloseRequested()) << name;
    }
    rules.activeInputs.insert("enter");
    Trigger();
    rules.activeInputs.clear();
    rules.Take();
    Click(Child(window.Get(), "quitbutton"));
    EXPECT_EQ((Log{ "SetReturnState MainMenu", "SetRequestedState Shutdown",
                    "PlayNamedSound button_select" }),
              rules.Take());
}

TEST_F(RsHighscoreTest, EachButtonActsThenClosesAndSounds)
{
    struct Case
    {
        const char* button;
        Log calls;
    };
    const Case cases[] = {
        { "startbutton", { "StopNamedSound PRRSTitel", "StartNewGame", "PlayNamedSound button_select" } },
        { "helpbutton",
          { "SetReturnState MainMenu", "SetRequestedState Help", "PlayNamedSound button_select" } },
        { "creditsbutton", { "SetRequestedState CreditsMenu", "PlayNamedSound button_select" } },
        { "quitbutton",
          { "SetReturnState MainMenu", "SetRequestedState Shutdown", "PlayNamedSound button_select" } },
        { "highscorebutton", {} },
        { "continuebutton",
          { "StopNamedSound PRRSTitel", "ResetForNewGame", "SetCurrentLevelIndex 7",
            "LoadCurrentLevel", "SetAppTime 0", "SetPaused false", "PlayNamedSound button_select" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        rules.levelIndex = 7;
        Show();
        rules.Take();
        Click(Child(window.Get(), c.button));
        EXPECT_EQ(c.calls, rules.Take());
        EXPECT_EQ(!c.calls.empty(), window->IsCloseRequested());
        window->Close();
        Trigger();
        Trigger();
    }
}

TEST_F(RsHighscoreTest, ContinueIsOfferedUnlessTheGameEndedInTheFirstPartOrWasWon)
{
    struct Case
    {
        const char* level;
        bool completed;
        bool shown;
    };
    const Case cases[] = {
        { "levels:scrollevel1_part1.xml", false, false },
        { "levels:scrollevel1_part2.xml", false, true },
        { "levels:scrollevel3_part5.xml", true, false },
        { "levels:scrollevel3_part5.xml", false, true },
        { "levels:scrollevel2_part3.xml", true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + (c.completed ? " won" : ""));
        EXPECT_EQ(c.shown, UI::RsHighscoreGui::IsContinueShown(c.level, c.completed));
        rules.currentLevel = c.level;
        rules.gameCompleted = c.completed;
        Show();
        EXPECT_EQ(c.shown, Child(window.Get(), "continuebutton")->IsShown());
    }
}

TEST_F(RsHighscoreTest, ContinueAfterAWonGameStartsANewOne)
{
    rules.currentLevel = "levels:scrollevel3_part5.xml";
    rules.gameCompleted = true;
    Show();
    kGuiWidget* cont = Child(window.Get(), "continuebutton");
    // Hidden, but its action is the one the table gives.
    cont->Show();
    rules.Take();
    Click(cont);
    EXPECT_EQ((Log{ "StopNamedSound PRRSTitel", "StartNewGame", "PlayNamedSound button_select" }),
              rules.Take());
}
