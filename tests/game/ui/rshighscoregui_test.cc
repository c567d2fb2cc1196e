// The highscore screen: its table, the name entry of a new record (asked
// for, typed, upper-cased, stored once by Return or a click on a button,
// saved, a failed save told), and where "Continue" is offered and where it
// leads.
#include "rsscreentestkit.h"
#include "game/ui/rshighscoregui.h"
#include "gui/kguitextentry.h"
#include "gui/kguitextlabel.h"
#include "gui/kguitexttable.h"
#include "input/kinputevent.h"

#include <gtest/gtest.h>

namespace
{

using Log = std::vector<std::string>;

/// What a click on each button asks of the rules (with the level index 7);
/// highscore does nothing on its own screen.
struct ButtonAction
{
    const char* button;
    Log calls;
};

const ButtonAction ButtonActions[] = {
    { "startbutton", { "StopNamedSound PRRSTitel", "StartNewGame", "PlayNamedSound button_select" } },
    { "helpbutton", { "SetReturnState MainMenu", "SetRequestedState Help", "PlayNamedSound button_select" } },
    { "creditsbutton", { "SetRequestedState CreditsMenu", "PlayNamedSound button_select" } },
    { "quitbutton", { "SetReturnState MainMenu", "SetRequestedState Shutdown", "PlayNamedSound button_select" } },
    { "highscorebutton", {} },
    { "continuebutton",
      { "StopNamedSound PRRSTitel", "ResetForNewGame", "SetCurrentLevelIndex 7", "LoadCurrentLevel",
        "SetAppTime 0", "SetPaused false", "PlayNamedSound button_select" } },
};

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

    /// The line below "Continue" that asks for the name.
    kGuiTextLabel* Prompt()
    {
        return static_cast<kGuiTextLabel*>(Child(window.Get(), "promptlabel"));
    }

    /// The prompt shows a text that holds the words.
    ::testing::AssertionResult PromptSays(const char* words)
    {
        kGuiTextLabel* prompt = Prompt();
        if (!prompt) {
            return ::testing::AssertionFailure() << "no prompt";
        }
        if (!prompt->IsShown()) {
            return ::testing::AssertionFailure() << "the prompt is hidden";
        }
        if (std::string(prompt->GetText()).find(words) == std::string::npos) {
            return ::testing::AssertionFailure() << "the prompt says \"" << prompt->GetText() << "\"";
        }
        return ::testing::AssertionSuccess();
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
    // No record waits for a name: nothing asks for one.
    ASSERT_NE(nullptr, Prompt());
    EXPECT_FALSE(Prompt()->IsShown());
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
    // Its text, inside its border, starts where the table's names do.
    const rectangle cells = Child(window.Get(), "statustable")->GetScreenSpaceRect();
    const float names = cells.v0.x + UI::RsTableBorder + 0.1f * (cells.Width() - 2.0f * UI::RsTableBorder)
                        + UI::RsTextWidth("FontRsIngame32", "  ");
    EXPECT_NEAR(names, r.v0.x + Entry()->GetBorder().x, 1e-5f);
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

TEST_F(RsHighscoreTest, APendingNameIsAskedForAndAClickOnAButtonTakesIt)
{
    // Each button takes the typed name as Return does, then does its own
    // work; highscore, which does nothing here, only takes the name.
    const Log taken = { "SetHighscoreName zed 0", "SaveHighscore" };
    int score = 50000;
    for (const ButtonAction& c : ButtonActions) {
        SCOPED_TRACE(c.button);
        rules.levelIndex = 7;
        NewRecord(0, score += 1000);
        UI::RsHighscoreGui* screen = Show();
        ASSERT_NE(nullptr, Prompt());
        EXPECT_TRUE(PromptSays("name"));
        Type("zed");
        rules.Take();
        // A click beside the buttons takes nothing.
        Click(Child(window.Get(), "statustable"));
        EXPECT_TRUE(rules.Take().empty());
        EXPECT_FALSE(screen->IsNameEntered());

        Click(Child(window.Get(), c.button));
        Log expected = taken;
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        EXPECT_EQ(expected, rules.Take());
        EXPECT_STREQ("ZED", rules.GetHighscore()->GetRecord(0).name.Get());
        EXPECT_TRUE(screen->IsNameEntered());
        EXPECT_FALSE(Entry()->IsEnabled());
        EXPECT_FALSE(Prompt()->IsShown());
        EXPECT_EQ(!c.calls.empty(), window->IsCloseRequested());
        window->Close();
        Trigger();
        Trigger();
    }
}

TEST_F(RsHighscoreTest, ASaveThatFailsSaysSoAndKeepsTheScreen)
{
    // Taken by Return or by a click, the name is stored; the failed save
    // is told on the screen, and the click's own work waits for the next.
    for (bool byClick : { false, true }) {
        SCOPED_TRACE(byClick ? "click" : "Return");
        rules.saveFails = true;
        NewRecord(0, byClick ? 70000 : 60000);
        UI::RsHighscoreGui* screen = Show();
        Trigger();
        Type("zed");
        rules.Take();
        if (byClick) {
            Click(Child(window.Get(), "quitbutton"));
        } else {
            rules.activeInputs.insert("enter");
            Trigger();
            rules.activeInputs.clear();
        }
        EXPECT_EQ((Log{ "SetHighscoreName zed 0", "SaveHighscore" }), rules.Take());
        EXPECT_TRUE(screen->IsNameEntered());
        EXPECT_FALSE(window->IsCloseRequested());
        EXPECT_TRUE(PromptSays("could not be saved"));
        Trigger();
        EXPECT_TRUE(PromptSays("could not be saved")) << "the message stays";

        Click(Child(window.Get(), "quitbutton"));
        EXPECT_EQ((Log{ "SetReturnState MainMenu", "SetRequestedState Shutdown", "PlayNamedSound button_select" }),
                  rules.Take());
        EXPECT_TRUE(window->IsCloseRequested());
        window->Close();
        Trigger();
        Trigger();
    }
}

TEST_F(RsHighscoreTest, EachButtonActsThenClosesAndSounds)
{
    for (const ButtonAction& c : ButtonActions) {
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
