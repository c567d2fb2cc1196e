/*
 * Turns a joystick's raw axis, button and hat readings into input-server events. Axis readings are
 * mapped to -1..1 and zeroed near the centre. The first NumFilters axes are then smoothed, and
 * each axis is emitted as two squared halves. EndFrame re-pushes into each filter and re-emits, so
 * those axes are reported every frame even without a reading. Hat readings become four 0/1
 * direction values stored after the axes' stored values; they are emitted as axis channels and,
 * through AxisToButton against the previously stored value, as pseudo buttons numbered after the
 * real ones. Export names the same slot numbers that OnPov emits.
 */
#include "kjoystickdevice.h"
#include "input/kinputserver.h"

#include <cstdio>

namespace
{

// History length given to each axis filter in the constructor.
const int FilterHistory = 3;
/// Hats with channels, and their horizontal and vertical channel names.
const int NumExportedPovs = 3;
// Hats past the third still emit values in OnPov, but Export gives them no channel names.
const char* const PovNames[NumExportedPovs][2] = { { "a", "b" }, { "c", "d" }, { "e", "f" } };

/// Left, right, up, down of a hat reading in hundredths of a degree
/// clockwise from up.
void PovDirections(int raw, float outValues[4])
{
    enum { Left, Right, Up, Down };
    for (int i = 0; i < 4; i++) {
        outValues[i] = 0.0f;
    }
    // A reading whose low 16 bits are all set, or any negative reading, leaves all four directions
    // at 0.
    if (0xffff == (raw & 0xffff) || raw < 0) {
        return;
    }
    // Eight 45-degree sectors, each bound halfway between two directions: 4500 gives Up and Right,
    // 9000 gives only Right, and both 0 and 36000 (above 33750) give Up.
    if (raw <= 2250 || raw > 33750) {
        outValues[Up] = 1.0f;
    } else if (raw <= 6750) {
        outValues[Up] = outValues[Right] = 1.0f;
    } else if (raw <= 11250) {
        outValues[Right] = 1.0f;
    } else if (raw <= 15750) {
        outValues[Right] = outValues[Down] = 1.0f;
    } else if (raw <= 20250) {
        outValues[Down] = 1.0f;
    } else if (raw <= 24750) {
        outValues[Left] = outValues[Down] = 1.0f;
    } else if (raw <= 29250) {
        outValues[Left] = 1.0f;
    } else {
        outValues[Left] = outValues[Up] = 1.0f;
    }
}

} // namespace

kJoystickDevice::kJoystickDevice(kKernelServer* ks, kInputServer* is, int number,
                                 int axes, int buttons, int povs) :
    kInputDevice(ks, is, number, axes, buttons, povs)
{
    // All NumFilters filters are set up even when the stick has fewer axes.
    for (int i = 0; i < NumFilters; i++) {
        this->filters[i].Init(FilterHistory);
    }
    // A pad with buttons only has nothing to store.
    const int count = 2 * axes + 4 * povs;
    // Two values per axis and four per hat: 3 axes and 1 hat give 10 values, with hat 0 at 6..9.
    if (count > 0) {
        this->AllocValues(count);
    }
}

int kJoystickDevice::GetDeviceId() const
{
    // Joystick numbers are offsets from the Joystick base, so joystick 1 has the id Joystick + 1.
    return kInputEvent::Joystick + this->deviceNumber;
}

