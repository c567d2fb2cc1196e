/*
 * Exercises the window layer: opening, naming, placing and showing windows, switching modes, and
 * refusing child windows and bad sizes. It also covers fitting a picture or a framed window into
 * an area, mapping window positions back to client pixels, cursor visibility, log lines and window
 * icons. LogCatcher sends the layer's log lines into one shared static list while it lives, so
 * refusals can be checked by the text they log. FitPicture and FitWindow are checked as plain
 * functions against tables of worked cases.
 */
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
    // This is a function-local static, built on first use and shared by Capture and every catcher.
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
    // Earlier lines are cleared first, so Contains sees only what was logged after this catcher
    // was made.
    LogCatcher()
    {
        Lines().clear();
        this->previous = win::SetLogHandler(Capture);
    }
    // Puts back whichever handler was installed before.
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
    // The handle maps back to its window until the window is deleted.
    EXPECT_EQ(window, win::Window::FromHandle(handle));
    // A new window starts hidden and minimised until Show is called.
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
    // Place takes a position and a client size; only the size is checked here.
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
    // Full screen keeps the client size that was asked for, while the drawable size only has to be
    // positive.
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
    // 0x1234 is 4660 in decimal, the number the log line shows.
    desc.parentHandle = 0x1234;
    EXPECT_EQ(nullptr, win::Window::Open(desc));
    EXPECT_TRUE(log.Contains("child windows inside a host window (handle 4660) are not supported"));
    int w = 1;
    int h = 1;
    // A refused query zeroes its outputs, here taking w from 1 to 0.
    EXPECT_FALSE(win::GetHostClientSize(0x1234, w, h));
    EXPECT_EQ(0, w);
    EXPECT_TRUE(log.Contains("host windows"));

    desc.parentHandle = 0;
    // Height keeps its default, which the log line shows as 480.
    desc.width = 0;
    EXPECT_EQ(nullptr, win::Window::Open(desc));
    EXPECT_TRUE(log.Contains("invalid client size 0x480"));
}

struct FitCase
{
    int areaWidth;
    int areaHeight;
    int pictureWidth;
    int pictureHeight;
    win::PictureRect expected;
};

TEST(winWindow, ThePictureIsScaledWholeWithBars)
{
    // The picture is scaled by the smaller of the width and height ratios and then centred. For a
    // 1280x720 area and a 1024x768 picture the scale is 720 / 768 = 0.9375. That gives 960x720,
    // with (1280 - 960) / 2 = 160 pixels of bar at each side.
    const FitCase cases[] = {
        {1024, 768, 1024, 768, {0, 0, 1024, 768}},
        {640, 480, 1024, 768, {0, 0, 640, 480}},
        // Wider than the picture: bars at the sides.
        {1280, 720, 1024, 768, {160, 0, 960, 720}},
        {1920, 1080, 800, 600, {240, 0, 1440, 1080}},
        // Taller: bars above and below.
        {800, 800, 1024, 768, {0, 100, 800, 600}},
        {1280, 1024, 1024, 768, {0, 32, 1280, 960}},
        // Rounded to the nearest pixel, an odd bar pixel on the far side.
        {1001, 768, 1024, 768, {0, 8, 1001, 751}},
        // Never thinner than a pixel.
        {1, 1000, 1000, 1, {0, 499, 1, 1}},
        // Nothing to fit: the whole area.
        {640, 480, 0, 768, {0, 0, 640, 480}},
        {0, 0, 1024, 768, {0, 0, 0, 0}},
    };
    // For a 1001x768 area the height is 768 * 1001 / 1024 = 750.75, rounded to 751, and the 17
    // spare rows split into 8 above and 9 below. In the 1x1000 area the height would be 0.001, so
    // it is kept at 1 and placed at (1000 - 1) / 2 = 499.
    for (const FitCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.areaWidth) + "x" + std::to_string(c.areaHeight) + " for " +
                     std::to_string(c.pictureWidth) + "x" + std::to_string(c.pictureHeight));
        const win::PictureRect r = win::FitPicture(c.areaWidth, c.areaHeight, c.pictureWidth, c.pictureHeight);
        EXPECT_EQ(c.expected.x, r.x);
        EXPECT_EQ(c.expected.y, r.y);
        EXPECT_EQ(c.expected.width, r.width);
        EXPECT_EQ(c.expected.height, r.height);
    }
}

