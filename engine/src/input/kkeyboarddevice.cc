/*
 * Keyboard device whose export and button handler only assert their arguments. It registers no
 * channels and emits no events.
 */
#include "kkeyboarddevice.h"

kKeyboardDevice::kKeyboardDevice(kKernelServer* ks, kInputServer* is, int number,
                                 int axes, int buttons, int povs) :
    kInputDevice(ks, is, number, axes, buttons, povs)
{
}

void kKeyboardDevice::Export(kRoot* devicesObject)
{
    k_assert(devicesObject);
    k_assert(0 == this->numAxes);
    k_assert(0 == this->numPovs);
}

void kKeyboardDevice::OnButton(int button, bool /*pressed*/)
{
    k_assert((button >= 0) && (button < this->numButtons));
}
