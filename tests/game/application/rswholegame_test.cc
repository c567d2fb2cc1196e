// The whole game on the real application, headless at fixed frame times:
// every world from its first level through the tally of each part to the
// between-worlds screen, the bosses, the victory, and a game lost life by
// life with the highscore screen's name entry and its save; the screens'
// buttons are clicked with mouse events.
#include "game/application/rsassaymenumainhandler.h"
#include "game/game/rshighscore.h"
#include "game/application/rshighscorehandler.h"
#include "game/application/rslevelendhandler.h"
#include "game/application/rsgamestatehandler.h"
#include "game/application/rsmainmenuhandler.h"
#include "game/game/rsnpcentity.h"
#include "game/game/rsplayerentity.h"
#include "game/game/rsserver.h"
#include "game/level.h"
#include "game/scsidescrollcamera.h"
#include "game/scweaponentity.h"
#include "gui/kguiclientwindow.h"
#include "gui/kguiformlayout.h"
#include "gui/kguitextentry.h"
#include "gui/kguitextlabel.h"
#include "gui/kguitexttable.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kgfxserver2.h"
#include "input/kinputevent.h"
#include "input/kinputserver.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "kernel/ktimeserver.h"
#include "util/kcmdlineargs.h"

#include "common/ktestbackbuffer.h"
#include "common/ktestlogcapture.h"
#include "tests/game/application/rsapptestenv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

/// Seconds of game time per frame: long enough to keep a level short in
/// CI, short enough for the physics and the camera path.
const double FrameTime = 0.5;

/// Key codes of keyb0.
const int EscapeKey = 12;
const int EnterKey = 6;

/// The lines of a log text that report a problem.
std::vector<std::string> ProblemLines(const std::string& text)
{
    static const char* const words[] = { "rror", "could not", "Could not", "not found", "missing",
                                         "unknown", "failed", "invalid", "Invalid", "no effect named" };
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        for (const char* word : words) {
            if (line.find(word) != std::string::npos) {
                lines.push_back(line);
                break;
            }
        }
    }
    return lines;
}

class RsWholeGame : public ::testing::Test, protected RsAppTestEnv
{
protected:
    RsWholeGame() :
        home("HOME", (dir / "home").c_str())
    {
    }

    ~RsWholeGame() override
    {
        if (this->app.IsOpen()) {
            this->app.Close();
        }
        this->log.reset();
    }

    /// The game started at a level: the first from the main menu's start
    /// button after the skipped videos, any other from the command line.
    void Open(int levelIndex)
    {
        std::string cmdLine = ShotDir() ? "-w 1024 -h 768" : "-w 320 -h 240";
        if (levelIndex > 0) {
            cmdLine += " -level " + std::string(LevelName(levelIndex));
        }
        kCmdLineArgs args(cmdLine.c_str());
        ASSERT_TRUE(this->app.PreOpen(args));
        ASSERT_TRUE(this->app.Open());
        this->log.reset(new kTestLogCapture);
        RsLockSteps(FrameTime);
        this->rules = Game::RsServer::Instance();
        if (levelIndex > 0) {
            return;
        }
        for (int i = 0; i < 20 && this->app.GetCurrentState() != "MainMenu"; i++) {
            this->Key(kInputEvent::KeyDown, EscapeKey);
            this->Key(kInputEvent::KeyUp, EscapeKey);
        }
        ASSERT_STREQ("MainMenu", this->app.GetCurrentState().Get());
        auto* menu = static_cast<Application::RsMainMenuHandler*>(this->app.FindStateHandler("MainMenu"));
        this->Click(Child(menu->GetWindow(), "startbutton"));
        ASSERT_TRUE(RsStepUntil(this->app, "LoadLevel", 2));
    }

