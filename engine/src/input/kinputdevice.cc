/*
 * Holds the shared parts of input devices: per-frame hooks that do nothing unless overridden,
 * export of channel objects into the kernel's object tree, and emission of axis and button events
 * into the input server's list. An export must pair BeginExport with EndExport, since BeginExport
 * pushes the working object that EndExport pops. Axis halves are kept in a value store that
 * AllocValues must create before SetValue, GetValue or EmitHalves run. EmitHalves compares each
 * half with its stored value to drive the pseudo buttons.
 */
#include "kinputdevice.h"
#include "input/kinputserver.h"
#include "kernel/kenv.h"
#include "kernel/kkernelserver.h"

#include <cstdio>

namespace
{

// There are nine names, so axes from 9 on have no channels and ExportAxesAndButtons skips them.
const char* const AxisNames[] = { "x", "y", "z", "r", "s", "t", "u", "v", "w" };
const int NumAxisNames = int(sizeof(AxisNames) / sizeof(AxisNames[0]));

} // namespace

kInputDevice::kInputDevice(kKernelServer* ks, kInputServer* is, int number,
                           int axes, int buttons, int povs) :
    kernelServer(ks),
    inputServer(is),
    di8Device(nullptr),
    deviceNumber(number),
    axisMin(0),
    axisMax(0),
    numAxes(axes),
    numButtons(buttons),
    numPovs(povs),
    numValues(0),
    valueStore(nullptr)
{
    k_assert(ks);
    k_assert(is);
}

kInputDevice::~kInputDevice()
{
    if (this->valueStore) {
        kDeleteArray(this->valueStore);
        this->valueStore = nullptr;
    }
}

// The base hooks do nothing, so a device overrides only what it handles.
void kInputDevice::Export(kRoot* /*devicesObject*/)
{
}

void kInputDevice::BeginFrame()
{
}

void kInputDevice::OnAxis(int /*axis*/, int /*raw*/)
{
}

void kInputDevice::OnButton(int /*button*/, bool /*pressed*/)
{
}

void kInputDevice::OnPov(int /*pov*/, int /*raw*/)
{
}

void kInputDevice::EndFrame()
{
}

//------------------------------------------------------------------------------
void kInputDevice::ExportAxisChannel(int deviceId, const char* name, int axis)
{
    char desc[64];
    // The description names the device, the AxisMoved type and the value index of the axis half;
    // for example, device 2 and half 3 give devid=2 and axis=3.
    snprintf(desc, sizeof(desc), "devid=%d type=%d axis=%d", deviceId, int(kInputEvent::AxisMoved), axis);
    // The channel is created in the current working object, which BeginExport set.
    kEnv* env = static_cast<kEnv*>(this->kernelServer->New("kenv", name));
    env->SetS(desc);
}

void kInputDevice::ExportButtonChannel(int deviceId, const char* name, int button)
{
    char desc[64];
    snprintf(desc, sizeof(desc), "devid=%d type=%d btn=%d", deviceId, int(kInputEvent::ButtonDown), button);
    kEnv* env = static_cast<kEnv*>(this->kernelServer->New("kenv", name));
    env->SetS(desc);
}

void kInputDevice::BeginExport(kRoot* devicesObject, const char* deviceName)
{
    k_assert(devicesObject && deviceName);
    // The working object is pushed once, before two SetCwd changes, so the single PopCwd in
    // EndExport restores it.
    this->kernelServer->PushCwd(devicesObject);
    kRoot* device = this->kernelServer->New("kroot", deviceName);
    this->kernelServer->SetCwd(device);
    kRoot* channels = this->kernelServer->New("kroot", "channels");
    k_assert(channels);
    this->kernelServer->SetCwd(channels);
}

void kInputDevice::EndExport()
{
    this->kernelServer->PopCwd();
}

