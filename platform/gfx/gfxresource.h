#ifndef PLATFORM_GFX_GFXRESOURCE_H
#define PLATFORM_GFX_GFXRESOURCE_H
//------------------------------------------------------------------------------
/**
    The base of every object a device makes. A resource knows its device,
    its memory pool and an id that counts up from 1 per device. The device
    keeps a list of its live resources: Reset refuses while default-pool ones
    live, and a device that goes away first detaches the rest (they then
    refuse every call but Release).
*/
#include "platform/gfx/gfxcall.h"
#include "platform/gfx/gfxobject.h"
#include "platform/gfx/gfxtypes.h"

#include <initializer_list>

namespace gfx
{

class Device;

class Resource : public RefObject
{
public:
    /// The device that made the object; null once the device is gone.
    Device* GetDevice() const { return this->device; }
    uint32_t GetId() const { return this->id; }
    Pool GetPool() const { return this->pool; }

protected:
    Resource(Device* device, Pool pool);
    ~Resource() override;

    /// The device is going away: the back end frees what lives on it.
    virtual void ReleaseDeviceObjects() {}
    /// True when the device is there; otherwise a log line naming the operation.
    bool CheckDevice(const char* operation) const;
    /// Logs through the device and returns INVALIDCALL.
    Result Refuse(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    /// Records a call on this object when the device records calls.
    void Record(CallType type, std::initializer_list<uint32_t> args) const;

private:
    friend class Device;

    Device* device;
    Pool pool;
    uint32_t id;
    /// Created by the device for itself (back buffer, automatic depth).
    bool implicit = false;
    Resource* prevLive = nullptr;
    Resource* nextLive = nullptr;
};

} // namespace gfx
#endif
