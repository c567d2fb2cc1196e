/*
 * Implements the device: each public call is checked, a refused call gets a rate-limited log line
 * and INVALIDCALL, and an accepted change is stored in the device's own copy of the pipeline state
 * and then passed to back-end hooks named On.... Setters and creators also append an entry to an
 * optional call list through Record. Every live resource sits on an intrusive doubly linked list
 * headed by firstLive, which CheckResetAllowed inspects and Shutdown empties. Initialize must
 * follow construction; it makes the implicit back buffer and depth-stencil surface and then pushes
 * the whole state. A loss state driven by SimulateDeviceLoss, TestCooperativeLevel and Reset moves
 * from Operational to Lost to NotReset and back.
 */
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxformat.h"
#include "platform/window/winlog.h"
#include "platform/window/winwindow.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace gfx
{
namespace
{

/// Refusals logged per device before the log falls silent.
const uint32_t MaxLoggedRefusals = 100;

} // namespace

//--- life -------------------------------------------------------------------------

Device::Device(Driver* owner, uint32_t flags, const PresentParameters& presentParams) :
    driver(owner),
    behaviorFlags(flags),
    params(presentParams)
{
    // The driver reference taken here is dropped in the destructor, so the driver outlives every
    // call made on this device.
    this->driver->AddRef();
    // This is only the starting mode; SetSoftwareVertexProcessing can change it later, but only on
    // a device created with the mixed flag.
    this->softwareProcessing = (flags & CREATE_SOFTWARE_VERTEXPROCESSING) != 0;
}

Device::~Device()
{
    // Shutdown is guarded by shutDown, so an earlier explicit Shutdown makes this call a no-op. It
    // runs before the driver reference is dropped.
    this->Shutdown();
    this->driver->Release();
}

Result Device::Initialize()
{
    // If either implicit surface cannot be made, the error returns before ResetState, and no state
    // reaches the back end. A back buffer made before a failed depth-stencil stays held until
    // Shutdown releases it.
    Result result = this->MakeImplicitSurfaces();
    if (Failed(result)) {
        return result;
    }
    // ResetState binds the back buffer as target 0, so the implicit surfaces must exist first.
    this->ResetState();
    return OK;
}

void Device::Shutdown()
{
    if (this->shutDown) {
        return;
    }
    // The flag is set before any work, so a second call returns at once, even one made from the
    // destructor.
    this->shutDown = true;
    // Every binding slot is cleared before the fixed-function program and the implicit surfaces
    // are released, so no slot still names them afterwards.
    this->UnbindAll();
    SafeRelease(this->ffpProgram);
    this->ReleaseImplicitSurfaces();
    uint32_t detached = 0;
    // Each pass takes the current head; RemoveLive moves firstLive to the next entry, so the loop
    // ends once the list is empty. Each survivor frees its device objects and gets a null device
    // pointer, and the count goes into a single log line.
    while (this->firstLive) {
        Resource* resource = this->firstLive;
        this->RemoveLive(resource);
        resource->ReleaseDeviceObjects();
        resource->device = nullptr;
        detached++;
    }
    if (detached > 0) {
        win::Log("gfx::Device: released while %u of its objects were still referenced", detached);
    }
}

void Device::AddLive(Resource* resource)
{
    // The resource is pushed at the head in constant time. A resource already on the list must not
    // be added again, or its neighbours' links would be corrupted.
    resource->prevLive = nullptr;
    resource->nextLive = this->firstLive;
    if (this->firstLive) {
        this->firstLive->prevLive = resource;
    }
    this->firstLive = resource;
}

void Device::RemoveLive(Resource* resource)
{
    // With no predecessor, the head moves only if this resource really is the head. Removing an
    // unlinked resource (null links, not the head) therefore changes nothing, and clearing the
    // links below makes a second removal harmless.
    if (resource->prevLive) {
        resource->prevLive->nextLive = resource->nextLive;
    } else if (this->firstLive == resource) {
        this->firstLive = resource->nextLive;
    }
    if (resource->nextLive) {
        resource->nextLive->prevLive = resource->prevLive;
    }
    resource->prevLive = nullptr;
    resource->nextLive = nullptr;
}

Result Device::MakeImplicitSurfaces()
{
    // The same desc is reused for the depth-stencil surface, with only format and usage changed,
    // so both surfaces share the back buffer's size, default pool and lack of multisampling.
    SurfaceDesc desc = {};
    desc.format = this->params.backBufferFormat;
    desc.type = RTYPE_SURFACE;
    desc.usage = USAGE_RENDERTARGET;
    desc.pool = POOL_DEFAULT;
    desc.multiSampleType = MULTISAMPLE_NONE;
    desc.width = this->params.backBufferWidth;
    desc.height = this->params.backBufferHeight;
    // The back buffer is lockable only when the present flags ask for it; SetDialogBoxMode checks
    // the same flag.
    this->backBuffer = this->NewSurface(desc, (this->params.flags & PRESENTFLAG_LOCKABLE_BACKBUFFER) != 0);
    if (!this->backBuffer) {
        win::Log("gfx::Device: the back buffer of %ux%u could not be made", desc.width, desc.height);
        return OUTOFVIDEOMEMORY;
    }
    // Implicit surfaces are treated apart by CheckResetAllowed, which expects the device's own
    // reference to be their only one.
    this->backBuffer->implicit = true;
    if (this->params.enableAutoDepthStencil) {
        desc.format = this->params.autoDepthStencilFormat;
        desc.usage = USAGE_DEPTHSTENCIL;
        this->autoDepthStencil = this->NewSurface(desc, false);
        if (!this->autoDepthStencil) {
            win::Log("gfx::Device: the depth-stencil surface of %ux%u could not be made", desc.width,
                     desc.height);
            return OUTOFVIDEOMEMORY;
        }
        this->autoDepthStencil->implicit = true;
    }
    return OK;
}

void Device::ReleaseImplicitSurfaces()
{
    SafeRelease(this->backBuffer);
    SafeRelease(this->autoDepthStencil);
}

void Device::UnbindAll()
{
    // The loop variables are references, so Rebind writes into the device's own slots and not into
    // copies.
    for (Surface*& target : this->renderTargets) {
        Rebind(target, static_cast<Surface*>(nullptr));
    }
    Rebind(this->depthStencil, static_cast<Surface*>(nullptr));
    for (BaseTexture*& texture : this->textures) {
        Rebind(texture, static_cast<BaseTexture*>(nullptr));
    }
    for (Stream& stream : this->streams) {
        Rebind(stream.buffer, static_cast<VertexBuffer*>(nullptr));
        // Offset and stride are zeroed with the buffer, so a stream slot never keeps a stride with
        // no buffer behind it.
        stream.offset = 0;
        stream.stride = 0;
    }
    Rebind(this->indices, static_cast<IndexBuffer*>(nullptr));
    Rebind(this->declaration, static_cast<VertexDeclaration*>(nullptr));
    Rebind(this->program, static_cast<Program*>(nullptr));
}

void Device::ResetState()
{
    this->UnbindAll();
    Rebind(this->renderTargets[0], this->backBuffer);
    Rebind(this->depthStencil, this->autoDepthStencil);
    // Viewport and scissor cover the whole back buffer, with depth from 0 to 1.
    this->viewport = {0, 0, this->params.backBufferWidth, this->params.backBufferHeight, 0.0f, 1.0f};
    this->scissorRect = {0, 0, int32_t(this->params.backBufferWidth), int32_t(this->params.backBufferHeight)};
    for (uint32_t state = 0; state < RenderStateCount; state++) {
        this->renderStates[state] = DefaultRenderState(state);
    }
    // Depth testing starts on only when an automatic depth-stencil surface was requested, whatever
    // DefaultRenderState returns for this state.
    this->renderStates[RS_ZENABLE] = this->params.enableAutoDepthStencil ? ZB_TRUE : ZB_FALSE;
    for (uint32_t sampler = 0; sampler < MaxSamplers; sampler++) {
        for (uint32_t type = 0; type < SamplerStateCount; type++) {
            this->samplerStates[sampler][type] = DefaultSamplerState(type);
        }
    }
    for (uint32_t stage = 0; stage < MaxTextureStages; stage++) {
        for (uint32_t type = 0; type < TextureStageStateCount; type++) {
            this->stageStates[stage][type] = DefaultTextureStageState(stage, type);
        }
    }
    for (auto& plane : this->clipPlanes) {
        plane[0] = plane[1] = plane[2] = plane[3] = 0.0f;
    }
    this->transforms.clear();
    this->lights.clear();
    this->material = {};
    this->inScene = false;
    // The serial changes on every reset, so a value stored earlier no longer matches after
    // ResetState.
    this->ffpSerial++;

    // The back end starts from nothing: hand it the whole state.
    for (uint32_t state = 0; state < RenderStateCount; state++) {
        // Indices in the range that are not real render states are skipped, so the back end only
        // sees valid state types.
        if (IsRenderState(state)) {
            this->OnRenderState(RenderStateType(state), this->renderStates[state]);
        }
    }
    for (uint32_t sampler = 0; sampler < MaxSamplers; sampler++) {
        // Sampler types below SAMP_ADDRESSU are stored above but never pushed to the back end.
        for (uint32_t type = SAMP_ADDRESSU; type < SamplerStateCount; type++) {
            this->OnSamplerState(sampler, SamplerStateType(type), this->samplerStates[sampler][type]);
        }
        // OnTexture runs once per sampler index after its states; all texture slots are empty at
        // this point because of UnbindAll.
        this->OnTexture(sampler);
    }
    for (uint32_t i = 0; i < MaxClipPlanes; i++) {
        this->OnClipPlane(i);
    }
    this->OnTargets();
    this->OnViewport();
    this->OnScissorRect();
    this->OnProgram();
    this->OnInput();
}

//--- helpers ------------------------------------------------------------------------

Result Device::Refuse(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Result result = this->RefuseV(format, args);
    va_end(args);
    return result;
}

Result Device::RefuseV(const char* format, va_list args)
{
    // The first 100 refusals are logged, the 101st prints one notice, and later ones are silent.
    // The counter still rises, and messages longer than the 512-byte buffer are cut off. Callers
    // begin their format with the method name, since the prefix ends in "::".
    if (this->refusals < MaxLoggedRefusals) {
        char text[512];
        vsnprintf(text, sizeof(text), format, args);
        win::Log("gfx::Device::%s", text);
    } else if (this->refusals == MaxLoggedRefusals) {
        win::Log("gfx::Device: further refused calls are not logged");
    }
    this->refusals++;
    return INVALIDCALL;
}

void Device::Record(CallType type, uint32_t object, std::initializer_list<uint32_t> args,
                    const float* floats, uint32_t numFloats)
{
    // Recording is off while no call list is attached.
    if (!this->calls) {
        return;
    }
    Call call;
    call.type = type;
    call.object = object;
    for (uint32_t arg : args) {
        // Arguments beyond Call::MaxArgs are dropped without notice.
        if (call.numArgs < Call::MaxArgs) {
            call.args[call.numArgs++] = arg;
        }
    }
    if (floats) {
        // Floats are stored only when a pointer is given; numFloats is ignored otherwise.
        call.floats.assign(floats, floats + numFloats);
    }
    this->calls->push_back(std::move(call));
}

uint32_t Device::TargetWidth() const
{
    // Target 0 is empty only between UnbindAll and the next bind, and in that case the back buffer
    // size stands in.
    return this->renderTargets[0] ? this->renderTargets[0]->Desc().width : this->params.backBufferWidth;
}

uint32_t Device::TargetHeight() const
{
    return this->renderTargets[0] ? this->renderTargets[0]->Desc().height : this->params.backBufferHeight;
}

//--- device and presentation -------------------------------------------------------------

Backend Device::GetBackend() const
{
    return this->driver->GetBackend();
}

Result Device::GetDeviceCaps(Caps& outCaps) const
{
    outCaps = this->driver->GetAdapterInfo().caps;
    return OK;
}

Result Device::GetDisplayMode(uint32_t swapChain, DisplayMode& outMode) const
{
    // Only swap chain 0 exists.
    if (swapChain != 0) {
        return INVALIDCALL;
    }
    // A windowed device reports the desktop mode; a full-screen device reports its back buffer
    // size and format with the desktop refresh rate.
    if (this->params.windowed) {
        outMode = this->driver->GetAdapterInfo().desktopMode;
    } else {
        outMode = {this->params.backBufferWidth, this->params.backBufferHeight,
                   this->driver->GetAdapterInfo().desktopMode.refreshRate, this->params.backBufferFormat};
    }
    return OK;
}

Result Device::TestCooperativeLevel()
{
    // A lost device answers DEVICELOST for lossChecks more calls and then moves to NotReset. After
    // SimulateDeviceLoss(2) the calls return DEVICELOST, DEVICELOST, then DEVICENOTRESET until a
    // Reset succeeds.
    switch (this->lossState) {
    case Operational:
        return OK;
    case Lost:
        if (this->lossChecks > 0) {
            this->lossChecks--;
            return DEVICELOST;
        }
        this->lossState = NotReset;
        return DEVICENOTRESET;
    case NotReset:
        return DEVICENOTRESET;
    }
    // Reached only for a lossState outside the three named values.
    return DEVICENOTRESET;
}

void Device::SimulateDeviceLoss(uint32_t checks)
{
    this->lossState = Lost;
    this->lossChecks = checks;
}

Result Device::CheckResetAllowed()
{
    uint32_t defaultObjects = 0;
    // Implicit surfaces may be held only by the device. Every other live default-pool object
    // blocks the reset, while other pools never do. For example, a caller that kept the surface
    // from GetBackBuffer leaves a count of 2 and gets "referenced 1 more time(s)".
    for (Resource* r = this->firstLive; r; r = r->nextLive) {
        if (r->implicit) {
            // The device holds the only reference to its own surfaces.
            if (r->GetRefCount() > 1) {
                return this->Refuse("Reset(): the %s is still referenced %u more time(s)",
                                    r == this->backBuffer ? "back buffer" : "depth-stencil surface",
                                    r->GetRefCount() - 1);
            }
        } else if (r->GetPool() == POOL_DEFAULT) {
            defaultObjects++;
        }
    }
    if (defaultObjects > 0) {
        return this->Refuse("Reset(): %u objects of the default pool are still referenced", defaultObjects);
    }
    return OK;
}

Result Device::Reset(PresentParameters& inOutParams)
{
    // The call is recorded before any check, so refused resets also appear in the call list.
    this->Record(CallReset, 0, {inOutParams.backBufferWidth, inOutParams.backBufferHeight,
                                uint32_t(inOutParams.backBufferFormat),
                                uint32_t(inOutParams.autoDepthStencilFormat)});
    // While the loss countdown runs, a reset fails with DEVICELOST and changes no state.
    if (this->lossState == Lost && this->lossChecks > 0) {
        return DEVICELOST;
    }
    PresentParameters newParams = inOutParams;
    // The driver completes a copy, so the caller's parameters stay unchanged unless the whole
    // reset succeeds.
    Result result = this->driver->CompleteParameters(this->params.deviceWindow, newParams);
    if (Succeeded(result)) {
        // Bindings are cleared before the reference counts are read. A refused reset therefore
        // still leaves the device with no bindings.
        this->UnbindAll();
        result = this->CheckResetAllowed();
    }
    if (Failed(result)) {
        // A failed reset leaves the device waiting for the next one.
        this->lossState = NotReset;
        return result;
    }
    // The old implicit surfaces are dropped only after every check has passed. OnReset then sees
    // the new parameters before surfaces of the new size are made.
    this->ReleaseImplicitSurfaces();
    this->params = newParams;
    result = this->OnReset();
    if (Succeeded(result)) {
        result = this->MakeImplicitSurfaces();
    }
    if (Failed(result)) {
        this->lossState = NotReset;
        return result;
    }
    // ResetState pushes the full state again because the back end was rebuilt. Dialog box mode and
    // the loss countdown are cleared too, and only then is the completed parameter set handed
    // back.
    this->ResetState();
    this->dialogBoxMode = false;
    this->lossState = Operational;
    this->lossChecks = 0;
    inOutParams = newParams;
    return OK;
}

Result Device::Present(const Rect* sourceRect, const Rect* destRect, win::Window* overrideWindow,
                       const void* dirtyRegion)
{
    this->Record(CallPresent, 0, {});
    // Only a full present of the whole back buffer into the device window is accepted.
    if (sourceRect || destRect || overrideWindow || dirtyRegion) {
        return this->Refuse("Present(): only the whole back buffer into the device window is offered");
    }
    if (this->inScene) {
        return this->Refuse("Present(): inside BeginScene/EndScene");
    }
    // A lost device skips the back end and presents nothing.
    if (this->IsLost()) {
        return DEVICELOST;
    }
    return this->OnPresent();
}

Result Device::GetBackBuffer(uint32_t swapChain, uint32_t index, BackBufferType type, Surface** outSurface)
{
    // There is exactly one back buffer. The added reference must be released by the caller, or
    // CheckResetAllowed will refuse the next Reset.
    if (!outSurface || swapChain != 0 || index != 0 || type != BACKBUFFER_TYPE_MONO) {
        return this->Refuse("GetBackBuffer(): swap chain %u, buffer %u: there is one back buffer", swapChain,
                            index);
    }
    *outSurface = this->backBuffer;
    this->backBuffer->AddRef();
    return OK;
}

Result Device::SetDialogBoxMode(bool enable)
{
    this->Record(CallSetDialogBoxMode, 0, {uint32_t(enable)});
    // Without a lockable back buffer the request is refused and dialogBoxMode keeps its value.
    if (!(this->params.flags & PRESENTFLAG_LOCKABLE_BACKBUFFER)) {
        return this->Refuse("SetDialogBoxMode(): needs a lockable back buffer");
    }
    this->dialogBoxMode = enable;
    return OK;
}

Result Device::SetSoftwareVertexProcessing(bool software)
{
    this->Record(CallSetSoftwareVertexProcessing, 0, {uint32_t(software)});
    // A mixed device may switch freely. Any other device accepts only a request that matches its
    // current mode, as a no-op.
    if (this->behaviorFlags & CREATE_MIXED_VERTEXPROCESSING) {
        this->softwareProcessing = software;
        return OK;
    }
    if (software == this->softwareProcessing) {
        return OK;
    }
    return this->Refuse("SetSoftwareVertexProcessing(): only a mixed device can switch");
}

Result Device::SetCursorProperties(uint32_t hotX, uint32_t hotY, Surface* image)
{
    // Id 0 is recorded when no image is given.
    this->Record(CallSetCursorProperties, image ? image->GetId() : 0, {hotX, hotY});
    if (!image || image->GetDevice() != this) {
        return this->Refuse("SetCursorProperties(): no cursor image of this device");
    }
    const SurfaceDesc& desc = image->Desc();
    if (desc.format != FMT_A8R8G8B8) {
        return this->Refuse("SetCursorProperties(): the image is in format %u, not A8R8G8B8",
                            uint32_t(desc.format));
    }
    // The hot spot must lie strictly inside the image: on a 32x32 image, coordinates 0 to 31 pass
    // and 32 is refused.
    if (hotX >= desc.width || hotY >= desc.height) {
        return this->Refuse("SetCursorProperties(): hot spot (%u, %u) outside the %ux%u image", hotX, hotY,
                            desc.width, desc.height);
    }
    const uint8_t* pixels = image->CpuPixels();
    Result result = image->Download();
    if (Failed(result)) {
        return result;
    }
    // Rows are copied into a tightly packed buffer because CpuPitch can exceed width times 4
    // bytes. With width 32 and pitch 256, each row copies 128 bytes and skips the other 128.
    std::vector<uint32_t> argb(size_t(desc.width) * desc.height);
    for (uint32_t y = 0; y < desc.height; y++) {
        memcpy(&argb[size_t(y) * desc.width], pixels + size_t(y) * image->CpuPitch(), desc.width * 4);
    }
    this->OnCursorImage(hotX, hotY, argb, desc.width, desc.height);
    return OK;
}

bool Device::ShowCursor(bool show)
{
    this->Record(CallShowCursor, 0, {uint32_t(show)});
    const bool old = this->cursorShown;
    // The back end hears every call, even one that does not change visibility, and the previous
    // value is returned.
    this->cursorShown = show;
    this->OnShowCursor(show);
    return old;
}

//--- resources ----------------------------------------------------------------------------

Result Device::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                                  VertexBuffer** outBuffer)
{
    // The checks run in order and the first failure wins. When an output pointer is given it is
    // always written, with null on failure, and the call is recorded last with id 0 on failure.
    VertexBuffer* buffer = nullptr;
    Result result = OK;
    if (!outBuffer) {
        result = this->Refuse("CreateVertexBuffer(): no place for the buffer");
    } else if (length == 0) {
        result = this->Refuse("CreateVertexBuffer(): a buffer of 0 bytes");
    } else if (pool > POOL_SYSTEMMEM) {
        result = this->Refuse("CreateVertexBuffer(): pool %u", uint32_t(pool));
    } else {
        buffer = this->NewVertexBuffer(length, usage, fvf, pool);
        result = buffer ? OK : OUTOFVIDEOMEMORY;
    }
    if (outBuffer) {
        *outBuffer = buffer;
    }
    this->Record(CallCreateVertexBuffer, buffer ? buffer->GetId() : 0, {length, usage, fvf, uint32_t(pool)});
    return result;
}

