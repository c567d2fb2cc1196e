/*
 * Turns relative mouse motion and button changes into input-server events. X and y readings are
 * scaled by RawScale, smoothed, inverted on y if the server asks, multiplied by the mouse factor
 * and emitted as two halves. Axis 2 is turned into a press and release of a pseudo button instead.
 * BeginFrame clears the moved flags and OnAxis sets them. EndFrame then zeroes x or y when it got
 * no reading, so BeginFrame must run before the frame's readings arrive.
 */
#include "krelmousedevice.h"
#include "input/kinputserver.h"

#include <cstdio>

namespace
{

const int FilterHistory = 5;
const float RawScale = 0.1f;
const int WheelAxis = 2;

} // namespace

kRelMouseDevice::kRelMouseDevice(kKernelServer* ks, kInputServer* is, int number,
                                 int axes, int buttons, int povs) :
    kInputDevice(ks, is, number, axes, buttons, povs),
    movedX(false),
    movedY(false)
{
    this->filters[0].Init(FilterHistory);
    this->filters[1].Init(FilterHistory);
    // A mouse without axes has nothing to store.
    if (axes > 0) {
        // Two stored values per axis, one for each half.
        this->AllocValues(2 * axes);
    }
}

int kRelMouseDevice::GetDeviceId() const
{
    return kInputEvent::RelMouse + this->deviceNumber;
}

void kRelMouseDevice::Export(kRoot* devicesObject)
{
    char name[32];
    snprintf(name, sizeof(name), "relmouse%d", this->deviceNumber);
    this->BeginExport(devicesObject, name);
    this->ExportAxesAndButtons(this->GetDeviceId());
    this->EndExport();
}

void kRelMouseDevice::BeginFrame()
{
    this->movedX = false;
    this->movedY = false;
}

void kRelMouseDevice::OnAxis(int axis, int raw)
{
    k_assert((axis >= 0) && (axis < this->numAxes));
    if (0 == axis) {
        this->movedX = true;
    } else if (1 == axis) {
        this->movedY = true;
    }
    // Raw 10 becomes 1.0 before smoothing.
    float v = float(raw) * RawScale;
    // Only x and y are smoothed. The wheel and any further axes use the scaled raw value.
    if (axis < 2) {
        this->filters[axis].Push(v);
        v = this->filters[axis].Average();
    }
    const int id = this->GetDeviceId();
    if (WheelAxis == axis) {
        // Positive raw picks numButtons + 5, anything else numButtons + 4: with 3 buttons, raw 120
        // presses button 8 and raw -120 button 7.
        const int button = this->numButtons + ((raw > 0) ? 2 * WheelAxis + 1 : 2 * WheelAxis);
        this->EmitButtonDown(id, button);
        this->EmitButtonUp(id, button);
        return;
    }
    if (this->inputServer->GetInvertMouse() && 1 == axis) {
        v = -v;
    }
    const float factor = this->inputServer->GetMouseFactor();
    // Halves are scaled linearly, not squared: factor 2 and v = -1.5 give 3 on the negative half
    // and 0 on the positive half.
    const float negative = factor * ((v < 0.0f) ? -v : 0.0f);
    const float positive = factor * ((v > 0.0f) ? v : 0.0f);
    this->EmitHalves(id, axis, negative, positive);
}

void kRelMouseDevice::OnButton(int button, bool pressed)
{
    k_assert((button >= 0) && (button < this->numButtons));
    if (pressed) {
        this->EmitButtonDown(this->GetDeviceId(), button);
    } else {
        this->EmitButtonUp(this->GetDeviceId(), button);
    }
}

void kRelMouseDevice::EndFrame()
{
    if (this->numAxes >= 1 && !this->movedX) {
        // Pushing 0 lets the filter's average decay once the mouse stops, instead of holding the
        // last movement.
        this->filters[0].Push(0.0f);
        this->ZeroAxis(0);
    }
    if (this->numAxes >= 2 && !this->movedY) {
        this->filters[1].Push(0.0f);
        this->ZeroAxis(1);
    }
}

void kRelMouseDevice::ZeroAxis(int axis)
{
    this->EmitHalves(this->GetDeviceId(), axis, 0.0f, 0.0f);
}
