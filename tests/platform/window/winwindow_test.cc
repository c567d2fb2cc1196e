#include "platform/window/wincursor.h"
#include "platform/window/winlog.h"
#include "platform/window/winwindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <SDL.h>

namespace
{

std::vector<std::string>& Lines()
{
    static std::vector<std::string> lines;
    return lines;
}

void Capture(const char* line)
{
    Lines().push_back(line);
}

/// Catches the layer's log lines while it lives.
class LogCatcher
{
public:
    LogCatcher()
    {
        Lines().clear();
        this->previous = win::SetLogHandler(Capture);
    }
    ~LogCatcher() { win::SetLogHandler(this->previous); }
    bool Contains(const std::string& text) const
    {
        for (const std::string& line : Lines()) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

private:
    win::LogHandler previous;
};

TEST(winWindow, OpensHiddenAndMinimisedUntilShown)
{
    win::WindowDesc desc;
    desc.title = "Kestrel2 Viewer";
    desc.width = 320;
    desc.height = 200;
    win::Window* window = win::Window::Open(desc);
    ASSERT_NE(nullptr, window);
    const int64_t handle = window->GetHandle();
    EXPECT_NE(0, handle);
    EXPECT_EQ(window, win::Window::FromHandle(handle));
    EXPECT_TRUE(window->IsMinimized());
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ("Kestrel2 Viewer", window->GetTitle());
    int w = 0;
    int h = 0;
    window->GetClientSize(w, h);
    EXPECT_EQ(320, w);
    EXPECT_EQ(200, h);

    window->SetTitle("tumblerun");
    EXPECT_STREQ("tumblerun", SDL_GetWindowTitle(window->GetSdlWindow()));
    window->Place(10, 20, 160, 120);
    window->GetClientSize(w, h);
    EXPECT_EQ(160, w);
    EXPECT_EQ(120, h);
    window->Show();
    EXPECT_FALSE(window->IsMinimized());
    EXPECT_TRUE(window->IsVisible());
    window->Minimize();
    EXPECT_TRUE(window->IsMinimized());

    delete window;
    EXPECT_EQ(nullptr, win::Window::FromHandle(handle));
}

TEST(winWindow, ModesKeepTheClientSize)
{
    win::WindowDesc desc;
    desc.width = 200;
    desc.height = 100;
    desc.mode = win::ModeAlwaysOnTop;
    win::Window* window = win::Window::Open(desc);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(win::ModeAlwaysOnTop, window->GetMode());
    window->SetMode(win::ModeFullscreen);
    EXPECT_EQ(win::ModeFullscreen, window->GetMode());
    int w = 0;
    int h = 0;
    window->GetClientSize(w, h);
    EXPECT_EQ(200, w);
    EXPECT_EQ(100, h);
    window->GetDrawableSize(w, h);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    window->SetMode(win::ModeWindowed);
    EXPECT_EQ(win::ModeWindowed, window->GetMode());
    delete window;
}

TEST(winWindow, ChildWindowsAreRefused)
{
    LogCatcher log;
    win::WindowDesc desc;
    desc.parentHandle = 0x1234;
    EXPECT_EQ(nullptr, win::Window::Open(desc));
    EXPECT_TRUE(log.Contains("child windows inside a host window (handle 4660) are not supported"));
    int w = 1;
    int h = 1;
    EXPECT_FALSE(win::GetHostClientSize(0x1234, w, h));
    EXPECT_EQ(0, w);
    EXPECT_TRUE(log.Contains("host windows"));

    desc.parentHandle = 0;
    desc.width = 0;
    EXPECT_EQ(nullptr, win::Window::Open(desc));
    EXPECT_TRUE(log.Contains("invalid client size 0x480"));
}

TEST(winWindow, WindowPixelsMapToClientPixels)
{
    win::WindowDesc desc;
    desc.width = 100;
    desc.height = 50;
    win::Window* window = win::Window::Open(desc);
    ASSERT_NE(nullptr, window);
    int x = 0;
    int y = 0;
    window->WindowToClient(30, -4, x, y);
    EXPECT_EQ(30, x);
    EXPECT_EQ(-4, y);
    delete window;
}

TEST(winCursor, WhatIsSeen)
{
    win::WindowDesc desc;
    win::Window* window = win::Window::Open(desc);
    ASSERT_NE(nullptr, window);
    LogCatcher log;
    EXPECT_FALSE(win::SetCustomCursor(nullptr, 0, 0, 0, 0));
    EXPECT_TRUE(log.Contains("invalid cursor image"));

    // Without an image the custom cursor cannot be seen.
    EXPECT_FALSE(win::ShowCustomCursor(true));
    EXPECT_EQ(win::CursorShownSystem, win::GetCursorShown());
    win::ShowSystemCursor(false);
    EXPECT_EQ(win::CursorShownNone, win::GetCursorShown());
    const uint32_t pixels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00000000};
    if (win::SetCustomCursor(pixels, 2, 2, 1, 1)) {
        EXPECT_EQ(win::CursorShownCustom, win::GetCursorShown());
        EXPECT_TRUE(win::ShowCustomCursor(false));
        EXPECT_EQ(win::CursorShownNone, win::GetCursorShown());
    } else {
        // Drivers without cursors (the offscreen one) refuse with a line.
        EXPECT_TRUE(log.Contains("SDL_CreateColorCursor failed"));
        win::ShowCustomCursor(false);
    }
    win::ShowSystemCursor(true);
    EXPECT_EQ(win::CursorShownSystem, win::GetCursorShown());
    delete window;
}

TEST(winLog, LinesEndInANewline)
{
    LogCatcher log;
    win::Log("one %d", 1);
    win::Log("two\n");
    ASSERT_EQ(2u, Lines().size());
    EXPECT_EQ("one 1\n", Lines()[0]);
    EXPECT_EQ("two\n", Lines()[1]);
    const std::string longText(3000, 'x');
    win::Log("%s", longText.c_str());
    EXPECT_EQ('\n', Lines().back().back());
    EXPECT_LT(Lines().back().size(), 1100u);
}

} // namespace

TEST(winWindow, AnIconFileBecomesTheWindowsIconAndABadOneCostsOnlyTheIcon)
{
    const std::string file = std::string(::testing::TempDir()) + "winwindow_icon.bmp";
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(nullptr, image);
    SDL_FillRect(image, nullptr, SDL_MapRGB(image->format, 200, 40, 40));
    ASSERT_EQ(0, SDL_SaveBMP(image, file.c_str()));
    SDL_FreeSurface(image);

    LogCatcher log;
    win::WindowDesc desc;
    desc.iconFile = file;
    win::Window* window = win::Window::Open(desc);
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(window->HasIcon());
    delete window;

    desc.iconFile = file + ".missing";
    window = win::Window::Open(desc);
    ASSERT_NE(nullptr, window);
    EXPECT_FALSE(window->HasIcon());
    EXPECT_TRUE(log.Contains("no icon from '" + desc.iconFile + "'"));
    delete window;

    desc.iconFile.clear();
    window = win::Window::Open(desc);
    ASSERT_NE(nullptr, window);
    EXPECT_FALSE(window->HasIcon());
    delete window;
    std::remove(file.c_str());
}
