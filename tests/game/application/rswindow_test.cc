// The game in a window of another size or aspect than its picture: it opens
// full screen, Alt+Return gives a window of the "-w" x "-h" size, and a
// click at a button's place in the window, bars and all, presses that button.
// On an X server of its own, with a window manager and without one, the
// switches give what the screen shows.
#include "game/application/rscreditsmenuhandler.h"
#include "game/application/rshelphandler.h"
#include "game/application/rsmainmenuhandler.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kgfxserver2.h"
#include "gui/kguiwidget.h"
#include "platform/window/winwindow.h"

#include "tests/engine/gfx2/windowtestevents.h"
#include "tests/game/application/rsapptestenv.h"

#include "common/ktestskip.h"
#include "common/ktestxdisplay.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

struct ClickCase
{
    /// The window's size after the user's resize.
    int width;
    int height;
    /// Where the 4:3 picture lies in it.
    int pictureX;
    int pictureY;
    int pictureWidth;
    int pictureHeight;
    const char* screen;
    const char* button;
    const char* next;
};

class RsWindow : public RsAppFixture
{
protected:
    void Open(const char* cmdLine)
    {
        ASSERT_NO_FATAL_FAILURE(RsAppFixture::Open(cmdLine));
        RsLockSteps(0.1);
        auto* d3d9 = static_cast<kD3D9Server*>(kGfxServer2::Instance());
        this->window = d3d9->GetWindowHandler().GetWindow();
        ASSERT_NE(nullptr, this->window);
        this->hwnd = this->window->GetHandle();
    }

    void PressKey(int key, bool alt)
    {
        kTestPushKey(this->hwnd, key, true, alt);
        kTestPushKey(this->hwnd, key, false, alt);
        RsSteps(this->app, 1);
    }

    bool IsFullscreen() const
    {
        return 0 != (SDL_GetWindowFlags(this->window->GetSdlWindow()) & SDL_WINDOW_FULLSCREEN);
    }

    kGuiWindow* Screen(const std::string& state) const
    {
        Application::StateHandler* handler = this->app.FindStateHandler(state.c_str());
        if ("MainMenu" == state) {
            return static_cast<Application::RsMainMenuHandler*>(handler)->GetWindow();
        }
        if ("Help" == state) {
            return static_cast<Application::RsHelpHandler*>(handler)->GetWindow();
        }
        return static_cast<Application::RsCreditsMenuHandler*>(handler)->GetWindow();
    }

    /// Moves to the middle of the button as the window shows it, presses
    /// and releases there.
    void ClickAt(const ClickCase& c)
    {
        kGuiWidget* button = RsScreenChild(this->Screen(c.screen), c.button);
        ASSERT_NE(nullptr, button);
        const vector2 mid = button->GetScreenSpaceRect().Midpoint();
        const int x = c.pictureX + int(mid.x * float(c.pictureWidth));
        const int y = c.pictureY + int(mid.y * float(c.pictureHeight));
        kTestPushMouseMove(this->hwnd, x, y);
        RsSteps(this->app, 1);
        kTestPushButton(this->hwnd, 1, true, x, y);
        RsSteps(this->app, 1);
        kTestPushButton(this->hwnd, 1, false, x, y);
        RsSteps(this->app, 1);
    }

    win::Window* window = nullptr;
    int64_t hwnd = 0;
};

} // namespace

TEST_F(RsWindow, OpensFullScreenAndAltReturnGivesAWindowOfTheSizeOptions)
{
    ASSERT_NO_FATAL_FAILURE(this->Open("-w 800 -h 600"));
    EXPECT_TRUE(this->IsFullscreen());
    EXPECT_EQ(kDisplayMode2::Fullscreen, kGfxServer2::Instance()->GetDisplayMode().GetType());
    this->PressKey(TestKeyReturn, true);
    EXPECT_FALSE(this->IsFullscreen());
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(this->window->GetSdlWindow(), &w, &h);
    EXPECT_EQ(800, w);
    EXPECT_EQ(600, h);
    EXPECT_EQ(kDisplayMode2::Windowed, kGfxServer2::Instance()->GetDisplayMode().GetType());
}

