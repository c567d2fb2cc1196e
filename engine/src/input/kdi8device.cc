/*
 * Starts an empty device record; destroying it unacquires, then releases, any device it owns.
 */
#include "kdi8device.h"
#include "platform/input/dinput.h"

kDI8Device::kDI8Device() :
    device(nullptr),
    deviceType(0),
    axisMin(0),
    axisMax(0),
    numAxes(0),
    numButtons(0),
    numPovs(0)
{
}

kDI8Device::~kDI8Device()
{
    if (this->device) {
        this->device->Unacquire();
        this->device->Release();
        this->device = nullptr;
    }
}
