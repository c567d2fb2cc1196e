/*
 * Runs the DirectInput side of the input server. Construction creates the DirectInput system and
 * enumerates devices into di8Devices records, each created, configured and acquired in AddDevice.
 * It then builds one kInputDevice per record in inputDevices, linked back by SetDI8Device. Each
 * Trigger redoes every device's cooperative level when the window handle in /sys/env/hwnd has
 * changed. It then reads every device's buffered records between BeginFrame and EndFrame on all
 * input devices, and ReadDevice routes each record through DecodeOffset to an axis, button or pov
 * handler. Destruction deletes both lists and releases the system.
 */
#include "input/kdi8server.h"
#include "kdi8device.h"
#include "kinputdevice.h"
#include "kjoystickdevice.h"
#include "kkeyboarddevice.h"
#include "krelmousedevice.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "platform/input/dinput.h"

namespace
{

// Registers the class as a subclass of kinputserver, with kDI8Server's proper name and instance
// size.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kDI8Server");
    cl->SetInstanceSize(sizeof(kDI8Server));
    ks->AddClass("kinputserver", cl);
    return true;
}

// Factory the module uses to create server instances.
kRoot* NewObject()
{
    return kNew(kDI8Server);
}

/// Records read per device and frame.
const int MaxRecords = 128;
// Dead zone and saturation are passed as properties to joystick devices only, in AddDevice.
const int DeadZone = 250;
const int Saturation = 9999;
// The one flag set SetCooperativeLevel passes for every device.
const int CooperativeFlags = dinput::CoopForeground | dinput::CoopNonExclusive | dinput::CoopNoWinKey;

} // namespace

// Module entry tying the class name to its init and factory functions.
const kClassModule kDI8Server::Module = { "kdi8server", InitClass, NewObject };

kDI8Server::kDI8Server() :
    devsRoot("/sys/share/input/devs"),
    hwndEnv("/sys/env/hwnd"),
    di8(nullptr),
    hwnd(0),
    numKeyboards(0),
    numMice(0),
    numJoysticks(0)
{
    // A failed open is only reported; the server object is still constructed.
    if (!this->OpenDirectInput()) {
        kError("kDI8Server: Could not initialize DirectInput8!\n");
    }
}

kDI8Server::~kDI8Server()
{
    this->CloseDirectInput();
}

//------------------------------------------------------------------------------
bool kDI8Server::OpenDirectInput()
{
    // Creating the system fills di8; device enumeration and the building of input devices follow
    // in InitDevices.
    const int result = dinput::System::Create(this->di8);
    if (!dinput::Succeeded(result)) {
        kPrintf("kDI8Server: DirectInput8Create() failed with '%s'!\n", ResultName(result));
        return false;
    }
    if (!this->InitDevices()) {
        kPrintf("kDI8Server: Failed to initialize DInput devices!\n");
        return false;
    }
    return true;
}

void kDI8Server::CloseDirectInput()
{
    // Records are deleted first, and each record's destructor unacquires and releases its device.
    // The system itself is released last, after all devices.
    k_assert(this->di8);
    kNode* n;
    while ((n = this->di8Devices.RemHead())) {
        kDelete(static_cast<kDI8Device*>(n));
    }
    while ((n = this->inputDevices.RemHead())) {
        kDelete(static_cast<kInputDevice*>(n));
    }
    this->di8->Release();
    this->di8 = nullptr;
}

bool kDI8Server::InitDevices()
{
    // EnumDevices calls EnumDeviceCallback with this server as context; input devices are built
    // only after enumeration has filled di8Devices.
    const int result = this->di8->EnumDevices(EnumDeviceCallback, this);
    if (!dinput::Succeeded(result)) {
        kPrintf("kDI8Server: EnumDevices() failed with '%s'\n", ResultName(result));
        return false;
    }
    return this->CreateInputDevices();
}

bool kDI8Server::EnumDeviceCallback(const dinput::DeviceInstance& instance, void* context)
{
    // Always returns true, whatever AddDevice did with the device.
    static_cast<kDI8Server*>(context)->AddDevice(instance);
    return true;
}