    static const char* LevelName(int index)
    {
        static const char* const names[] = {
            "levels:scrollevel1_part1.xml", "levels:scrollevel1_part2.xml", "levels:scrollevel1_part3.xml",
            "levels:scrollevel1_part4.xml", "levels:scrollevel1_part5.xml", "levels:scrollevel1_part6.xml",
            "levels:scrollevel2_part1.xml", "levels:scrollevel2_part2.xml", "levels:scrollevel2_part3.xml",
            "levels:scrollevel2_part4.xml", "levels:scrollevel2_part5.xml", "levels:scrollevel2_part6.xml",
            "levels:scrollevel3_part1.xml", "levels:scrollevel3_part2.xml", "levels:scrollevel3_part3.xml",
            "levels:scrollevel3_part4.xml", "levels:scrollevel3_part5.xml",
        };
        return names[index];
    }

    /// Where screens are saved for a look (at 1024x768), or null.
    static const char* ShotDir()
    {
        const char* dir = getenv("KESTREL_WHOLEGAME_SHOTS");
        return dir && dir[0] ? dir : nullptr;
    }

    /// The back buffer as <name>.png in the screenshot folder, when asked for.
    void Shot(const std::string& name) const
    {
        if (ShotDir()) {
            auto* d3d9 = static_cast<kD3D9Server*>(kGfxServer2::Instance());
            kTestSaveBackBuffer(d3d9->GetD3D9Device(), std::string(ShotDir()) + "/" + name + ".png");
        }
    }

    static bool IsBossLevel(int index) { return 5 == index || 11 == index || 16 == index; }

    /// The game's plane, or null while there is none.
    Game::RsPlayerEntity* Plane() const
    {
        Game::Entity* player = this->rules->HasPlayer() ? this->rules->GetPlayer() : nullptr;
        if (!player || !player->IsA(Game::RsPlayerEntity::RTTI)) {
            return nullptr;
        }
        return static_cast<Game::RsPlayerEntity*>(player);
    }

    /// The level's bosses that are still alive.
    std::vector<Game::RsNpcEntity*> Bosses() const
    {
        std::vector<Game::RsNpcEntity*> bosses;
        const Game::Level* level = this->rules->GetCurrentLevel();
        for (int i = 0; level && i < level->GetNumEntities(); i++) {
            Game::Entity* e = level->GetEntityAt(i);
            if (e->IsA(Game::RsNpcEntity::RTTI)) {
                auto* npc = static_cast<Game::RsNpcEntity*>(e);
                if (npc->IsBoss() && !npc->IsMarkedForRemoval() && npc->GetHitpoints() >= 0.0f) {
                    bosses.push_back(npc);
                }
            }
        }
        return bosses;
    }

    /// Keeps the plane flying: the test is about the levels and the
    /// screens, not about how well it is steered.
    void KeepPlaneAlive()
    {
        Game::RsPlayerEntity* plane = this->Plane();
        if (!plane) {
            return;
        }
        plane->SetHitpoints(plane->GetMaxHitpointsValue());
        if (plane->GetFuel() < 0.5f * plane->GetMaxFuel()) {
            plane->AddFuel(plane->GetMaxFuel() / this->rules->GetFrameFactor());
        }
    }

    /// Where the plane is on screen (0..1, y down), as the side-scroll
    /// camera shows it: looking along +x, with a vertical field of view,
    /// on a 4:3 picture. The box holds the kite's length (7 units along z)
    /// and its rotor and riders above it.
    rectangle PlaneOnScreen() const
    {
        const vector3 d = this->Plane()->GetTransform().GetTranslation()
                          - this->rules->GetCamera()->GetTransform().GetTranslation();
        const float half = std::tan(this->rules->GetCamera()->GetFov() * 0.5f * float(M_PI / 180.0)) * d.x;
        const float x = 0.5f + 0.5f * d.z / (half * 4.0f / 3.0f);
        const float y = 0.5f - 0.5f * d.y / half;
        const float w = 0.5f * 3.5f / (half * 4.0f / 3.0f), h = 0.5f * 3.0f / half;
        return rectangle(x - w, y - h, x + w, y + h);
    }

