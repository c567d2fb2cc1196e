// The main menu and the highscore screen drawn for real: the Direct3D 9
// server on OpenGL (llvmpipe when headless), the GUI shader, the generated
// skins, screens and fonts. Each picture is saved as a PNG (also under
// KESTREL_GUI_SHOTS when set) and checked at a few places.
#include "rsscreentestkit.h"
#include "common/ktestbackbuffer.h"
#include "common/ktesttempdir.h"
#include "game/application/rsapp.h"
#include "game/application/rsguipackage.h"
#include "game/game/rsserver.h"
#include "game/ui/rsonscreengui.h"
#include "game/ui/rsstatuswindow.h"
#include "gui/kguilabel.h"
#include "gui/kguitextlabel.h"
#include "gfx2/kcamera2.h"
#include "gfx2/kd3d9classes.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kgfx2classes.h"
#include "gui/kguiclasses.h"
#include "input/kinputclasses.h"
#include "audio3/kaudio3classes.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "kernel/ktimeserver.h"
#include "platform/gfx/gfxopengl.h"
#include "resource/kresourceclasses.h"
#include "script/kscriptclasses.h"
#include "script/ktclserver.h"
#include "variable/kvariableclasses.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{

const int Width = 1024;
const int Height = 768;

class RsScreenshotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kernel.log.Mute();
        kKernelServer* ks = kernel.Get();
        const kClassModule* const* const lists[] = {
            kScriptClasses, kResourceClasses, kGfx2Classes, kInputClasses, kAudio3Classes,
            kGuiClasses,    kVariableClasses, kGuiTestClasses, RsGuiClasses,
        };
        for (const kClassModule* const* list : lists) {
            kAddModules(ks, list);
        }
        kD3D9Package(ks);
        kTimeServer* ts = ks->GetTimeServer();
        ts->LockDeltaT(0.05);
        ts->SetTime(1.0);
        kFileServer2* fs = kFileServer2::Instance();
        fs->SetAssign("textures", KESTREL_SOURCE_DIR "/export/textures/");
        fs->SetAssign("shaders", KESTREL_SOURCE_DIR "/data/shaders/");
        Own(ks->New("kvariableserver", "/sys/servers/variable"));
        Own(ks->New("kresourceserver", "/sys/servers/resource"));
        tcl = static_cast<kTclServer*>(Own(ks->New("ktclserver", "/sys/servers/script")));
        input = static_cast<kInputServer*>(Own(ks->New("kinputserver", "/sys/servers/input")));
        Own(ks->New("ktestaudioserver", "/sys/servers/audio"));

        gfx::Driver* driver = gfx::CreateGlDriver(gfx::GlOptions());
        ASSERT_NE(nullptr, driver) << "no OpenGL 3.3 core context";
        kD3D9Server::SetNextDriver(driver);
        server = static_cast<kD3D9Server*>(ks->New("kd3d9server", "/sys/servers/gfx"));
        kDisplayMode2 mode;
        mode.SetWidth(ushort(Width));
        mode.SetHeight(ushort(Height));
        server->SetDisplayMode(mode);
        ASSERT_TRUE(server->OpenDisplay());

        gui = static_cast<kGuiServer*>(ks->New("kguiserver", "/sys/servers/gui"));
        kString result;
        ASSERT_TRUE(tcl->Run("proc OnGuiServerOpen {} {\n"
                             "  set gui /sys/servers/gui\n"
                             "  foreach {font face height bold} {\n"
                             "    FontRsIngame28 Arial 28 true FontRsIngame32 Arial 32 true\n"
                             "    FontRsIngame42 Arial 42 true FontVt {DejaVu Sans} 24 false\n"
                             "  } { $gui.addsystemfont $font $face $height $bold false false }\n"
                             "  source {" KESTREL_SOURCE_DIR "/export/gui/systemskin.tcl}\n"
                             "  source {" KESTREL_SOURCE_DIR "/export/gui/gameskin.tcl}\n"
                             "}\n"
                             "proc OnGuiServerClose {} {}",
                             result))
            << result.Get();
        ASSERT_TRUE(gui->Open());
        ks->PushCwd(ks->Lookup(gui->GetRootPath()));
        ks->New("kguiwindow", "RootWindow");
        ks->PopCwd();
        gui->SetRootWindow("RootWindow");
        UI::RsScreenRules::SetInstance(&rules);
    }

    void TearDown() override
    {
        if (gui) {
            gui->Release();
        }
        UI::RsScreenRules::SetInstance(nullptr);
        if (server) {
            server->Release();
        }
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
            (*it)->Release();
        }
    }

    kRoot* Own(kRoot* o)
    {
        owned.push_back(o);
        return o;
    }

    /// A few frames of the GUI over black, then the picture saved as <name>.png.
    void Shoot(const char* name)
    {
        for (int i = 0; i < 5; i++) {
            kernel->GetTimeServer()->Trigger();
            gui->Trigger();
            input->FlushEvents();
            ASSERT_TRUE(server->BeginFrame());
            ASSERT_TRUE(server->BeginScene());
            server->Clear(kGfxServer2::AllBuffers, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0);
            server->SetCamera(kCamera2());
            server->SetTransform(kGfxServer2::View, matrix44());
            gui->Render();
            server->EndScene();
            server->PresentScene();
            server->EndFrame();
        }
        const std::string path = dir / (std::string(name) + ".png");
        pixels = kTestSaveBackBuffer(server->GetD3D9Device(), path);
        ASSERT_EQ(size_t(Width) * Height * 4, pixels.size());
        if (const char* shots = getenv("KESTREL_GUI_SHOTS")) {
            std::filesystem::create_directories(shots);
            std::filesystem::copy_file(path, std::string(shots) + "/" + name + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }

    /// Summed channels at a screen position (0..1, y down).
    int Brightness(float x, float y) const
    {
        const size_t px = size_t(std::min(Width - 1, int(x * Width)));
        const size_t py = size_t(std::min(Height - 1, int(y * Height)));
        const uint8_t* p = &pixels[(py * Width + px) * 4];
        return int(p[0]) + int(p[1]) + int(p[2]);
    }

    /// How many pixels of the rectangle differ from the pixel at its corner.
    int CountVaried(const rectangle& r) const
    {
        const int x0 = int(r.v0.x * Width), y0 = int(r.v0.y * Height);
        const uint8_t* ref = &pixels[(size_t(y0) * Width + size_t(x0)) * 4];
        int n = 0;
        for (int y = y0; y < int(r.v1.y * Height); y++) {
            for (int x = x0; x < int(r.v1.x * Width); x++) {
                const uint8_t* p = &pixels[(size_t(y) * Width + size_t(x)) * 4];
                n += (std::abs(p[0] - ref[0]) + std::abs(p[1] - ref[1]) + std::abs(p[2] - ref[2]) > 60);
            }
        }
        return n;
    }

    kTestKernel kernel;
    kTestTempDir dir;
    std::vector<kRoot*> owned;
    kTclServer* tcl = nullptr;
    kInputServer* input = nullptr;
    kD3D9Server* server = nullptr;
    kGuiServer* gui = nullptr;
    RsFakeRules rules;
    std::vector<uint8_t> pixels;
};

} // namespace

