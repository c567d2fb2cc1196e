#ifndef K_TESTXDISPLAY_H
#define K_TESTXDISPLAY_H
//------------------------------------------------------------------------------
/**
    An X server of the test's own (Xvfb, never the user's display), bare or
    with a window manager (openbox) on it, and what the X tools say about a
    window on it and about its screen. The server and the window manager
    end with the object.

        kTestXDisplay x;
        if (!x.Start(true)) {
            K_TEST_CANNOT_RUN() << x.Failure();
        }
        // a program run with DISPLAY=x.Name() reads its windows with
        // kTestXQueryWindow and the screen's work area with kTestXUsableArea,
        // presses keys with kTestXKeys and grabs the screen with
        // kTestXGrabScreen.
*/
#include "common/ktestpng.h"
#include "common/ktestprocess.h"
#include "common/ktesttempdir.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

/// The output of a program run to its end on the process's DISPLAY, with
/// its exit code.
inline std::string kTestXRun(const std::vector<std::string>& argv, int* outCode = nullptr)
{
    kTestProcess tool(argv, {});
    const std::string out = tool.ReadAll();
    const int code = tool.Wait();
    if (outCode) {
        *outCode = code;
    }
    return out;
}

class kTestXDisplay
{
public:
    /// The screen's size unless Start is given another.
    static const int Width = 1280;
    static const int Height = 1024;

    kTestXDisplay() = default;
    ~kTestXDisplay()
    {
        if (this->windowManager) {
            this->windowManager->Stop();
        }
        if (this->server) {
            this->server->Stop();
        }
    }
    kTestXDisplay(const kTestXDisplay&) = delete;
    kTestXDisplay& operator=(const kTestXDisplay&) = delete;

    /// Starts the server and, when asked, openbox, waiting until it manages
    /// the screen; false, with Failure telling why, when either does not
    /// run or a tool the tests read the server with is missing.
    bool Start(bool withWindowManager, int width = Width, int height = Height)
    {
        std::vector<std::string> tools = {"/usr/bin/Xvfb", "/usr/bin/xdotool", "/usr/bin/xprop",
                                          "/usr/bin/xwininfo", "/usr/bin/ffmpeg"};
        if (withWindowManager) {
            tools.push_back("/usr/bin/openbox");
        }
        for (const std::string& tool : tools) {
            if (0 != access(tool.c_str(), X_OK)) {
                this->failure = tool + " is not installed";
                return false;
            }
        }
        const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
        // Without -noreset the server starts over each time its last client
        // leaves, and a program connecting meanwhile finds no display: the
        // tests' own tools come and go between the programs' connections.
        this->server.reset(new kTestProcess(
            {"/usr/bin/Xvfb", "-displayfd", "1", "-noreset", "-screen", "0", size, "-nolisten", "tcp"}, {}));
        std::string line;
        while (this->name.empty() && this->server->ReadLine(line)) {
            if (!line.empty() && std::isdigit((unsigned char)line[0])) {
                this->name = ":" + line;
            }
        }
        if (this->name.empty()) {
            this->failure = "Xvfb did not start: " + this->server->ReadAll();
            return false;
        }
        return !withWindowManager || this->StartWindowManager();
    }

    /// The display, ":N".
    const std::string& Name() const { return this->name; }
    const std::string& Failure() const { return this->failure; }

private:
    bool StartWindowManager()
    {
        // Its settings folders are empty ones: the system's defaults, not the user's.
        const kTestProcess::Env env = {{"DISPLAY", this->name},
                                       {"XDG_CONFIG_HOME", this->home / "config"},
                                       {"XDG_CACHE_HOME", this->home / "cache"},
                                       {"XDG_DATA_HOME", this->home / "share"}};
        this->windowManager.reset(new kTestProcess({"/usr/bin/openbox", "--sm-disable"}, env));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            kTestProcess check(
                {"/usr/bin/xprop", "-display", this->name, "-root", "_NET_SUPPORTING_WM_CHECK"}, {});
            if (check.ReadAll().find("window id #") != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        this->windowManager->Stop();
        this->failure = "openbox did not take the screen " + this->name + ": " + this->windowManager->ReadAll();
        return false;
    }

    kTestTempDir home;
    std::unique_ptr<kTestProcess> server;
    std::unique_ptr<kTestProcess> windowManager;
    std::string name;
    std::string failure;
};

/// What the window system says of a top-level window: where its client
/// area lies, whether it is shown, the window manager's state of it (none
/// without a window manager) and its frame.
struct kTestXWindow
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool viewable = false;
    /// "Normal", "Iconic", or empty without a window manager.
    std::string wmState;
    /// The _NET_WM_STATE atoms, as xprop lists them.
    std::string netWmState;
    /// The frame's edges around the client area (_NET_FRAME_EXTENTS; the
    /// top one is the title bar); all 0 undecorated.
    int frameLeft = 0;
    int frameRight = 0;
    int frameTop = 0;
    int frameBottom = 0;
    /// The tools' answers, for messages.
    std::string report;

    bool Has(const char* atom) const { return this->netWmState.find(atom) != std::string::npos; }
};

