/*
 * Turns SDL events into win::Message values held in one process-wide queue. PollMessage hands out
 * queued messages first and fetches SDL events only when the queue is empty. Each event is
 * translated into zero or more messages, appended in the order they arise, so the messages of one
 * event come out over consecutive calls. Mouse positions go through the matching Window's
 * WindowToClient, and window events update that Window's minimised state before the size message
 * is queued. KeyFromSystemKey maps SDL key codes onto the Key numbering.
 */
#include "platform/window/winmessage.h"
#include "platform/window/winwindow.h"

#include <deque>

#include <SDL.h>

namespace win
{
namespace
{

// A function-local static, built on first use and shared by every PollMessage call.
std::deque<Message>& Queue()
{
    static std::deque<Message> queue;
    return queue;
}

// SDL's KMOD_SHIFT and the other masks cover the left and right keys, so either key sets the bit;
// left Ctrl with right Shift gives ModShift | ModControl = 3.
int Modifiers(Uint16 mod)
{
    int result = 0;
    if (mod & KMOD_SHIFT) {
        result |= ModShift;
    }
    if (mod & KMOD_CTRL) {
        result |= ModControl;
    }
    if (mod & KMOD_ALT) {
        result |= ModAlt;
    }
    if (mod & KMOD_GUI) {
        result |= ModSystem;
    }
    return result;
}

// A window's handle is its SDL window ID, so the event's windowID finds it; for an unknown or
// already closed window the window pixels pass through unchanged.
void ToClient(Uint32 windowId, int wx, int wy, int& outX, int& outY)
{
    const Window* window = Window::FromHandle(int64_t(windowId));
    if (window) {
        window->WindowToClient(wx, wy, outX, outY);
    } else {
        outX = wx;
        outY = wy;
    }
}

/// The control character that the key types, 0 for none.
int ControlChar(Key key)
{
    switch (key) {
    case KeyBack: return 8;
    case KeyTab: return 9;
    case KeyReturn: return 13;
    case KeyEscape: return 27;
    default: return 0;
    }
}

// The key message is queued before its control character, so a handler always sees KeyDown ahead
// of the Char it types; repeated presses type the character again, since repeat is not checked.
void TranslateKey(const SDL_KeyboardEvent& event, std::deque<Message>& queue)
{
    Message msg;
    msg.type = (event.type == SDL_KEYDOWN) ? MessageKeyDown : MessageKeyUp;
    msg.window = event.windowID;
    msg.systemKey = event.keysym.sym;
    msg.scanCode = event.keysym.scancode;
    msg.key = KeyFromSystemKey(event.keysym.sym);
    msg.repeat = event.repeat != 0;
    msg.modifiers = Modifiers(event.keysym.mod);
    queue.push_back(msg);
    if (msg.type == MessageKeyDown && !(msg.modifiers & ModAlt)) {
        int code = ControlChar(msg.key);
        if (code) {
            Message ch = msg;
            ch.type = MessageChar;
            ch.charCode = code;
            queue.push_back(ch);
        }
    }
}

/// Decodes one UTF-8 sequence; advances text; -1 for a malformed one.
int DecodeUtf8(const unsigned char*& text)
{
    // Worked example: bytes 0xC3 0xA9 give extra 1 and code 0x03, then (0x03 << 6) | 0x29 = 0xE9 =
    // 233. A bad continuation byte returns -1 without being consumed, so decoding resumes at it.
    // The terminating zero byte also fails the continuation test, so a sequence cut short never
    // reads past the string.
    unsigned c = *text++;
    if (c < 0x80) {
        return int(c);
    }
    int extra = 0;
    unsigned code = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        code = c & 0x07;
    } else {
        return -1;
    }
    for (int i = 0; i < extra; i++) {
        if ((*text & 0xC0) != 0x80) {
            return -1;
        }
        code = (code << 6) | (*text++ & 0x3F);
    }
    return int(code);
}

void TranslateText(const SDL_TextInputEvent& event, std::deque<Message>& queue)
{
    const unsigned char* text = reinterpret_cast<const unsigned char*>(event.text);
    const unsigned char* end = text + SDL_strlen(event.text);
    while (text < end) {
        int code = DecodeUtf8(text);
        // Characters outside Latin-1 have no engine code.
        if (code <= 0 || code > 0xFF) {
            continue;
        }
        Message msg;
        msg.type = MessageChar;
        msg.window = event.windowID;
        msg.charCode = code;
        queue.push_back(msg);
    }
}

// Only these five SDL buttons have a MouseButton; for any other, false makes Translate drop the
// event.
bool ButtonIndex(Uint8 sdlButton, MouseButton& outButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: outButton = ButtonLeft; return true;
    case SDL_BUTTON_RIGHT: outButton = ButtonRight; return true;
    case SDL_BUTTON_MIDDLE: outButton = ButtonMiddle; return true;
    case SDL_BUTTON_X1: outButton = ButtonX1; return true;
    case SDL_BUTTON_X2: outButton = ButtonX2; return true;
    default: return false;
    }
}

