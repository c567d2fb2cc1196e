#ifndef K_DI8SERVER_H
#define K_DI8SERVER_H
//------------------------------------------------------------------------------
/**
    @class kDI8Server
    The input server the application creates at "/sys/servers/input": a
    kInputServer that also reads the devices of the buffered input layer.
    At construction it enumerates the attached keyboard, mouse and joysticks
    once (later ones are not seen), opens each and exports the channels of
    the relative mice ("relmouse%d", device id RelMouse + number) and
    joysticks ("joy%d", Joystick + number). Every Trigger reads up to 128
    buffered records per device into input events before the base Trigger
    runs the mappings. Keyboard and window-mouse input come from the window
    as keyb0 and mouse0, not from here.

    The devices are non-exclusive and foreground: they collect only while
    the window published at "/sys/env/hwnd" has the keyboard focus.
*/
#include "input/kinputserver.h"
#include "kernel/kautoref.h"
#include "kernel/kenv.h"
#include "util/klist.h"

namespace dinput
{
class System;
struct DeviceInstance;
}
struct kDI8Device;

class kDI8Server : public kInputServer
{
public:
    /// What a record offset stands for.
    enum ObjectKind
    {
        NoObject,
        AxisObject,
        ButtonObject,
        PovObject,
    };

    /// Opens the layer and the devices; a failure is fatal.
    kDI8Server();
    /// Releases the devices and the layer.
    ~kDI8Server() override;

    /// Reads the devices into events, then runs the base Trigger.
    void Trigger(double time) override;

    /// The symbolic name of a layer result, "UNKNOWN" for others.
    static const char* ResultName(int result);
    /// The object at a record offset for a device type (kDI8Device types).
    static ObjectKind DecodeOffset(int deviceType, uint offset, int& outNumber);

    /// The class module of kdi8server.
    static const kClassModule Module;

private:
    bool OpenDirectInput();
    void CloseDirectInput();
    bool InitDevices();
    bool CreateInputDevices();
    static bool EnumDeviceCallback(const dinput::DeviceInstance& instance, void* context);
    void AddDevice(const dinput::DeviceInstance& instance);
    /// The handle published at "/sys/env/hwnd", 0 without one.
    int ReadWindowHandle();
    void SetCooperativeLevel(kDI8Device* dev, int window);
    /// Reads one device's records into the input devices that use it.
    void ReadDevice(kDI8Device* dev);

    kAutoRef<kRoot> devsRoot;
    kAutoRef<kEnv> hwndEnv;
    dinput::System* di8;
    kList di8Devices;
    kList inputDevices;
    int hwnd;
    int numKeyboards;
    int numMice;
    int numJoysticks;
};

#endif
