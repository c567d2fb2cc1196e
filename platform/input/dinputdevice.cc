/*
 * Implements the device side of the input layer over a state that the event source also fills.
 * Every method takes the source's lock before touching the state, because SDL's event watch adds
 * records to it from whichever thread queues events. Setup calls are refused while the device is
 * acquired. Acquire needs a data format and, for a foreground device, the window with focus.
 * GetDeviceData then drains the oldest records.
 */
#include "platform/input/dinput.h"
#include "platform/input/dinputsource.h"
#include "platform/window/winlog.h"

#include <algorithm>
#include <string>

#include <SDL.h>

namespace dinput
{
namespace
{

typedef std::lock_guard<std::mutex> Guard;

/// Most records a device may keep between reads.
const int MaxBufferSize = 65536;

// Each kind of device takes only its own format, so a keyboard given the mouse format gets
// ErrInvalidParam.
bool FormatFits(DeviceKind kind, DataFormat format)
{
    switch (kind) {
    case KindKeyboard: return format == FormatKeyboard;
    case KindMouse: return format == FormatMouse;
    case KindJoystick: return format == FormatJoystick;
    }
    return false;
}

// True when exactly one of the two flags is set. Flags holding both CoopForeground and
// CoopBackground fail, and so do flags holding neither.
bool OneOf(int flags, int a, int b)
{
    return ((flags & a) != 0) != ((flags & b) != 0);
}

// Accepts only the one mode each kind delivers. The caller stores the mode only when this returns
// Ok.
int SetAxisMode(Device::State& state, int mode)
{
    if (mode != AxisAbsolute && mode != AxisRelative) {
        return ErrInvalidParam;
    }
    // The mouse moves relative, joysticks report positions; nothing else
    // is built.
    if (state.kind == KindMouse) {
        return (mode == AxisRelative) ? Ok : ErrUnsupported;
    }
    if (state.kind == KindJoystick) {
        return (mode == AxisAbsolute) ? Ok : ErrUnsupported;
    }
    return ErrUnsupported;
}

// Dead zone and saturation run from 0 to 10000 of the axis's half range and apply only to
// joysticks. ShapeAxis reads them at each axis event, so either may be set first.
int SetShaping(Device::State& state, int& field, int value)
{
    if (state.kind != KindJoystick) {
        return ErrUnsupported;
    }
    if (value < 0 || value > 10000) {
        return ErrInvalidParam;
    }
    field = value;
    return Ok;
}

} // namespace

Device::Device(State* s) :
    state(s)
{
}

// The device owns its state and frees it here.
Device::~Device()
{
    delete this->state;
}

// Unregisters first, so the event watch cannot reach the state while the joystick is closed and
// the state is deleted. The pointer is invalid after this call.
void Device::Release()
{
    source::Unregister(this->state);
    if (this->state->joystick) {
        SDL_JoystickClose(this->state->joystick);
        this->state->joystick = nullptr;
    }
    delete this;
}

int Device::GetCapabilities(Capabilities& outCaps) const
{
    Guard guard(source::Lock());
    outCaps = this->state->caps;
    return Ok;
}

int Device::SetDataFormat(DataFormat format)
{
    Guard guard(source::Lock());
    if (this->state->acquired) {
        return ErrAcquired;
    }
    if (!FormatFits(this->state->kind, format)) {
        return ErrInvalidParam;
    }
    this->state->format = format;
    return Ok;
}

int Device::SetCooperativeLevel(int64_t window, int flags)
{
    Guard guard(source::Lock());
    if (this->state->acquired) {
        return ErrAcquired;
    }
    if (!OneOf(flags, CoopExclusive, CoopNonExclusive) || !OneOf(flags, CoopForeground, CoopBackground)) {
        return ErrInvalidParam;
    }
    // Exclusive access is refused only after the flags pass the form checks, so a malformed
    // combination reports ErrInvalidParam rather than ErrUnsupported.
    if (flags & CoopExclusive) {
        return ErrUnsupported;
    }
    // A background device may have no window. A foreground one needs the handle that Acquire
    // compares with the focused window.
    if ((flags & CoopForeground) && window == 0) {
        return ErrHandle;
    }
    this->state->window = window;
    this->state->coopFlags = flags;
    return Ok;
}

int Device::SetProperty(Property prop, int value)
{
    Guard guard(source::Lock());
    State& s = *this->state;
    if (s.acquired) {
        return ErrAcquired;
    }
    switch (prop) {
    // A size of 0 is allowed and turns buffering off: Deliver stores nothing, and GetDeviceData
    // returns ErrNotBuffered.
    case PropBufferSize:
        if (value < 0 || value > MaxBufferSize) {
            return ErrInvalidParam;
        }
        s.bufferSize = value;
        return Ok;
    case PropAxisMode: {
        const int result = SetAxisMode(s, value);
        if (Succeeded(result)) {
            s.axisMode = value;
        }
        return result;
    }
    case PropDeadZone:
        return SetShaping(s, s.deadZone, value);
    case PropSaturation:
        return SetShaping(s, s.saturation, value);
    }
    return ErrInvalidParam;
}

int Device::GetProperty(Property prop, int& outValue) const
{
    Guard guard(source::Lock());
    const State& s = *this->state;
    switch (prop) {
    case PropBufferSize: outValue = s.bufferSize; return Ok;
    case PropAxisMode: outValue = s.axisMode; return Ok;
    case PropDeadZone: outValue = s.deadZone; return Ok;
    case PropSaturation: outValue = s.saturation; return Ok;
    }
    return ErrInvalidParam;
}

int Device::GetRange(uint32_t objectOffset, int& outMin, int& outMax) const
{
    Guard guard(source::Lock());
    const State& s = *this->state;
    if (s.kind != KindJoystick) {
        return ErrUnsupported;
    }
    // Only axes the device has and the format has room for are counted. Each reports the same
    // fixed range, the one ShapeAxis scales to.
    const int numAxes = std::min(s.caps.numAxes, JoystickFormatAxes);
    for (int i = 0; i < numAxes; i++) {
        if (source::JoystickAxisOffsets[i] == objectOffset) {
            outMin = AxisRangeMin;
            outMax = AxisRangeMax;
            return Ok;
        }
    }
    return ErrNotFound;
}

int Device::Acquire()
{
    Guard guard(source::Lock());
    State& s = *this->state;
    // The checks run in a fixed order. An unplugged device with no format reports ErrInvalidParam,
    // and an already acquired device hears NoEffect only once every other check passes.
    if (s.format == FormatNone) {
        return ErrInvalidParam;
    }
    if (s.unplugged) {
        return ErrUnplugged;
    }
    if ((s.coopFlags & CoopForeground) && source::FocusWindow() != s.window) {
        return ErrAccessDenied;
    }
    if (s.acquired) {
        return NoEffect;
    }
    // Clearing lost and overflow here keeps an earlier loss or overflow from being reported for
    // records collected after this acquisition.
    s.acquired = true;
    s.lost = false;
    s.overflow = false;
    return Ok;
}

int Device::Unacquire()
{
    Guard guard(source::Lock());
    State& s = *this->state;
    if (!s.acquired) {
        return NoEffect;
    }
    s.acquired = false;
    s.records.clear();
    return Ok;
}

// SDL_JoystickUpdate updates all open joysticks, so polling one joystick device may also deliver
// records to the others.
int Device::Poll()
{
    {
        Guard guard(source::Lock());
        if (!this->state->acquired) {
            return ErrNotAcquired;
        }
        if (this->state->kind != KindJoystick) {
            return NoEffect;
        }
    }
    // Outside the lock: the update hands its events to the watch.
    SDL_JoystickUpdate();
    return Ok;
}

int Device::GetDeviceData(DeviceRecord* outRecords, int& inOutCount, int flags)
{
    // These checks return before inOutCount is touched. Every later early return leaves it at 0.
    if (!outRecords || inOutCount < 0) {
        return ErrPointer;
    }
    if (flags != 0) {
        return ErrInvalidParam;
    }
    std::string overflowed;
    int result = Ok;
    {
        Guard guard(source::Lock());
        State& s = *this->state;
        const int wanted = inOutCount;
        inOutCount = 0;
        if (s.bufferSize == 0) {
            return ErrNotBuffered;
        }
        // A loss is reported once and then cleared, and a removed joystick reports ErrUnplugged
        // instead. The check comes before the acquired check because a loss also unacquires the
        // device.
        if (s.lost) {
            s.lost = false;
            return s.unplugged ? ErrUnplugged : ErrInputLost;
        }
        if (!s.acquired) {
            return ErrNotAcquired;
        }
        // Takes the oldest records first. With 10 collected and 4 wanted, the first 4 are moved
        // and 6 remain in order.
        const int count = std::min(wanted, int(s.records.size()));
        std::copy(s.records.begin(), s.records.begin() + count, outRecords);
        s.records.erase(s.records.begin(), s.records.begin() + count);
        inOutCount = count;
        if (s.overflow) {
            s.overflow = false;
            // The name is copied so the log line can be written after the lock is released.
            overflowed = s.name;
            result = BufferOverflow;
        }
    }
    if (result == BufferOverflow) {
        win::Log("dinput: '%s' lost input: more records arrived than its buffer holds",
                 overflowed.c_str());
    }
    return result;
}

} // namespace dinput
