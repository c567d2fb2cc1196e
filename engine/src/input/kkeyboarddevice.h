#ifndef K_KEYBOARDDEVICE_H
#define K_KEYBOARDDEVICE_H
//------------------------------------------------------------------------------
/**
    @class kKeyboardDevice
    The back end's keyboard. Keys reach the engine through the window as
    keyb0, so this device has no channels and emits nothing.
*/
#include "kinputdevice.h"

class kKeyboardDevice : public kInputDevice
{
public:
    kKeyboardDevice(kKernelServer* ks, kInputServer* is, int deviceNumber,
                    int numAxes, int numButtons, int numPovs);

    /// Checks the arguments only: a keyboard has no axes and no hats.
    void Export(kRoot* devicesObject) override;
    /// Checks the key number only.
    void OnButton(int button, bool pressed) override;
};

#endif
