#ifndef K_WIN32WINDOWHANDLER_H
#define K_WIN32WINDOWHANDLER_H
//------------------------------------------------------------------------------
/**
    @class kWin32WindowHandler
    The application window and its message pump. The window is made at
    OpenWindow, hidden (minimised) until the display opens; its handle is
    published as the integer "/sys/env/hwnd". Trigger takes the waiting
    messages and turns them into input events (keys with the engine's key
    codes, characters, mouse moves and buttons), focus resets, minimise
    notifications, the quit request of a close and the full-screen toggle
    of Alt+Return.

    Messages typed while Alt is held are system keys: they make no key or
    character events. The window system here offers no hosting inside a
    foreign window: a host handle in "/sys/env/parent_hwnd" and the child
    window display type are logged and the window stays top-level.

    Five virtual notifications have neutral defaults for subclasses.
*/
#include "gfx2/kwindowhandler.h"

#include <cstdint>

namespace win
{
class Window;
struct Message;
}

class kWin32WindowHandler : public kWindowHandler
{
public:
    /// The command of the Alt+Return accelerator.
    static const int ToggleFullscreenCommand = 1001;

    kWin32WindowHandler();
    virtual ~kWin32WindowHandler();

    /// True when the handler has set the cursor itself.
    virtual bool OnSetCursor();
    virtual void OnPaint();
    virtual void OnToggleFullscreenWindowed();
    /// Keeps the state and resets the input server's held inputs.
    virtual void OnMinimized(bool minimized);
    /// True lets the close request end the application.
    virtual bool OnClose();

    /// Opens the window, minimised (asserts that it is closed).
    bool OpenWindow();
    /// Closes the window (asserts that it is open).
    void CloseWindow();
    /// Sets the window's mode from the display type before the device is made.
    void AdjustWindowForChange();
    /// Shows and places the window after the device was made.
    void RestoreWindow();
    /// Minimises the window after the device was released.
    void MinimizeWindow();
    /// Runs the waiting messages and keeps the window fitted to the screen
    /// as its frame becomes known; false once a close asked to quit.
    bool Trigger();

    /// The window's handle, 0 while closed.
    int64_t GetHwnd() const;
    /// The host window's handle; always 0 here.
    int64_t GetParentHwnd() const;
    /// The window, null while closed.
    win::Window* GetWindow() const;

    /// The engine key code of a virtual key (0 for keys without one).
    static int KeyCodeFor(int virtualKey);

protected:
    /// The window procedure for one message.
    void HandleMessage(const win::Message& msg);

    win::Window* window;
    int64_t parentHwnd;

private:
    /// True while the program keeps the window minimised (no display):
    /// the window system's later reports of a restore are stale then.
    bool keptMinimized;

    /// The display mode's icon as a resource of the program: "<name>.bmp"
    /// in the program's folder ("bin:"), empty when there is none.
    kString IconFile() const;
    void HandleKey(const win::Message& msg);
    void HandleMouse(const win::Message& msg);
    void FillMousePosition(const win::Message& msg, kWindowInputEvent& outEvent) const;
};

#endif
