// The whole game played headless on the input replay device at fixed frame
// times, from the intro to the stored highscore name.
#include "game/game/rsserver.h"
#include "input/kinputreplay.h"
#include "input/kinputserver.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kgfxserver2.h"
#include "util/kcmdlineargs.h"

#include "common/ktestbackbuffer.h"
#include "common/ktestenv.h"
#include "common/ktesttempdir.h"
#include "tests/game/application/rsapptestenv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

/// Notes each state entered.
class PlayedRsApp : public RsRepoApp
{
public:
    void DoStateTransition() override
    {
        RsApp::DoStateTransition();
        this->states.push_back(this->GetCurrentState().Get());
    }

    std::vector<std::string> states;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

/// The one "highscore.xml" below the folder, or "".
std::string FindHighscoreFile(const std::filesystem::path& dir)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.path().filename() == "highscore.xml") {
            return entry.path();
        }
    }
    return std::string();
}

} // namespace

// The replay skips the videos, starts a game from the main menu, flies level
// 1, ends it with "escape" and enters "ABC" with "enter". Level 1 has no
// scoring entities and no reachable end yet, so the tally and level 2 are
// not in the replay, and the points of the level are given to the rules
// server when the level starts.
TEST(RsPlayThrough, AReplayedGameStoresTheNameAtItsRank)
{
    kTestTempDir dir;
    kTestScopedEnv home("HOME", dir.Path().c_str());
    kTestScopedEnv tmp("TMPDIR", dir.Path().c_str());
    kTestScopedEnv data("XDG_DATA_HOME", nullptr);
    kTestScopedEnv docs("XDG_DOCUMENTS_DIR", nullptr);
    kTestScopedEnv config("XDG_CONFIG_HOME", nullptr);
    kTestScopedEnv gfx("KESTREL_GFX", "opengl");
    const int levelPoints = 3000;
    // Behind UTE's 5000, before KAI's 2250.
    const int expectedRank = 8;

    PlayedRsApp app;
    kCmdLineArgs args("-w 320 -h 240");
    ASSERT_TRUE(app.PreOpen(args));
    ASSERT_TRUE(app.Open());
    kInputReplay replay;
    const std::string script = KESTREL_TEST_DATA "/game/playthrough_replay.txt";
    ASSERT_TRUE(replay.Parse(ReadFile(script).c_str(), script.c_str()));
    replay.Play(kInputServer::Instance());

    bool scored = false;
    // The replay's last event is at frame 78; waiting out the videos alone
    // would take 100 frames, so the states below are reached only when
    // "escape" skips them.
    for (int frame = 0; frame < 95 && app.GetCurrentState() != "Exit"; frame++) {
        app.RunFrame();
        if (!scored && app.GetCurrentState() == "Game") {
            Game::RsServer::Instance()->SetScore(levelPoints);
            scored = true;
        }
        // Level 1 in flight, saved for a look when asked for.
        const char* shot = getenv("KESTREL_PLAYTHROUGH_SCREENSHOT");
        if (48 == frame && shot && shot[0]) {
            auto* d3d9 = static_cast<kD3D9Server*>(kGfxServer2::Instance());
            kTestSaveBackBuffer(d3d9->GetD3D9Device(), shot);
        }
    }
    EXPECT_TRUE(replay.IsFinished());
    replay.Stop();
    const std::vector<std::string> expected = {
        "VeriVideo", "DeveloperIntro", "GameIntro", "MainMenu", "LoadLevel", "Game", "Highscore",
    };
    EXPECT_EQ(expected, app.states);
    app.Close();

    const std::string file = FindHighscoreFile(dir.Path());
    ASSERT_FALSE(file.empty()) << "no highscore.xml below " << dir.Path();
    const std::string xml = ReadFile(file);
    // The records, best first, as "NAME score".
    std::vector<std::string> records;
    const std::string tag = "<Record Name=\"";
    for (size_t at = xml.find(tag); at != std::string::npos; at = xml.find(tag, at + 1)) {
        const size_t name = at + tag.size();
        const size_t range = xml.find("Range=\"", name) + 7;
        records.push_back(xml.substr(name, xml.find('"', name) - name) + " "
                          + xml.substr(range, xml.find('"', range) - range));
    }
    const std::vector<std::string> ranks = {
        "ROB 40000", "ANN 35000", "TIM 30000", "EVA 25000", "MAX 20000",
        "LEA 15000", "JAN 10000", "UTE 5000",  "ABC 3000",  "KAI 2250",
    };
    EXPECT_EQ(ranks, records) << xml;
    ASSERT_LT(expectedRank, int(records.size())) << xml;
    EXPECT_EQ("ABC 3000", records[expectedRank]) << xml;
}
