#ifndef PLATFORM_GFX_GFXDEVICE_H
#define PLATFORM_GFX_GFXDEVICE_H
//------------------------------------------------------------------------------
/**
    The device: draws into its back buffer and shows it in its window.

    Calls, result codes and numbers are those of a Direct3D 9 device, so the
    engine's device code reads as it was written. Both back ends share this
    class: it checks every call (INVALIDCALL, with a log line, for a call
    that breaks the rules), keeps the state and the bindings, and hands only
    the changes to the back end.

    - The back buffer is an offscreen colour and depth-stencil target.
      Present shows it in the window, scaled whole with its aspect kept and
      black bars beside or above and below it (win::FitPicture); it keeps
      its content, so it can be read after Present.
    - Direct3D's conventions hold: clip-space z from 0 to 1, the origin at
      the top left, pixel centres on integer coordinates, clockwise front
      faces, row-major matrices used as p x M.
    - Clear clears the viewport (or rectangles in it) and ignores the
      scissor rectangle and the colour, depth and stencil write masks.
    - Bindings hold a reference to what they bind.
    - Loss: a device is lost only through SimulateDeviceLoss. While lost,
      drawing and clearing do nothing and succeed, Present answers
      DEVICELOST, TestCooperativeLevel answers DEVICELOST and then, once the
      device can be reset, DEVICENOTRESET. Reset refuses (INVALIDCALL) while
      objects of POOL_DEFAULT or extra references to the back buffer or the
      automatic depth-stencil surface live; it brings every state back to
      its default.
    - Drawing needs a program and a vertex declaration, and happens between
      BeginScene and EndScene. The fixed-function pipeline is a program of
      the device's own (GetFixedFunctionProgram) that reads the
      fixed-function states, transforms, lights and material at each draw. A
      draw that would read vertices outside the bound buffers (judged by
      the indices themselves) or past the caller's vertices is refused.
*/
#include "platform/gfx/gfxbuffer.h"
#include "platform/gfx/gfxcall.h"
#include "platform/gfx/gfxdriver.h"
#include "platform/gfx/gfxprogram.h"
#include "platform/gfx/gfxquery.h"
#include "platform/gfx/gfxsurface.h"
#include "platform/gfx/gfxtexture.h"
#include "platform/gfx/gfxvertexdeclaration.h"

#include <cstdarg>
#include <map>
#include <string>
#include <vector>

namespace gfx
{

/// Render targets a device can draw into at once.
const uint32_t MaxRenderTargets = 4;
/// User clip planes.
const uint32_t MaxClipPlanes = 8;

class Device : public RefObject
{
public:
    //--- device and presentation ----------------------------------------------
    Driver* GetDriver() const { return this->driver; }
    Backend GetBackend() const;
    Result GetDeviceCaps(Caps& outCaps) const;
    /// The display mode: the desktop's when windowed, the back buffer's size
    /// in full screen.
    Result GetDisplayMode(uint32_t swapChain, DisplayMode& outMode) const;
    const PresentParameters& GetPresentParameters() const { return this->params; }
    uint32_t GetBehaviorFlags() const { return this->behaviorFlags; }

    /// OK, DEVICELOST (lost, not yet resettable) or DEVICENOTRESET.
    Result TestCooperativeLevel();
    /// True from a loss until the next successful Reset.
    bool IsLost() const { return this->lossState != Operational; }
    /// New presentation parameters (completed in place, as at creation).
    Result Reset(PresentParameters& inOutParams);
    /// Shows the back buffer; only null rectangles, window and region.
    Result Present(const Rect* sourceRect, const Rect* destRect, win::Window* overrideWindow,
                   const void* dirtyRegion);
    Result GetBackBuffer(uint32_t swapChain, uint32_t index, BackBufferType type, Surface** outSurface);

    /// Allowed with PRESENTFLAG_LOCKABLE_BACKBUFFER only.
    Result SetDialogBoxMode(bool enable);
    bool GetDialogBoxMode() const { return this->dialogBoxMode; }
    /// Switchable on a mixed device; a software device stays software, a
    /// hardware device hardware.
    Result SetSoftwareVertexProcessing(bool software);
    bool GetSoftwareVertexProcessing() const { return this->softwareProcessing; }

    /// The cursor image: an A8R8G8B8 surface that can be locked.
    Result SetCursorProperties(uint32_t hotX, uint32_t hotY, Surface* image);
    /// Shows the cursor image instead of the system arrow; returns the old state.
    bool ShowCursor(bool show);