namespace kTestXDetail
{

/// The number after "key" in the text, or fallback.
inline int NumberAfter(const std::string& text, const std::string& key, int fallback)
{
    const size_t at = text.find(key);
    return at == std::string::npos ? fallback : std::atoi(text.c_str() + at + key.size());
}

/// The rest of the line after "key" in the text, or empty.
inline std::string LineAfter(const std::string& text, const std::string& key)
{
    const size_t at = text.find(key);
    if (at == std::string::npos) {
        return std::string();
    }
    const size_t from = at + key.size();
    return text.substr(from, text.find('\n', from) - from);
}

/// The window xwininfo told of in info, with its properties.
inline kTestXWindow ReadWindow(const std::string& info)
{
    const std::string id = std::to_string(std::strtoul(LineAfter(info, "Window id:").c_str(), nullptr, 0));
    const std::string props =
        kTestXRun({"/usr/bin/xprop", "-id", id, "WM_STATE", "_NET_WM_STATE", "_NET_FRAME_EXTENTS"});
    kTestXWindow window;
    window.x = NumberAfter(info, "Absolute upper-left X:", 0);
    window.y = NumberAfter(info, "Absolute upper-left Y:", 0);
    window.width = NumberAfter(info, "Width:", 0);
    window.height = NumberAfter(info, "Height:", 0);
    window.viewable = LineAfter(info, "Map State:").find("IsViewable") != std::string::npos;
    const std::string state = LineAfter(props, "window state:");
    window.wmState = state.substr(std::min(state.size(), state.find_first_not_of(' ')));
    window.netWmState = LineAfter(props, "_NET_WM_STATE(ATOM) =");
    if (4 != sscanf(LineAfter(props, "_NET_FRAME_EXTENTS(CARDINAL) =").c_str(), " %d, %d, %d, %d",
                    &window.frameLeft, &window.frameRight, &window.frameTop, &window.frameBottom)) {
        window.frameLeft = window.frameRight = window.frameTop = window.frameBottom = 0;
    }
    window.report = info + props;
    return window;
}

} // namespace kTestXDetail

/// The window's state on the process's DISPLAY.
inline kTestXWindow kTestXQueryWindow(unsigned long xid)
{
    return kTestXDetail::ReadWindow(kTestXRun({"/usr/bin/xwininfo", "-id", std::to_string(xid)}));
}

/// The state of the window named name on the process's DISPLAY; false when
/// there is none.
inline bool kTestXFindWindow(const std::string& name, kTestXWindow& outWindow)
{
    int code = -1;
    const std::string info = kTestXRun({"/usr/bin/xwininfo", "-name", name}, &code);
    if (0 != code) {
        return false;
    }
    outWindow = kTestXDetail::ReadWindow(info);
    return true;
}

/// A rectangle of the screen, in pixels from its top left.
struct kTestXRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool Contains(const kTestXRect& other) const
    {
        return other.x >= this->x && other.y >= this->y && other.x + other.width <= this->x + this->width
               && other.y + other.height <= this->y + this->height;
    }
};

/// The whole screen of the process's DISPLAY; empty when it cannot be read.
inline kTestXRect kTestXScreen()
{
    using kTestXDetail::NumberAfter;
    const std::string root = kTestXRun({"/usr/bin/xwininfo", "-root"});
    kTestXRect screen;
    screen.width = NumberAfter(root, "Width:", 0);
    screen.height = NumberAfter(root, "Height:", 0);
    return screen;
}

/// The part of the process's DISPLAY that windows may use: the window
/// manager's work area (_NET_WORKAREA of the first desktop), else the whole
/// screen.
inline kTestXRect kTestXUsableArea()
{
    using kTestXDetail::LineAfter;
    kTestXRect area;
    const std::string props = kTestXRun({"/usr/bin/xprop", "-root", "_NET_WORKAREA"});
    if (4 == sscanf(LineAfter(props, "_NET_WORKAREA(CARDINAL) =").c_str(), " %d, %d, %d, %d", &area.x, &area.y,
                    &area.width, &area.height)) {
        return area;
    }
    return kTestXScreen();
}

/// The window with its frame around it.
inline kTestXRect kTestXFrameOf(const kTestXWindow& window)
{
    kTestXRect frame;
    frame.x = window.x - window.frameLeft;
    frame.y = window.y - window.frameTop;
    frame.width = window.width + window.frameLeft + window.frameRight;
    frame.height = window.height + window.frameTop + window.frameBottom;
    return frame;
}

/// Presses keys as xdotool names them ("alt+Return") through the X test
/// extension, to the window that has the focus; whether xdotool ran.
inline bool kTestXKeys(const char* keys)
{
    int code = -1;
    kTestXRun({"/usr/bin/xdotool", "key", keys}, &code);
    return 0 == code;
}

/// The whole screen of the process's DISPLAY, saved as a PNG at path;
/// empty when it could not be grabbed.
inline kTestRgbImage kTestXGrabScreen(const std::string& path)
{
    const char* display = getenv("DISPLAY");
    const kTestXRect screen = kTestXScreen();
    const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height);
    int code = -1;
    kTestXRun({"/usr/bin/ffmpeg", "-loglevel", "error", "-y", "-f", "x11grab", "-draw_mouse", "0",
               "-video_size", size, "-i", display ? display : "", "-frames:v", "1", path},
              &code);
    return 0 == code ? kTestLoadPng(path) : kTestRgbImage();
}

#endif