Result Device::CreateIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                                 IndexBuffer** outBuffer)
{
    IndexBuffer* buffer = nullptr;
    Result result = OK;
    if (!outBuffer) {
        result = this->Refuse("CreateIndexBuffer(): no place for the buffer");
    } else if (length == 0) {
        result = this->Refuse("CreateIndexBuffer(): a buffer of 0 bytes");
    } else if (format != FMT_INDEX16 && format != FMT_INDEX32) {
        result = this->Refuse("CreateIndexBuffer(): index format %u", uint32_t(format));
    } else if (pool > POOL_SYSTEMMEM) {
        result = this->Refuse("CreateIndexBuffer(): pool %u", uint32_t(pool));
    } else {
        buffer = this->NewIndexBuffer(length, usage, format, pool);
        result = buffer ? OK : OUTOFVIDEOMEMORY;
    }
    if (outBuffer) {
        *outBuffer = buffer;
    }
    this->Record(CallCreateIndexBuffer, buffer ? buffer->GetId() : 0,
                 {length, usage, uint32_t(format), uint32_t(pool)});
    return result;
}

Result Device::CreateVertexDeclaration(const VertexElement* elements, VertexDeclaration** outDeclaration)
{
    // Every exit, refused or not, records one CreateVertexDeclaration entry; on refusal it carries
    // id 0 and no count.
    if (!elements || !outDeclaration) {
        this->Record(CallCreateVertexDeclaration, 0, {});
        return this->Refuse("CreateVertexDeclaration(): no elements or no place for the declaration");
    }
    *outDeclaration = nullptr;
    const uint32_t maxElements = 64;
    std::vector<VertexElement> list;
    // An element whose stream is 0xFF ends the list and is not stored. If no such element is found
    // within 64 entries, the whole list is refused.
    for (uint32_t i = 0; elements[i].stream != 0xFF; i++) {
        if (i >= maxElements) {
            this->Record(CallCreateVertexDeclaration, 0, {});
            return this->Refuse("CreateVertexDeclaration(): no DECL_END within %u elements", maxElements);
        }
        const VertexElement& e = elements[i];
        // A type must have a nonzero size; UDEC3 and DEC3N are refused even though they have one.
        const bool typeOk = DeclTypeSize(e.type) > 0 && e.type != DECLTYPE_UDEC3 && e.type != DECLTYPE_DEC3N;
        if (e.stream >= MaxStreams || !typeOk || e.method != DECLMETHOD_DEFAULT ||
            e.usage >= DeclUsageCount || e.usageIndex >= 16) {
            this->Record(CallCreateVertexDeclaration, 0, {});
            return this->Refuse("CreateVertexDeclaration(): element %u (stream %u, type %u, method %u, "
                                "usage %u, index %u) is not offered",
                                i, e.stream, e.type, e.method, e.usage, e.usageIndex);
        }
        // A usage and index pair may appear only once across the whole declaration, whatever the
        // stream. With at most 64 elements, the quadratic scan stays small.
        for (const VertexElement& other : list) {
            if (other.usage == e.usage && other.usageIndex == e.usageIndex) {
                this->Record(CallCreateVertexDeclaration, 0, {});
                return this->Refuse("CreateVertexDeclaration(): usage %s%u appears twice",
                                    DeclUsageName(e.usage), e.usageIndex);
            }
        }
        list.push_back(e);
    }
    // The declaration is built from the checked list, which never holds the end marker.
    VertexDeclaration* declaration = new VertexDeclaration(this, list);
    *outDeclaration = declaration;
    this->Record(CallCreateVertexDeclaration, declaration->GetId(), {uint32_t(list.size())});
    return OK;
}