    /// Test hook: the device is lost from now on; the first checks
    /// TestCooperativeLevel calls answer DEVICELOST, then DEVICENOTRESET
    /// until Reset.
    void SimulateDeviceLoss(uint32_t checks);

    //--- resources --------------------------------------------------------------
    Result CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                              VertexBuffer** outBuffer);
    Result CreateIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                             IndexBuffer** outBuffer);
    /// The elements end with DECL_END.
    Result CreateVertexDeclaration(const VertexElement* elements, VertexDeclaration** outDeclaration);
    Result CreateRenderTarget(uint32_t width, uint32_t height, Format format, MultiSampleType multiSample,
                              uint32_t quality, bool lockable, Surface** outSurface);
    Result CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format,
                                     MultiSampleType multiSample, uint32_t quality, bool discard,
                                     Surface** outSurface);
    /// A surface in memory (POOL_SYSTEMMEM or POOL_SCRATCH).
    Result CreateOffscreenPlainSurface(uint32_t width, uint32_t height, Format format, Pool pool,
                                       Surface** outSurface);
    /// Occlusion, event and (where the back end counts them) fragments
    /// queries; NOTAVAILABLE for other types. A null outQuery only asks
    /// whether the type is available.
    Result CreateQuery(QueryType type, Query** outQuery);
    /// A 2D texture; levels 0 makes the full chain. RENDERTARGET textures
    /// live in POOL_DEFAULT and take render-target formats; DYNAMIC ones
    /// live outside POOL_MANAGED (see gfxtexture.h).
    Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                         Pool pool, Texture** outTexture);
    /// A cube texture of edge x edge faces, with the same rules (no render targets).
    Result CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, Format format, Pool pool,
                             CubeTexture** outTexture);
    /// Compiles and links a program (see gfxprogram.h); FAIL with the
    /// compiler's text in outLog (when given) and in the log.
    Result CreateProgram(const char* vertexSource, const char* fragmentSource, Program** outProgram,
                         std::string* outLog);

    //--- targets ----------------------------------------------------------------
    /// Target 0 cannot be null; setting it resets the viewport and the
    /// scissor rectangle to the whole target.
    Result SetRenderTarget(uint32_t index, Surface* surface);
    /// NOTFOUND when no target is set at the index.
    Result GetRenderTarget(uint32_t index, Surface** outSurface);
    /// Null draws without depth and stencil.
    Result SetDepthStencilSurface(Surface* surface);
    Result GetDepthStencilSurface(Surface** outSurface);
    /// Copies a render target into a POOL_SYSTEMMEM surface of the same size
    /// and format.
    Result GetRenderTargetData(Surface* renderTarget, Surface* destSurface);
    Result Clear(uint32_t count, const Rect* rects, uint32_t flags, Color color, float z, uint32_t stencil);
    /// Must lie inside render target 0.
    Result SetViewport(const Viewport& viewport);
    Result GetViewport(Viewport& outViewport) const;
    Result SetScissorRect(const Rect& rect);
    Result GetScissorRect(Rect& outRect) const;

    //--- states -----------------------------------------------------------------
    Result SetRenderState(RenderStateType state, uint32_t value);
    Result GetRenderState(RenderStateType state, uint32_t& outValue) const;
    Result SetSamplerState(uint32_t sampler, SamplerStateType type, uint32_t value);
    Result GetSamplerState(uint32_t sampler, SamplerStateType type, uint32_t& outValue) const;
    /// Fixed-function stage states are kept but do not draw.
    Result SetTextureStageState(uint32_t stage, TextureStageStateType type, uint32_t value);
    Result GetTextureStageState(uint32_t stage, TextureStageStateType type, uint32_t& outValue) const;
    Result SetTexture(uint32_t sampler, BaseTexture* texture);
    Result GetTexture(uint32_t sampler, BaseTexture** outTexture);
    /// A plane (a, b, c, d) in clip space: points with a x + b y + c z + d w
    /// below 0 are cut while the plane's bit is on in RS_CLIPPLANEENABLE.
    Result SetClipPlane(uint32_t index, const float* plane);
    Result GetClipPlane(uint32_t index, float* outPlane) const;
    /// Fixed-function transforms, lights and material are kept but do not draw.
    Result SetTransform(TransformStateType state, const Matrix& matrix);
    Result GetTransform(TransformStateType state, Matrix& outMatrix) const;
    Result SetLight(uint32_t index, const Light& light);
    Result GetLight(uint32_t index, Light& outLight) const;
    Result LightEnable(uint32_t index, bool enable);
    Result GetLightEnable(uint32_t index, bool& outEnable) const;
    Result SetMaterial(const Material& material);
    Result GetMaterial(Material& outMaterial) const;

    /// The fixed-function emulation: up to 8 lights (directional, point and
    /// spot, with Direct3D's attenuation and range), the material and its
    /// colour sources, texture stage 0 (the common operations and
    /// arguments, texture coordinate set and transform), specular and fog.
    /// The device owns it (no reference is added for the caller); null,
    /// with a log line, when it cannot be built.
    Program* GetFixedFunctionProgram();
    Result SetProgram(Program* program);
    Result GetProgram(Program** outProgram);
    /// Sets count elements of a uniform of the current program.
    Result SetUniform(int location, UniformType type, uint32_t count, const void* values);

    //--- vertex input -------------------------------------------------------------
    Result SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride);
    Result GetStreamSource(uint32_t stream, VertexBuffer** outBuffer, uint32_t& outOffset,
                           uint32_t& outStride);
    Result SetIndices(IndexBuffer* buffer);
    Result GetIndices(IndexBuffer** outBuffer);
    Result SetVertexDeclaration(VertexDeclaration* declaration);
    Result GetVertexDeclaration(VertexDeclaration** outDeclaration);

    //--- drawing ------------------------------------------------------------------
    Result BeginScene();
    Result EndScene();
    bool IsInScene() const { return this->inScene; }
    Result DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primCount);
    /// Vertex i of the index buffer is vertex baseVertexIndex + i of the
    /// streams; the indices lie in [minIndex, minIndex + numVertices).
    Result DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertexIndex, uint32_t minIndex,
                                uint32_t numVertices, uint32_t startIndex, uint32_t primCount);
    /// Draws vertices from the caller's memory as stream 0; afterwards
    /// stream 0 is unbound (and for the indexed draw the indices too).
    Result DrawPrimitiveUP(PrimitiveType type, uint32_t primCount, const void* vertexData,
                           uint32_t stride);
    Result DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minVertexIndex, uint32_t numVertices,
                                  uint32_t primCount, const void* indexData, Format indexFormat,
                                  const void* vertexData, uint32_t stride);