    /// The on-screen message's picture keeps clear of the plane where the
    /// level starts it.
    void ExpectMessageClearOfPlane(int index)
    {
        auto* handler = static_cast<Application::RsGameStateHandler*>(this->app.FindStateHandler("Game"));
        kGuiWidget* image = Child(handler->GetOnScreenGui(), "ImageLabel");
        ASSERT_NE(nullptr, image) << LevelName(index);
        const rectangle r = image->GetScreenSpaceRect();
        const rectangle plane = this->PlaneOnScreen();
        const bool apart = r.v1.x <= plane.v0.x || plane.v1.x <= r.v0.x || r.v1.y <= plane.v0.y || plane.v1.y <= r.v0.y;
        EXPECT_TRUE(apart) << LevelName(index) << ": picture (" << r.v0.x << ", " << r.v0.y << ", " << r.v1.x
                           << ", " << r.v1.y << ") over the plane (" << plane.v0.x << ", " << plane.v0.y << ", "
                           << plane.v1.x << ", " << plane.v1.y << ")";
    }

    /// Shoots the plane down, life after life, until the game is over;
    /// the lives counted down on the way, and whether "Game Over" showed.
    std::vector<int> LoseEveryLife(bool& gameOverShown)
    {
        std::vector<int> lives = { this->rules->GetLives() };
        gameOverShown = false;
        for (int i = 0; i < 200 && this->app.GetCurrentState() == "Game"; i++) {
            Game::RsPlayerEntity* plane = this->Plane();
            if (plane && plane->GetHitpoints() > 0.0f) {
                plane->SetHitpoints(0.0f);
            }
            this->app.RunFrame();
            if (lives.back() != this->rules->GetLives()) {
                lives.push_back(this->rules->GetLives());
            }
            gameOverShown = gameOverShown || this->rules->GetCurrentImage() == "Game Over";
        }
        return lives;
    }

    /// The second part started and running.
    void PlaySecondPart()
    {
        ASSERT_NO_FATAL_FAILURE(this->Open(1));
        ASSERT_TRUE(RsStepUntil(this->app, "Game", 10));
        this->app.RunFrame();
    }

    /// The game lost with a score that makes a record: the highscore
    /// screen, which waits for the name.
    kGuiWindow* LoseWithARecord(int score)
    {
        this->rules->SetScore(score);
        bool gameOverShown = false;
        this->LoseEveryLife(gameOverShown);
        EXPECT_STREQ("Highscore", this->app.GetCurrentState().Get());
        EXPECT_TRUE(this->rules->HasNewEntry());
        auto* handler = static_cast<Application::RsHighscoreHandler*>(this->app.FindStateHandler("Highscore"));
        this->app.RunFrame();
        return handler->GetWindow();
    }

    /// Characters typed into the focused widget.
    void Type(const std::string& text)
    {
        for (char c : text) {
            this->Key(kInputEvent::Char, c);
        }
    }

    /// The highscore screen's line below "Continue".
    static kGuiTextLabel* Prompt(kGuiWindow* screen)
    {
        return static_cast<kGuiTextLabel*>(Child(screen, "promptlabel"));
    }

    static kGuiWidget* Child(kGuiWindow* window, const char* name) { return RsScreenChild(window, name); }

    /// A left click in the middle of the widget, through the input server,
    /// over the frames the GUI needs to see press and release.
    void Click(kGuiWidget* widget)
    {
        ASSERT_NE(nullptr, widget);
        const vector2 mid = widget->GetScreenSpaceRect().Midpoint();
        for (int type : { kInputEvent::MouseMove, kInputEvent::ButtonDown, kInputEvent::ButtonUp }) {
            kInputServer* input = kInputServer::Instance();
            kInputEvent* e = input->NewEvent();
            e->SetType(type);
            e->SetDeviceId(kInputEvent::Mouse);
            e->SetIndex(0);
            e->SetRelPos(mid.x, mid.y);
            input->LinkEvent(e);
            this->app.RunFrame();
        }
    }

