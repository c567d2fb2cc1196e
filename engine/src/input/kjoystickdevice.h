#ifndef K_JOYSTICKDEVICE_H
#define K_JOYSTICKDEVICE_H
//------------------------------------------------------------------------------
/**
    @class kJoystickDevice
    A joystick or gamepad, "joy%d" with the device id Joystick + number.
    An axis position becomes -1 to 1 over the axis range (within 0.01 of
    the centre it is 0); the first four axes are averaged over three values
    and reported again every frame, so they settle on the last reading. Each
    half reports its value squared.

    A hat p reports four values after the axes' values, from
    (numAxes + 2p) * 2 on: left, right, up, down. The first three hats have
    the channels -a/+a and -b/+b, -c/+c and -d/+d, -e/+e and -f/+f.
*/
#include "kinputdevice.h"
#include "kaxisfilter.h"

class kJoystickDevice : public kInputDevice
{
public:
    kJoystickDevice(kKernelServer* ks, kInputServer* is, int deviceNumber,
                    int numAxes, int numButtons, int numPovs);

    void Export(kRoot* devicesObject) override;
    void OnAxis(int axis, int raw) override;
    void OnButton(int button, bool pressed) override;
    void OnPov(int pov, int raw) override;
    void EndFrame() override;

    int GetDeviceId() const;
    /// Squares the halves of an axis position and emits them.
    void EmitAxisValue(int axis, float value);

private:
    static const int NumFilters = 4;
    kAxisFilter filters[NumFilters];
};

#endif
