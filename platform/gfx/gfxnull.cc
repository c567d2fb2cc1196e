/*
 * Provides a device that draws nothing but keeps its resources in memory, so tests can inspect
 * what would have been drawn. The driver creates each device and initializes it. While recording
 * is on, the device's calls go into its own vector. A clear that includes CLEAR_TARGET fills the
 * CPU pixels of each bound render target with the packed colour, and a read-back copies those
 * bytes. A query copies the device's scripted occlusion answer when it ends, so SetOcclusionAnswer
 * affects only queries ended after it. A program hands out uniform locations by name.
 */
#include "platform/gfx/gfxnull.h"
#include "platform/gfx/gfxformat.h"

#include <cstring>
#include <map>

namespace gfx
{
namespace
{

class NullSurface : public Surface
{
public:
    NullSurface(Device* device, const SurfaceDesc& desc, bool lockable) : Surface(device, desc, lockable) {}
};

class NullVertexBuffer : public VertexBuffer
{
public:
    NullVertexBuffer(Device* device, uint32_t length, uint32_t usage, uint32_t fvf, Pool pool) :
        VertexBuffer(device, length, usage, fvf, pool)
    {
    }
};

class NullIndexBuffer : public IndexBuffer
{
public:
    NullIndexBuffer(Device* device, uint32_t length, uint32_t usage, Format format, Pool pool) :
        IndexBuffer(device, length, usage, format, pool)
    {
    }
};

/// Answers what the device was told to answer when the query ended.
class NullQuery : public Query
{
public:
    // The query keeps references to the device's scripted fields, not copies, so each end reads
    // the values that are current at that moment.
    NullQuery(Device* device, QueryType type, const uint32_t& samples, const uint32_t& polls) :
        Query(device, type),
        scriptSamples(samples),
        scriptPolls(polls)
    {
    }

protected:
    // With an answer of (120, 2), the first two polls after this end report not ready, and the
    // third reports 120.
    void OnEnd() override
    {
        this->samples = this->scriptSamples;
        this->polls = this->scriptPolls;
    }
    // The flush flag is ignored. Each poll made while polls remain uses one of them up and reports
    // that the answer is not there yet.
    bool Poll(bool, uint32_t& outValue) override
    {
        if (this->polls > 0) {
            this->polls--;
            return false;
        }
        outValue = this->samples;
        return true;
    }

private:
    const uint32_t& scriptSamples;
    const uint32_t& scriptPolls;
    uint32_t samples = 0;
    uint32_t polls = 0;
};

/// Hands out one location per uniform name.
class NullProgram : public Program
{
public:
    explicit NullProgram(Device* device) : Program(device) {}
    // Any non-empty name is accepted and numbered in the order it is first asked for: "Color" gets
    // 0, then "Lights" gets 1, and "Color" again gets 0. A null or empty name gets -1.
    int GetUniformLocation(const char* name) override
    {
        if (!name || !name[0]) {
            return -1;
        }
        auto it = this->locations.find(name);
        if (it == this->locations.end()) {
            it = this->locations.emplace(name, int(this->locations.size())).first;
        }
        return it->second;
    }

private:
    std::map<std::string, int> locations;
};

} // namespace

class NullDriver : public Driver
{
public:
    explicit NullDriver(const AdapterInfo& adapter) : Driver(BackendNull, adapter) {}

protected:
    // If Initialize fails, releasing the device's only reference deletes it, and outDevice is left
    // untouched.
    Result NewDevice(win::Window* window, uint32_t behaviorFlags, const PresentParameters& params,
                     Device** outDevice) override
    {
        NullDevice* device = new NullDevice(this, window, behaviorFlags, params);
        Result result = device->Initialize();
        if (Failed(result)) {
            device->Release();
            return result;
        }
        *outDevice = device;
        return OK;
    }
};

Driver* CreateNullDriver(const AdapterInfo& adapter)
{
    return new NullDriver(adapter);
}

NullDevice* AsNullDevice(Device* device)
{
    return dynamic_cast<NullDevice*>(device);
}

NullDevice::NullDevice(Driver* owner, win::Window* deviceWindow, uint32_t flags,
                       const PresentParameters& presentParams) :
    Device(owner, flags, presentParams),
    window(deviceWindow)
{
    // Recording is on from creation, into the device's own vector.
    this->calls = &this->recorded;
}

NullDevice::~NullDevice()
{
    // Recording stops before Shutdown, so whatever Shutdown does is not added to the recorded
    // calls.
    this->calls = nullptr;
    this->Shutdown();
}

// Scans every recorded call, so the cost grows with the length of the recording.
size_t NullDevice::CountCalls(CallType type) const
{
    size_t n = 0;
    for (const Call& call : this->recorded) {
        n += (call.type == type) ? 1 : 0;
    }
    return n;
}

std::string NullDevice::CallsText() const
{
    std::string text;
    for (const Call& call : this->recorded) {
        text += call.Text();
        text += "\n";
    }
    return text;
}

// Turning recording back on points at the same vector, so calls recorded earlier are kept.
void NullDevice::SetRecording(bool on)
{
    this->calls = on ? &this->recorded : nullptr;
}

void NullDevice::SetOcclusionAnswer(uint32_t samples, uint32_t notReadyPolls)
{
    this->occlusionSamples = samples;
    this->occlusionPolls = notReadyPolls;
}

Surface* NullDevice::NewSurface(const SurfaceDesc& desc, bool lockable)
{
    return new NullSurface(this, desc, lockable);
}

VertexBuffer* NullDevice::NewVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool)
{
    return new NullVertexBuffer(this, length, usage, fvf, pool);
}

