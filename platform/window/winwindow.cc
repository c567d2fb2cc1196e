#include "platform/window/winwindow.h"
#include "platform/window/wincursor.h"
#include "platform/window/winlog.h"

#include <algorithm>
#include <vector>

#include <SDL.h>

namespace win
{
namespace
{

std::vector<Window*>& OpenWindows()
{
    static std::vector<Window*> windows;
    return windows;
}

void SetGlAttributes()
{
    // The visual is chosen at creation, so the context's needs are set here.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    // The device draws into its own framebuffer and only blits to the window.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

/// v * to / from, rounded down, so that positions left of or above the
/// picture stay negative.
int ScaleFloor(int v, int to, int from)
{
    const long long n = (long long)v * to;
    return int(n >= 0 ? n / from : -((-n + from - 1) / from));
}

/// a * b / c to the nearest integer, at least 1, for positive values.
int ScaleRound(int a, int b, int c)
{
    return std::max(1, int(((long long)a * b * 2 + c) / (2LL * c)));
}

/// The client span along one axis of the area and the frame's start on it.
int FitSpan(int areaFrom, int areaSize, int frameBefore, int frameAfter, int from, int size, int& outFrameFrom)
{
    const int span = std::max(1, std::min(size, areaSize - frameBefore - frameAfter));
    const int outer = span + frameBefore + frameAfter;
    // A frame that cannot fit at all keeps its top left inside the area.
    outFrameFrom = std::max(areaFrom, std::min(from, areaFrom + areaSize - outer));
    return span;
}

/// False for the drivers that draw into memory: their display's size is
/// made up, and there is no screen for a window to fit.
bool HasScreen()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && 0 != SDL_strcmp(driver, "offscreen") && 0 != SDL_strcmp(driver, "dummy");
}

} // namespace

WindowPlace FitWindow(const PictureRect& usable, const WindowFrame& frame, int x, int y, int width,
                      int height)
{
    WindowPlace place;
    place.frameX = x;
    place.frameY = y;
    place.width = width;
    place.height = height;
    if (usable.width <= 0 || usable.height <= 0) {
        return place;
    }
    place.width = FitSpan(usable.x, usable.width, frame.left, frame.right, x, width, place.frameX);
    place.height = FitSpan(usable.y, usable.height, frame.top, frame.bottom, y, height, place.frameY);
    return place;
}

PictureRect FitPicture(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight)
{
    PictureRect rect;
    rect.width = areaWidth;
    rect.height = areaHeight;
    if (areaWidth <= 0 || areaHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) {
        return rect;
    }
    // The aspects compared without rounding: only a real difference makes bars.
    const long long areaAcross = (long long)areaWidth * pictureHeight;
    const long long pictureAcross = (long long)pictureWidth * areaHeight;
    if (areaAcross > pictureAcross) {
        rect.width = ScaleRound(areaHeight, pictureWidth, pictureHeight);
        rect.x = (areaWidth - rect.width) / 2;
    } else if (areaAcross < pictureAcross) {
        rect.height = ScaleRound(areaWidth, pictureHeight, pictureWidth);
        rect.y = (areaHeight - rect.height) / 2;
    }
    return rect;
}

bool StartWindowSystem()
{
    static bool started = false;
    if (!started) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log("win: SDL video could not start: %s", SDL_GetError());
            return false;
        }
        // SDL unloads the OpenGL library with the last OpenGL window; one
        // reference of our own keeps it loaded.
        if (SDL_GL_LoadLibrary(nullptr) != 0) {
            Log("win: no OpenGL library: %s", SDL_GetError());
        }
        started = true;
    }
    return true;
}