void kDI8Server::AddDevice(const dinput::DeviceInstance& instance)
{
    int deviceType = 0;
    // Only the low byte of the type selects the kind. Joysticks and gamepads both become Joystick
    // records, and any other kind is skipped before a device is created.
    switch (instance.type & 0xff) {
    case dinput::DeviceMouse: deviceType = kDI8Device::Mouse; break;
    case dinput::DeviceKeyboard: deviceType = kDI8Device::Keyboard; break;
    case dinput::DeviceJoystick:
    case dinput::DeviceGamepad: deviceType = kDI8Device::Joystick; break;
    default: return;
    }
    const char* name = instance.instanceName.c_str();
    dinput::Device* device = nullptr;
    // On failure nothing is recorded for this device.
    int result = this->di8->CreateDevice(instance, device);
    if (!dinput::Succeeded(result)) {
        kPrintf("kDI8Server: CreateDevice() failed on '%s' with '%s'\n", name, ResultName(result));
        return;
    }
    dinput::Capabilities caps;
    // Without capabilities, the new device is released and no record is made.
    if (!dinput::Succeeded(device->GetCapabilities(caps))) {
        kPrintf("kDI8Server: GetCapabilities() failed!\n");
        device->Release();
        return;
    }
    kDI8Device* dev = kNew(kDI8Device);
    dev->device = device;
    dev->instanceName = name;
    dev->productName = instance.productName.c_str();
    dev->deviceType = deviceType;
    dev->numAxes = caps.numAxes;
    dev->numButtons = caps.numButtons;
    dev->numPovs = caps.numPovs;
    // From here the record owns the device, so the setup steps below cannot drop it from the list
    // even if they fail.
    this->di8Devices.AddTail(dev);

    // The handle is read at enumeration time; Trigger sets the level again whenever the handle
    // changes.
    this->SetCooperativeLevel(dev, this->ReadWindowHandle());
    switch (deviceType) {
    case kDI8Device::Keyboard:
        device->SetDataFormat(dinput::FormatKeyboard);
        break;
    case kDI8Device::Mouse:
        device->SetDataFormat(dinput::FormatMouse);
        // Mice and joysticks buffer up to MaxRecords records, the most ReadDevice takes per frame.
        device->SetProperty(dinput::PropBufferSize, MaxRecords);
        device->SetProperty(dinput::PropAxisMode, dinput::AxisRelative);
        break;
    default:
        device->SetDataFormat(dinput::FormatJoystick);
        device->SetProperty(dinput::PropBufferSize, MaxRecords);
        device->SetProperty(dinput::PropAxisMode, dinput::AxisAbsolute);
        device->SetProperty(dinput::PropDeadZone, DeadZone);
        device->SetProperty(dinput::PropSaturation, Saturation);
        // The x axis's range serves for every axis.
        if (!dinput::Succeeded(device->GetRange(dinput::JoyX, dev->axisMin, dev->axisMax))) {
            // A failed range query leaves 0..0, which CreateInputDevices passes on unchanged.
            dev->axisMin = 0;
            dev->axisMax = 0;
        }
        break;
    }
    // Acquire's result is ignored here, since ReadDevice acquires again every frame.
    device->Acquire();
}

bool kDI8Server::CreateInputDevices()
{
    // Counts restart at 0, so each kind numbers its devices in list order; for example, keyboard,
    // mouse, keyboard gives keyboards 0 and 1 and mouse 0.
    this->numKeyboards = 0;
    this->numMice = 0;
    this->numJoysticks = 0;
    kKernelServer* ks = kKernelServer::Instance();
    for (kNode* n = this->di8Devices.GetHead(); n; n = n->GetSucc()) {
        kDI8Device* rec = static_cast<kDI8Device*>(n);
        kInputDevice* dev = nullptr;
        switch (rec->deviceType) {
        case kDI8Device::Keyboard:
            // Keyboards get only the record's button count, with no axes or povs.
            dev = kNew(kKeyboardDevice)(ks, this, this->numKeyboards++, 0, rec->numButtons, 0);
            break;
        case kDI8Device::Mouse:
            dev = kNew(kRelMouseDevice)(ks, this, this->numMice++, rec->numAxes, rec->numButtons, 0);
            break;
        // Any record that is not a keyboard or mouse was stored as a Joystick, since AddDevice
        // keeps only those three kinds.
        default:
            dev = kNew(kJoystickDevice)(ks, this, this->numJoysticks++, rec->numAxes, rec->numButtons,
                                        rec->numPovs);
            break;
        }
        dev->SetDI8Device(rec);
        // Keyboards get no axis range; mice get 0..0, because AddDevice queries a range only for
        // joysticks.
        if (kDI8Device::Keyboard != rec->deviceType) {
            dev->SetAxisRange(rec->axisMin, rec->axisMax);
        }
        // Each device creates its channel objects below the devices object.
        dev->Export(this->devsRoot.Get());
        this->inputDevices.AddTail(dev);
    }
    return true;
}