    void Key(int type, int index)
    {
        kInputServer* input = kInputServer::Instance();
        kInputEvent* e = input->NewEvent();
        e->SetType(type);
        e->SetDeviceId(kInputEvent::Keyboard);
        e->SetIndex(index);
        input->LinkEvent(e);
        this->app.RunFrame();
    }

    /// Plays the level that is loading or running until its tally: the
    /// camera flies its own path to the exit, a boss on screen is shot
    /// down. The level must end before its time runs out.
    void PlayToTally(int index)
    {
        ASSERT_TRUE(RsStepUntil(this->app, "Game", 10)) << LevelName(index);
        EXPECT_STREQ(LevelName(index), this->app.GetStartLevel().Get());
        EXPECT_EQ(index, this->rules->GetLevelIndex());
        // No effect of the part before runs on with its graphics.
        EXPECT_EQ(0, this->rules->GetNumRunningEffects()) << LevelName(index);
        EXPECT_EQ(std::vector<std::string>(), ProblemLines(this->log->GetText())) << LevelName(index);
        this->log->Clear();
        this->app.RunFrame();
        ASSERT_NE(nullptr, this->Plane()) << LevelName(index);
        this->ExpectMessageClearOfPlane(index);
        EXPECT_EQ(IsBossLevel(index), this->rules->GetBossCount() > 0) << LevelName(index);
        // A chained part hands its upgraded weapon on; a world's last
        // part does not.
        Game::ScWeaponEntity* weapon = this->Plane()->GetSlotWeapon(1);
        ASSERT_NE(nullptr, weapon) << LevelName(index);
        if (this->carriedMultishoot > 0) {
            const bool chained = !IsBossLevel(index - 1);
            EXPECT_EQ(chained, this->carriedMultishoot == weapon->GetMultishoot()) << LevelName(index);
        }
        // Held until the end, so that no pick-up changes it.
        const int multishoot = 2 + index % 3;

        const double limit = this->rules->GetLevelInfo(index).timeLimit;
        const int frames = int((limit + 10.0) / FrameTime);
        bool bossesShot = false;
        int lastBossFrame = -1;
        int i = 0;
        for (; i < frames && this->app.GetCurrentState() == "Game"; i++) {
            this->KeepPlaneAlive();
            if (this->Plane() && this->Plane()->GetSlotWeapon(1)) {
                this->Plane()->GetSlotWeapon(1)->SetMultishoot(multishoot);
            }
            if (IsBossLevel(index) && !bossesShot) {
                // One boss at a time, each as it comes on screen.
                for (Game::RsNpcEntity* boss : this->Bosses()) {
                    if (boss->IsOnScreen()) {
                        boss->TakeDamage(int(boss->GetHitpoints()) + 1);
                    }
                }
                bossesShot = this->rules->GetBossCount() == 0;
                lastBossFrame = bossesShot ? i : -1;
            }
            ASSERT_LE(0.0, this->rules->GetRemainingTime())
                << LevelName(index) << " ran out of time at frame " << i;
            this->app.RunFrame();
        }
        ASSERT_STREQ("LevelEnd", this->app.GetCurrentState().Get()) << LevelName(index);
        if (IsBossLevel(index)) {
            // The last boss's death ends the part five seconds later.
            ASSERT_LE(0, lastBossFrame) << LevelName(index);
            EXPECT_NEAR(5.0 / FrameTime, i - lastBossFrame, 1.0) << LevelName(index);
        }
        EXPECT_EQ(std::vector<std::string>(), ProblemLines(this->log->GetText())) << LevelName(index);
        this->log->Clear();
        EXPECT_TRUE(this->rules->GetLevelInfo(index).completed) << LevelName(index);
        this->carriedMultishoot = multishoot;
    }