Window* Window::Open(const WindowDesc& desc)
{
    if (desc.parentHandle != 0) {
        Log("win::Window::Open(): child windows inside a host window (handle %lld) are not "
            "supported with SDL; refused",
            (long long)desc.parentHandle);
        return nullptr;
    }
    if (desc.width <= 0 || desc.height <= 0) {
        Log("win::Window::Open(): invalid client size %dx%d", desc.width, desc.height);
        return nullptr;
    }
    if (!StartWindowSystem()) {
        return nullptr;
    }
    SetGlAttributes();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    flags |= desc.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    SDL_Window* sdlWindow =
        SDL_CreateWindow(desc.title.c_str(), desc.x, desc.y, desc.width, desc.height, flags);
    if (!sdlWindow) {
        Log("win::Window::Open(): SDL_CreateWindow failed: %s", SDL_GetError());
        return nullptr;
    }
    Window* window = new Window;
    window->sdlWindow = sdlWindow;
    window->title = desc.title;
    window->x = desc.x;
    window->y = desc.y;
    window->clientWidth = desc.width;
    window->clientHeight = desc.height;
    window->visible = desc.visible;
    window->minimized = !desc.visible;
    if (!desc.iconFile.empty()) {
        window->SetIcon(desc.iconFile);
    }
    OpenWindows().push_back(window);
    window->SetMode(desc.mode);
    return window;
}

bool Window::SetIcon(const std::string& iconFile)
{
    // A missing or broken icon file costs only the icon.
    SDL_Surface* icon = SDL_LoadBMP(iconFile.c_str());
    if (!icon) {
        Log("win::Window::SetIcon(): no icon from '%s': %s", iconFile.c_str(), SDL_GetError());
        return false;
    }
    SDL_SetWindowIcon(this->sdlWindow, icon);
    SDL_FreeSurface(icon);
    this->hasIcon = true;
    return true;
}

Window* Window::FromHandle(int64_t handle)
{
    for (Window* window : OpenWindows()) {
        if (window->GetHandle() == handle) {
            return window;
        }
    }
    return nullptr;
}

Window::~Window()
{
    std::vector<Window*>& windows = OpenWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    if (windows.empty()) {
        FreeCustomCursor();
    }
    SDL_DestroyWindow(this->sdlWindow);
}

int64_t Window::GetHandle() const
{
    return int64_t(SDL_GetWindowID(this->sdlWindow));
}

void Window::SetTitle(const char* text)
{
    this->title = text ? text : "";
    SDL_SetWindowTitle(this->sdlWindow, this->title.c_str());
}

const std::string& Window::GetTitle() const
{
    return this->title;
}

void Window::SetMode(WindowMode newMode)
{
    this->mode = newMode;
    if (newMode == ModeFullscreen) {
        this->CoverDisplay();
        if (SDL_SetWindowFullscreen(this->sdlWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            Log("win::Window::SetMode(): full screen failed: %s", SDL_GetError());
        }
        return;
    }
    SDL_SetWindowFullscreen(this->sdlWindow, 0);
    SDL_SetWindowAlwaysOnTop(this->sdlWindow, newMode == ModeAlwaysOnTop ? SDL_TRUE : SDL_FALSE);
    this->Fit();
}

void Window::Fit()
{
    const WindowFrame known = this->CurrentFrame();
    if (!known.IsEmpty()) {
        this->frame = known;
    }
    PictureRect usable;
    SDL_Rect bounds;
    const int display = SDL_GetWindowDisplayIndex(this->sdlWindow);
    if (HasScreen() && display >= 0 && 0 == SDL_GetDisplayUsableBounds(display, &bounds)) {
        usable.x = bounds.x;
        usable.y = bounds.y;
        usable.width = bounds.w;
        usable.height = bounds.h;
    }
    const WindowPlace place =
        FitWindow(usable, this->frame, this->x, this->y, this->clientWidth, this->clientHeight);
    SDL_SetWindowSize(this->sdlWindow, place.width, place.height);
    // SDL places the client area, taking off the frame it knows of; a frame
    // it does not know of yet the window manager puts at the asked place.
    SDL_SetWindowPosition(this->sdlWindow, place.frameX + known.left, place.frameY + known.top);
}

WindowFrame Window::CurrentFrame() const
{
    WindowFrame current;
    if (0 != SDL_GetWindowBordersSize(this->sdlWindow, &current.top, &current.left, &current.bottom,
                                      &current.right)) {
        return WindowFrame();
    }
    current.left = std::max(0, current.left);
    current.right = std::max(0, current.right);
    current.top = std::max(0, current.top);
    current.bottom = std::max(0, current.bottom);
    return current;
}

void Window::KeepFitted()
{
    // A window the user maximised is the window manager's to size.
    if (ModeFullscreen == this->mode || this->minimized || !this->visible ||
        (SDL_GetWindowFlags(this->sdlWindow) & SDL_WINDOW_MAXIMIZED)) {
        return;
    }
    // No frame told is no news: the window manager may not have framed the
    // window yet, and without one the window was fitted frameless already.
    const WindowFrame known = this->CurrentFrame();
    if (!known.IsEmpty() && !(known == this->frame)) {
        this->Fit();
    }
}

void Window::CoverDisplay()
{
    // Desktop full screen asks the window manager for the size; without one
    // the window would keep its size while SDL reports the display's.
    SDL_Rect bounds;
    const int display = SDL_GetWindowDisplayIndex(this->sdlWindow);
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) {
        Log("win::Window::SetMode(): no display bounds: %s", SDL_GetError());
        return;
    }
    SDL_SetWindowPosition(this->sdlWindow, bounds.x, bounds.y);
    SDL_SetWindowSize(this->sdlWindow, bounds.w, bounds.h);
}

