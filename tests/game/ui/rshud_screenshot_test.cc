// The HUD and an on-screen message drawn for real over a game-coloured
// frame: the Direct3D 9 server on OpenGL (llvmpipe when headless), the
// generated game skin and its fonts. The frame is saved as hud.png in the
// temporary folder and under KESTREL_GUI_SHOTS when that is set.
#include "game/application/rsapp.h"
#include "game/application/rsguipackage.h"
#include "game/game/rsserver.h"
#include "game/ui/rsonscreengui.h"
#include "game/ui/rsstatuswindow.h"
#include "common/ktesttempdir.h"
#include "common/ktestkernel.h"
#include "audio3/kaudio3classes.h"
#include "gfx2/kcamera2.h"
#include "gfx2/kd3d9classes.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kgfx2classes.h"
#include "gui/kguiclasses.h"
#include "gui/kguiserver.h"
#include "gui/kguitextlabel.h"
#include "input/kinputclasses.h"
#include "input/kinputserver.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "kernel/ktimeserver.h"
#include "platform/gfx/gfxd3dx.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxformat.h"
#include "platform/gfx/gfxopengl.h"
#include "platform/gfx/gfxsurface.h"
#include "resource/kresourceclasses.h"
#include "script/kscriptclasses.h"
#include "script/ktclserver.h"
#include "variable/kvariableclasses.h"
#include "engine/gui/guitestkit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace
{

// Width and Height set the display mode opened in SetUp, and FromSky and CountArt use these
// constants, not the surface's own size, to index pixels, so the back buffer must come out at
// exactly this size.
const int Width = 1024;
const int Height = 768;
/// The sky of the first world.
const int Sky[3] = { 110, 170, 230 };

// The fixture registers the engine's class modules, opens the Direct3D 9 server on an OpenGL
// driver and a GUI server with the game skin, renders frames over a sky-coloured clear, and reads
// the back buffer into pixels for colour checks.
class RsHudScreenshotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kernel.log.Mute();
        kKernelServer* ks = kernel.Get();
        // Each list is registered before any New call below, because New creates servers and
        // windows by class name.
        const kClassModule* const* const lists[] = {
            kScriptClasses, kResourceClasses, kGfx2Classes,    kInputClasses,
            kAudio3Classes, kGuiClasses,      kVariableClasses, kGuiTestClasses,
        };
        for (const kClassModule* const* list : lists) {
            kAddModules(ks, list);
        }
        kD3D9Package(ks);
        RsGuiPackage(ks);
        kTimeServer* ts = ks->GetTimeServer();
        // A locked delta and a fixed start time give the GUI the same clock values on every run,
        // so anything timed in the windows lands in the same state in the screenshot.
        ts->LockDeltaT(0.05);
        ts->SetTime(1.0);
        kFileServer2* fs = kFileServer2::Instance();
        // The assigns point at the source tree, so skin textures and shaders load from the
        // checkout.
        fs->SetAssign("textures", KESTREL_SOURCE_DIR "/export/textures/");
        fs->SetAssign("shaders", KESTREL_SOURCE_DIR "/data/shaders/");
        // Own keeps these servers for TearDown to release, last created first; tcl and input are
        // also kept for the skin script and for Frame.
        Own(ks->New("kvariableserver", "/sys/servers/variable"));
        Own(ks->New("kresourceserver", "/sys/servers/resource"));
        tcl = static_cast<kTclServer*>(Own(ks->New("ktclserver", "/sys/servers/script")));
        input = static_cast<kInputServer*>(Own(ks->New("kinputserver", "/sys/servers/input")));
        Own(ks->New("ktestaudioserver", "/sys/servers/audio"));

        // The driver must be handed over with SetNextDriver before kd3d9server is created; without
        // an OpenGL 3.3 core context the test stops here.
        gfx::Driver* driver = gfx::CreateGlDriver(gfx::GlOptions());
        ASSERT_NE(nullptr, driver) << "no OpenGL 3.3 core context";
        kD3D9Server::SetNextDriver(driver);
        server = static_cast<kD3D9Server*>(ks->New("kd3d9server", "/sys/servers/gfx"));
        // The mode is set before OpenDisplay, so the back buffer is 1024 by 768 as the pixel
        // indexing assumes.
        kDisplayMode2 mode;
        mode.SetWidth(ushort(Width));
        mode.SetHeight(ushort(Height));
        server->SetDisplayMode(mode);
        ASSERT_TRUE(server->OpenDisplay());

        // gui and server are not passed to Own; TearDown releases them explicitly, before the
        // owned servers.
        gui = static_cast<kGuiServer*>(ks->New("kguiserver", "/sys/servers/gui"));
        kString result;
        // Defines OnGuiServerOpen and OnGuiServerClose before gui->Open: the first registers the
        // three bold Arial fonts and sources the system skin, then the game skin, and the second
        // is empty. If the script fails, Tcl's result text goes into the assertion message.
        ASSERT_TRUE(tcl->Run(
            "proc OnGuiServerOpen {} {\n"
            "  foreach {font typeface height bold} {\n"
            "    FontRsIngame28 Arial 28 true\n"
            "    FontRsIngame32 Arial 32 true\n"
            "    FontRsIngame42 Arial 42 true\n"
            "  } {\n"
            "    /sys/servers/gui.addsystemfont $font $typeface $height $bold false false\n"
            "  }\n"
            "  source {" KESTREL_SOURCE_DIR "/export/gui/systemskin.tcl}\n"
            "  source {" KESTREL_SOURCE_DIR "/export/gui/gameskin.tcl}\n"
            "}\n"
            "proc OnGuiServerClose {} {}",
            result))
            << result.Get();
        ASSERT_TRUE(gui->Open());
        // The root window is created inside the GUI server's root object by making it the current
        // working object, and the old one is restored afterwards; SetRootWindow then names it by
        // that relative name.
        ks->PushCwd(ks->Lookup(gui->GetRootPath()));
        ks->New("kguiwindow", "RootWindow");
        ks->PopCwd();
        gui->SetRootWindow("RootWindow");
    }

    // A failing ASSERT in SetUp returns early, so later pointers may still be null; hence each
    // check. gui goes first, then the graphics server, then the owned servers in reverse order of
    // creation.
    void TearDown() override
    {
        if (gui) {
            gui->Release();
        }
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

    /// One game frame: the clock, the GUI time and trigger, the sky and the GUI.
    void Frame()
    {
        // The clock moves first, so the GUI gets the new time before its trigger; queued input
        // events are then flushed.
        kTimeServer* ts = kernel->GetTimeServer();
        ts->Trigger();
        gui->SetTime(ts->GetTime());
        gui->Trigger();
        input->FlushEvents();
        ASSERT_TRUE(server->BeginFrame());
        ASSERT_TRUE(server->BeginScene());
        // The clear colour is the sky scaled to 0..1, for example 110 / 255 ≈ 0.431 for red, so
        // FromSky can measure every pixel against Sky.
        server->Clear(kGfxServer2::AllBuffers, Sky[0] / 255.0f, Sky[1] / 255.0f, Sky[2] / 255.0f,
                      1.0f, 1.0f, 0);
        server->SetCamera(kCamera2());
        server->SetTransform(kGfxServer2::View, matrix44());
        gui->Render();
        server->EndScene();
        server->PresentScene();
        server->EndFrame();
    }

    /// The back buffer as RGB, saved as <name>.png.
    void ReadBack(const char* name)
    {
        // The back buffer is not locked directly: it is copied into a system-memory surface of the
        // same size and format with GetRenderTargetData, and that copy is saved and locked.
        gfx::Device* device = server->GetD3D9Device();
        gfx::Surface* back = nullptr;
        ASSERT_TRUE(gfx::Succeeded(device->GetBackBuffer(0, 0, gfx::BACKBUFFER_TYPE_MONO, &back)));
        const gfx::SurfaceDesc desc = back->Desc();
        gfx::Surface* copy = nullptr;
        ASSERT_TRUE(gfx::Succeeded(device->CreateOffscreenPlainSurface(
            desc.width, desc.height, desc.format, gfx::POOL_SYSTEMMEM, &copy)));
        ASSERT_TRUE(gfx::Succeeded(device->GetRenderTargetData(back, copy)));
        const std::string path = dir / (std::string(name) + ".png");
        EXPECT_TRUE(gfx::Succeeded(gfx::SaveSurfaceToFile(path.c_str(), gfx::IFF_PNG, copy, nullptr)));
        // The result of this second save is not checked, so only the temporary-folder copy can
        // fail the test.
        if (const char* shots = getenv("KESTREL_GUI_SHOTS")) {
            std::filesystem::create_directories(shots);
            gfx::SaveSurfaceToFile((std::string(shots) + "/" + name + ".png").c_str(),
                                   gfx::IFF_PNG, copy, nullptr);
        }
        // pixels holds tightly packed RGB, top row first. Each source row is found by the pitch,
        // turned into RGBA8 according to the surface format, and its alpha is dropped. For
        // example, pixel (2, 1) lands at (1 × 1024 + 2) × 3 = 3078.
        pixels.assign(size_t(desc.width) * desc.height * 3, 0);
        gfx::LockedRect locked;
        ASSERT_TRUE(gfx::Succeeded(copy->LockRect(locked, nullptr, gfx::LOCK_READONLY)));
        std::vector<uint8_t> line(size_t(desc.width) * 4);
        for (uint y = 0; y < desc.height; y++) {
            const uint8_t* row = static_cast<const uint8_t*>(locked.bits) + y * locked.pitch;
            ASSERT_TRUE(gfx::ConvertRowToRgba8(desc.format, row, line.data(), int(desc.width)));
            for (uint x = 0; x < desc.width; x++) {
                for (int c = 0; c < 3; c++) {
                    pixels[(size_t(y) * desc.width + x) * 3 + c] = line[size_t(x) * 4 + c];
                }
            }
        }
        // The copy is unlocked before it is released, and the reference that GetBackBuffer
        // returned is released as well.
        copy->UnlockRect();
        copy->Release();
        back->Release();
    }

    /// How far a pixel (0..1 screen position) is from the sky colour.
    int FromSky(float x, float y) const
    {
        // Screen fractions are truncated to pixels: (0.3, 0.7) gives x = 307 and y = 537. The
        // result is the sum of the three channel distances, from 0 to 765.
        const size_t i = (size_t(int(y * Height)) * Width + size_t(int(x * Width))) * 3;
        int d = 0;
        for (int c = 0; c < 3; c++) {
            d += std::abs(int(pixels[i + c]) - Sky[c]);
        }
        return d;
    }
    /// How many pixels of a screen rectangle differ clearly from the darkened sky.
    int CountArt(const rectangle& r, int darkSky) const
    {
        // The rectangle is in 0..1 screen units, truncated to pixel bounds; an empty rectangle
        // counts 0. A pixel counts when its distance from the sky differs from darkSky by more
        // than 60, so the test compares distances rather than colours.
        int n = 0;
        for (int y = int(r.v0.y * Height); y < int(r.v1.y * Height); y++) {
            for (int x = int(r.v0.x * Width); x < int(r.v1.x * Width); x++) {
                n += std::abs(FromSky(float(x) / Width, float(y) / Height) - darkSky) > 60 ? 1 : 0;
            }
        }
        return n;
    }

    // kernel is declared first, so it is built before the other members and destroyed after them.
    kTestKernel kernel;
    kTestTempDir dir;
    std::vector<kRoot*> owned;
    kTclServer* tcl = nullptr;
    kInputServer* input = nullptr;
    kD3D9Server* server = nullptr;
    kGuiServer* gui = nullptr;
    // pixels is empty until ReadBack fills it; FromSky and CountArt read it.
    std::vector<uint8_t> pixels;
};

} // namespace

