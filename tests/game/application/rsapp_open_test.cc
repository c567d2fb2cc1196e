// The game's application opened on the repository's generated data,
// headless on the OpenGL back end: its states, its first state, the menu
// textures and the effects, and the first screen of a short run.
#include "game/application/rsapp.h"
#include "game/game/rsserver.h"
#include "application/playvideohandler.h"
#include "game/game/rsplayerentity.h"
#include "game/game/rssidescrollcamera.h"
#include "game/level.h"
#include "game/application/rsassaymenumainhandler.h"
#include "game/application/rscreditsmenuhandler.h"
#include "game/application/rsgamestatehandler.h"
#include "game/application/rshelphandler.h"
#include "game/application/rshighscorehandler.h"
#include "game/application/rslevelendhandler.h"
#include "game/application/rsloadlevelhandler.h"
#include "game/application/rsmainmenuhandler.h"
#include "game/application/rsshutdownhandler.h"
#include "game/game/rsserver.h"
#include "game/ui/rsonscreengui.h"
#include "game/ui/rsstatuswindow.h"
#include "gui/kguilabel.h"
#include "gui/kguitextlabel.h"
#include "input/kinputevent.h"
#include "input/kinputserver.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kgfxserver2.h"
#include "kernel/kfileserver2.h"
#include "locale/klocaleserver.h"
#include "foundation/server.h"
#include "game/loader/rsgameschema.h"
#include "vfx/effect.h"

#include "common/ktestbackbuffer.h"
#include "tests/engine/kernel/kfakeclock.h"
#include "rsapptestenv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

class RsAppOpen : public RsAppFixture
{
};

/// The handler of a state is exactly of that class.
void ExpectHandler(const Application::App& app, const char* state, const Foundation::Rtti& rtti)
{
    Application::StateHandler* handler = app.FindStateHandler(state);
    ASSERT_TRUE(handler) << state;
    EXPECT_TRUE(handler->IsInstanceOf(rtti)) << state << " is a " << handler->GetRtti()->GetName().Get();
}

} // namespace

TEST_F(RsAppOpen, StartsWithTheIntroAndHoldsTexturesAndEffects)
{
    this->Open("");
    EXPECT_STREQ("VeriVideo", this->app.GetCurrentState().Get());
    EXPECT_EQ(12, kGfxServer2::Instance()->GetFontMinHeight());
    EXPECT_EQ(Game::RsServer::DifficultyNotSet, Game::RsServer::Instance()->GetDifficulty());

    const char* const states[] = {
        "VeriVideo", "DeveloperIntro", "GameIntro", "MainMenu", "AssayMenuMain", "Highscore",
        "Help", "LevelEnd", "LoadLevel", "Game", "CreditsMenu", "Shutdown",
    };
    for (const char* state : states) {
        Application::StateHandler* handler = this->app.FindStateHandler(state);
        ASSERT_TRUE(handler) << state;
        // Only the application holds its handlers.
        EXPECT_EQ(1, handler->GetRefCount()) << state;
    }
    const auto* veri =
        static_cast<Application::PlayVideoHandler*>(this->app.FindStateHandler("VeriVideo"));
    EXPECT_STREQ("video:Veri_Vorspann2005.avi", veri->GetVideoFileName().Get());
    EXPECT_STREQ("DeveloperIntro", veri->GetNextState().Get());
    EXPECT_FALSE(veri->GetEnableScaling());
    const auto* intro =
        static_cast<Application::PlayVideoHandler*>(this->app.FindStateHandler("GameIntro"));
    EXPECT_STREQ("video:VozirAvodor800x600.mpg", intro->GetVideoFileName().Get());
    EXPECT_STREQ("MainMenu", intro->GetNextState().Get());
    EXPECT_TRUE(intro->GetEnableScaling());
    const auto* load =
        static_cast<Application::LoadLevelHandler*>(this->app.FindStateHandler("LoadLevel"));
    ExpectHandler(this->app, "LoadLevel", Application::RsLoadLevelHandler::RTTI);
    EXPECT_STREQ("textures:texts/start.dds", load->GetTexture().Get());
    EXPECT_STREQ("Game", load->GetNextState().Get());
    EXPECT_DOUBLE_EQ(0.0, load->GetFadeInTime());
    EXPECT_DOUBLE_EQ(0.0, load->GetFadeOutTime());
    const struct
    {
        const char* state;
        const Foundation::Rtti& rtti;
    } handlers[] = {
        { "Game", Application::RsGameStateHandler::RTTI },
        { "MainMenu", Application::RsMainMenuHandler::RTTI },
        { "AssayMenuMain", Application::RsAssayMenuMainHandler::RTTI },
        { "Highscore", Application::RsHighscoreHandler::RTTI },
        { "Help", Application::RsHelpHandler::RTTI },
        { "LevelEnd", Application::RsLevelEndHandler::RTTI },
        { "CreditsMenu", Application::RsCreditsMenuHandler::RTTI },
        { "Shutdown", Application::RsShutDownHandler::RTTI },
    };
    for (const auto& h : handlers) {
        ExpectHandler(this->app, h.state, h.rtti);
    }
    EXPECT_STREQ("shutdown", static_cast<Application::SplashTextHandler*>(
                                 this->app.FindStateHandler("Shutdown"))->GetText().Get());

    for (int i = 0; i < RsApp::NumMenuTextures; i++) {
        kTexture2* texture = this->app.GetMenuTexture(i);
        ASSERT_TRUE(texture) << i;
        EXPECT_TRUE(texture->IsLoaded()) << this->app.GetMenuTextureName(i).Get();
    }
    for (int i = 0; i < RsApp::NumEffects; i++) {
        VFX::Effect* effect = this->app.GetEffect(i);
        ASSERT_TRUE(effect) << i;
        EXPECT_STREQ(Game::RsEffectNames[i], effect->GetName().Get());
        const vector3 at = effect->GetTransform().GetTranslation();
        EXPECT_FLOAT_EQ(-100.0f, at.y) << i;
        EXPECT_FLOAT_EQ(0.0f, at.x) << i;
        EXPECT_FLOAT_EQ(0.0f, at.z) << i;
    }
    // The locale table is loaded.
    EXPECT_STRNE("Localize: shutdown",
                 kLocaleServer::Instance()->GetLocaleText("shutdown"));
}