WindowMode Window::GetMode() const
{
    return this->mode;
}

void Window::Place(int newX, int newY, int width, int height)
{
    if (width <= 0 || height <= 0) {
        Log("win::Window::Place(): invalid client size %dx%d", width, height);
        return;
    }
    this->x = newX;
    this->y = newY;
    this->clientWidth = width;
    this->clientHeight = height;
    if (this->mode != ModeFullscreen) {
        this->Fit();
    }
}

void Window::GetClientSize(int& outWidth, int& outHeight) const
{
    outWidth = this->clientWidth;
    outHeight = this->clientHeight;
}

void Window::GetDrawableSize(int& outWidth, int& outHeight) const
{
    SDL_GL_GetDrawableSize(this->sdlWindow, &outWidth, &outHeight);
    if (outWidth <= 0 || outHeight <= 0) {
        SDL_GetWindowSize(this->sdlWindow, &outWidth, &outHeight);
    }
}

void Window::Show()
{
    // A window manager iconifies some time after it was asked to, and SDL
    // knows of it only later still: a restore in between does nothing, and
    // the window goes on to be iconified. Taken down and up again, it is
    // restored whatever became of that request.
    if (this->minimized) {
        SDL_HideWindow(this->sdlWindow);
    }
    SDL_ShowWindow(this->sdlWindow);
    SDL_RestoreWindow(this->sdlWindow);
    SDL_RaiseWindow(this->sdlWindow);
    this->visible = true;
    this->minimized = false;
}

void Window::Minimize()
{
    SDL_MinimizeWindow(this->sdlWindow);
    this->minimized = true;
}

bool Window::IsMinimized() const
{
    return this->minimized;
}

bool Window::IsVisible() const
{
    return this->visible;
}

void Window::CaptureMouse(bool capture)
{
    // Without a window system there is nothing to capture; that is not an error.
    SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}

void Window::WindowToClient(int wx, int wy, int& outX, int& outY) const
{
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(this->sdlWindow, &windowWidth, &windowHeight);
    if (windowWidth <= 0 || windowHeight <= 0 || this->clientWidth <= 0 || this->clientHeight <= 0) {
        outX = wx;
        outY = wy;
        return;
    }
    const PictureRect picture = FitPicture(windowWidth, windowHeight, this->clientWidth, this->clientHeight);
    outX = ScaleFloor(wx - picture.x, this->clientWidth, picture.width);
    outY = ScaleFloor(wy - picture.y, this->clientHeight, picture.height);
}

void Window::NoteMinimized(bool isMinimized)
{
    this->minimized = isMinimized;
    if (!isMinimized) {
        this->visible = true;
    }
}

bool GetHostClientSize(int64_t parentHandle, int& outWidth, int& outHeight)
{
    Log("win::GetHostClientSize(): host windows (handle %lld) are not supported with SDL",
        (long long)parentHandle);
    outWidth = 0;
    outHeight = 0;
    return false;
}

} // namespace win
