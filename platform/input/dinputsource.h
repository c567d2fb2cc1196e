#ifndef PLATFORM_INPUT_DINPUTSOURCE_H
#define PLATFORM_INPUT_DINPUTSOURCE_H
//------------------------------------------------------------------------------
/**
    Inside the input layer: the state of an open device and the event source
    that fills the devices' buffers. The source watches every event SDL
    produces (an event watch sees them as they are queued, so whoever drains
    the queue later does not matter) and hands each to the devices it
    belongs to. Watches may run on another thread than the main one, so
    every device state is touched only under the source's lock.
*/
#include "platform/input/dinput.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

struct _SDL_Joystick;

namespace dinput
{

enum DeviceKind
{
    KindKeyboard,
    KindMouse,
    KindJoystick,
};

/// Axes of the joystick data format.
const int JoystickFormatAxes = 8;
const int JoystickFormatPovs = 4;
const int JoystickFormatButtons = 32;
const int MouseFormatButtons = 5;
const int KeyboardKeys = 128;

struct Device::State
{
    DeviceKind kind = KindKeyboard;
    std::string name;
    _SDL_Joystick* joystick = nullptr;
    /// SDL's instance id of the joystick.
    int32_t instanceId = -1;
    Capabilities caps;

    DataFormat format = FormatNone;
    int64_t window = 0;
    int coopFlags = 0;
    int bufferSize = 0;
    int axisMode = AxisAbsolute;
    int deadZone = 0;
    int saturation = 10000;

    bool acquired = false;
    /// Unacquired by the system (focus lost, device removed) since the last
    /// read.
    bool lost = false;
    bool unplugged = false;
    bool overflow = false;
    std::deque<DeviceRecord> records;
    /// Last delivered data per joystick axis: a change that the dead zone or
    /// saturation hides makes no record.
    int32_t lastAxisData[JoystickFormatAxes] = {};
};

namespace source
{

/// Offsets of SDL's joystick axes 0 to 7 in the joystick format: the
/// first four are x, y, z and the z rotation (as sticks usually have them).
extern const uint32_t JoystickAxisOffsets[JoystickFormatAxes];

/// The lock over all device states.
std::mutex& Lock();
/// Installs the event watch on first use; calls nest.
void Start();
/// Removes the watch after the last Start.
void Stop();
/// Devices receive events while registered.
void Register(Device::State* state);
void Unregister(Device::State* state);
/// The window that has the keyboard focus, 0 for none (under the lock).
int64_t FocusWindow();
/// Appends a record when the device collects; drops and marks an overflow
/// when its buffer is full (under the lock).
void Deliver(Device::State* state, uint32_t offset, uint32_t data, uint32_t timeStamp);
/// Joystick axis value after dead zone and saturation, in the raw range.
int32_t ShapeAxis(int32_t raw, int deadZone, int saturation);

} // namespace source
} // namespace dinput
#endif