TEST_F(RsAppOpen, AnotherStartLevelIsLoadedDirectlyWithTheCommandLineDifficulty)
{
    this->Open("-level levels:scrollevel2_part1.xml -difficulty 1");
    EXPECT_STREQ("LoadLevel", this->app.GetCurrentState().Get());
    EXPECT_STREQ("levels:scrollevel2_part1.xml", this->app.GetStartLevel().Get());
    EXPECT_EQ(6, Game::RsServer::Instance()->GetCurrentLevelIndex());
    EXPECT_EQ(6, Game::RsServer::Instance()->GetLevelIndex());
    EXPECT_EQ(1, Game::RsServer::Instance()->GetDifficulty());
    // Loading a level lets go of the menu textures.
    for (int i = 0; i < RsApp::NumMenuTextures; i++) {
        EXPECT_FALSE(this->app.GetMenuTexture(i)) << i;
    }
    EXPECT_TRUE(this->app.GetRequestedState().IsEmpty());
}

TEST_F(RsAppOpen, AGeneratedLevelFliesTheGamesPlaneUnderTheGamesCamera)
{
    this->Open("");
    RsLockSteps(0.1);
    ASSERT_TRUE(RsStepUntil(app, "MainMenu", 150));
    this->app.StartNewGame();
    ASSERT_TRUE(RsStepUntil(app, "Game", 20));
    this->app.RunFrame();
    Game::RsServer* rules = Game::RsServer::Instance();
    ASSERT_TRUE(rules->HasPlayer());
    ASSERT_TRUE(rules->HasCamera());
    ASSERT_TRUE(rules->GetPlayer()->IsA(Game::RsPlayerEntity::RTTI));
    EXPECT_TRUE(rules->GetCamera()->IsA(Game::RsSidescrollCamera::RTTI));
    // The server's player and camera are the ones living in the level.
    const Game::Level* level = rules->GetCurrentLevel();
    ASSERT_NE(nullptr, level);
    int players = 0;
    int cameras = 0;
    for (int i = 0; i < level->GetNumEntities(); i++) {
        const Game::Entity* e = level->GetEntityAt(i);
        players += (e == rules->GetPlayer()) ? 1 : 0;
        cameras += (e == rules->GetCamera()) ? 1 : 0;
    }
    EXPECT_EQ(1, players);
    EXPECT_EQ(1, cameras);
    // The plane carries the fuel its row gives it.
    EXPECT_GT(static_cast<const Game::RsPlayerEntity*>(rules->GetPlayer())->GetMaxFuel(), 0.0f);
}

