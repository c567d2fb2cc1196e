#ifndef K_INPUTEVENT_H
#define K_INPUTEVENT_H
//------------------------------------------------------------------------------
/**
    @class kInputEvent
    One input event of a frame: a key, a character, a mouse move, an axis
    half or a button of one device. Events are linked into the input
    server's event list, which owns them once linked; a new event has every
    field 0 and is not linked.

    A device id is a class bit (Keyboard, Mouse, ...) or-ed with the
    device's number in the low 16 bits: keyb0 is 0x10000, mouse0 0x20000,
    joy1 0x40001.
*/
#include "kernel/ktypes.h"
#include "util/knode.h"

class kInputEvent : public kNode
{
public:
    enum Type
    {
        KeyDown = 1,
        KeyUp = 2,
        Char = 3,
        MouseMove = 4,
        AxisMoved = 5,
        ButtonDown = 6,
        ButtonUp = 7,
        ButtonDoubleClick = 8,
    };

    enum Flag
    {
        /// Consumed by the console; mappings skip it.
        Handled = (1 << 0),
    };

    enum DeviceClass
    {
        Keyboard = 0x10000,
        Mouse = 0x20000,
        Joystick = 0x40000,
        JoyMouse = 0x80000,
        PadMouse = 0x100000,
        RelMouse = 0x200000,
    };

    /// The device number within its class.
    static const int DeviceNumberMask = 0xffff;

    kInputEvent();

    void SetType(int t);
    int GetType() const;
    void SetFlags(int f);
    int GetFlags() const;
    /// Sets or clears Handled.
    void SetHandled(bool b);
    bool IsHandled() const;
    void SetDeviceId(int id);
    int GetDeviceId() const;
    /// Key code, character code, axis or button number, by type.
    void SetIndex(int i);
    int GetIndex() const;
    /// AxisMoved: the value, 0 or more.
    void SetAxisValue(float v);
    float GetAxisValue() const;
    /// Window-mouse events: the position in client pixels.
    void SetAbsPos(int x, int y);
    int GetAbsX() const;
    int GetAbsY() const;
    /// Window-mouse events: the position over the client size.
    void SetRelPos(float x, float y);
    float GetRelX() const;
    float GetRelY() const;

private:
    int type;
    int flags;
    int deviceId;
    int index;
    float axisValue;
    int absX;
    int absY;
    float relX;
    float relY;
};

//------------------------------------------------------------------------------
inline kInputEvent::kInputEvent() :
    type(0),
    flags(0),
    deviceId(0),
    index(0),
    axisValue(0.0f),
    absX(0),
    absY(0),
    relX(0.0f),
    relY(0.0f)
{
}

inline void kInputEvent::SetType(int t)
{
    this->type = t;
}

inline int kInputEvent::GetType() const
{
    return this->type;
}

inline void kInputEvent::SetFlags(int f)
{
    this->flags = f;
}

inline int kInputEvent::GetFlags() const
{
    return this->flags;
}

inline void kInputEvent::SetHandled(bool b)
{
    this->flags = b ? (this->flags | Handled) : (this->flags & ~Handled);
}

inline bool kInputEvent::IsHandled() const
{
    return 0 != (this->flags & Handled);
}

inline void kInputEvent::SetDeviceId(int id)
{
    this->deviceId = id;
}

inline int kInputEvent::GetDeviceId() const
{
    return this->deviceId;
}

inline void kInputEvent::SetIndex(int i)
{
    this->index = i;
}

inline int kInputEvent::GetIndex() const
{
    return this->index;
}

inline void kInputEvent::SetAxisValue(float v)
{
    this->axisValue = v;
}

inline float kInputEvent::GetAxisValue() const
{
    return this->axisValue;
}

inline void kInputEvent::SetAbsPos(int x, int y)
{
    this->absX = x;
    this->absY = y;
}

inline int kInputEvent::GetAbsX() const
{
    return this->absX;
}

inline int kInputEvent::GetAbsY() const
{
    return this->absY;
}

inline void kInputEvent::SetRelPos(float x, float y)
{
    this->relX = x;
    this->relY = y;
}

inline float kInputEvent::GetRelX() const
{
    return this->relX;
}

inline float kInputEvent::GetRelY() const
{
    return this->relY;
}

#endif
