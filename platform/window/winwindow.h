#ifndef PLATFORM_WINDOW_WINWINDOW_H
#define PLATFORM_WINDOW_WINWINDOW_H
//------------------------------------------------------------------------------
/**
    The application window. A window is an SDL window prepared for an OpenGL
    3.3 core context; the graphics layer makes the context and draws into it.

    Sizes: the client size is what the program asked for with Place (the back
    buffer size). Windowed, the window asks for that size, with its frame's
    top left at the asked place, as far as the window and its frame fit the
    display's usable area; where they do not, the window takes the largest
    size that fits (FitWindow). The drivers that draw into memory have no
    screen and fit nothing. The window system may give the window another
    size still (a resize, no window manager), and full screen is desktop
    full screen. Either way the picture is scaled whole into the window with
    its aspect kept and bars beside or above and below it (FitPicture), and
    mouse positions are mapped back to client pixels of the picture: over a
    bar they lie outside the client area.

    Child windows inside a foreign host window cannot be made with SDL: asking
    for one is refused with a log line.
*/
#include <cstdint>
#include <string>

struct SDL_Window;

namespace win
{

enum WindowMode
{
    ModeWindowed,
    ModeFullscreen,
    ModeAlwaysOnTop,
};

/// A rectangle in pixels, from the top left.
struct PictureRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// Where a picture lies in an area when it is scaled whole with its aspect
/// kept and centred; the presenting blit and the mouse both use it, so a
/// click lands where the picture shows. The whole area for empty sizes.
PictureRect FitPicture(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);

/// The frame a window manager draws around a window's client area, in
/// pixels on each side; all 0 for an undecorated window.
struct WindowFrame
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    bool IsEmpty() const { return 0 == (left | right | top | bottom); }
    bool operator==(const WindowFrame& other) const
    {
        return left == other.left && right == other.right && top == other.top && bottom == other.bottom;
    }
};

/// Where a window lies: the top left of its frame and its client size.
struct WindowPlace
{
    int frameX = 0;
    int frameY = 0;
    int width = 0;
    int height = 0;
};

/// The place of a window of the asked client size whose frame's top left
/// is asked at (x, y), so that the window and its frame lie in the usable
/// area: a size that does not fit becomes the largest that does, and the
/// frame is moved only as far as it must to lie inside.
WindowPlace FitWindow(const PictureRect& usable, const WindowFrame& frame, int x, int y, int width,
                      int height);

struct WindowDesc
{
    std::string title;
    /// Position and client size in pixels.
    int x = 0;
    int y = 0;
    int width = 640;
    int height = 480;
    WindowMode mode = ModeWindowed;
    /// False: the window starts hidden and is shown by Show.
    bool visible = false;
    /// Host window of a child-window display; 0 for a top-level window.
    int64_t parentHandle = 0;
    /// A BMP file that becomes the window's icon; none when empty.
    std::string iconFile;
};

class Window
{
public:
    /// Opens a window; null with a log line when it cannot be made.
    static Window* Open(const WindowDesc& desc);
    /// The open window with that handle, or null.
    static Window* FromHandle(int64_t handle);
    /// Closes the window.
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Opaque id of the window, never 0 (what "/sys/env/hwnd" holds).
    int64_t GetHandle() const;
    void SetTitle(const char* title);
    /// Makes the BMP file the window's icon; false, with a log line, when it
    /// cannot be read (the window keeps the icon it had).
    bool SetIcon(const std::string& iconFile);
    const std::string& GetTitle() const;

    /// Switches between windowed, desktop full screen and always-on-top.
    void SetMode(WindowMode mode);
    WindowMode GetMode() const;
    /// The frame's top left and the client size; in full screen only the
    /// client size counts. Windowed, the window is fitted to the usable area.
    void Place(int x, int y, int width, int height);
    /// Fits the window again when the window manager's frame around it has
    /// changed since it was placed: the frame is known only some time after
    /// the window is shown. Meant to run once per turn of the message pump.
    void KeepFitted();
    void GetClientSize(int& outWidth, int& outHeight) const;
    /// Pixels of the window's drawing surface (the desktop in full screen).
    void GetDrawableSize(int& outWidth, int& outHeight) const;

    /// Shows the window restored and raises it, also right after Minimize,
    /// before the window system has acted on that.
    void Show();
    /// Shows the window minimised.
    void Minimize();
    bool IsMinimized() const;
    bool IsVisible() const;
    /// An icon file was given and could be read.
    bool HasIcon() const { return this->hasIcon; }

    /// Keeps mouse events coming while a button is held outside the window.
    void CaptureMouse(bool capture);

    /// Maps a position in window pixels to client pixels of the picture
    /// (FitPicture); positions over the bars lie outside the client area.
    void WindowToClient(int x, int y, int& outX, int& outY) const;
    /// Records a minimised or restored state that the system reported.
    void NoteMinimized(bool minimized);

    /// The SDL window, for the graphics layer.
    SDL_Window* GetSdlWindow() const { return this->sdlWindow; }

private:
    Window() = default;
    /// Gives the window the place and size of its display.
    void CoverDisplay();
    /// Sizes and places a window that is not full screen by FitWindow.
    void Fit();
    /// The frame around the window as the window system knows it now.
    WindowFrame CurrentFrame() const;

    SDL_Window* sdlWindow = nullptr;
    std::string title;
    WindowMode mode = ModeWindowed;
    int x = 0;
    int y = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    /// The last frame seen around the window, which the next fit assumes
    /// until the window manager tells of the frame of the window shown anew.
    WindowFrame frame;
    bool minimized = false;
    bool visible = false;
    bool hasIcon = false;
};

/// Starts SDL's video once per process; it stays up until the program ends,
/// so the graphics drivers are not loaded again for every window. False,
/// with a log line, when there is no video at all.
bool StartWindowSystem();

/// The client size of a foreign host window; never available with SDL
/// (false, with a log line).
bool GetHostClientSize(int64_t parentHandle, int& outWidth, int& outHeight);

} // namespace win
#endif