protected:
    struct Stream
    {
        VertexBuffer* buffer = nullptr;
        uint32_t offset = 0;
        uint32_t stride = 0;
    };

    /// One draw as the back end sees it.
    struct DrawArgs
    {
        PrimitiveType type;
        bool indexed;
        int32_t baseVertex;
        /// The lowest vertex used (DrawPrimitive: the start vertex).
        uint32_t firstVertex;
        uint32_t numVertices;
        uint32_t startIndex;
        /// Vertices or indices drawn.
        uint32_t count;
        /// Drawing from the caller's memory: the vertex bytes from vertex 0
        /// and the indices; null otherwise.
        const void* vertexData;
        uint32_t vertexBytes;
        uint32_t vertexStride;
        const void* indexData;
        Format indexFormat;
    };

    enum LossState
    {
        Operational,
        Lost,
        NotReset,
    };

    Device(Driver* driver, uint32_t behaviorFlags, const PresentParameters& params);
    ~Device() override;

    /// Makes the back buffer and the default state; the back end calls it
    /// once its own setup is done.
    Result Initialize();
    /// Unbinds everything and detaches the remaining objects; the back end
    /// calls it first in its destructor, while it can still free them.
    void Shutdown();

    //--- back end -----------------------------------------------------------------
    virtual Surface* NewSurface(const SurfaceDesc& desc, bool lockable) = 0;
    virtual VertexBuffer* NewVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool) = 0;
    virtual IndexBuffer* NewIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool) = 0;
    /// Null for a type the back end cannot answer.
    virtual Query* NewQuery(QueryType type) = 0;
    /// Whether NewQuery can make QUERYTYPE_FRAGMENTS queries.
    virtual bool CountsFragments() const { return false; }
    virtual Program* NewProgram(const char* vertexSource, const char* fragmentSource,
                                std::string& outLog) = 0;
    /// A texture of the type (RTYPE_TEXTURE or RTYPE_CUBETEXTURE) with all
    /// its levels; null when it cannot be made.
    virtual BaseTexture* NewTexture(ResourceType type, const TextureDesc& desc) = 0;

    /// The new back buffer is made; anything else sized by it follows.
    virtual Result OnReset() = 0;
    virtual Result OnPresent() = 0;
    /// Rectangles lie inside the viewport and are not empty.
    virtual void OnClear(const std::vector<Rect>& rects, uint32_t flags, Color color, float z,
                         uint32_t stencil) = 0;
    virtual void OnDraw(const DrawArgs& args) = 0;
    virtual Result OnGetRenderTargetData(Surface* renderTarget, Surface* destSurface) = 0;
    virtual void OnRenderState(RenderStateType state, uint32_t value) = 0;
    virtual void OnSamplerState(uint32_t sampler, SamplerStateType type, uint32_t value) = 0;
    virtual void OnTexture(uint32_t sampler) = 0;
    virtual void OnTargets() = 0;
    virtual void OnViewport() = 0;
    virtual void OnScissorRect() = 0;
    virtual void OnClipPlane(uint32_t index) = 0;
    virtual void OnProgram() = 0;
    virtual void OnUniform(int location, UniformType type, uint32_t count, const void* values) = 0;
    /// Streams, indices or declaration changed.
    virtual void OnInput() = 0;
    virtual void OnCursorImage(uint32_t hotX, uint32_t hotY, const std::vector<uint32_t>& argb,
                               uint32_t width, uint32_t height) = 0;
    virtual void OnShowCursor(bool show) = 0;

    //--- helpers for the back ends ------------------------------------------------
    /// Logs the refusal (a limited number per device) and returns INVALIDCALL.
    Result Refuse(const char* format, ...) __attribute__((format(printf, 2, 3)));
    Result RefuseV(const char* format, va_list args);
    void Record(CallType type, uint32_t object, std::initializer_list<uint32_t> args,
                const float* floats = nullptr, uint32_t numFloats = 0);
    /// Size of render target 0.
    uint32_t TargetWidth() const;
    uint32_t TargetHeight() const;

    Driver* driver;
    uint32_t behaviorFlags;
    PresentParameters params;
    /// Calls are recorded here when set (the Null back end).
    std::vector<Call>* calls = nullptr;

    Surface* backBuffer = nullptr;
    Surface* autoDepthStencil = nullptr;
    Surface* renderTargets[MaxRenderTargets] = {};
    Surface* depthStencil = nullptr;
    Viewport viewport = {};
    Rect scissorRect = {};
    uint32_t renderStates[RenderStateCount] = {};
    uint32_t samplerStates[MaxSamplers][SamplerStateCount] = {};
    uint32_t stageStates[MaxTextureStages][TextureStageStateCount] = {};
    BaseTexture* textures[MaxSamplers] = {};
    float clipPlanes[MaxClipPlanes][4] = {};
    Stream streams[MaxStreams];
    IndexBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;
    Program* program = nullptr;