//------------------------------------------------------------------------------
int kDI8Server::ReadWindowHandle()
{
    // A missing variable, or one not holding an int, yields 0.
    const kEnv* env = this->hwndEnv.Resolve();
    return (env && kArg::Int == env->GetType()) ? env->GetI() : 0;
}

void kDI8Server::SetCooperativeLevel(kDI8Device* dev, int window)
{
    const int result = dev->device->SetCooperativeLevel(window, CooperativeFlags);
    if (!dinput::Succeeded(result)) {
        // A failure is only logged; the device stays in the list and is still read every frame.
        kPrintf("SetCooperativeLevel() failed on '%s' with '%s'\n", dev->instanceName.Get(), ResultName(result));
    }
}

void kDI8Server::Trigger(double t)
{
    // Comparing with the last handle seen resets each device only once per new handle. Devices are
    // unacquired first, and ReadDevice acquires them again.
    const int window = this->ReadWindowHandle();
    if (window != this->hwnd) {
        this->hwnd = window;
        for (kNode* n = this->di8Devices.GetHead(); n; n = n->GetSucc()) {
            kDI8Device* dev = static_cast<kDI8Device*>(n);
            dev->device->Unacquire();
            this->SetCooperativeLevel(dev, window);
        }
    }
    kNode* n;
    // All input devices begin the frame before any records are read, and end it only after every
    // device has been read.
    for (n = this->inputDevices.GetHead(); n; n = n->GetSucc()) {
        static_cast<kInputDevice*>(n)->BeginFrame();
    }
    for (n = this->di8Devices.GetHead(); n; n = n->GetSucc()) {
        this->ReadDevice(static_cast<kDI8Device*>(n));
    }
    for (n = this->inputDevices.GetHead(); n; n = n->GetSucc()) {
        static_cast<kInputDevice*>(n)->EndFrame();
    }
    // The base class runs after this frame's device events are linked.
    kInputServer::Trigger(t);
}

void kDI8Server::ReadDevice(kDI8Device* dev)
{
    // Both Ok and NoEffect allow reading; any other result skips this device for the frame.
    const int acquired = dev->device->Acquire();
    if (dinput::Ok != acquired && dinput::NoEffect != acquired) {
        return;
    }
    // Poll is called for every device before its buffer is read.
    dev->device->Poll();
    dinput::DeviceRecord records[MaxRecords];
    // The loop below treats count as the number of records read.
    int count = MaxRecords;
    if (!dinput::Succeeded(dev->device->GetDeviceData(records, count, 0))) {
        return;
    }
    // The records go to every input device linked to this record, found by scanning inputDevices.
    for (kNode* n = this->inputDevices.GetHead(); n; n = n->GetSucc()) {
        kInputDevice* input = static_cast<kInputDevice*>(n);
        if (input->GetDI8Device() != dev) {
            continue;
        }
        for (int i = 0; i < count; i++) {
            int number = 0;
            // Each handler receives the record's raw data as an int.
            const int data = int(records[i].data);
            // Records of objects the device does not have (an axis 3 of a
            // three-axis stick, a button past its count) are skipped.
            switch (DecodeOffset(dev->deviceType, records[i].offset, number)) {
            case AxisObject:
                if (number < input->GetNumAxes()) {
                    input->OnAxis(number, data);
                }
                break;
            case ButtonObject:
                if (number < input->GetNumButtons()) {
                    // Only bit 0x80 of the data decides pressed.
                    input->OnButton(number, 0 != (data & 0x80));
                }
                break;
            case PovObject:
                if (number < input->GetNumPovs()) {
                    input->OnPov(number, data);
                }
                break;
            default:
                break;
            }
        }
    }
}

