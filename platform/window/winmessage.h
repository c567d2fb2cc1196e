#ifndef PLATFORM_WINDOW_WINMESSAGE_H
#define PLATFORM_WINDOW_WINMESSAGE_H
//------------------------------------------------------------------------------
/**
    The message pump. System events become window messages in the order they
    happened; one event may give several messages (a text with several
    characters, a key press that also types a control character).

    Keys come as `Key` values numbered like the virtual keys of the window
    system the engine was first written for, so key tables carry over; both
    Shift keys are KeyShift, and so on. Characters are Latin-1 codes: text
    input outside Latin-1 is dropped. Backspace, Tab, Return and Escape also
    type their control characters (8, 9, 13, 27) unless Alt is held. Mouse
    positions are client pixels (see winwindow.h) and may be negative.
*/
#include <cstdint>

namespace win
{

enum MessageType
{
    MessageKeyDown,
    MessageKeyUp,
    MessageChar,
    MessageMouseMove,
    MessageButtonDown,
    MessageButtonUp,
    MessageMouseWheel,
    MessageFocusGained,
    MessageFocusLost,
    /// The window was minimised or hidden (minimized true), or shown,
    /// restored or resized (minimized false).
    MessageSize,
    /// The window needs its content again.
    MessagePaint,
    /// The user asks to close the window.
    MessageClose,
    /// The program is asked to end (a signal, the session ending).
    MessageQuit,
};

enum Modifier
{
    ModShift = 1,
    ModControl = 2,
    ModAlt = 4,
    ModSystem = 8,
};

enum MouseButton
{
    ButtonLeft = 0,
    ButtonRight = 1,
    ButtonMiddle = 2,
    ButtonX1 = 3,
    ButtonX2 = 4,
};

enum Key
{
    KeyNone = 0,
    KeyLButton = 0x01,
    KeyRButton = 0x02,
    KeyMButton = 0x04,
    KeyBack = 0x08,
    KeyTab = 0x09,
    KeyReturn = 0x0D,
    KeyShift = 0x10,
    KeyControl = 0x11,
    KeyMenu = 0x12,
    KeyPause = 0x13,
    KeyCapital = 0x14,
    KeyEscape = 0x1B,
    KeySpace = 0x20,
    KeyPrior = 0x21,
    KeyNext = 0x22,
    KeyEnd = 0x23,
    KeyHome = 0x24,
    KeyLeft = 0x25,
    KeyUp = 0x26,
    KeyRight = 0x27,
    KeyDown = 0x28,
    KeySelect = 0x29,
    KeyPrint = 0x2A,
    KeyExecute = 0x2B,
    KeySnapshot = 0x2C,
    KeyInsert = 0x2D,
    KeyDelete = 0x2E,
    KeyHelp = 0x2F,
    /// Key0 to Key9 are '0' to '9', KeyA to KeyZ are 'A' to 'Z'.
    Key0 = 0x30,
    Key9 = 0x39,
    KeyA = 0x41,
    KeyZ = 0x5A,
    KeyLWin = 0x5B,
    KeyRWin = 0x5C,
    KeyApps = 0x5D,
    KeyNumpad0 = 0x60,
    KeyNumpad9 = 0x69,
    KeyMultiply = 0x6A,
    KeyAdd = 0x6B,
    KeySeparator = 0x6C,
    KeySubtract = 0x6D,
    KeyDecimal = 0x6E,
    KeyDivide = 0x6F,
    KeyF1 = 0x70,
    KeyF24 = 0x87,
    KeyNumLock = 0x90,
    KeyScroll = 0x91,
};

struct Message
{
    MessageType type = MessageKeyDown;
    /// Handle of the window the message belongs to; 0 for the program.
    int64_t window = 0;
    /// Key messages: the key, the system's key code and scan code, whether
    /// the key is repeating, and the modifiers held (Modifier bits).
    Key key = KeyNone;
    int32_t systemKey = 0;
    int32_t scanCode = 0;
    bool repeat = false;
    int modifiers = 0;
    /// MessageChar: the Latin-1 code, 1 to 255.
    int charCode = 0;
    /// Mouse messages: position in client pixels, button, wheel notches
    /// (positive away from the user).
    int x = 0;
    int y = 0;
    MouseButton button = ButtonLeft;
    int wheel = 0;
    /// MessageSize: the window's size in pixels and whether it is minimised.
    int width = 0;
    int height = 0;
    bool minimized = false;
};

/// Takes the next message, fetching system events when none is queued;
/// false when nothing is waiting.
bool PollMessage(Message& outMessage);

/// The key for a system key code; KeyNone for keys without one.
Key KeyFromSystemKey(int32_t systemKey);

} // namespace win
#endif
