#ifndef K_INPUTDEVICE_H
#define K_INPUTDEVICE_H
//------------------------------------------------------------------------------
/**
    @class kInputDevice
    The base of the back end's input devices (not objects of the tree). A
    device reads the records of one kDI8Device and turns them into input
    events of the input server; it exports its channels below the devices
    object, so that mapping strings can name them.

    Every axis is split into a negative and a positive half with values of
    0 or more: value index 2 * axis is the negative half, 2 * axis + 1 the
    positive one. Each half also works as a pseudo button numbered after
    the real buttons (numButtons + value index) that goes down when the half
    leaves 0 and up when it returns to 0.
*/
#include "kernel/ktypes.h"
#include "util/knode.h"

class kKernelServer;
class kInputServer;
class kRoot;
struct kDI8Device;

class kInputDevice : public kNode
{
public:
    kInputDevice(kKernelServer* ks, kInputServer* is, int deviceNumber,
                 int numAxes, int numButtons, int numPovs);
    /// Frees the value store.
    virtual ~kInputDevice();

    kInputDevice(const kInputDevice&) = delete;
    kInputDevice& operator=(const kInputDevice&) = delete;

    /// Creates the device's channel objects below the devices object.
    virtual void Export(kRoot* devicesObject);
    virtual void BeginFrame();
    virtual void OnAxis(int axis, int raw);
    virtual void OnButton(int button, bool pressed);
    virtual void OnPov(int pov, int raw);
    virtual void EndFrame();
    /// A kenv channel "devid=%d type=5 axis=%d" in the working object.
    virtual void ExportAxisChannel(int deviceId, const char* name, int axis);
    /// A kenv channel "devid=%d type=6 btn=%d" in the working object.
    virtual void ExportButtonChannel(int deviceId, const char* name, int button);
    /// Links an AxisMoved event into the input server's list.
    virtual void EmitAxis(int deviceId, int axis, float value);
    virtual void EmitButtonDown(int deviceId, int button);
    virtual void EmitButtonUp(int deviceId, int button);
    /// Down when a value leaves 0, up when it returns to 0.
    virtual void AxisToButton(int deviceId, int button, float oldValue, float newValue);

    void SetDI8Device(kDI8Device* dev);
    kDI8Device* GetDI8Device() const;
    void SetAxisRange(int min, int max);
    /// Allocates the zeroed value store (asserts a count above 0 and no store yet).
    void AllocValues(int count);
    void SetValue(int index, float value);
    float GetValue(int index) const;

    int GetDeviceNumber() const;
    int GetNumAxes() const;
    int GetNumButtons() const;
    int GetNumPovs() const;
    int GetNumValues() const;

protected:
    /// Creates "<name>/channels" below the devices object and makes it the
    /// working object; EndExport goes back.
    void BeginExport(kRoot* devicesObject, const char* deviceName);
    void EndExport();
    /// Channels of the axis halves, their pseudo buttons and the buttons.
    void ExportAxesAndButtons(int deviceId);
    /// Emits both halves of an axis, runs their pseudo buttons and stores them.
    void EmitHalves(int deviceId, int axis, float negative, float positive);
    /// The channel base name of an axis, null for axes without channels.
    static const char* AxisName(int axis);

    kKernelServer* kernelServer;
    kInputServer* inputServer;
    kDI8Device* di8Device;
    int deviceNumber;
    int axisMin;
    int axisMax;
    int numAxes;
    int numButtons;
    int numPovs;
    int numValues;
    float* valueStore;
};

//------------------------------------------------------------------------------
inline kDI8Device* kInputDevice::GetDI8Device() const
{
    return this->di8Device;
}

inline int kInputDevice::GetDeviceNumber() const
{
    return this->deviceNumber;
}

inline int kInputDevice::GetNumAxes() const
{
    return this->numAxes;
}

inline int kInputDevice::GetNumButtons() const
{
    return this->numButtons;
}

inline int kInputDevice::GetNumPovs() const
{
    return this->numPovs;
}

inline int kInputDevice::GetNumValues() const
{
    return this->numValues;
}

#endif
