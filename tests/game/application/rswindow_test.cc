// The game in a window of another size or aspect than its picture: it opens
// full screen, Alt+Return gives a window of the "-w" x "-h" size, and a
// click at a button's place in the window, bars and all, presses that button.
#include "game/application/rscreditsmenuhandler.h"
#include "game/application/rshelphandler.h"
#include "game/application/rsmainmenuhandler.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kgfxserver2.h"
#include "gui/kguiwidget.h"
#include "platform/window/winwindow.h"

#include "tests/engine/gfx2/windowtestevents.h"
#include "tests/game/application/rsapptestenv.h"

#include <gtest/gtest.h>

#include <SDL.h>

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
