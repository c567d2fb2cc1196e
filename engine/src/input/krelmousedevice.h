#ifndef K_RELMOUSEDEVICE_H
#define K_RELMOUSEDEVICE_H
//------------------------------------------------------------------------------
/**
    @class kRelMouseDevice
    A relative mouse, "relmouse%d" with the device id RelMouse + number.
    Movement is a tenth of the raw units, averaged over five values on x
    and y, scaled by the server's mouse factor; an axis that did not move in
    a frame reports 0. The wheel (axis 2) reports no values: each notch is a
    press and release of its pseudo button, +zbtn away from the user and
    -zbtn towards.
*/
#include "kinputdevice.h"
#include "kaxisfilter.h"

class kRelMouseDevice : public kInputDevice
{
public:
    kRelMouseDevice(kKernelServer* ks, kInputServer* is, int deviceNumber,
                    int numAxes, int numButtons, int numPovs);

    void Export(kRoot* devicesObject) override;
    void BeginFrame() override;
    void OnAxis(int axis, int raw) override;
    void OnButton(int button, bool pressed) override;
    void EndFrame() override;

    int GetDeviceId() const;

private:
    /// Reports 0 on both halves of an axis.
    void ZeroAxis(int axis);

    bool movedX;
    bool movedY;
    kAxisFilter filters[2];
};

#endif