TEST_F(RsScreenshotTest, TheMainMenuShowsItsPictureAndTheFiveButtons)
{
    kGuiWindow* menu = gui->NewWindow("rsmainmenu", true);
    ASSERT_NE(nullptr, menu);
    Shoot("mainmenu");
    // The title picture fills the screen: nothing stays black.
    EXPECT_GT(Brightness(0.5f, 0.3f), 30);
    EXPECT_GT(Brightness(0.02f, 0.02f), 30);
    // Each button along the bottom carries its label art.
    for (float left : { 0.063f, 0.229f, 0.4235f, 0.589f, 0.764f }) {
        EXPECT_GT(CountVaried(rectangle(left, 0.92f, left + 0.15f, 0.995f)), 50) << left;
    }
}

TEST_F(RsScreenshotTest, TheHighscoreScreenListsTheRecordsWithANameBeingTyped)
{
    const std::pair<const char*, int> records[] = {
        { "ABC", 40000 }, { "\xC4RG", 30000 }, { "ONE", 1 },
    };
    for (const auto& r : records) {
        Game::RsHighscore::PlayerRecord record;
        record.name = r.first;
        record.score = r.second;
        rules.GetHighscore()->Insert(record);
    }
    rules.highscoreLoaded = true;
    Game::RsHighscore::PlayerRecord fresh;
    fresh.score = 35000;
    rules.newEntryPosition = rules.GetHighscore()->Insert(fresh);
    rules.newEntry = true;
    kGuiWindow* screen = gui->NewWindow("rshighscoregui", true);
    ASSERT_NE(nullptr, screen);
    Shoot("highscore");
    // The title and the rows of the table are drawn over the picture.
    EXPECT_GT(CountVaried(rectangle(0.4f, 0.07f, 0.6f, 0.13f)), 100);
    EXPECT_GT(CountVaried(rectangle(0.25f, 0.19f, 0.75f, 0.35f)), 500);
}