// Shown, restored, maximised and hidden events carry no size, so 0 asks the window for its current
// one. For an unknown window the size stays as passed, possibly 0. NoteMinimized runs first, so
// the Window's state already matches when the message is read.
void PushSize(Uint32 windowId, bool minimized, int width, int height, std::deque<Message>& queue)
{
    Window* window = Window::FromHandle(int64_t(windowId));
    if (window) {
        window->NoteMinimized(minimized);
        if (width <= 0 || height <= 0) {
            SDL_GetWindowSize(window->GetSdlWindow(), &width, &height);
        }
    }
    Message msg;
    msg.type = MessageSize;
    msg.window = windowId;
    msg.minimized = minimized;
    msg.width = width;
    msg.height = height;
    queue.push_back(msg);
}

// The window is set before the switch, so the paint, focus and close branches need only set the
// type.
void TranslateWindowEvent(const SDL_WindowEvent& event, std::deque<Message>& queue)
{
    Message msg;
    msg.window = event.windowID;
    switch (event.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        PushSize(event.windowID, false, 0, 0, queue);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        PushSize(event.windowID, false, event.data1, event.data2, queue);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        PushSize(event.windowID, true, 0, 0, queue);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        msg.type = MessagePaint;
        queue.push_back(msg);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        msg.type = MessageFocusGained;
        queue.push_back(msg);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        msg.type = MessageFocusLost;
        queue.push_back(msg);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        msg.type = MessageClose;
        queue.push_back(msg);
        break;
    default:
        break;
    }
}

// One default-initialised message; each case fills only the fields its type uses, and the others
// keep their defaults.
void Translate(const SDL_Event& event, std::deque<Message>& queue)
{
    Message msg;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event.key, queue);
        break;
    case SDL_TEXTINPUT:
        TranslateText(event.text, queue);
        break;
    case SDL_MOUSEMOTION:
        msg.type = MessageMouseMove;
        msg.window = event.motion.windowID;
        ToClient(event.motion.windowID, event.motion.x, event.motion.y, msg.x, msg.y);
        queue.push_back(msg);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (ButtonIndex(event.button.button, msg.button)) {
            msg.type = (event.type == SDL_MOUSEBUTTONDOWN) ? MessageButtonDown : MessageButtonUp;
            msg.window = event.button.windowID;
            ToClient(event.button.windowID, event.button.x, event.button.y, msg.x, msg.y);
            queue.push_back(msg);
        }
        break;
    case SDL_MOUSEWHEEL:
        msg.type = MessageMouseWheel;
        msg.window = event.wheel.windowID;
        // A flipped wheel is negated so that positive values keep meaning away from the user,
        // whatever the system setting.
        msg.wheel = (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) ? -event.wheel.y : event.wheel.y;
        ToClient(event.wheel.windowID, event.wheel.mouseX, event.wheel.mouseY, msg.x, msg.y);
        queue.push_back(msg);
        break;
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window, queue);
        break;
    case SDL_QUIT:
        msg.type = MessageQuit;
        queue.push_back(msg);
        break;
    default:
        break;
    }
}

} // namespace