    /// On the tally: its title and total, and the score it leaves.
    void CheckTally(int index)
    {
        // Its first frame drawn.
        this->app.RunFrame();
        ASSERT_STREQ("LevelEnd", this->app.GetCurrentState().Get());
        auto* handler =
            static_cast<Application::RsLevelEndHandler*>(this->app.FindStateHandler("LevelEnd"));
        kGuiWindow* tally = handler->GetWindow();
        ASSERT_NE(nullptr, tally);
        auto* title = static_cast<kGuiTextLabel*>(Child(tally, "levellabel"));
        ASSERT_NE(nullptr, title);
        EXPECT_EQ("Statistics Level " + std::to_string(index + 1), title->GetText());
        auto* table = static_cast<kGuiTextTable*>(Child(tally, "statustable"));
        ASSERT_NE(nullptr, table);
        EXPECT_STREQ(IsBossLevel(index) ? "Time Left" : "Robots Defeated", table->GetText(0, 0));
        EXPECT_STREQ("Total Score", table->GetText(0, 8));
        EXPECT_EQ(std::to_string(this->rules->GetScore()), table->GetText(2, 8));
        // The total adds the life bonus of the part's lives and the perfect
        // or time bonus to the score; the Cloudlord row is shown only.
        auto number = [table](int row) {
            const char* text = table->GetText(2, row);
            return text ? atoi(text) : 0;
        };
        EXPECT_EQ(this->rules->GetStatLives() * 500, number(5));
        EXPECT_EQ(this->rules->GetStatCloudlords() * 500, number(2));
        EXPECT_EQ(number(1) + number(5) + number(6), number(8));
        if (IsBossLevel(index)) {
            EXPECT_EQ(int(this->rules->GetStatTime()) * 100, number(6));
        }
        this->Shot("tally" + std::to_string(index + 1));
    }

    /// The tally's "more" button.
    void More(const char* state)
    {
        Application::StateHandler* handler = this->app.FindStateHandler(state);
        kGuiWindow* window = 0 == strcmp(state, "LevelEnd")
                                 ? static_cast<Application::RsLevelEndHandler*>(handler)->GetWindow()
                                 : static_cast<Application::RsAssayMenuMainHandler*>(handler)->GetWindow();
        this->Click(Child(window, "morebutton"));
    }

    kTestScopedEnv home;
    RsTracingApp app;
    std::unique_ptr<kTestLogCapture> log;
    Game::RsServer* rules = nullptr;
    /// The slot 1 weapon's multishoot at the end of the last part played.
    int carriedMultishoot = 0;
};

struct World
{
    int number;
    int first;
    int last;
    const char* picture;
};

void PrintTo(const World& world, std::ostream* os)
{
    *os << "world " << world.number << ", levels " << world.first << "-" << world.last;
}

class RsWorld : public RsWholeGame, public ::testing::WithParamInterface<World>
{
};

} // namespace