TEST_F(RsWindow, AClickAtAButtonsPlaceInTheResizedWindowPressesIt)
{
    ASSERT_NO_FATAL_FAILURE(this->Open("-w 1024 -h 768"));
    for (int i = 0; i < 20 && this->app.GetCurrentState() != "MainMenu"; i++) {
        this->PressKey(TestKeyEscape, false);
    }
    ASSERT_STREQ("MainMenu", this->app.GetCurrentState().Get());
    this->PressKey(TestKeyReturn, true);
    ASSERT_FALSE(this->IsFullscreen());

    // Bars at the sides, above and below, none; each click leads on.
    const ClickCase cases[] = {
        {1280, 720, 160, 0, 960, 720, "MainMenu", "helpbutton", "Help"},
        {800, 800, 0, 100, 800, 600, "Help", "creditsbutton", "CreditsMenu"},
        {640, 480, 0, 0, 640, 480, "CreditsMenu", "startbutton", "LoadLevel"},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ASSERT_STREQ(c.screen, this->app.GetCurrentState().Get());
        // What the user's resize does to the window.
        SDL_SetWindowSize(this->window->GetSdlWindow(), c.width, c.height);
        RsSteps(this->app, 1);
        ASSERT_NO_FATAL_FAILURE(this->ClickAt(c));
        for (int i = 0; i < 3 && this->app.GetCurrentState() != c.next; i++) {
            RsSteps(this->app, 1);
        }
        ASSERT_STREQ(c.next, this->app.GetCurrentState().Get());
    }
}

namespace
{

/// What the screen and the engine show after a switch.
struct XLook
{
    kTestXWindow window;
    kTestRgbImage screen;
    std::string faults;
};

/// The share of a grid of points in the rectangle that are not black; 0
/// for a grab that is not of the whole screen.
double LitShare(const kTestRgbImage& screen, const kTestXRect& whole, int x, int y, int width, int height)
{
    if (screen.w != whole.width || screen.h != whole.height) {
        return 0.0;
    }
    int lit = 0;
    int all = 0;
    for (int j = 0; j < 24; j++) {
        for (int i = 0; i < 32; i++) {
            const int px = std::min(screen.w - 1, std::max(0, x + (2 * i + 1) * width / 64));
            const int py = std::min(screen.h - 1, std::max(0, y + (2 * j + 1) * height / 48));
            lit += screen.Grey(px, py) > 20 ? 1 : 0;
            all++;
        }
    }
    return double(lit) / double(all);
}

/// What is wrong with how an area of the screen shows the picture: it must
/// be lit, and the bars beside or above and below it black.
std::string PictureFaults(const kTestRgbImage& screen, const kTestXRect& whole, const kTestXRect& area,
                          int pictureWidth, int pictureHeight, const char* where)
{
    const win::PictureRect p = win::FitPicture(area.width, area.height, pictureWidth, pictureHeight);
    std::string faults;
    if (LitShare(screen, whole, area.x + p.x, area.y + p.y, p.width, p.height) < 0.9) {
        faults += std::string(where) + " does not show the picture; ";
    }
    // Bars of a few pixels are sampled well inside, clear of their edges.
    const int side = area.width - p.width - p.x;
    const int below = area.height - p.height - p.y;
    const bool barsLit =
        (p.x > 2 && LitShare(screen, whole, area.x + 1, area.y, p.x - 2, area.height) > 0.0)
        || (side > 2 && LitShare(screen, whole, area.x + p.x + p.width + 1, area.y, side - 2, area.height) > 0.0)
        || (p.y > 2 && LitShare(screen, whole, area.x, area.y + 1, area.width, p.y - 2) > 0.0)
        || (below > 2 && LitShare(screen, whole, area.x, area.y + p.y + p.height + 1, area.width, below - 2) > 0.0);
    if (barsLit) {
        faults += std::string(where) + " has bars that are not black; ";
    }
    return faults;
}

std::string Geometry(const kTestXRect& r)
{
    return std::to_string(r.width) + "x" + std::to_string(r.height) + " at " + std::to_string(r.x) + ","
           + std::to_string(r.y);
}

/// The game started by RsWindowOnAnXServer on its X server; the window
/// manager it expects there in KESTREL_TEST_WINDOW_MANAGER, the screen's
/// size in KESTREL_TEST_SCREEN ("1024x768").
class RsWindowOnX : public RsWindow
{
protected:
    void SetUp() override
    {
        const char* manager = getenv("KESTREL_TEST_WINDOW_MANAGER");
        const char* screen = getenv("KESTREL_TEST_SCREEN");
        if (!manager || !screen) {
            GTEST_SKIP() << "runs only as the second process of RsWindowOnAnXServer";
        }
        this->managed = std::string("none") != manager;
        this->shotPrefix = std::string(manager) + "_" + screen;
        ASSERT_EQ(2, sscanf(screen, "%dx%d", &this->whole.width, &this->whole.height)) << screen;
    }