TEST_F(RsAppOpen, TheHudShowsThePlanesHealthAndFuel)
{
    this->Open("");
    RsLockSteps(0.1);
    for (int i = 0; i < 150 && this->app.GetCurrentState() != "MainMenu"; i++) {
        this->app.RunFrame();
    }
    this->app.StartNewGame();
    for (int i = 0; i < 20 && this->app.GetCurrentState() != "Game"; i++) {
        this->app.RunFrame();
    }
    ASSERT_EQ("Game", this->app.GetCurrentState());
    this->app.RunFrame();
    Game::RsServer* rules = Game::RsServer::Instance();
    ASSERT_TRUE(rules->GetPlayer()->IsA(Game::RsPlayerEntity::RTTI));
    auto* plane = static_cast<Game::RsPlayerEntity*>(rules->GetPlayer());
    auto* game =
        static_cast<Application::RsGameStateHandler*>(this->app.FindStateHandler("Game"));
    auto* hud = static_cast<UI::RsStatusWindow*>(game->GetStatusWindow());
    ASSERT_NE(nullptr, hud);
    const float maxHitpoints = plane->GetMaxHitpointsValue();
    const float capacity = plane->GetMaxFuel();
    ASSERT_GT(maxHitpoints, 0.0f);
    ASSERT_GT(capacity, 0.0f);
    struct Case
    {
        float health;  // of the maximum
        float fuel;    // of the capacity; below 0 is burnt past empty
        const char* healthText;
        const char* fuelText;
    };
    // Zero hitpoints crash the plane, so that case comes last.
    const Case cases[] = {
        { 1.0f, 1.0f, "100%", "100%" },
        { 0.455f, 0.455f, "45%", "45%" },
        { 0.05f, -0.2f, "5%", "0%" },
        { 0.0f, 0.0f, "0%", "0%" },
    };
    for (const Case& c : cases) {
        plane->SetHitpoints(c.health * maxHitpoints);
        // Fuel is added scaled by the frame factor: fill, then take the rest away.
        const float factor = rules->GetFrameFactor();
        plane->AddFuel(2.0f * capacity / factor);
        plane->AddFuel((c.fuel - 1.0f) * capacity / factor);
        this->app.RunFrame();
        EXPECT_STREQ(c.healthText, hud->GetWidget(UI::RsStatusWindow::LifeTextLabel)->GetText())
            << c.health;
        EXPECT_STREQ(c.fuelText, hud->GetWidget(UI::RsStatusWindow::Fuel1TextLabel)->GetText())
            << c.fuel;
    }
}

TEST_F(RsAppOpen, AHeadlessRunEndsAfterItsFramesAndShowsTheIntro)
{
    this->Open("");
    // 50 steps of 0.03 s: halfway through the first video, past its fade-in.
    RsLockSteps(0.03);
    this->app.SetFrameLimit(50);
    this->app.Run();
    EXPECT_STREQ("Exit", this->app.GetCurrentState().Get());

    // The picture stays in the back buffer; saved for a look.
    auto* d3d9 = static_cast<kD3D9Server*>(kGfxServer2::Instance());
    const std::string shot = this->dir / "firstscreen.png";
    const std::vector<uint8_t> pixels = kTestSaveBackBuffer(d3d9->GetD3D9Device(), shot);
    ASSERT_EQ(size_t(1024) * 768 * 4, pixels.size());
    const char* keep = getenv("KESTREL_KEEP_SCREENSHOT");
    if (keep && keep[0]) {
        std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
    }
    // The video is centred at its own size (640 x 480): the corner stays
    // black, its middle is lit.
    auto brightness = [&](int x, int y) {
        const uint8_t* p = &pixels[(size_t(y) * 1024 + size_t(x)) * 4];
        return int(p[0]) + int(p[1]) + int(p[2]);
    };
    EXPECT_EQ(0, brightness(10, 10));
    EXPECT_GT(brightness(512, 384 + 100), 30);
}

TEST_F(RsAppOpen, TheIntroVideosLeadToTheMainMenu)
{
    this->Open("-w 320 -h 240");
    // The smallest font shrinks with the display, as the fonts do.
    EXPECT_EQ(4, kGfxServer2::Instance()->GetFontMinHeight());
    // Steps of 0.1 s: the three videos (3, 4 and 3 s) end within 150 frames.
    RsLockSteps(0.1);
    this->app.SetFrameLimit(150);
    this->app.Run();
    const std::vector<std::string> expected = {"VeriVideo", "DeveloperIntro", "GameIntro",
                                               "MainMenu", "Exit"};
    EXPECT_EQ(expected, this->app.states);
}

