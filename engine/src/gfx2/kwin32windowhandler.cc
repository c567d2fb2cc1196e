/*
 * Drives one top-level platform window for the display and turns its messages into handler state
 * and window input events. OpenWindow makes the window hidden, windowed and counted as minimised;
 * AdjustWindowForChange sets its mode while it is still minimised; RestoreWindow then titles,
 * shows and places it, and MinimizeWindow can put it back. Trigger drains the message queue each
 * frame and dispatches to HandleMessage, which routes keys and mouse through KeyCodeFor and
 * FillMousePosition to the input sink. The keptMinimized flag makes size messages report the
 * window as minimised from OpenWindow or MinimizeWindow until RestoreWindow.
 */
#include "gfx2/kwin32windowhandler.h"
#include "kernel/kenv.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "platform/window/wincursor.h"
#include "platform/window/winmessage.h"
#include "platform/window/winwindow.h"

namespace
{

/// Key codes of the virtual keys from space to help, in order.
const int FirstBlockKey = win::KeySpace;
const int LastBlockKey = win::KeyHelp;
// Keys from space to help take consecutive codes from 13 up, continuing after the codes 1 to 12
// given by the switch in KeyCodeFor.
const int FirstBlockCode = 13;

// ChildWindow and any other type not matched fall through to a plain windowed mode.
win::WindowMode WindowModeFor(kDisplayMode2::Type type)
{
    switch (type) {
        case kDisplayMode2::Fullscreen:
            return win::ModeFullscreen;
        case kDisplayMode2::AlwaysOnTop:
            return win::ModeAlwaysOnTop;
        default:
            return win::ModeWindowed;
    }
}

} // namespace

kWin32WindowHandler::kWin32WindowHandler() :
    window(nullptr),
    parentHwnd(0),
    keptMinimized(false)
{
}

kWin32WindowHandler::~kWin32WindowHandler()
{
}

// Returning false makes HandleMouse show the system cursor on every mouse move.
bool kWin32WindowHandler::OnSetCursor()
{
    return false;
}

void kWin32WindowHandler::OnPaint()
{
}

void kWin32WindowHandler::OnToggleFullscreenWindowed()
{
}

// Besides recording the state, minimising or restoring lets the input sink reset as on a focus
// change.
void kWin32WindowHandler::OnMinimized(bool minimized)
{
    this->windowMinimized = minimized;
    this->ResetInputOnFocusChange();
}

// As written here a close or quit message never sets quitRequested, since HandleMessage only sets
// it when this returns true.
bool kWin32WindowHandler::OnClose()
{
    return false;
}

//------------------------------------------------------------------------------
kString kWin32WindowHandler::IconFile() const
{
    // An empty string means no icon, so RestoreWindow keeps the window's current one; e.g. icon
    // name "app" is looked up as the mangled path of bin:app.bmp and used only if that file
    // exists.
    const char* name = this->displayMode.GetIconName();
    if (!name) {
        return kString();
    }
    kFileServer2* fileServer = kFileServer2::Instance();
    const kString path = fileServer->ManglePath(kString("bin:") + name + ".bmp");
    return fileServer->FileExists(path) ? path : kString();
}

bool kWin32WindowHandler::OpenWindow()
{
    // Only one window at a time; CloseWindow must come before a second OpenWindow.
    k_assert(!this->windowOpen);
    kKernelServer* ks = kKernelServer::Instance();
    // Hosting inside another program's window cannot be done here.
    this->parentHwnd = 0;
    // The parent entry is only checked for presence and reported; parentHwnd stays 0 either way.
    kRoot* parent = ks->Lookup("/sys/env/parent_hwnd");
    if (parent) {
        kPrintf("kWin32WindowHandler: a host window in /sys/env/parent_hwnd is not supported "
                "here, opening a top-level window\n");
    }

    win::WindowDesc desc;
    desc.title = this->displayMode.GetWindowTitle().Get();
    desc.x = this->displayMode.GetXPos();
    desc.y = this->displayMode.GetYPos();
    desc.width = this->displayMode.GetWidth();
    desc.height = this->displayMode.GetHeight();
    desc.mode = win::ModeWindowed;
    // The window starts hidden and windowed; RestoreWindow shows it and AdjustWindowForChange sets
    // the real mode.
    desc.visible = false;
    this->window = win::Window::Open(desc);
    k_assert2(this->window, "kWin32WindowHandler::OpenWindow(): the window could not be made");

    kEnv* env = static_cast<kEnv*>(ks->New("kenv", "/sys/env/hwnd"));
    // Publishes the window handle, narrowed to int, at /sys/env/hwnd.
    env->SetI(int(this->window->GetHandle()));

    this->windowOpen = true;
    // Counted as minimised until RestoreWindow, so size messages in the meantime cannot report it
    // as shown.
    this->windowMinimized = true;
    this->keptMinimized = true;
    return true;
}