TEST_F(RsScreenshotTest, TheTallyListsItsRowsBesideTheTitleAndTheMoreButton)
{
    rules.kills = 7;
    rules.enemies = 9;
    rules.lives = 3;
    rules.cloudlords = 2;
    rules.score = 12345;
    rules.levelIndex = 2;
    kGuiWindow* tally = gui->NewWindow("rslevelendgui", true);
    ASSERT_NE(nullptr, tally);
    Shoot("tally");
    // Title, the table's first and last rows, and the button at the bottom left.
    EXPECT_GT(CountVaried(rectangle(0.3f, 0.17f, 0.66f, 0.23f)), 100);
    EXPECT_GT(CountVaried(rectangle(0.25f, 0.3f, 0.72f, 0.36f)), 300);
    EXPECT_GT(CountVaried(rectangle(0.25f, 0.64f, 0.72f, 0.7f)), 300);
    EXPECT_GT(CountVaried(rectangle(0.03f, 0.9f, 0.2f, 0.98f)), 100);
}

TEST_F(RsScreenshotTest, TheHudAndAMessageOverTheGame)
{
    // The HUD reads the rules server and the application's start level.
    RsApp app;
    Ptr<Game::RsServer> gameRules = kNew(Game::RsServer);
    app.SetStartLevel("levels:scrollevel1_part6.xml");
    auto* hud = static_cast<UI::RsStatusWindow*>(gui->NewWindow("rsstatuswindow", true));
    auto* onScreen = static_cast<UI::RsOnScreenGui*>(gui->NewWindow("rsonscreengui", true));
    ASSERT_NE(nullptr, hud);
    ASSERT_NE(nullptr, onScreen);
    onScreen->SetImage("GetReady");
    onScreen->ShowImage(true);
    onScreen->SetText("Level 6");
    hud->SetPoints(4250);
    hud->SetHealth(70, 100);
    hud->SetFuel(45, 60, false);
    hud->SetLives(3);
    hud->SetWeapons("PlayerMGleicht Weapon", "PlayerRakete Weapon", 0, 12);
    Shoot("hud");
    using W = UI::RsStatusWindow;
    // The portrait, the score frame and the picture have art of their own;
    // the third life icon shows, the fourth does not.
    EXPECT_GT(CountVaried(hud->GetWidget(W::PortraitLabel)->GetScreenSpaceRect()), 200);
    EXPECT_GT(CountVaried(hud->GetWidget(W::PointsLabel)->GetScreenSpaceRect()), 500);
    EXPECT_GT(CountVaried(onScreen->GetImageLabel()->GetScreenSpaceRect()), 2000);
    EXPECT_GT(CountVaried(hud->GetWidget(W::Lifes3Label)->GetScreenSpaceRect()), 50);
    EXPECT_EQ(0, CountVaried(hud->GetWidget(W::Lifes4Label)->GetScreenSpaceRect()));
    // Away from the widgets the black frame shows through the faint veil.
    EXPECT_LT(Brightness(0.3f, 0.7f), 30);
}
