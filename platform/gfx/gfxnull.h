#ifndef PLATFORM_GFX_GFXNULL_H
#define PLATFORM_GFX_GFXNULL_H
//------------------------------------------------------------------------------
/**
    The Null back end: a device that checks and keeps everything like the
    OpenGL one but draws nothing, and records every call in order. Surfaces
    live in memory, so clears fill them with their colour and read-backs and
    screenshots see it. Occlusion queries answer what the test scripted.
    No window system is needed.
*/
#include "platform/gfx/gfxdevice.h"

#include <string>
#include <vector>

namespace gfx
{

/// A Null driver with the adapter described (formats, modes, capabilities),
/// so tests can play any kind of hardware.
Driver* CreateNullDriver(const AdapterInfo& adapter);

class NullDevice : public Device
{
public:
    const std::vector<Call>& GetCalls() const { return this->recorded; }
    void ClearCalls() { this->recorded.clear(); }
    /// The number of recorded calls of the type.
    size_t CountCalls(CallType type) const;
    /// The recorded calls' texts, one per line.
    std::string CallsText() const;
    /// Recording is on after creation.
    void SetRecording(bool on);

    /// Occlusion queries ended from now on answer NOTREADY notReadyPolls
    /// times, then the sample count (0 after creation).
    void SetOcclusionAnswer(uint32_t samples, uint32_t notReadyPolls);
    /// While set, CreateQuery fails with NOTAVAILABLE.
    void SetQueriesFail(bool fail) { this->queriesFail = fail; }

    /// The window the device presents into (null without one).
    win::Window* GetWindow() const { return this->window; }

protected:
    friend class NullDriver;
    NullDevice(Driver* driver, win::Window* window, uint32_t behaviorFlags, const PresentParameters& params);
    ~NullDevice() override;

    Surface* NewSurface(const SurfaceDesc& desc, bool lockable) override;
    VertexBuffer* NewVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool) override;
    IndexBuffer* NewIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool) override;
    Query* NewQuery(QueryType type) override;
    Program* NewProgram(const char* vertexSource, const char* fragmentSource, std::string& outLog) override;
    BaseTexture* NewTexture(ResourceType type, const TextureDesc& desc) override;
    Result OnReset() override;
    Result OnPresent() override;
    void OnClear(const std::vector<Rect>& rects, uint32_t flags, Color color, float z,
                 uint32_t stencil) override;
    void OnDraw(const DrawArgs& args) override;
    Result OnGetRenderTargetData(Surface* renderTarget, Surface* destSurface) override;
    void OnRenderState(RenderStateType, uint32_t) override {}
    void OnSamplerState(uint32_t, SamplerStateType, uint32_t) override {}
    void OnTexture(uint32_t) override {}
    void OnTargets() override {}
    void OnViewport() override {}
    void OnScissorRect() override {}
    void OnClipPlane(uint32_t) override {}
    void OnProgram() override {}
    void OnUniform(int, UniformType, uint32_t, const void*) override {}
    void OnInput() override {}
    void OnCursorImage(uint32_t, uint32_t, const std::vector<uint32_t>&, uint32_t, uint32_t) override {}
    void OnShowCursor(bool) override {}

private:
    win::Window* window;
    std::vector<Call> recorded;
    uint32_t occlusionSamples = 0;
    uint32_t occlusionPolls = 0;
    bool queriesFail = false;
};

/// The Null device behind a device, or null for another back end.
NullDevice* AsNullDevice(Device* device);

} // namespace gfx
#endif