    void OpenOnX(const char* cmdLine)
    {
        ASSERT_NO_FATAL_FAILURE(this->Open(cmdLine));
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(this->window->GetSdlWindow(), &info)) << SDL_GetError();
        ASSERT_EQ(SDL_SYSWM_X11, info.subsystem);
        this->xid = (unsigned long)info.info.x11.window;
        this->usable = kTestXUsableArea();
        ASSERT_TRUE(this->whole.Contains(this->usable)) << Geometry(this->usable);
        // The menu's picture, not the opening film's black frames.
        for (int i = 0; i < 20 && this->app.GetCurrentState() != "MainMenu"; i++) {
            this->PressKey(TestKeyEscape, false);
        }
        ASSERT_STREQ("MainMenu", this->app.GetCurrentState().Get());
    }

    /// What is wrong with the look for the mode; empty when nothing is.
    std::string Faults(const XLook& look, bool fullscreen) const
    {
        const kTestXWindow& w = look.window;
        std::string faults;
        auto fault = [&faults](bool bad, const std::string& what) {
            if (bad) {
                faults += what + "; ";
            }
        };
        fault(!w.viewable, "the window is not shown");
        fault(w.Has("_NET_WM_STATE_HIDDEN"), "the window is iconified");
        fault(this->managed && w.wmState != "Normal", "the window manager's state is '" + w.wmState + "'");
        auto* d3d9 = static_cast<kD3D9Server*>(kGfxServer2::Instance());
        fault(d3d9->GetWindowHandler().IsWindowMinimized(), "the engine counts the window minimised");
        const kDisplayMode2& mode = d3d9->GetDisplayMode();
        const kDisplayMode2::Type type = fullscreen ? kDisplayMode2::Fullscreen : kDisplayMode2::Windowed;
        fault(type != mode.GetType(), "the display has the other type");
        const kTestXRect client = {w.x, w.y, w.width, w.height};
        if (fullscreen) {
            fault(this->managed && !w.Has("_NET_WM_STATE_FULLSCREEN"), "the window manager has it not full screen");
            fault(w.x != 0 || w.y != 0 || w.width != this->whole.width || w.height != this->whole.height,
                  "the window lies " + Geometry(client) + ", not over the screen");
            faults += PictureFaults(look.screen, this->whole, this->whole, mode.GetWidth(), mode.GetHeight(),
                                    "the screen");
        } else {
            fault(w.Has("_NET_WM_STATE_FULLSCREEN"), "the window manager has it full screen");
            fault(this->managed && w.frameTop <= 0, "the window has no frame");
            const kTestXRect frame = kTestXFrameOf(w);
            fault(!this->usable.Contains(frame), "the frame lies " + Geometry(frame) + ", not in the usable area "
                                                     + Geometry(this->usable));
            // The asked size where it fits with the frame, else the largest that does.
            const int width =
                std::min(int(mode.GetWidth()), this->usable.width - w.frameLeft - w.frameRight);
            const int height =
                std::min(int(mode.GetHeight()), this->usable.height - w.frameTop - w.frameBottom);
            fault(w.width != width || w.height != height,
                  "the window is " + Geometry(client) + ", not " + std::to_string(width) + "x"
                      + std::to_string(height));
            faults += PictureFaults(look.screen, this->whole, client, mode.GetWidth(), mode.GetHeight(),
                                    "the window");
        }
        return faults;
    }

    /// Runs frames until the window and the screen are right for the mode,
    /// for 20 seconds at most; the last look, the screen saved as name.
    XLook Settle(bool fullscreen, const std::string& name)
    {
        const std::string shot = this->dir / (name + ".png");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        XLook look;
        do {
            RsSteps(this->app, 3);
            look.window = kTestXQueryWindow(this->xid);
            look.screen = kTestXGrabScreen(shot);
            look.faults = this->Faults(look, fullscreen);
        } while (!look.faults.empty() && std::chrono::steady_clock::now() < deadline);
        if (const char* keep = getenv("KESTREL_WINDOW_SHOTS")) {
            std::error_code ec;
            std::filesystem::copy_file(shot, std::string(keep) + "/" + this->shotPrefix + "_" + name + ".png",
                                       std::filesystem::copy_options::overwrite_existing, ec);
        }
        return look;
    }

    bool managed = false;
    std::string shotPrefix;
    kTestXRect whole;
    kTestXRect usable;
    unsigned long xid = 0;
};

struct XServerCase
{
    const char* name;
    bool windowManager;
    int screenWidth;
    int screenHeight;
    /// The test that the game's process runs, without its DISABLED_ prefix.
    const char* game;
};

void PrintTo(const XServerCase& c, std::ostream* os)
{
    *os << c.name;
}