struct WindowFitCase
{
    const char* name;
    win::PictureRect usable;
    win::WindowFrame frame;
    /// The asked frame position and client size.
    int x;
    int y;
    int width;
    int height;
    win::WindowPlace expected;
};

TEST(winWindow, AWindowAndItsFrameFitTheUsableArea)
{
    // Openbox's frame: a border of 1, a title bar of 20, a bottom edge of 5.
    const win::WindowFrame framed = {1, 1, 20, 5};
    // The whole framed window is kept inside the usable area. Past the right and bottom, the frame
    // is 800 + 2 = 802 wide and 600 + 25 = 625 tall, so it moves to 1024 - 802 = 222 and 768 - 625
    // = 143. A frame wider than the area still leaves a 1x1 client, and an empty usable area
    // leaves the request as it was.
    const WindowFitCase cases[] = {
        {"fits", {0, 0, 1280, 1024}, framed, 0, 0, 800, 600, {0, 0, 800, 600}},
        {"the screen's size, framed", {0, 0, 1024, 768}, framed, 0, 0, 1024, 768, {0, 0, 1022, 743}},
        {"the screen's size, frameless", {0, 0, 1024, 768}, {}, 0, 0, 1024, 768, {0, 0, 1024, 768}},
        {"larger than the screen", {0, 0, 800, 600}, {}, 0, 0, 1024, 768, {0, 0, 800, 600}},
        {"below a panel", {0, 30, 1280, 690}, framed, 0, 0, 1024, 768, {0, 30, 1024, 665}},
        {"past the right and bottom", {0, 0, 1024, 768}, framed, 500, 400, 800, 600, {222, 143, 800, 600}},
        {"left of and above", {0, 0, 1024, 768}, framed, -50, -30, 640, 480, {0, 0, 640, 480}},
        {"on the second screen", {1024, 0, 1280, 1024}, framed, 1100, 0, 1280, 1024, {1024, 0, 1278, 999}},
        {"a frame wider than the area", {0, 0, 10, 10}, {8, 8, 8, 8}, 0, 0, 100, 100, {0, 0, 1, 1}},
        {"no usable area known", {}, framed, 5, 6, 1024, 768, {5, 6, 1024, 768}},
    };
    for (const WindowFitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The results give the frame's position, not the client's.
        const win::WindowPlace p = win::FitWindow(c.usable, c.frame, c.x, c.y, c.width, c.height);
        EXPECT_EQ(c.expected.frameX, p.frameX);
        EXPECT_EQ(c.expected.frameY, p.frameY);
        EXPECT_EQ(c.expected.width, p.width);
        EXPECT_EQ(c.expected.height, p.height);
    }
}

struct MouseCase
{
    int windowWidth;
    int windowHeight;
    int windowX;
    int windowY;
    int clientX;
    int clientY;
};

TEST(winWindow, WindowPixelsMapToPicturePixels)
{
    // A 1024x768 client in windows of other sizes; over a bar the position
    // lies outside the client area, as left of or above the window.
    const MouseCase cases[] = {
        {1024, 768, 30, -4, 30, -4},
        {1024, 768, 1030, 770, 1030, 770},
        {640, 480, 320, 240, 512, 384},
        {640, 480, 639, 479, 1022, 766},
        {1280, 720, 640, 360, 512, 384},
        {1280, 720, 160, 0, 0, 0},
        {1280, 720, 100, 360, -64, 384},
        {1280, 720, 1120, 720, 1024, 768},
        {1280, 720, 1200, 10, 1109, 10},
        {800, 800, 400, 400, 512, 384},
        {800, 800, 400, 50, 512, -64},
        {800, 800, 0, 700, 0, 768},
    };
    // A 640x480 window shows the client at a scale of 0.625, so x 320 maps to 320 / 0.625 = 512,
    // and 639 maps to 1022.4, kept as 1022. A 1280x720 window shows a 960x720 picture beside a
    // 160-pixel bar. There x 100 maps to (100 - 160) / 0.9375 = -64, and 1200,10 maps to
    // 1109.3,10.7, kept as 1109,10. At the client's own size, positions pass through unchanged,
    // even outside the window.
    win::WindowDesc desc;
    desc.width = 1024;
    desc.height = 768;
    win::Window* window = win::Window::Open(desc);
    ASSERT_NE(nullptr, window);
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight) + " at " +
                     std::to_string(c.windowX) + "," + std::to_string(c.windowY));
        // What a user's resize or a window manager does to the window.
        SDL_SetWindowSize(window->GetSdlWindow(), c.windowWidth, c.windowHeight);
        int x = 0;
        int y = 0;
        // Each call must use the size set just above, so every row sees its own window size.
        window->WindowToClient(c.windowX, c.windowY, x, y);
        EXPECT_EQ(c.clientX, x);
        EXPECT_EQ(c.clientY, y);
    }
    delete window;
}