TEST_F(RsHudScreenshotTest, HudAndGetReadyOverTheGame)
{
    RsApp app;
    Ptr<Game::RsServer> rules = kNew(Game::RsServer);
    app.SetStartLevel("levels:scrollevel1_part6.xml");
    auto* hud = static_cast<UI::RsStatusWindow*>(gui->NewWindow("rsstatuswindow", true));
    auto* onScreen = static_cast<UI::RsOnScreenGui*>(gui->NewWindow("rsonscreengui", true));
    ASSERT_NE(nullptr, hud);
    ASSERT_NE(nullptr, onScreen);
    onScreen->SetImage("GetReady");
    onScreen->ShowImage(true);
    onScreen->SetText("Level 6");
    // The same values are set before each of ten frames, so the screenshot shows the windows after
    // several updates rather than after the first.
    for (int i = 0; i < 10; i++) {
        hud->SetPoints(4250);
        hud->SetHealth(70, 100);
        hud->SetFuel(45, 60, false);
        hud->SetLives(3);
        hud->SetWeapons("PlayerMGleicht Weapon", "PlayerRakete Weapon", 0, 12);
        Frame();
    }
    ReadBack("hud");

    // Away from the widgets the game shows through, darkened by both windows.
    const int darkSky = FromSky(0.3f, 0.7f);
    EXPECT_LT(darkSky, 200);
    // The portrait, the score frame and the picture have art of their own.
    EXPECT_GT(CountArt(hud->GetWidget(UI::RsStatusWindow::PortraitLabel)->GetScreenSpaceRect(),
                       darkSky), 200);
    EXPECT_GT(CountArt(hud->GetWidget(UI::RsStatusWindow::PointsLabel)->GetScreenSpaceRect(),
                       darkSky), 500);
    EXPECT_GT(CountArt(onScreen->GetImageLabel()->GetScreenSpaceRect(), darkSky), 2000);
    // The third life icon shows, the fourth does not.
    EXPECT_GT(CountArt(hud->GetWidget(UI::RsStatusWindow::Lifes3Label)->GetScreenSpaceRect(),
                       darkSky), 50);
    // With three lives set, the fourth life icon's rectangle must hold no pixel that stands out
    // from the darkened sky.
    EXPECT_EQ(0, CountArt(hud->GetWidget(UI::RsStatusWindow::Lifes4Label)->GetScreenSpaceRect(),
                          darkSky));
}