class RsWindowOnAnXServer : public ::testing::TestWithParam<XServerCase>
{
};

} // namespace

// Disabled: it runs only as the second process of RsWindowOnAnXServer.
TEST_F(RsWindowOnX, DISABLED_AltReturnSwitchesWhatTheScreenShows)
{
    ASSERT_NO_FATAL_FAILURE(this->OpenOnX("-w 800 -h 600"));
    const XLook start = this->Settle(true, "start");
    ASSERT_EQ("", start.faults) << start.window.report;

    ASSERT_TRUE(kTestXKeys("alt+Return"));
    const XLook windowed = this->Settle(false, "windowed");
    EXPECT_EQ("", windowed.faults) << windowed.window.report;
    EXPECT_EQ(800, windowed.window.width);
    EXPECT_EQ(600, windowed.window.height);

    ASSERT_TRUE(kTestXKeys("alt+Return"));
    const XLook again = this->Settle(true, "fullscreen");
    EXPECT_EQ("", again.faults) << again.window.report;
}

// Disabled: it runs only as the second process of RsWindowOnAnXServer.
// At the default size the window and its frame may not fit the screen; each
// switch must still give a window whose frame lies on it, title bar and all.
TEST_F(RsWindowOnX, DISABLED_AWindowOfTheDefaultSizeFitsTheScreenAtEverySwitch)
{
    ASSERT_NO_FATAL_FAILURE(this->OpenOnX(""));
    const XLook start = this->Settle(true, "start");
    ASSERT_EQ("", start.faults) << start.window.report;
    for (int round = 1; round <= 3; round++) {
        SCOPED_TRACE("switch " + std::to_string(2 * round - 1));
        ASSERT_TRUE(kTestXKeys("alt+Return"));
        const XLook windowed = this->Settle(false, "windowed" + std::to_string(round));
        EXPECT_EQ("", windowed.faults) << windowed.window.report;

        ASSERT_TRUE(kTestXKeys("alt+Return"));
        const XLook again = this->Settle(true, "fullscreen" + std::to_string(round));
        EXPECT_EQ("", again.faults) << again.window.report;
    }
}

// Alt+Return under a real X server gives a shown window, framed when a
// window manager runs, the window and its frame in the screen's usable area
// (the "-w" x "-h" size where that fits, else the largest that does), and
// the next one full screen over the whole screen; the picture is drawn whole
// in both, bars black.
TEST_P(RsWindowOnAnXServer, AltReturnGivesTheWindowAndFullScreenAgain)
{
    const XServerCase& c = GetParam();
    kTestXDisplay x;
    if (!x.Start(c.windowManager, c.screenWidth, c.screenHeight)) {
        K_TEST_CANNOT_RUN() << x.Failure();
    }
    // SDL's video starts once per process: the game runs in a process of its own.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string screen = std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight);
    kTestProcess game({self, "--gtest_also_run_disabled_tests",
                       std::string("--gtest_filter=RsWindowOnX.DISABLED_") + c.game},
                      {{"DISPLAY", x.Name()},
                       {"SDL_VIDEODRIVER", "x11"},
                       {"KESTREL_TEST_WINDOW_MANAGER", c.windowManager ? "openbox" : "none"},
                       {"KESTREL_TEST_SCREEN", screen}});
    const std::string out = game.ReadAll();
    EXPECT_EQ(0, game.Wait()) << out;
    EXPECT_NE(std::string::npos, out.find("[  PASSED  ] 1 test.")) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Servers, RsWindowOnAnXServer,
    ::testing::Values(
        XServerCase{"UnderOpenbox", true, 1280, 1024, "AltReturnSwitchesWhatTheScreenShows"},
        XServerCase{"WithoutAWindowManager", false, 1280, 1024, "AltReturnSwitchesWhatTheScreenShows"},
        XServerCase{"UnderOpenboxOnASmallScreen", true, 1024, 768, "AltReturnSwitchesWhatTheScreenShows"},
        XServerCase{"TheDefaultSizeUnderOpenbox", true, 1024, 768,
                    "AWindowOfTheDefaultSizeFitsTheScreenAtEverySwitch"},
        XServerCase{"TheDefaultSizeWithoutAWindowManager", false, 1024, 768,
                    "AWindowOfTheDefaultSizeFitsTheScreenAtEverySwitch"},
        XServerCase{"TheDefaultSizeUnderOpenboxOnAWideScreen", true, 1280, 720,
                    "AWindowOfTheDefaultSizeFitsTheScreenAtEverySwitch"}),
    [](const ::testing::TestParamInfo<XServerCase>& info) { return std::string(info.param.name); });