// A world from its first part: each part is flown to its exit, or its
// bosses shot down, through the tally to the next part; after the last
// part the between-worlds screen shows the world's picture and goes on
// to the next world.
TEST_P(RsWorld, EveryPartThroughItsTallyToTheBetweenWorldsScreen)
{
    const World& world = GetParam();
    ASSERT_NO_FATAL_FAILURE(this->Open(world.first));
    for (int index = world.first; index <= world.last; index++) {
        ASSERT_NO_FATAL_FAILURE(this->PlayToTally(index));
        ASSERT_NO_FATAL_FAILURE(this->CheckTally(index));
        ASSERT_NO_FATAL_FAILURE(this->More("LevelEnd"));
        if (index < world.last) {
            EXPECT_TRUE(RsStepUntil(this->app, "LoadLevel", 2)) << LevelName(index);
        }
    }
    ASSERT_TRUE(RsStepUntil(this->app, "AssayMenuMain", 2));
    auto* handler =
        static_cast<Application::RsAssayMenuMainHandler*>(this->app.FindStateHandler("AssayMenuMain"));
    ASSERT_NE(nullptr, handler->GetWindow());
    EXPECT_STREQ(world.picture, handler->GetWindow()->GetDefaultBrush());
    this->app.RunFrame();
    this->Shot("world" + std::to_string(world.number) + "_end");
    this->More("AssayMenuMain");
    ASSERT_TRUE(RsStepUntil(this->app, "Game", 4));
    EXPECT_STREQ(LevelName(world.last + 1), this->app.GetStartLevel().Get());
    // The new world starts with the plane's own weapon.
    this->app.RunFrame();
    ASSERT_NE(nullptr, this->Plane());
    ASSERT_NE(nullptr, this->Plane()->GetSlotWeapon(1));
    EXPECT_NE(this->carriedMultishoot, this->Plane()->GetSlotWeapon(1)->GetMultishoot());
}

INSTANTIATE_TEST_SUITE_P(Worlds, RsWorld,
                         ::testing::Values(World{ 1, 0, 5, "pause_screen1_bg" },
                                           World{ 2, 6, 11, "pause_screen2_bg" }),
                         [](const ::testing::TestParamInfo<World>& info) {
                             return "World" + std::to_string(info.param.number);
                         });


// The last world: its bosses end the last part, the game is won, the
// tally counts the time left, the between-worlds screen leads to the
// highscore screen, and the name typed there is stored with the points
// the tally showed; quitting there ends the program.
TEST_F(RsWholeGame, TheLastWorldEndsInVictoryAndTheHighscoreScreen)
{
    ASSERT_NO_FATAL_FAILURE(this->Open(12));
    for (int index = 12; index <= 16; index++) {
        ASSERT_NO_FATAL_FAILURE(this->PlayToTally(index));
        ASSERT_NO_FATAL_FAILURE(this->CheckTally(index));
        if (index < 16) {
            ASSERT_NO_FATAL_FAILURE(this->More("LevelEnd"));
            EXPECT_TRUE(RsStepUntil(this->app, "LoadLevel", 2)) << LevelName(index);
        }
    }
    EXPECT_TRUE(this->rules->IsGameCompleted());
    ASSERT_TRUE(this->rules->HasNewEntry()) << "score " << this->rules->GetScore();
    const int score = this->rules->GetScore();
    const int rank = this->rules->GetNewEntryPosition();
    // The entry was made with the bonuses the tally then added to the score.
    EXPECT_EQ(score, this->rules->GetHighscore()->GetRecord(rank).score);

    ASSERT_NO_FATAL_FAILURE(this->More("LevelEnd"));
    ASSERT_TRUE(RsStepUntil(this->app, "AssayMenuMain", 2));
    auto* between =
        static_cast<Application::RsAssayMenuMainHandler*>(this->app.FindStateHandler("AssayMenuMain"));
    ASSERT_NE(nullptr, between->GetWindow());
    EXPECT_STREQ("pause_screen3_bg", between->GetWindow()->GetDefaultBrush());
    this->app.RunFrame();
    this->Shot("world3_end");
    ASSERT_NO_FATAL_FAILURE(this->More("AssayMenuMain"));
    ASSERT_TRUE(RsStepUntil(this->app, "Highscore", 2));
    const std::vector<std::string> tail(this->app.states.end() - 4, this->app.states.end());
    EXPECT_EQ((std::vector<std::string>{ "Game", "LevelEnd", "AssayMenuMain", "Highscore" }), tail);

    auto* handler = static_cast<Application::RsHighscoreHandler*>(this->app.FindStateHandler("Highscore"));
    kGuiWindow* screen = handler->GetWindow();
    ASSERT_NE(nullptr, screen);
    // A won game cannot be continued.
    ASSERT_NE(nullptr, Child(screen, "continuebutton"));
    EXPECT_FALSE(Child(screen, "continuebutton")->IsShown());
    this->app.RunFrame();
    auto* entry = static_cast<kGuiTextEntry*>(Child(screen, "HighscoreName"));
    ASSERT_NE(nullptr, entry);
    EXPECT_TRUE(entry->IsEnabled());
    for (char c : std::string("zed")) {
        this->Key(kInputEvent::Char, c);
    }
    this->Key(kInputEvent::KeyDown, EnterKey);
    this->Key(kInputEvent::KeyUp, EnterKey);
    EXPECT_FALSE(entry->IsEnabled());
    this->app.RunFrame();
    this->Shot("victory_highscore");
    const std::vector<std::string> records = RsHighscoreRecords(this->dir.Path());
    ASSERT_LT(size_t(rank), records.size());
    EXPECT_EQ("ZED " + std::to_string(score), records[rank]);

    // And quit.
    ASSERT_NO_FATAL_FAILURE(this->Click(Child(screen, "quitbutton")));
    EXPECT_TRUE(RsStepUntil(this->app, "Exit", 3));
    const std::vector<std::string> last(this->app.states.end() - 3, this->app.states.end());
    EXPECT_EQ((std::vector<std::string>{ "Highscore", "Shutdown", "Exit" }), last);
}