void kInputDevice::ExportAxesAndButtons(int deviceId)
{
    char name[32];
    // Axis i exports value indices 2i and 2i+1 and pseudo buttons numButtons + 2i and numButtons +
    // 2i + 1. For example, with 8 buttons, axis y (i = 1) exports -y as axis 2, +y as axis 3,
    // -ybtn as button 10 and +ybtn as button 11.
    for (int i = 0; i < this->numAxes; i++) {
        const char* n = AxisName(i);
        if (!n) {
            continue;
        }
        snprintf(name, sizeof(name), "-%s", n);
        this->ExportAxisChannel(deviceId, name, 2 * i);
        snprintf(name, sizeof(name), "+%s", n);
        this->ExportAxisChannel(deviceId, name, 2 * i + 1);
        snprintf(name, sizeof(name), "-%sbtn", n);
        this->ExportButtonChannel(deviceId, name, this->numButtons + 2 * i);
        snprintf(name, sizeof(name), "+%sbtn", n);
        this->ExportButtonChannel(deviceId, name, this->numButtons + 2 * i + 1);
    }
    // Real buttons keep indices 0 to numButtons - 1, below every pseudo button.
    for (int i = 0; i < this->numButtons; i++) {
        snprintf(name, sizeof(name), "btn%d", i);
        this->ExportButtonChannel(deviceId, name, i);
    }
}

const char* kInputDevice::AxisName(int axis)
{
    return (axis >= 0 && axis < NumAxisNames) ? AxisNames[axis] : nullptr;
}

//------------------------------------------------------------------------------
void kInputDevice::EmitAxis(int deviceId, int axis, float value)
{
    // The event is filled before LinkEvent, so it joins the server's list complete.
    kInputEvent* e = this->inputServer->NewEvent();
    k_assert(e);
    e->SetType(kInputEvent::AxisMoved);
    e->SetDeviceId(deviceId);
    e->SetIndex(axis);
    e->SetAxisValue(value);
    this->inputServer->LinkEvent(e);
}

void kInputDevice::EmitButtonDown(int deviceId, int button)
{
    kInputEvent* e = this->inputServer->NewEvent();
    k_assert(e);
    e->SetType(kInputEvent::ButtonDown);
    e->SetDeviceId(deviceId);
    e->SetIndex(button);
    this->inputServer->LinkEvent(e);
}

void kInputDevice::EmitButtonUp(int deviceId, int button)
{
    kInputEvent* e = this->inputServer->NewEvent();
    k_assert(e);
    e->SetType(kInputEvent::ButtonUp);
    e->SetDeviceId(deviceId);
    e->SetIndex(button);
    this->inputServer->LinkEvent(e);
}

void kInputDevice::AxisToButton(int deviceId, int button, float oldValue, float newValue)
{
    // Only crossings of 0 emit: 0 to 0.4 is a down, 0.4 to 0.7 is nothing, and 0.7 to 0 is an up.
    if (newValue > 0.0f && oldValue == 0.0f) {
        this->EmitButtonDown(deviceId, button);
    } else if (newValue <= 0.0f && oldValue > 0.0f) {
        this->EmitButtonUp(deviceId, button);
    }
}

void kInputDevice::EmitHalves(int deviceId, int axis, float negative, float positive)
{
    const int n = 2 * axis;
    const int p = 2 * axis + 1;
    this->EmitAxis(deviceId, n, negative);
    this->EmitAxis(deviceId, p, positive);
    // The stored values are read before SetValue overwrites them, so the pseudo buttons compare
    // with the halves of the previous call.
    this->AxisToButton(deviceId, this->numButtons + n, this->GetValue(n), negative);
    this->AxisToButton(deviceId, this->numButtons + p, this->GetValue(p), positive);
    this->SetValue(n, negative);
    this->SetValue(p, positive);
}

//------------------------------------------------------------------------------
void kInputDevice::SetDI8Device(kDI8Device* dev)
{
    this->di8Device = dev;
}

void kInputDevice::SetAxisRange(int min, int max)
{
    this->axisMin = min;
    this->axisMax = max;
}

void kInputDevice::AllocValues(int count)
{
    k_assert(count > 0);
    // A second allocation fails the assert, so the store size is fixed for the device's life.
    k_assert(!this->valueStore);
    this->numValues = count;
    this->valueStore = kNewArray(float, count);
    for (int i = 0; i < count; i++) {
        this->valueStore[i] = 0.0f;
    }
}

void kInputDevice::SetValue(int index, float value)
{
    k_assert(this->valueStore);
    k_assert((index >= 0) && (index < this->numValues));
    this->valueStore[index] = value;
}

float kInputDevice::GetValue(int index) const
{
    k_assert(this->valueStore);
    k_assert((index >= 0) && (index < this->numValues));
    return this->valueStore[index];
}
