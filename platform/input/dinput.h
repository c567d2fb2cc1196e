#ifndef PLATFORM_INPUT_DINPUT_H
#define PLATFORM_INPUT_DINPUT_H
//------------------------------------------------------------------------------
/**
    The buffered input layer over SDL. A System enumerates the attached
    devices once: one keyboard, one mouse (all system mice merged), and one
    device per joystick or gamepad present. A Device is opened from an
    enumerated instance, given a data format, a cooperative level and its
    properties, then acquired; from then on it collects records of its
    events, up to its buffer size, until GetDeviceData takes them.

    Events reach the devices as SDL produces them, whoever pumps SDL's
    queue (normally the window layer); Poll updates the joysticks. The
    keyboard delivers no records: keys come to the engine as window
    messages. A foreground device collects only while its window has the
    keyboard focus; losing it unacquires the device and drops its records.

    Only the main thread calls into the layer.
*/
#include "platform/input/dinputtypes.h"

#include <cstdint>
#include <string>

namespace dinput
{

struct DeviceInstance
{
    /// DeviceType in the low byte.
    int type = 0;
    std::string instanceName;
    std::string productName;
    /// The layer's key of the device.
    int64_t id = 0;
};

class Device;

class System
{
public:
    /// Called once per attached device; false ends the enumeration.
    typedef bool (*EnumCallback)(const DeviceInstance& instance, void* context);

    /// Starts the layer; outSystem is null on failure.
    static int Create(System*& outSystem);
    /// Ends the layer. Devices must be released before.
    void Release();

    System(const System&) = delete;
    System& operator=(const System&) = delete;

    /// The attached devices: keyboard, mouse, then the joysticks.
    int EnumDevices(EnumCallback callback, void* context);
    /// Opens an enumerated device; outDevice is null on failure.
    int CreateDevice(const DeviceInstance& instance, Device*& outDevice);

private:
    System() = default;
    ~System() = default;

    bool hasJoysticks = false;
};

class Device
{
public:
    /// Unacquires and closes the device.
    void Release();

    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    int GetCapabilities(Capabilities& outCaps) const;
    /// The format must fit the kind of device; not while acquired.
    int SetDataFormat(DataFormat format);
    /// CooperativeFlags for a window handle (0: no window, background only).
    int SetCooperativeLevel(int64_t window, int flags);
    /// A property of the whole device; not while acquired.
    int SetProperty(Property prop, int value);
    int GetProperty(Property prop, int& outValue) const;
    /// The raw range of the axis at a data-format offset (joysticks only).
    int GetRange(uint32_t objectOffset, int& outMin, int& outMax) const;

    /// NoEffect when it is acquired already.
    int Acquire();
    /// Drops the collected records; NoEffect when it was not acquired.
    int Unacquire();
    /// Updates the joysticks; NoEffect for devices that need no polling.
    int Poll();
    /// Moves up to inOutCount of the oldest collected records into
    /// outRecords (flags must be 0); inOutCount becomes the number moved.
    /// BufferOverflow when records were lost since the last read.
    int GetDeviceData(DeviceRecord* outRecords, int& inOutCount, int flags);

    /// The layer's own state of the device.
    struct State;

private:
    friend class System;
    explicit Device(State* state);
    ~Device();

    State* state;
};

} // namespace dinput
#endif