namespace
{

/// Queues one key press of keyb0 for the next input trigger.
void PressKey(int code)
{
    kInputServer* input = kInputServer::Instance();
    for (int type : { kInputEvent::KeyDown, kInputEvent::KeyUp }) {
        kInputEvent* e = input->NewEvent();
        e->SetType(type);
        e->SetDeviceId(kInputEvent::Keyboard);
        e->SetIndex(code);
        input->LinkEvent(e);
    }
}

/// The HUD's texts and shown life icons as one line.
std::string HudLine(const UI::RsStatusWindow* hud)
{
    using W = UI::RsStatusWindow;
    auto text = [hud](W::Widget w) {
        const char* t = hud->GetWidget(w)->GetText();
        return std::string(t ? t : "");
    };
    std::string lives;
    for (int i = W::Lifes1Label; i <= W::Lifes5Label; i++) {
        lives += hud->GetWidget(W::Widget(i))->IsShown() ? '1' : '0';
    }
    return "hud points=" + text(W::PointsTextLabel) + " weapon2=" + text(W::Weapon2TextLabel)
           + " image=" + hud->GetWidget(W::Weapon2Label)->GetDefaultBrush() + " lives=" + lives
           + " time=" + text(W::TimeTextLabel);
}

/// A new game from the main menu at steps of 0.1 s: its HUD and message,
/// a pause and its end, an escape to the highscore screen; a line for each
/// look, then the states entered. The game's picture is saved below dir.
void PlayMenuGame(RsTracingApp& app, const kTestTempDir& dir, std::vector<std::string>& trace)
{
    // Key codes of keyb0: "pause" and "esc".
    const int PauseKey = 10;
    const int EscKey = 12;
    RsLockSteps(0.1);
    ASSERT_TRUE(RsStepUntil(app, "MainMenu", 150));
    app.StartNewGame();
    ASSERT_TRUE(RsStepUntil(app, "Game", 20));
    auto* game =
        static_cast<Application::RsGameStateHandler*>(app.FindStateHandler("Game"));
    auto* hud = static_cast<UI::RsStatusWindow*>(game->GetStatusWindow());
    ASSERT_NE(nullptr, hud);
    auto* onScreen = static_cast<UI::RsOnScreenGui*>(game->GetOnScreenGui());
    ASSERT_NE(nullptr, onScreen);
    auto messageLine = [&]() {
        return std::string("message image=") + onScreen->GetImageLabel()->GetDefaultBrush()
               + (onScreen->GetImageLabel()->IsShown() ? " shown" : " hidden") + " text="
               + (onScreen->GetTextLabel()->IsShown() ? "shown" : "hidden");
    };
    RsSteps(app, 10);
    trace.push_back(HudLine(hud));
    trace.push_back(messageLine());
    // The game with its HUD, saved for a look.
    auto* d3d9 = static_cast<kD3D9Server*>(kGfxServer2::Instance());
    const std::string shot = dir / "gamestate.png";
    const std::vector<uint8_t> pixels = kTestSaveBackBuffer(d3d9->GetD3D9Device(), shot);
    ASSERT_FALSE(pixels.empty());
    if (const char* keep = getenv("KESTREL_GAME_SCREENSHOT")) {
        std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
    }

    PressKey(PauseKey);
    RsSteps(app, 3);
    auto pauseLine = [&]() {
        return std::string("paused=") + (app.IsPaused() ? "1" : "0")
               + " rules=" + (Game::RsServer::Instance()->IsPaused() ? "1" : "0")
               + " menu=" + (game->GetIngameMenu()->IsShown() ? "1" : "0");
    };
    trace.push_back(pauseLine());
    PressKey(PauseKey);
    RsSteps(app, 3);
    trace.push_back(pauseLine());
    trace.push_back(HudLine(hud));
    // "GetReady" stays through the first second and 3 s more.
    RsSteps(app, 25);
    trace.push_back(messageLine());
    RsSteps(app, 10);
    trace.push_back(messageLine());

    PressKey(EscKey);
    ASSERT_TRUE(RsStepUntil(app, "Highscore", 5));
    RsSteps(app, 2);
    for (const std::string& s : app.states) {
        trace.push_back("state " + s);
    }
}

/// The trace against the expected one; a differing one is saved below dir.
void ExpectMenuGameTrace(const std::vector<std::string>& trace, const kTestTempDir& dir)
{
    std::ifstream file(KESTREL_TEST_DATA "/game/menugame_trace.txt");
    ASSERT_TRUE(file) << "the expected trace";
    std::vector<std::string> expected;
    for (std::string line; std::getline(file, line);) {
        expected.push_back(line);
    }
    if (expected != trace) {
        std::ofstream out(dir / "menugame_trace.txt");
        for (const std::string& line : trace) {
            out << line << "\n";
        }
    }
    EXPECT_EQ(expected, trace);
}

} // namespace

TEST_F(RsAppOpen, AMenuGameRunsPausesResumesAndEscapesToTheHighscore)
{
    this->Open("");
    std::vector<std::string> trace;
    ASSERT_NO_FATAL_FAILURE(PlayMenuGame(this->app, this->dir, trace));
    ExpectMenuGameTrace(trace, this->dir);
}

// The steps after a start of three seconds round as after a short one: the
// message hides in the same frame.
TEST_F(RsAppOpen, AMenuGameRunsAlikeHoweverLongTheStartTook)
{
    kFakeClock clock;
    this->Open("");
    clock.Advance(3.0);
    std::vector<std::string> trace;
    ASSERT_NO_FATAL_FAILURE(PlayMenuGame(this->app, this->dir, trace));
    // Closed on the clock it ran on.
    this->app.Close();
    ExpectMenuGameTrace(trace, this->dir);
}