Result Device::CreateRenderTarget(uint32_t width, uint32_t height, Format format, MultiSampleType multiSample,
                                  uint32_t quality, bool lockable, Surface** outSurface)
{
    Surface* surface = nullptr;
    Result result = OK;
    const Caps& caps = this->driver->GetAdapterInfo().caps;
    if (!outSurface) {
        result = this->Refuse("CreateRenderTarget(): no place for the surface");
    } else if (width == 0 || height == 0 || width > caps.maxTextureWidth || height > caps.maxTextureHeight) {
        result = this->Refuse("CreateRenderTarget(): size %ux%u", width, height);
    } else if (!this->driver->IsRenderTargetFormatSupported(format)) {
        result = this->Refuse("CreateRenderTarget(): format %u is not offered", uint32_t(format));
    } else if (multiSample != MULTISAMPLE_NONE || quality != 0) {
        result = this->Refuse("CreateRenderTarget(): multisampling is not offered");
    } else {
        SurfaceDesc desc = {format, RTYPE_SURFACE, USAGE_RENDERTARGET, POOL_DEFAULT, MULTISAMPLE_NONE, 0,
                            width, height};
        // A render target is lockable only when the caller asks for it.
        surface = this->NewSurface(desc, lockable);
        result = surface ? OK : OUTOFVIDEOMEMORY;
    }
    if (outSurface) {
        *outSurface = surface;
    }
    this->Record(CallCreateRenderTarget, surface ? surface->GetId() : 0,
                 {width, height, uint32_t(format), uint32_t(lockable)});
    return result;
}

