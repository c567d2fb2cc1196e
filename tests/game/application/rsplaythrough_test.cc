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
#include <utility>
#include <vector>

namespace
{

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

// The replay skips the videos, starts a game from the main menu, flies level
// 1 to its exit, passes the tally, starts level 2, ends the game there with
// "escape" and enters "ABC" with "enter"; the points are the ones level 1
// gave.
TEST(RsPlayThrough, AReplayedGameStoresTheNameAtItsRank)
{
    kTestTempDir dir;
    kTestScopedEnv home("HOME", dir.Path().c_str());
    kTestScopedEnv tmp("TMPDIR", dir.Path().c_str());
    kTestScopedEnv data("XDG_DATA_HOME", nullptr);
    kTestScopedEnv docs("XDG_DOCUMENTS_DIR", nullptr);
    kTestScopedEnv config("XDG_CONFIG_HOME", nullptr);
    kTestScopedEnv gfx("KESTREL_GFX", "opengl");

    RsTracingApp app;
    kCmdLineArgs args("-w 320 -h 240");
    ASSERT_TRUE(app.PreOpen(args));
    ASSERT_TRUE(app.Open());
    kInputReplay replay;
    const std::string script = KESTREL_TEST_DATA "/game/playthrough_replay.txt";
    ASSERT_TRUE(replay.Parse(ReadFile(script).c_str(), script.c_str()));
    replay.Play(kInputServer::Instance());

    // The replay's last event is at frame 1365.
    int menuFrame = -1;
    int score = -1;
    for (int frame = 0; frame < 1380 && app.GetCurrentState() != "Exit"; frame++) {
        app.RunFrame();
        const kString& state = app.GetCurrentState();
        if (menuFrame < 0 && state == "MainMenu") {
            menuFrame = frame;
        }
        if (state == "Game" || state == "LevelEnd") {
            score = Game::RsServer::Instance()->GetScore();
        }
        // Level 1 in flight and its tally, saved for a look when asked for.
        const char* shot = getenv("KESTREL_PLAYTHROUGH_SCREENSHOT");
        if ((48 == frame || 1325 == frame) && shot && shot[0]) {
            auto* d3d9 = static_cast<kD3D9Server*>(kGfxServer2::Instance());
            const std::string name = std::string(shot) + (48 == frame ? "" : ".tally.png");
            kTestSaveBackBuffer(d3d9->GetD3D9Device(), name);
        }
    }
    EXPECT_TRUE(replay.IsFinished());
    replay.Stop();
    // Waiting out the videos would take 100 frames; "escape" skips them.
    EXPECT_LE(0, menuFrame);
    EXPECT_GT(20, menuFrame);
    const std::vector<std::string> expected = {
        "VeriVideo", "DeveloperIntro", "GameIntro", "MainMenu", "LoadLevel",
        "Game",      "LevelEnd",       "LoadLevel", "Game",     "Highscore",
    };
    EXPECT_EQ(expected, app.states);
    app.Close();
    // Level 1's enemies and its end give points; none would make no record.
    ASSERT_LT(0, score);
    RecordProperty("score", score);

    const std::vector<std::string> records = RsHighscoreRecords(dir.Path());
    ASSERT_FALSE(records.empty()) << "no highscore records below " << dir.Path();
    // The default table with ABC behind every record of more points, and
    // the last record dropped.
    const std::vector<std::pair<std::string, int>> defaults = {
        {"ROB", 40000}, {"ANN", 35000}, {"TIM", 30000}, {"EVA", 25000}, {"MAX", 20000},
        {"LEA", 15000}, {"JAN", 10000}, {"UTE", 5000},  {"KAI", 2250},  {"IDA", 1125},
    };
    std::vector<std::string> ranks;
    size_t expectedRank = 0;
    while (expectedRank < defaults.size() && defaults[expectedRank].second >= score) {
        expectedRank++;
    }
    for (const auto& record : defaults) {
        if (ranks.size() == expectedRank) {
            ranks.push_back("ABC " + std::to_string(score));
        }
        ranks.push_back(record.first + " " + std::to_string(record.second));
    }
    ranks.resize(defaults.size());
    ASSERT_GT(defaults.size(), expectedRank) << "score " << score;
    EXPECT_EQ(ranks, records);
    ASSERT_LT(expectedRank, records.size());
    EXPECT_EQ("ABC " + std::to_string(score), records[expectedRank]);
}