kDI8Server::ObjectKind kDI8Server::DecodeOffset(int deviceType, uint offset, int& outNumber)
{
    // For example, keyboard offset 1 is button 0 and offset 0 is nothing. Mouse offsets 0, 4 and 8
    // are axes 0 to 2, and 12 to 19 are buttons 0 to 7. Joystick offsets 0, 4 and 8 are axes 0 to
    // 2, and offset 20 is axis 3. Joystick offsets 32 to 44, in steps of 4, are povs 0 to 3, and
    // 48 to 63 are buttons 0 to 15.
    outNumber = 0;
    switch (deviceType) {
    case kDI8Device::Keyboard:
        if (offset >= 1) {
            outNumber = int(offset) - 1;
            return ButtonObject;
        }
        return NoObject;
    case kDI8Device::Mouse:
        if (offset == 0 || offset == 4 || offset == 8) {
            outNumber = int(offset / 4);
            return AxisObject;
        }
        if (offset >= 12 && offset <= 19) {
            outNumber = int(offset) - 12;
            return ButtonObject;
        }
        return NoObject;
    case kDI8Device::Joystick:
        if (offset == 0 || offset == 4 || offset == 8) {
            outNumber = int(offset / 4);
            return AxisObject;
        }
        if (offset == 20) {
            outNumber = 3;
            return AxisObject;
        }
        if (offset == 32 || offset == 36 || offset == 40 || offset == 44) {
            // For example, offset 40 gives (40 - 32) / 4, which is pov 2.
            outNumber = int(offset - 32) / 4;
            return PovObject;
        }
        if (offset >= 48 && offset <= 63) {
            outNumber = int(offset) - 48;
            return ButtonObject;
        }
        return NoObject;
    default:
        return NoObject;
    }
}

//------------------------------------------------------------------------------
const char* kDI8Server::ResultName(int result)
{
    // Names a result code for log messages; codes not listed print as UNKNOWN.
    switch (result) {
    case dinput::Ok: return "DI_OK";
    case dinput::BufferOverflow: return "DI_BUFFEROVERFLOW";
    case dinput::PolledDevice: return "DI_POLLEDDEVICE";
    case dinput::DownloadSkipped: return "DI_DOWNLOADSKIPPED";
    case dinput::EffectRestarted: return "DI_EFFECTRESTARTED";
    case dinput::Truncated: return "DI_TRUNCATED";
    case dinput::SettingsNotSaved: return "DI_SETTINGSNOTSAVED";
    case dinput::TruncatedAndRestarted: return "DI_TRUNCATEDANDRESTARTED";
    case dinput::WriteProtect: return "DI_WRITEPROTECT";
    case dinput::Pending: return "E_PENDING";
    case dinput::ErrUnsupported: return "DIERR_UNSUPPORTED";
    case dinput::ErrNoInterface: return "DIERR_NOINTERFACE";
    case dinput::ErrPointer: return "E_POINTER";
    case dinput::ErrGeneric: return "DIERR_GENERIC";
    case dinput::ErrNoAggregation: return "DIERR_NOAGGREGATION";
    case dinput::ErrDeviceNotReg: return "DIERR_DEVICENOTREG";
    case dinput::ErrDeviceFull: return "DIERR_DEVICEFULL";
    case dinput::ErrMoreData: return "DIERR_MOREDATA";
    case dinput::ErrNotDownloaded: return "DIERR_NOTDOWNLOADED";
    case dinput::ErrHasEffects: return "DIERR_HASEFFECTS";
    case dinput::ErrNotExclusiveAcquired: return "DIERR_NOTEXCLUSIVEACQUIRED";
    case dinput::ErrIncompleteEffect: return "DIERR_INCOMPLETEEFFECT";
    case dinput::ErrNotBuffered: return "DIERR_NOTBUFFERED";
    case dinput::ErrEffectPlaying: return "DIERR_EFFECTPLAYING";
    case dinput::ErrUnplugged: return "DIERR_UNPLUGGED";
    case dinput::ErrReportFull: return "DIERR_REPORTFULL";
    case dinput::ErrMapFileFail: return "DIERR_MAPFILEFAIL";
    case dinput::ErrNotFound: return "DIERR_NOTFOUND";
    // Refused access shares its code with an existing handle and prints
    // under that name.
    case dinput::ErrAccessDenied: return "DIERR_HANDLEEXISTS";
    case dinput::ErrHandle: return "E_HANDLE";
    case dinput::ErrNotAcquired: return "DIERR_NOTACQUIRED";
    case dinput::ErrOutOfMemory: return "DIERR_OUTOFMEMORY";
    case dinput::ErrNotInitialized: return "DIERR_NOTINITIALIZED";
    case dinput::ErrInputLost: return "DIERR_INPUTLOST";
    case dinput::ErrInvalidParam: return "DIERR_INVALIDPARAM";
    case dinput::ErrBadDriverVer: return "DIERR_BADDRIVERVER";
    case dinput::ErrAcquired: return "DIERR_ACQUIRED";
    case dinput::ErrOldVersion: return "DIERR_OLDDIRECTINPUTVERSION";
    case dinput::ErrBetaVersion: return "DIERR_BETADIRECTINPUTVERSION";
    case dinput::ErrAlreadyInitialized: return "DIERR_ALREADYINITIALIZED";
    default: return "UNKNOWN";
    }
}