private:
    friend class Resource;

    struct LightSlot
    {
        Light light;
        bool enabled;
    };

    void AddLive(Resource* resource);
    void RemoveLive(Resource* resource);
    Result MakeImplicitSurfaces();
    void ReleaseImplicitSurfaces();
    void UnbindAll();
    void ResetState();
    Result CheckResetAllowed();
    Result CheckDraw(const char* operation, PrimitiveType type, uint32_t primCount);
    /// Hands a checked draw to the back end.
    void Submit(const DrawArgs& args);
    /// Hands the fixed-function state to its program when it changed.
    void PrepareFixedFunction();
    /// Whether every bound stream holds the vertices; outStream names one that does not.
    bool StreamsCover(int64_t firstVertex, int64_t numVertices, uint32_t& outStream) const;
    Result RefuseStreams(const char* operation, int64_t firstVertex, int64_t numVertices, uint32_t stream);
    /// Binds with a reference: releases the old, adds one to the new.
    template <class T> static void Rebind(T*& slot, T* object)
    {
        if (slot == object) {
            return;
        }
        if (object) {
            object->AddRef();
        }
        T* old = slot;
        slot = object;
        if (old) {
            old->Release();
        }
    }

    bool inScene = false;
    bool dialogBoxMode = false;
    bool softwareProcessing = false;
    bool cursorShown = false;
    bool shutDown = false;
    LossState lossState = Operational;
    uint32_t lossChecks = 0;
    uint32_t nextId = 1;
    uint32_t refusals = 0;
    Resource* firstLive = nullptr;
    std::map<uint32_t, Matrix> transforms;
    std::map<uint32_t, LightSlot> lights;
    Material material = {};
    Program* ffpProgram = nullptr;
    std::vector<int> ffpLocations;
    /// Counts changes of what the fixed-function program reads.
    uint32_t ffpSerial = 1;
    uint32_t ffpUploaded = 0;
};

} // namespace gfx
#endif