void kWin32WindowHandler::CloseWindow()
{
    k_assert(this->windowOpen);
    // The open flag is cleared only when a window object exists.
    if (this->window) {
        kDelete(this->window);
        this->window = nullptr;
        this->windowOpen = false;
    }
}

void kWin32WindowHandler::AdjustWindowForChange()
{
    k_assert(this->window);
    k_assert(this->windowOpen);
    // The mode may only change while the window is minimised, i.e. between OpenWindow or
    // MinimizeWindow and RestoreWindow.
    k_assert(this->windowMinimized);
    kDisplayMode2::Type type = this->displayMode.GetType();
    if (kDisplayMode2::ChildWindow == type) {
        kPrintf("kWin32WindowHandler: child window displays are not supported here, "
                "opening the display windowed\n");
    }
    this->window->SetMode(WindowModeFor(type));
}

void kWin32WindowHandler::RestoreWindow()
{
    k_assert(this->window);
    k_assert(this->windowOpen);
    this->window->SetTitle(this->displayMode.GetWindowTitle().Get());
    const kString icon = this->IconFile();
    if (!icon.IsEmpty()) {
        this->window->SetIcon(icon.Get());
    }
    this->window->Show();
    int width = this->displayMode.GetWidth();
    int height = this->displayMode.GetHeight();
    // Fullscreen is placed at the screen origin with the display mode's size; other modes use the
    // display mode's position.
    if (kDisplayMode2::Fullscreen == this->displayMode.GetType()) {
        this->window->Place(0, 0, width, height);
    } else {
        this->window->Place(this->displayMode.GetXPos(), this->displayMode.GetYPos(), width,
                            height);
    }
    // Clearing keptMinimized lets later size messages report the window's real minimised state
    // again.
    this->windowMinimized = false;
    this->keptMinimized = false;
}

void kWin32WindowHandler::MinimizeWindow()
{
    k_assert(this->window);
    k_assert(this->windowOpen);
    // Minimises only once, but keptMinimized is set even when the window was already minimised.
    if (!this->windowMinimized) {
        this->window->Minimize();
        this->windowMinimized = true;
    }
    this->keptMinimized = true;
}

bool kWin32WindowHandler::Trigger()
{
    win::Message msg;
    // Every pending message is handled before returning; a message with window 0 belongs to no
    // window and is still taken as ours.
    while (win::PollMessage(msg)) {
        // Messages of windows that are not (or no longer) ours are dropped.
        if (this->window && (0 == msg.window || msg.window == this->window->GetHandle())) {
            this->HandleMessage(msg);
        }
    }
    if (this->window) {
        // Applied after each drain, also on frames with no messages.
        this->window->KeepFitted();
    }
    // Stays true until a close or quit message is accepted by OnClose.
    return !this->quitRequested;
}

int64_t kWin32WindowHandler::GetHwnd() const
{
    return this->window ? this->window->GetHandle() : 0;
}

int64_t kWin32WindowHandler::GetParentHwnd() const
{
    return this->parentHwnd;
}

win::Window* kWin32WindowHandler::GetWindow() const
{
    return this->window;
}

//------------------------------------------------------------------------------
int kWin32WindowHandler::KeyCodeFor(int virtualKey)
{
    // Fixed codes first, then ranges: e.g. Key1 gives 29 and Key9 gives 37, Key0 gives 38, KeyA 39
    // to KeyZ 64, numpad 0 to 9 give 68 to 77 and F1 to F24 give 84 to 107; any other key gives 0.
    switch (virtualKey) {
        case win::KeyLButton: return 1;
        case win::KeyRButton: return 2;
        case win::KeyMButton: return 3;
        case win::KeyBack: return 4;
        case win::KeyTab: return 5;
        case win::KeyReturn: return 6;
        case win::KeyShift: return 7;
        case win::KeyControl: return 8;
        case win::KeyMenu: return 9;
        case win::KeyPause: return 10;
        case win::KeyCapital: return 11;
        case win::KeyEscape: return 12;
        case win::KeyLWin: return 65;
        case win::KeyRWin: return 66;
        case win::KeyApps: return 67;
        case win::KeyMultiply: return 78;
        case win::KeyAdd: return 79;
        case win::KeySeparator: return 80;
        case win::KeySubtract: return 81;
        case win::KeyDecimal: return 82;
        case win::KeyDivide: return 83;
        case win::KeyNumLock: return 108;
        case win::KeyScroll: return 109;
        default: break;
    }
    if (virtualKey >= FirstBlockKey && virtualKey <= LastBlockKey) {
        return FirstBlockCode + (virtualKey - FirstBlockKey);
    }
    // The digit 0 comes after the digit 9, as on the keyboard.
    if (virtualKey == win::Key0) {
        return 38;
    }
    if (virtualKey > win::Key0 && virtualKey <= win::Key9) {
        return 29 + (virtualKey - (win::Key0 + 1));
    }
    if (virtualKey >= win::KeyA && virtualKey <= win::KeyZ) {
        return 39 + (virtualKey - win::KeyA);
    }
    if (virtualKey >= win::KeyNumpad0 && virtualKey <= win::KeyNumpad9) {
        return 68 + (virtualKey - win::KeyNumpad0);
    }
    if (virtualKey >= win::KeyF1 && virtualKey <= win::KeyF24) {
        return 84 + (virtualKey - win::KeyF1);
    }
    return 0;
}