TEST(winCursor, WhatIsSeen)
{
    win::WindowDesc desc;
    win::Window* window = win::Window::Open(desc);
    ASSERT_NE(nullptr, window);
    // The catcher is made after Open, so lines from opening the window are not caught.
    LogCatcher log;
    EXPECT_FALSE(win::SetCustomCursor(nullptr, 0, 0, 0, 0));
    EXPECT_TRUE(log.Contains("invalid cursor image"));

    // Without an image the custom cursor cannot be seen.
    EXPECT_FALSE(win::ShowCustomCursor(true));
    // A refused show leaves the system cursor as the one seen.
    EXPECT_EQ(win::CursorShownSystem, win::GetCursorShown());
    win::ShowSystemCursor(false);
    EXPECT_EQ(win::CursorShownNone, win::GetCursorShown());
    // A 2x2 image with its hot spot at 1,1.
    const uint32_t pixels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00000000};
    if (win::SetCustomCursor(pixels, 2, 2, 1, 1)) {
        // Setting an image shows the custom cursor at once, in place of the hidden system cursor.
        EXPECT_EQ(win::CursorShownCustom, win::GetCursorShown());
        EXPECT_TRUE(win::ShowCustomCursor(false));
        EXPECT_EQ(win::CursorShownNone, win::GetCursorShown());
    } else {
        // Drivers without cursors (the offscreen one) refuse with a line.
        EXPECT_TRUE(log.Contains("SDL_CreateColorCursor failed"));
        win::ShowCustomCursor(false);
    }
    // The cursor state is global, so the system cursor is brought back for whatever runs next.
    win::ShowSystemCursor(true);
    EXPECT_EQ(win::CursorShownSystem, win::GetCursorShown());
    delete window;
}

TEST(winLog, LinesEndInANewline)
{
    LogCatcher log;
    win::Log("one %d", 1);
    // A line that already ends in a newline gets no second one.
    win::Log("two\n");
    ASSERT_EQ(2u, Lines().size());
    EXPECT_EQ("one 1\n", Lines()[0]);
    EXPECT_EQ("two\n", Lines()[1]);
    const std::string longText(3000, 'x');
    // Longer text is cut short, but the cut line still ends in a newline.
    win::Log("%s", longText.c_str());
    EXPECT_EQ('\n', Lines().back().back());
    EXPECT_LT(Lines().back().size(), 1100u);
}

} // namespace

TEST(winWindow, AnIconFileBecomesTheWindowsIconAndABadOneCostsOnlyTheIcon)
{
    // A 32x32 bitmap in gtest's temporary folder, filled with one colour; only whether an icon
    // gets set is checked.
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

    // A missing icon file still gives a window, just without an icon, and the log names the path
    // it tried.
    desc.iconFile = file + ".missing";
    window = win::Window::Open(desc);
    ASSERT_NE(nullptr, window);
    EXPECT_FALSE(window->HasIcon());
    EXPECT_TRUE(log.Contains("no icon from '" + desc.iconFile + "'"));
    delete window;

    // An empty iconFile asks for no icon, and the window gets none.
    desc.iconFile.clear();
    window = win::Window::Open(desc);
    ASSERT_NE(nullptr, window);
    EXPECT_FALSE(window->HasIcon());
    delete window;
    std::remove(file.c_str());
}
