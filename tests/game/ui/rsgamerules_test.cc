// The screens on the game's own link: the real rules server (not opened)
// and application take the menu's requests, the tally's new score and the
// highscore list the screen shows.
#include "rsscreentestkit.h"
#include "common/ktesttempdir.h"
#include "game/application/rsapp.h"
#include "game/game/rsserver.h"
#include "gui/kguitexttable.h"
#include "kernel/kfileserver2.h"

#include <gtest/gtest.h>

namespace
{

class RsGameRulesTest : public RsScreenFixture
{
protected:
    RsGameRulesTest()
    {
        kFileServer2::Instance()->SetAssign("appdata", (dir.Path() + "/").c_str());
        // The screens now ask the game itself.
        UI::RsScreenRules::SetInstance(nullptr);
        server = new Game::RsServer;
    }

    ~RsGameRulesTest() override
    {
        if (gui) {
            gui->Release();
            gui = nullptr;
        }
        delete server;
    }

    kTestTempDir dir;
    RsApp app;
    Game::RsServer* server = nullptr;
};

} // namespace

TEST_F(RsGameRulesTest, MenuButtonsReachTheRulesServerAndTheApplication)
{
    kRef<kGuiClientWindow> help(Open("rshelpmenugui"));
    Trigger();
    Click(Child(help.Get(), "quitbutton"));
    EXPECT_STREQ("Help", server->GetReturnState().Get());
    EXPECT_STREQ("Shutdown", app.GetRequestedState().Get());

    kRef<kGuiClientWindow> menu(Open("rsmainmenu"));
    Trigger();
    Click(Child(menu.Get(), "helpbutton"));
    EXPECT_STREQ("MainMenu", server->GetReturnState().Get());
    EXPECT_STREQ("Help", app.GetRequestedState().Get());
}

TEST_F(RsGameRulesTest, TheTallyCreditsItsTotalToTheRulesServersScore)
{
    server->SetScore(700);
    kRef<kGuiClientWindow> tally(Open("rslevelendgui"));
    Trigger();
    // An empty snapshot: no enemies count as all killed.
    EXPECT_EQ(700 + 5000, server->GetScore());
    auto* table = static_cast<kGuiTextTable*>(Child(tally.Get(), "statustable"));
    EXPECT_STREQ("5700", table->GetText(2, 8));
}

TEST_F(RsGameRulesTest, TheHighscoreScreenLoadsTheListThroughTheRulesServer)
{
    ASSERT_FALSE(server->IsHighscoreLoaded());
    kRef<kGuiClientWindow> screen(Open("rshighscoregui"));
    Trigger();
    EXPECT_TRUE(server->IsHighscoreLoaded());
    // No file yet: the default list, its best first.
    auto* table = static_cast<kGuiTextTable*>(Child(screen.Get(), "statustable"));
    const Game::RsHighscore* list = server->GetHighscore();
    ASSERT_GT(list->GetNumPlayerRecords(), 0);
    EXPECT_STREQ((std::string("  ") + list->GetRecord(0).name.Get()).c_str(),
                 table->GetText(1, 0));
    EXPECT_STREQ(std::to_string(list->GetRecord(0).score).c_str(), table->GetText(2, 0));
}
