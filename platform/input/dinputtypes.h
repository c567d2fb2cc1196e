#ifndef PLATFORM_INPUT_DINPUTTYPES_H
#define PLATFORM_INPUT_DINPUTTYPES_H
//------------------------------------------------------------------------------
/**
    The values of the buffered input layer: result codes, device types,
    data formats and their offsets, cooperative levels, properties and the
    buffered data record.

    Results of 0 and above succeed, results below 0 fail. The layer speaks
    in the terms of the device API the engine was written for: devices are
    enumerated once, opened with a data format, acquired, and read as
    buffered records of (offset, data, time, sequence), where the offset
    names the axis, button or point-of-view hat within the data format.
*/
#include <cstdint>

namespace dinput
{

enum Result
{
    Ok = 0,
    /// Records were lost because the device's buffer was full.
    BufferOverflow = 1,
    /// The same code: the call had nothing to do (already acquired, no
    /// polling needed).
    NoEffect = 1,
    PolledDevice = 2,
    DownloadSkipped = 3,
    EffectRestarted = 4,
    Truncated = 5,
    SettingsNotSaved = 6,
    TruncatedAndRestarted = 7,
    WriteProtect = 8,

    Pending = -1,
    ErrUnsupported = -2,
    ErrNoInterface = -3,
    ErrPointer = -4,
    ErrGeneric = -5,
    ErrNoAggregation = -6,
    ErrDeviceNotReg = -7,
    ErrDeviceFull = -8,
    ErrMoreData = -9,
    ErrNotDownloaded = -10,
    ErrHasEffects = -11,
    ErrNotExclusiveAcquired = -12,
    ErrIncompleteEffect = -13,
    ErrNotBuffered = -14,
    ErrEffectPlaying = -15,
    ErrUnplugged = -16,
    ErrReportFull = -17,
    ErrMapFileFail = -18,
    ErrNotFound = -19,
    /// Access refused: a foreground device whose window lacks the focus.
    ErrAccessDenied = -20,
    ErrHandle = -21,
    ErrNotAcquired = -22,
    ErrOutOfMemory = -23,
    ErrNotInitialized = -24,
    ErrInputLost = -25,
    ErrInvalidParam = -26,
    ErrBadDriverVer = -27,
    ErrAcquired = -28,
    ErrOldVersion = -29,
    ErrBetaVersion = -30,
    ErrAlreadyInitialized = -31,
};

inline bool Succeeded(int result)
{
    return result >= 0;
}

/// Device types as the enumeration reports them (low byte of the type).
enum DeviceType
{
    DeviceMouse = 0x12,
    DeviceKeyboard = 0x13,
    DeviceJoystick = 0x14,
    DeviceGamepad = 0x15,
};

/// The data formats a device can be read with; each fits one kind of device.
enum DataFormat
{
    FormatNone,
    FormatKeyboard,
    /// A mouse with three axes and eight buttons.
    FormatMouse,
    /// A joystick with eight axes, four hats and 32 buttons.
    FormatJoystick,
};

/// Offsets of the data formats. A keyboard record's offset is the key's
/// scan code.
enum MouseOffset
{
    MouseX = 0,
    MouseY = 4,
    /// The wheel: 120 per notch, positive away from the user.
    MouseZ = 8,
    /// Buttons 0 (left), 1 (right), 2 (middle), 3, 4 at 12 to 16; up to 19.
    MouseButton0 = 12,
};

enum JoystickOffset
{
    JoyX = 0,
    JoyY = 4,
    JoyZ = 8,
    JoyRx = 12,
    JoyRy = 16,
    JoyRz = 20,
    JoySlider0 = 24,
    JoySlider1 = 28,
    /// Hats 0 to 3 at 32, 36, 40, 44: hundredths of a degree clockwise from
    /// up, all bits set when centred.
    JoyPov0 = 32,
    /// Buttons 0 to 31 at 48 to 79.
    JoyButton0 = 48,
};

const int WheelDelta = 120;
const uint32_t PovCentred = 0xFFFFFFFFu;
/// Data of a button record: pressed, or 0 when released.
const uint32_t ButtonPressed = 0x80u;

/// Cooperative level bits: one of exclusive/non-exclusive and one of
/// foreground/background.
enum CooperativeFlags
{
    CoopExclusive = 1,
    CoopNonExclusive = 2,
    CoopForeground = 4,
    CoopBackground = 8,
    /// Accepted and ignored: the desktop's system key cannot be locked out.
    CoopNoWinKey = 16,
};

/// Whole-device properties.
enum Property
{
    /// Records the device keeps between reads; 0 (the default) reads nothing.
    PropBufferSize,
    /// AxisRelative or AxisAbsolute.
    PropAxisMode,
    /// Dead zone and saturation in 1/10000 of the distance from the centre
    /// to the end of an axis (defaults 0 and 10000).
    PropDeadZone,
    PropSaturation,
};

enum AxisMode
{
    AxisAbsolute = 0,
    AxisRelative = 1,
};

/// Raw range of a joystick axis.
const int AxisRangeMin = -32768;
const int AxisRangeMax = 32767;

/// One buffered record.
struct DeviceRecord
{
    /// The object within the data format.
    uint32_t offset = 0;
    /// Axis position or movement (a signed value), button state, hat angle.
    uint32_t data = 0;
    /// Milliseconds of the system clock.
    uint32_t timeStamp = 0;
    /// Increases by one per record over all devices.
    uint32_t sequence = 0;
};

struct Capabilities
{
    int numAxes = 0;
    int numButtons = 0;
    int numPovs = 0;
};

} // namespace dinput
#endif