Result Device::CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format,
                                         MultiSampleType multiSample, uint32_t quality, bool discard,
                                         Surface** outSurface)
{
    Surface* surface = nullptr;
    Result result = OK;
    const Caps& caps = this->driver->GetAdapterInfo().caps;
    if (!outSurface) {
        result = this->Refuse("CreateDepthStencilSurface(): no place for the surface");
    } else if (width == 0 || height == 0 || width > caps.maxTextureWidth || height > caps.maxTextureHeight) {
        result = this->Refuse("CreateDepthStencilSurface(): size %ux%u", width, height);
    } else if (!this->driver->IsDepthFormatSupported(format)) {
        result = this->Refuse("CreateDepthStencilSurface(): format %u is not offered", uint32_t(format));
    } else if (multiSample != MULTISAMPLE_NONE || quality != 0) {
        result = this->Refuse("CreateDepthStencilSurface(): multisampling is not offered");
    } else {
        SurfaceDesc desc = {format, RTYPE_SURFACE, USAGE_DEPTHSTENCIL, POOL_DEFAULT, MULTISAMPLE_NONE, 0,
                            width, height};
        // Depth-stencil surfaces are never made lockable. The discard argument is only recorded,
        // not used.
        surface = this->NewSurface(desc, false);
        result = surface ? OK : OUTOFVIDEOMEMORY;
    }
    if (outSurface) {
        *outSurface = surface;
    }
    this->Record(CallCreateDepthStencilSurface, surface ? surface->GetId() : 0,
                 {width, height, uint32_t(format), uint32_t(discard)});
    return result;
}