// Losing every life ends the game on the highscore screen without a
// tally; "Continue" there starts the same part again with new lives.
TEST_F(RsWholeGame, LosingEveryLifeEndsOnTheHighscoreScreenWhichContinuesThePart)
{
    ASSERT_NO_FATAL_FAILURE(this->PlaySecondPart());
    bool gameOverShown = false;
    const std::vector<int> lives = this->LoseEveryLife(gameOverShown);
    ASSERT_STREQ("Highscore", this->app.GetCurrentState().Get());
    EXPECT_EQ((std::vector<int>{ 3, 2, 1, 0 }), lives);
    EXPECT_TRUE(gameOverShown);
    EXPECT_EQ((std::vector<std::string>{ "LoadLevel", "Game", "Highscore" }), this->app.states);
    EXPECT_EQ(std::vector<std::string>(), ProblemLines(this->log->GetText()));

    auto* handler = static_cast<Application::RsHighscoreHandler*>(this->app.FindStateHandler("Highscore"));
    kGuiWindow* screen = handler->GetWindow();
    ASSERT_NE(nullptr, screen);
    kGuiWidget* more = Child(screen, "continuebutton");
    ASSERT_NE(nullptr, more);
    EXPECT_TRUE(more->IsShown());
    this->app.RunFrame();
    ASSERT_NO_FATAL_FAILURE(this->Click(more));
    ASSERT_TRUE(RsStepUntil(this->app, "Game", 4));
    EXPECT_STREQ(LevelName(1), this->app.GetStartLevel().Get());
    EXPECT_EQ(1, this->rules->GetLevelIndex());
    EXPECT_EQ(3, this->rules->GetLives());
    EXPECT_EQ(0, this->rules->GetScore());
}


