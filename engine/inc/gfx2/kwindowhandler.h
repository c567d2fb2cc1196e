#ifndef K_WINDOWHANDLER_H
#define K_WINDOWHANDLER_H
//------------------------------------------------------------------------------
/**
    @class kWindowHandler
    The device-independent state of the application window: the display
    mode, whether the window is open, minimised or asked to quit, and the
    input server that the window's messages feed.

    The window's input reaches the input server through kInputEventSink:
    the input server installs itself as the sink, and the window handler
    counts the input server as present while a sink is installed. Events
    carry the fields of the input server's events (type, device id, index,
    positions); the sink makes, fills and links its own event.

    The window must be closed before the handler goes away (asserted).
*/
#include "gfx2/kdisplaymode2.h"
#include "kernel/kautoref.h"
#include "kernel/kroot.h"

/// One window input event, as the input server's event list holds it.
struct kWindowInputEvent
{
    enum Type
    {
        KeyDown = 1,
        KeyUp = 2,
        Char = 3,
        MouseMove = 4,
        ButtonDown = 6,
        ButtonUp = 7,
        ButtonDoubleClick = 8,
    };

    /// Device ids of the window's keyboard and mouse (keyb0, mouse0).
    static const int KeyboardId = 0x10000;
    static const int MouseId = 0x20000;

    int type = 0;
    int deviceId = 0;
    int index = 0;
    int absX = 0;
    int absY = 0;
    float relX = 0.0f;
    float relY = 0.0f;
};

/// Where the window's input goes; implemented by the input server.
class kInputEventSink
{
public:
    virtual ~kInputEventSink();
    /// Queues a copy of the event; false when no event could be made.
    virtual bool PutWindowEvent(const kWindowInputEvent& event) = 0;
    /// The keyboard focus changed: held inputs count as released.
    virtual void ResetOnFocusChange() = 0;
};

class kWindowHandler
{
public:
    kWindowHandler();
    /// Asserts that the window is closed.
    ~kWindowHandler();
    kWindowHandler(const kWindowHandler&) = delete;
    kWindowHandler& operator=(const kWindowHandler&) = delete;

    bool IsWindowOpen() const;
    bool IsWindowMinimized() const;
    /// True once the user asked to close the window; never cleared.
    bool IsQuitRequested() const;
    void SetDisplayMode(const kDisplayMode2& mode);
    const kDisplayMode2& GetDisplayMode() const;

    /// Installs the sink of the window's input (null: none); the sink must
    /// outlive its installation.
    static void SetInputSink(kInputEventSink* sink);
    static kInputEventSink* GetInputSink();

protected:
    /// True when the input server is there to take events.
    bool HasInputServer();
    /// Hands an event to the input server; false when it took none.
    bool PutInputEvent(const kWindowInputEvent& event);
    /// Tells the input server that the focus changed (when it is there).
    void ResetInputOnFocusChange();

    kAutoRef<kRoot> refInputServer;
    kDisplayMode2 displayMode;
    bool windowOpen;
    bool windowMinimized;
    bool quitRequested;

private:
    static kInputEventSink* InputSink;
};

//------------------------------------------------------------------------------
inline bool kWindowHandler::IsWindowOpen() const
{
    return this->windowOpen;
}

inline bool kWindowHandler::IsWindowMinimized() const
{
    return this->windowMinimized;
}

inline bool kWindowHandler::IsQuitRequested() const
{
    return this->quitRequested;
}

inline void kWindowHandler::SetDisplayMode(const kDisplayMode2& mode)
{
    this->displayMode = mode;
}

inline const kDisplayMode2& kWindowHandler::GetDisplayMode() const
{
    return this->displayMode;
}

#endif