void kJoystickDevice::Export(kRoot* devicesObject)
{
    char name[32];
    snprintf(name, sizeof(name), "joy%d", this->deviceNumber);
    this->BeginExport(devicesObject, name);
    const int id = this->GetDeviceId();
    this->ExportAxesAndButtons(id);
    for (int p = 0; p < this->numPovs && p < NumExportedPovs; p++) {
        const char* h = PovNames[p][0];
        const char* v = PovNames[p][1];
        // Hat p starts at 2 * numAxes + 4p. With 3 axes, hat 1 uses values 10..13; with 12 buttons
        // its pseudo buttons are 22..25.
        const int b = (this->numAxes + 2 * p) * 2;
        snprintf(name, sizeof(name), "-%s", h);
        this->ExportAxisChannel(id, name, b);
        snprintf(name, sizeof(name), "+%s", h);
        this->ExportAxisChannel(id, name, b + 1);
        snprintf(name, sizeof(name), "-%s", v);
        this->ExportAxisChannel(id, name, b + 2);
        snprintf(name, sizeof(name), "+%s", v);
        this->ExportAxisChannel(id, name, b + 3);
        snprintf(name, sizeof(name), "-%sbtn", h);
        this->ExportButtonChannel(id, name, this->numButtons + b);
        snprintf(name, sizeof(name), "+%sbtn", h);
        this->ExportButtonChannel(id, name, this->numButtons + b + 1);
        snprintf(name, sizeof(name), "-%sbtn", v);
        this->ExportButtonChannel(id, name, this->numButtons + b + 2);
        snprintf(name, sizeof(name), "+%sbtn", v);
        this->ExportButtonChannel(id, name, this->numButtons + b + 3);
    }
    this->EndExport();
}

void kJoystickDevice::OnAxis(int axis, int raw)
{
    k_assert((axis >= 0) && (axis < this->numAxes));
    float v = 0.0f;
    // A range that could not be read leaves the axis centred.
    if (this->axisMax > this->axisMin) {
        // The span is computed in double so that axisMax - axisMin cannot overflow int.
        const double span = double(this->axisMax) - double(this->axisMin);
        // Maps axisMin..axisMax onto -1..1: with 0..65535, raw 65535 gives 1, and raw 32767 gives
        // about -0.00002, which the dead zone below turns into 0.
        v = float(((double(raw) - double(this->axisMin)) / span) * 2.0 - 1.0);
    }
    if (v > -0.01f && v < 0.01f) {
        v = 0.0f;
    }
    // Axes from NumFilters on are emitted unsmoothed.
    if (axis < NumFilters) {
        this->filters[axis].Push(v);
        v = this->filters[axis].Average();
    }
    this->EmitAxisValue(axis, v);
}

void kJoystickDevice::EmitAxisValue(int axis, float value)
{
    // Squaring weakens small deflections: -0.5 gives 0.25 on the negative half and 0 on the
    // positive half.
    const float n = (value < 0.0f) ? -value : 0.0f;
    const float p = (value > 0.0f) ? value : 0.0f;
    this->EmitHalves(this->GetDeviceId(), axis, n * n, p * p);
}

void kJoystickDevice::EndFrame()
{
    for (int a = 0; a < NumFilters && a < this->numAxes; a++) {
        // Re-pushing the filter's value at index 0 and emitting the new average reports the axis
        // every frame, even when no reading arrived.
        this->filters[a].Push(this->filters[a].Get(0));
        this->EmitAxisValue(a, this->filters[a].Average());
    }
}

void kJoystickDevice::OnButton(int button, bool pressed)
{
    k_assert((button >= 0) && (button < this->numButtons));
    if (pressed) {
        this->EmitButtonDown(this->GetDeviceId(), button);
    } else {
        this->EmitButtonUp(this->GetDeviceId(), button);
    }
}

void kJoystickDevice::OnPov(int pov, int raw)
{
    k_assert((pov >= 0) && (pov < this->numPovs));
    float values[4];
    PovDirections(raw, values);
    const int id = this->GetDeviceId();
    // Same slot layout as Export, so each value reaches the channel named for it.
    const int b = (this->numAxes + 2 * pov) * 2;
    for (int i = 0; i < 4; i++) {
        this->EmitAxis(id, b + i, values[i]);
    }
    // AxisToButton compares the stored old value with the new one, so SetValue must come after it.
    // In the other order both would be equal and no button change could be seen.
    for (int i = 0; i < 4; i++) {
        this->AxisToButton(id, this->numButtons + b + i, this->GetValue(b + i), values[i]);
        this->SetValue(b + i, values[i]);
    }
}