// The loop ends once an event has queued at least one message. Events that translate to nothing,
// such as unmapped buttons or other window events, are consumed along the way. Without SDL's event
// subsystem nothing is polled, and only messages already queued come out.
bool PollMessage(Message& outMessage)
{
    std::deque<Message>& queue = Queue();
    SDL_Event event;
    while (queue.empty() && SDL_WasInit(SDL_INIT_EVENTS) && SDL_PollEvent(&event)) {
        Translate(event, queue);
    }
    if (queue.empty()) {
        return false;
    }
    outMessage = queue.front();
    queue.pop_front();
    return true;
}

// The ranges rely on SDL codes and Key values both running contiguously: SDLK_c gives KeyA + 2 =
// 0x43. F13 to F24 continue at KeyF1 + 12 = 0x7C, and keypad 1 to 9 start at KeyNumpad0 + 1.
Key KeyFromSystemKey(int32_t systemKey)
{
    if (systemKey >= SDLK_0 && systemKey <= SDLK_9) {
        return Key(Key0 + (systemKey - SDLK_0));
    }
    if (systemKey >= SDLK_a && systemKey <= SDLK_z) {
        return Key(KeyA + (systemKey - SDLK_a));
    }
    if (systemKey >= SDLK_F1 && systemKey <= SDLK_F12) {
        return Key(KeyF1 + (systemKey - SDLK_F1));
    }
    if (systemKey >= SDLK_F13 && systemKey <= SDLK_F24) {
        return Key(KeyF1 + 12 + (systemKey - SDLK_F13));
    }
    if (systemKey >= SDLK_KP_1 && systemKey <= SDLK_KP_9) {
        return Key(KeyNumpad0 + 1 + (systemKey - SDLK_KP_1));
    }
    // Left and right variants fold into one Key, keypad 0 is matched here outside the KP_1 to KP_9
    // range, and any code not listed gives KeyNone.
    switch (systemKey) {
    case SDLK_BACKSPACE: return KeyBack;
    case SDLK_TAB: return KeyTab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyReturn;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return KeyShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return KeyControl;
    case SDLK_LALT:
    case SDLK_RALT: return KeyMenu;
    case SDLK_PAUSE: return KeyPause;
    case SDLK_CAPSLOCK: return KeyCapital;
    case SDLK_ESCAPE: return KeyEscape;
    case SDLK_SPACE: return KeySpace;
    case SDLK_PAGEUP: return KeyPrior;
    case SDLK_PAGEDOWN: return KeyNext;
    case SDLK_END: return KeyEnd;
    case SDLK_HOME: return KeyHome;
    case SDLK_LEFT: return KeyLeft;
    case SDLK_UP: return KeyUp;
    case SDLK_RIGHT: return KeyRight;
    case SDLK_DOWN: return KeyDown;
    case SDLK_SELECT: return KeySelect;
    case SDLK_EXECUTE: return KeyExecute;
    case SDLK_PRINTSCREEN: return KeySnapshot;
    case SDLK_INSERT: return KeyInsert;
    case SDLK_DELETE: return KeyDelete;
    case SDLK_HELP: return KeyHelp;
    case SDLK_LGUI: return KeyLWin;
    case SDLK_RGUI: return KeyRWin;
    case SDLK_APPLICATION: return KeyApps;
    case SDLK_KP_0: return KeyNumpad0;
    case SDLK_KP_MULTIPLY: return KeyMultiply;
    case SDLK_KP_PLUS: return KeyAdd;
    case SDLK_SEPARATOR:
    case SDLK_KP_COMMA: return KeySeparator;
    case SDLK_KP_MINUS: return KeySubtract;
    case SDLK_KP_PERIOD:
    case SDLK_KP_DECIMAL: return KeyDecimal;
    case SDLK_KP_DIVIDE: return KeyDivide;
    case SDLK_NUMLOCKCLEAR: return KeyNumLock;
    case SDLK_SCROLLLOCK: return KeyScroll;
    default: return KeyNone;
    }
}

} // namespace win