// A part whose time runs out: "OutOfTime" is shown, three seconds later
// the camera stops, the last life is gone with the plane, and the game
// ends on the highscore screen.
TEST_F(RsWholeGame, RunningOutOfTimeStopsTheCameraAndEndsTheGame)
{
    ASSERT_NO_FATAL_FAILURE(this->Open(2));
    ASSERT_TRUE(RsStepUntil(this->app, "Game", 10));
    this->app.RunFrame();
    this->app.RunFrame();
    this->rules->SetTimeBonus(-this->rules->GetLevelInfo(2).timeLimit);
    this->app.RunFrame();
    ASSERT_STREQ("OutOfTime", this->rules->GetCurrentImage().Get());
    // The image's three seconds and a little more.
    for (int i = 0; i < int(3.5 / FrameTime); i++) {
        this->app.RunFrame();
    }
    ASSERT_STREQ("Game", this->app.GetCurrentState().Get());
    EXPECT_EQ(0, this->rules->GetLives());
    const float z = this->rules->GetCamera()->GetTransform().m[3][2];
    for (int i = 0; i < 20 && this->app.GetCurrentState() == "Game"; i++) {
        EXPECT_EQ(z, this->rules->GetCamera()->GetTransform().m[3][2]) << "frame " << i;
        this->app.RunFrame();
    }
    EXPECT_STREQ("Highscore", this->app.GetCurrentState().Get());
    EXPECT_EQ((std::vector<std::string>{ "LoadLevel", "Game", "Highscore" }), this->app.states);
}

// A lost game whose score makes a record: the highscore screen says that a
// name is wanted, and a click on "Continue" takes the typed name into the
// file, then plays the part again.
TEST_F(RsWholeGame, ANewRecordAsksForTheNameAndAClickOnAButtonTakesIt)
{
    ASSERT_NO_FATAL_FAILURE(this->PlaySecondPart());
    kGuiWindow* screen = this->LoseWithARecord(36000);
    ASSERT_NE(nullptr, screen);
    const int rank = this->rules->GetNewEntryPosition();
    ASSERT_NE(nullptr, Prompt(screen));
    EXPECT_TRUE(Prompt(screen)->IsShown());
    EXPECT_NE(std::string::npos, std::string(Prompt(screen)->GetText()).find("name")) << Prompt(screen)->GetText();
    this->Type("zed");
    this->Shot("highscore_name_wanted");
    ASSERT_NO_FATAL_FAILURE(this->Click(Child(screen, "continuebutton")));
    const std::vector<std::string> records = RsHighscoreRecords(this->dir.Path());
    ASSERT_LT(size_t(rank), records.size());
    EXPECT_EQ("ZED 36000", records[rank]);
    ASSERT_TRUE(RsStepUntil(this->app, "Game", 4));
    EXPECT_STREQ(LevelName(1), this->app.GetStartLevel().Get());
}

// A highscore file that cannot be replaced: the screen tells the player,
// the log names the file, and the file keeps the list it held.
TEST_F(RsWholeGame, AHighscoreThatCannotBeSavedIsToldAndTheFileKeptWhole)
{
    ASSERT_NO_FATAL_FAILURE(this->PlaySecondPart());
    // The list saved once; then the temporary file that a save writes
    // first cannot be made, as in a folder the player may not write to.
    ASSERT_TRUE(this->rules->SaveHighscore());
    const std::string path = kFileServer2::Instance()->ManglePath(Game::RsServer::HighscoreFileName).Get();
    const std::string before = kTestTempDir::ReadFile(path);
    ASSERT_NE(std::string::npos, before.find("<Record")) << path;
    ASSERT_TRUE(std::filesystem::create_directory(path + ".tmp"));
    kGuiWindow* screen = this->LoseWithARecord(36000);
    ASSERT_NE(nullptr, screen);
    this->log->Clear();
    this->Type("zed");
    this->Key(kInputEvent::KeyDown, EnterKey);
    this->Key(kInputEvent::KeyUp, EnterKey);
    this->app.RunFrame();
    this->Shot("highscore_save_failed");
    ASSERT_NE(nullptr, Prompt(screen));
    EXPECT_TRUE(Prompt(screen)->IsShown());
    EXPECT_NE(std::string::npos, std::string(Prompt(screen)->GetText()).find("could not be saved"))
        << Prompt(screen)->GetText();
    EXPECT_NE(std::string::npos, this->log->GetText().find("highscore.xml")) << this->log->GetText();
    EXPECT_EQ(before, kTestTempDir::ReadFile(path));
    EXPECT_STREQ("Highscore", this->app.GetCurrentState().Get());
}