Result Device::CreateOffscreenPlainSurface(uint32_t width, uint32_t height, Format format, Pool pool,
                                          Surface** outSurface)
{
    Surface* surface = nullptr;
    Result result = OK;
    if (!outSurface) {
        result = this->Refuse("CreateOffscreenPlainSurface(): no place for the surface");
    } else if (width == 0 || height == 0 || width > 16384 || height > 16384) {
        result = this->Refuse("CreateOffscreenPlainSurface(): size %ux%u", width, height);
    } else if (BytesPerPixel(format) == 0 || IsDepthFormat(format) || format == FMT_INDEX16 ||
               format == FMT_INDEX32) {
        result = this->Refuse("CreateOffscreenPlainSurface(): format %u is not offered", uint32_t(format));
    } else if (pool == POOL_MANAGED || pool > POOL_SCRATCH) {
        result = this->Refuse("CreateOffscreenPlainSurface(): pool %u", uint32_t(pool));
    } else {
        SurfaceDesc desc = {format, RTYPE_SURFACE, 0, pool, MULTISAMPLE_NONE, 0, width, height};
        // Plain surfaces live in memory with every back end.
        surface = new Surface(this, desc, true);
    }
    if (outSurface) {
        *outSurface = surface;
    }
    this->Record(CallCreateOffscreenPlainSurface, surface ? surface->GetId() : 0,
                 {width, height, uint32_t(format), uint32_t(pool)});
    return result;
}

