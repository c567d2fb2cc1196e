#ifndef K_DI8DEVICE_H
#define K_DI8DEVICE_H
//------------------------------------------------------------------------------
/**
    @struct kDI8Device
    The record of one enumerated device of the input layer: the open device,
    its names, its type and its capabilities. Deleting the record unacquires
    and releases the device.
*/
#include "kernel/ktypes.h"
#include "util/knode.h"
#include "util/kstring.h"

namespace dinput
{
class Device;
}

struct kDI8Device : public kNode
{
    enum DeviceType
    {
        Keyboard = 1,
        Mouse = 2,
        Joystick = 3,
    };

    kDI8Device();
    ~kDI8Device();

    kDI8Device(const kDI8Device&) = delete;
    kDI8Device& operator=(const kDI8Device&) = delete;

    /// Owned.
    dinput::Device* device;
    kString instanceName;
    kString productName;
    int deviceType;
    int axisMin;
    int axisMax;
    int numAxes;
    int numButtons;
    int numPovs;
};

#endif