IndexBuffer* NullDevice::NewIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool)
{
    return new NullIndexBuffer(this, length, usage, format, pool);
}

Query* NullDevice::NewQuery(QueryType type)
{
    // While failure is set, no query object is made at all.
    if (this->queriesFail) {
        return nullptr;
    }
    return new NullQuery(this, type, this->occlusionSamples, this->occlusionPolls);
}

// Both sources are ignored and the log is left untouched, so every program succeeds.
Program* NullDevice::NewProgram(const char*, const char*, std::string&)
{
    return new NullProgram(this);
}

Result NullDevice::OnReset()
{
    return OK;
}

Result NullDevice::OnPresent()
{
    return OK;
}

// Only the colour part of a clear has an effect here, and z and stencil are ignored. Null target
// slots are skipped, and so are targets whose format PackColor cannot pack.
void NullDevice::OnClear(const std::vector<Rect>& rects, uint32_t flags, Color color, float, uint32_t)
{
    if (!(flags & CLEAR_TARGET)) {
        return;
    }
    for (Surface* target : this->renderTargets) {
        if (!target) {
            continue;
        }
        const Format format = target->Desc().format;
        const uint32_t bpp = BytesPerPixel(format);
        uint8_t pixel[16];
        if (!PackColor(format, color, pixel)) {
            continue;
        }
        uint8_t* pixels = target->CpuPixels();
        for (const Rect& r : rects) {
            // Right and bottom are clipped to the target: a rectangle (0, 0, 8, 8) on a 4x4 target
            // fills only its 4x4 pixels.
            const int32_t right = std::min<int32_t>(r.right, int32_t(target->Desc().width));
            const int32_t bottom = std::min<int32_t>(r.bottom, int32_t(target->Desc().height));
            for (int32_t y = r.top; y < bottom; y++) {
                // Rows step by the surface pitch, so any bytes past the last pixel of a row are
                // not written.
                uint8_t* row = pixels + size_t(y) * target->CpuPitch();
                for (int32_t x = r.left; x < right; x++) {
                    memcpy(row + size_t(x) * bpp, pixel, bpp);
                }
            }
        }
    }
}

void NullDevice::OnDraw(const DrawArgs&)
{
}

Result NullDevice::OnGetRenderTargetData(Surface* renderTarget, Surface* destSurface)
{
    // Copies pitch times height bytes from the target's CPU pixels, so the destination must have
    // at least that many CPU bytes.
    const size_t bytes = size_t(renderTarget->CpuPitch()) * renderTarget->Desc().height;
    memcpy(destSurface->CpuPixels(), renderTarget->CpuPixels(), bytes);
    return OK;
}

} // namespace gfx