Result Device::CreateQuery(QueryType type, Query** outQuery)
{
    Result result = OK;
    Query* query = nullptr;
    // Fragment queries exist only when the back end counts fragments. Unknown types give
    // NOTAVAILABLE without a logged refusal. With a null output a known type returns OK and
    // creates nothing, which works as a support check.
    const bool known = (type == QUERYTYPE_OCCLUSION) || (type == QUERYTYPE_EVENT) ||
                       (type == QUERYTYPE_FRAGMENTS && this->CountsFragments());
    if (!known) {
        result = NOTAVAILABLE;
    } else if (outQuery) {
        query = this->NewQuery(type);
        result = query ? OK : NOTAVAILABLE;
    }
    if (outQuery) {
        *outQuery = query;
    }
    this->Record(CallCreateQuery, query ? query->GetId() : 0, {uint32_t(type)});
    return result;
}

Result Device::CreateProgram(const char* vertexSource, const char* fragmentSource, Program** outProgram,
                             std::string* outLog)
{
    Program* created = nullptr;
    Result result = OK;
    std::string log;
    if (!vertexSource || !fragmentSource || !outProgram) {
        result = this->Refuse("CreateProgram(): no source or no place for the program");
    } else {
        // The build log reaches outLog whether or not the build succeeds. A failure is logged in
        // full and does not count against the refusal cap.
        created = this->NewProgram(vertexSource, fragmentSource, log);
        if (!created) {
            win::Log("gfx::Device::CreateProgram(): the program failed to build:\n%s", log.c_str());
            result = FAIL;
        }
    }
    if (outProgram) {
        *outProgram = created;
    }
    if (outLog) {
        *outLog = log;
    }
    this->Record(CallCreateProgram, created ? created->GetId() : 0, {});
    return result;
}