void kWin32WindowHandler::HandleMessage(const win::Message& msg)
{
    switch (msg.type) {
        case win::MessageSize:
            // The window system reports changes after the fact; while no
            // display is open the window counts as minimised whatever it says.
            this->OnMinimized(msg.minimized || this->keptMinimized);
            // Every size change drops mouse capture, so a press held through a resize or minimise
            // does not keep it.
            this->window->CaptureMouse(false);
            break;
        case win::MessageFocusGained:
        case win::MessageFocusLost:
            // Without an input sink there is nothing to reset, so focus changes are ignored.
            if (this->HasInputServer()) {
                this->ResetInputOnFocusChange();
                this->window->CaptureMouse(false);
            }
            break;
        case win::MessagePaint:
            this->OnPaint();
            break;
        case win::MessageClose:
        case win::MessageQuit:
            // The window stays; the application ends its loop.
            if (this->OnClose()) {
                this->quitRequested = true;
            }
            break;
        case win::MessageKeyDown:
        case win::MessageKeyUp:
        case win::MessageChar:
            this->HandleKey(msg);
            break;
        case win::MessageMouseMove:
        case win::MessageButtonDown:
        case win::MessageButtonUp:
            this->HandleMouse(msg);
            break;
        default:
            break;
    }
}

void kWin32WindowHandler::HandleKey(const win::Message& msg)
{
    // Alt+Return is the accelerator; it makes no key event.
    if (win::MessageKeyDown == msg.type && win::KeyReturn == msg.key &&
        (msg.modifiers & win::ModAlt) && !(msg.modifiers & (win::ModControl | win::ModShift))) {
        // Held Alt+Return sends repeats; only the first press toggles.
        if (!msg.repeat) {
            this->OnToggleFullscreenWindowed();
        }
        return;
    }
    // What is typed while Alt is held goes to the system, not to the input.
    if ((msg.modifiers & win::ModAlt) || win::KeyMenu == msg.key) {
        return;
    }
    if (!this->HasInputServer()) {
        return;
    }
    kWindowInputEvent event;
    event.deviceId = kWindowInputEvent::KeyboardId;
    if (win::MessageChar == msg.type) {
        event.type = kWindowInputEvent::Char;
        // Char events carry the typed character code, while key down and up carry the code from
        // KeyCodeFor.
        event.index = msg.charCode;
    } else {
        event.type = (win::MessageKeyDown == msg.type) ? kWindowInputEvent::KeyDown
                                                       : kWindowInputEvent::KeyUp;
        event.index = KeyCodeFor(msg.key);
    }
    this->PutInputEvent(event);
}

void kWin32WindowHandler::FillMousePosition(const win::Message& msg,
                                            kWindowInputEvent& outEvent) const
{
    outEvent.deviceId = kWindowInputEvent::MouseId;
    outEvent.absX = msg.x;
    outEvent.absY = msg.y;
    // Relative position is the pixel position over the display mode size, e.g. x 400 in a width of
    // 800 gives 0.5.
    outEvent.relX = float(msg.x) / float(this->displayMode.GetWidth());
    outEvent.relY = float(msg.y) / float(this->displayMode.GetHeight());
}

void kWin32WindowHandler::HandleMouse(const win::Message& msg)
{
    kWindowInputEvent event;
    if (win::MessageMouseMove == msg.type) {
        // The cursor is set while the mouse moves over the window.
        if (!this->OnSetCursor()) {
            // The system cursor is shown before the sink check, so it happens even without input.
            win::ShowSystemCursor(true);
        }
        if (!this->HasInputServer()) {
            return;
        }
        event.type = kWindowInputEvent::MouseMove;
        this->FillMousePosition(msg, event);
        this->PutInputEvent(event);
        return;
    }
    // Only the three main buttons are window input.
    if (msg.button > win::ButtonMiddle || !this->HasInputServer()) {
        return;
    }
    if (win::MessageButtonDown == msg.type) {
        // Capture is held from press to release so the matching button up arrives at this window.
        this->window->CaptureMouse(true);
        event.type = kWindowInputEvent::ButtonDown;
    } else {
        this->window->CaptureMouse(false);
        event.type = kWindowInputEvent::ButtonUp;
    }
    // The event index is the button's value in the win button order.
    event.index = int(msg.button);
    this->FillMousePosition(msg, event);
    this->PutInputEvent(event);
}