//--- targets ------------------------------------------------------------------------------------

Result Device::SetRenderTarget(uint32_t index, Surface* surface)
{
    this->Record(CallSetRenderTarget, surface ? surface->GetId() : 0, {index});
    // The usable count is the smaller of the device's slot count and what the adapter reports.
    const uint32_t count = std::min(MaxRenderTargets, this->driver->GetAdapterInfo().caps.numSimultaneousRTs);
    if (index >= count) {
        return this->Refuse("SetRenderTarget(): index %u, the device has %u targets", index, count);
    }
    if (index == 0 && !surface) {
        return this->Refuse("SetRenderTarget(): target 0 cannot be empty");
    }
    if (surface && (surface->GetDevice() != this || !surface->IsRenderTarget())) {
        return this->Refuse("SetRenderTarget(): surface #%u is no render target of this device",
                            surface->GetId());
    }
    Rebind(this->renderTargets[index], surface);
    this->OnTargets();
    // Only a new target 0 resets the viewport and scissor, to its full size. Other indices leave
    // both untouched, and surface is known non-null here.
    if (index == 0) {
        this->viewport = {0, 0, surface->Desc().width, surface->Desc().height, 0.0f, 1.0f};
        this->scissorRect = {0, 0, int32_t(surface->Desc().width), int32_t(surface->Desc().height)};
        this->OnViewport();
        this->OnScissorRect();
    }
    return OK;
}

Result Device::GetRenderTarget(uint32_t index, Surface** outSurface)
{
    // The index is checked against the slot count, not the adapter's target count. An empty slot
    // gives NOTFOUND with the output set to null.
    if (!outSurface || index >= MaxRenderTargets) {
        return this->Refuse("GetRenderTarget(): index %u", index);
    }
    *outSurface = this->renderTargets[index];
    if (!*outSurface) {
        return NOTFOUND;
    }
    (*outSurface)->AddRef();
    return OK;
}

Result Device::SetDepthStencilSurface(Surface* surface)
{
    this->Record(CallSetDepthStencilSurface, surface ? surface->GetId() : 0, {});
    // A null surface is accepted and unbinds the depth-stencil.
    if (surface && (surface->GetDevice() != this || !surface->IsDepthStencil())) {
        return this->Refuse("SetDepthStencilSurface(): surface #%u is no depth-stencil surface of this device",
                            surface->GetId());
    }
    Rebind(this->depthStencil, surface);
    this->OnTargets();
    return OK;
}

Result Device::GetDepthStencilSurface(Surface** outSurface)
{
    if (!outSurface) {
        return this->Refuse("GetDepthStencilSurface(): no place for the surface");
    }
    *outSurface = this->depthStencil;
    if (!*outSurface) {
        return NOTFOUND;
    }
    (*outSurface)->AddRef();
    return OK;
}

Result Device::GetRenderTargetData(Surface* renderTarget, Surface* destSurface)
{
    this->Record(CallGetRenderTargetData, renderTarget ? renderTarget->GetId() : 0,
                 {destSurface ? destSurface->GetId() : 0});
    if (!renderTarget || !destSurface || renderTarget->GetDevice() != this || destSurface->GetDevice() != this) {
        return this->Refuse("GetRenderTargetData(): surfaces of this device needed");
    }
    const SurfaceDesc& from = renderTarget->Desc();
    const SurfaceDesc& to = destSurface->Desc();
    // The destination must be a system-memory surface with no usage flags, and it must match the
    // source exactly in size and format.
    if (!renderTarget->IsRenderTarget() || to.pool != POOL_SYSTEMMEM || to.usage != 0) {
        return this->Refuse("GetRenderTargetData(): from a render target into a system-memory surface only");
    }
    if (from.width != to.width || from.height != to.height || from.format != to.format) {
        return this->Refuse("GetRenderTargetData(): %ux%u format %u into %ux%u format %u", from.width,
                            from.height, uint32_t(from.format), to.width, to.height, uint32_t(to.format));
    }
    if (this->IsLost()) {
        return DEVICELOST;
    }
    return this->OnGetRenderTargetData(renderTarget, destSurface);
}

Result Device::Clear(uint32_t count, const Rect* rects, uint32_t flags, Color color, float z, uint32_t stencil)
{
    // The depth value goes into the float part of the record.
    this->Record(CallClear, 0, {count, flags, color, stencil}, &z, 1);
    if (count > 0 && !rects) {
        return this->Refuse("Clear(): %u rectangles but none given", count);
    }
    // At least one flag must be set, and no bits beyond target, depth and stencil are allowed.
    if (flags == 0 || (flags & ~uint32_t(CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL))) {
        return this->Refuse("Clear(): flags %u", flags);
    }
    if ((flags & (CLEAR_ZBUFFER | CLEAR_STENCIL)) && !this->depthStencil) {
        return this->Refuse("Clear(): no depth-stencil surface is set");
    }
    // The depth-stencil is known to be set here, because the check above already refused stencil
    // clears without one.
    if ((flags & CLEAR_STENCIL) && StencilBits(this->depthStencil->Desc().format) == 0) {
        return this->Refuse("Clear(): the depth-stencil surface has no stencil");
    }
    // The test is written in negated form so a NaN depth is refused too.
    if ((flags & CLEAR_ZBUFFER) && !(z >= 0.0f && z <= 1.0f)) {
        return this->Refuse("Clear(): depth %g outside 0 to 1", double(z));
    }
    // A lost device accepts a valid clear and does nothing.
    if (this->IsLost()) {
        return OK;
    }
    // Each rectangle is clipped to the viewport. A viewport at (10, 20) of 100x50 gives the bounds
    // 10,20,110,70; a rect 0,0,50,50 becomes 10,20,50,50, and one at 200,0,300,10 comes out empty
    // and is dropped.
    const Rect view = {int32_t(this->viewport.x), int32_t(this->viewport.y),
                       int32_t(this->viewport.x + this->viewport.width),
                       int32_t(this->viewport.y + this->viewport.height)};
    std::vector<Rect> clipped;
    if (count == 0) {
        clipped.push_back(view);
    }
    for (uint32_t i = 0; i < count; i++) {
        Rect r = {std::max(rects[i].left, view.left), std::max(rects[i].top, view.top),
                  std::min(rects[i].right, view.right), std::min(rects[i].bottom, view.bottom)};
        if (r.left < r.right && r.top < r.bottom) {
            clipped.push_back(r);
        }
    }
    // When every rectangle was clipped away, the back end is not called.
    if (!clipped.empty()) {
        this->OnClear(clipped, flags, color, z, stencil);
    }
    return OK;
}

Result Device::SetViewport(const Viewport& vp)
{
    const float depths[2] = {vp.minZ, vp.maxZ};
    this->Record(CallSetViewport, 0, {vp.x, vp.y, vp.width, vp.height}, depths, 2);
    // The sums are taken in 64 bits so they cannot wrap: in 32 bits, x 0xFFFFFFF0 plus width 0x20
    // would give 0x10 and pass the bound.
    const uint64_t right = uint64_t(vp.x) + vp.width;
    const uint64_t bottom = uint64_t(vp.y) + vp.height;
    // The bound is target 0's size, or the back buffer's size when that slot is empty.
    if (vp.width == 0 || vp.height == 0 || right > this->TargetWidth() || bottom > this->TargetHeight()) {
        return this->Refuse("SetViewport(): (%u, %u) %ux%u does not lie inside the %ux%u target", vp.x, vp.y,
                            vp.width, vp.height, this->TargetWidth(), this->TargetHeight());
    }
    // Written in negated form so NaN depths are refused; minZ equal to maxZ is allowed.
    if (!(vp.minZ >= 0.0f && vp.minZ <= vp.maxZ && vp.maxZ <= 1.0f)) {
        return this->Refuse("SetViewport(): depths %g to %g", double(vp.minZ), double(vp.maxZ));
    }
    this->viewport = vp;
    this->OnViewport();
    return OK;
}

Result Device::GetViewport(Viewport& outViewport) const
{
    outViewport = this->viewport;
    return OK;
}

Result Device::SetScissorRect(const Rect& rect)
{
    this->Record(CallSetScissorRect, 0,
                 {uint32_t(rect.left), uint32_t(rect.top), uint32_t(rect.right), uint32_t(rect.bottom)});
    // The rectangle is stored and passed on without any check, and it is also recorded with its
    // signed fields cast to unsigned.
    this->scissorRect = rect;
    this->OnScissorRect();
    return OK;
}

Result Device::GetScissorRect(Rect& outRect) const
{
    outRect = this->scissorRect;
    return OK;
}

} // namespace gfx
