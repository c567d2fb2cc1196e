/*
 * Implements the driver shared by the back ends: one adapter described by an AdapterInfo, format
 * questions answered from its depth, render-target and texture tables, and device creation. To
 * create a device, the driver checks the behaviour flags, completes a copy of the presentation
 * parameters and hands them to the back end's NewDevice. The back end is chosen from KESTREL_GFX
 * through BackendFromName. CreateDriver then builds either the Null driver from DefaultAdapterInfo
 * or the OpenGL driver from GlOptions. A bad adapter index or malformed argument gives INVALIDCALL
 * with a log line. A well-formed request for something the adapter lacks gives NOTAVAILABLE.
 */
#include "platform/gfx/gfxdriver.h"
#include "platform/gfx/gfxformat.h"
#include "platform/gfx/gfxnull.h"
#include "platform/gfx/gfxopengl.h"
#include "platform/window/winlog.h"
#include "platform/window/winwindow.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gfx
{
namespace
{

// The printf attribute lets the compiler check each message's arguments against its format string.
Result RefuseCall(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The message is formatted into a 512-byte buffer, so longer text is truncated, then logged with a
// "gfx::Driver::" prefix. It always returns INVALIDCALL, so callers can return its result
// directly.
Result RefuseCall(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    win::Log("gfx::Driver::%s", text);
    return INVALIDCALL;
}

bool Contains(const std::vector<Format>& formats, Format format)
{
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

// Display formats are only the three without alpha.
bool IsDesktopFormat(Format format)
{
    return format == FMT_X8R8G8B8 || format == FMT_R5G6B5 || format == FMT_X1R5G5B5;
}

// Back buffers additionally allow the alpha variants A8R8G8B8 and A1R5G5B5.
bool IsBackBufferFormat(Format format)
{
    return format == FMT_X8R8G8B8 || format == FMT_A8R8G8B8 || format == FMT_R5G6B5 ||
           format == FMT_X1R5G5B5 || format == FMT_A1R5G5B5;
}

// snprintf truncates to fit size, terminator included, so a long text cannot overrun the fixed
// identifier fields.
void CopyText(char* dest, size_t size, const char* text)
{
    snprintf(dest, size, "%s", text);
}

} // namespace

const char* BackendName(Backend backend)
{
    // Any value other than BackendNull is named "opengl".
    return backend == BackendNull ? "null" : "opengl";
}

// On false, outBackend is left unwritten, so a caller's preset default survives an unknown name.
bool BackendFromName(const char* name, Backend& outBackend)
{
    if (!name) {
        return false;
    }
    if (strcmp(name, "opengl") == 0 || strcmp(name, "gl") == 0) {
        outBackend = BackendOpenGL;
        return true;
    }
    if (strcmp(name, "null") == 0) {
        outBackend = BackendNull;
        return true;
    }
    return false;
}

Backend DefaultBackend()
{
    // An empty value is treated like an unset one. For an unknown name, backend keeps its OpenGL
    // default because BackendFromName does not write it.
    const char* name = getenv("KESTREL_GFX");
    Backend backend = BackendOpenGL;
    if (name && name[0] && !BackendFromName(name, backend)) {
        win::Log("gfx: unknown graphics back end '%s' in KESTREL_GFX, using opengl", name);
    }
    return backend;
}

AdapterInfo DefaultAdapterInfo()
{
    AdapterInfo info = {};
    CopyText(info.identifier.driver, sizeof(info.identifier.driver), "kestrel");
    CopyText(info.identifier.description, sizeof(info.identifier.description), "OpenGL 3.3 core");
    CopyText(info.identifier.deviceName, sizeof(info.identifier.deviceName), "display0");
    info.desktopMode = {1024, 768, 60, FMT_X8R8G8B8};
    // This yields six modes, each of the two formats at three sizes, all at 60. The 1024x768
    // X8R8G8B8 desktop mode is among them.
    const uint32_t sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}};
    for (Format format : {FMT_X8R8G8B8, FMT_R5G6B5}) {
        for (const auto& size : sizes) {
            info.modes.push_back({size[0], size[1], 60, format});
        }
    }
    Caps& caps = info.caps;
    caps.deviceType = DEVTYPE_HAL;
    caps.adapterOrdinal = 0;
    caps.devCaps = DEVCAPS_EXECUTESYSTEMMEMORY | DEVCAPS_TLVERTEXSYSTEMMEMORY |
                   DEVCAPS_TLVERTEXVIDEOMEMORY | DEVCAPS_TEXTURESYSTEMMEMORY |
                   DEVCAPS_TEXTUREVIDEOMEMORY | DEVCAPS_DRAWPRIMTLVERTEX | DEVCAPS_CANRENDERAFTERFLIP |
                   DEVCAPS_DRAWPRIMITIVES2 | DEVCAPS_DRAWPRIMITIVES2EX | DEVCAPS_HWTRANSFORMANDLIGHT |
                   DEVCAPS_HWRASTERIZATION | DEVCAPS_PUREDEVICE;
    caps.maxTextureWidth = 4096;
    caps.maxTextureHeight = 4096;
    caps.maxAnisotropy = 16;
    caps.maxTextureBlendStages = MaxTextureStages;
    caps.maxSimultaneousTextures = MaxTextureStages;
    caps.maxActiveLights = 8;
    caps.maxUserClipPlanes = 8;
    caps.maxPointSize = 64.0f;
    caps.maxPrimitiveCount = 0xFFFFFF;
    caps.maxVertexIndex = 0xFFFFFF;
    caps.maxStreams = MaxStreams;
    caps.maxStreamStride = 2048;
    caps.vertexShaderVersion = VertexShaderVersion(3, 0);
    caps.maxVertexShaderConst = 256;
    caps.pixelShaderVersion = PixelShaderVersion(3, 0);
    caps.numSimultaneousRTs = 4;
    info.depthFormats = {FMT_D24S8, FMT_D24X4S4, FMT_D24X8, FMT_D16};
    info.renderTargetFormats = {FMT_A8R8G8B8,    FMT_X8R8G8B8,  FMT_R5G6B5,      FMT_A1R5G5B5,
                                FMT_X1R5G5B5,    FMT_A4R4G4B4,  FMT_G16R16,      FMT_A2R10G10B10,
                                FMT_A16B16G16R16, FMT_R16F,     FMT_G16R16F,     FMT_A16B16G16R16F,
                                FMT_R32F,        FMT_G32R32F,   FMT_A32B32G32R32F};
    // The texture table starts as a copy of the render-target table and gains nine texture-only
    // formats, so every render-target format is also a texture format. Depth formats are in
    // neither table.
    info.textureFormats = info.renderTargetFormats;
    for (Format format : {FMT_A8, FMT_L8, FMT_A8L8, FMT_L16, FMT_DXT1, FMT_DXT2, FMT_DXT3, FMT_DXT4,
                          FMT_DXT5}) {
        info.textureFormats.push_back(format);
    }
    info.depthTextures = true;
    return info;
}

//--- Driver -------------------------------------------------------------------------

Driver::Driver(Backend driverBackend, const AdapterInfo& adapterInfo) :
    backend(driverBackend),
    adapter(adapterInfo)
{
}

uint32_t Driver::GetAdapterCount() const
{
    return 1;
}

// The flags argument is ignored.
Result Driver::GetAdapterIdentifier(uint32_t adapterIndex, uint32_t, AdapterIdentifier& outId) const
{
    if (adapterIndex != ADAPTER_DEFAULT) {
        return RefuseCall("GetAdapterIdentifier(): no adapter %u", adapterIndex);
    }
    outId = this->adapter.identifier;
    return OK;
}

uint32_t Driver::GetAdapterModeCount(uint32_t adapterIndex, Format format) const
{
    if (adapterIndex != ADAPTER_DEFAULT) {
        return 0;
    }
    // With the default adapter info, this is 3 for FMT_X8R8G8B8, 3 for FMT_R5G6B5 and 0 for every
    // other format.
    return uint32_t(std::count_if(this->adapter.modes.begin(), this->adapter.modes.end(),
                                  [format](const DisplayMode& m) { return m.format == format; }));
}

Result Driver::EnumAdapterModes(uint32_t adapterIndex, Format format, uint32_t modeIndex,
                                DisplayMode& outMode) const
{
    if (adapterIndex != ADAPTER_DEFAULT) {
        return RefuseCall("EnumAdapterModes(): no adapter %u", adapterIndex);
    }
    uint32_t found = 0;
    for (const DisplayMode& mode : this->adapter.modes) {
        // Because of short-circuiting, found advances only on modes of the asked format, so
        // modeIndex counts within that format. For example, modeIndex 1 with FMT_R5G6B5 gives
        // 800x600.
        if (mode.format == format && found++ == modeIndex) {
            outMode = mode;
            return OK;
        }
    }
    return RefuseCall("EnumAdapterModes(): no mode %u in format %u", modeIndex, uint32_t(format));
}

Result Driver::GetAdapterDisplayMode(uint32_t adapterIndex, DisplayMode& outMode) const
{
    if (adapterIndex != ADAPTER_DEFAULT) {
        return RefuseCall("GetAdapterDisplayMode(): no adapter %u", adapterIndex);
    }
    outMode = this->adapter.desktopMode;
    return OK;
}

Result Driver::CheckDeviceType(uint32_t adapterIndex, DevType type, Format displayFormat,
                               Format backBufferFormat, bool) const
{
    if (adapterIndex != ADAPTER_DEFAULT) {
        return RefuseCall("CheckDeviceType(): no adapter %u", adapterIndex);
    }
    // The windowed flag is ignored; the same rules hold windowed and full screen.
    if (type != DEVTYPE_HAL || !IsDesktopFormat(displayFormat) || !IsBackBufferFormat(backBufferFormat) ||
        !this->IsRenderTargetFormatSupported(backBufferFormat)) {
        return NOTAVAILABLE;
    }
    return OK;
}

Result Driver::CheckDeviceFormat(uint32_t adapterIndex, DevType type, Format adapterFormat, uint32_t usage,
                                 ResourceType resourceType, Format checkFormat) const
{
    if (adapterIndex != ADAPTER_DEFAULT) {
        return RefuseCall("CheckDeviceFormat(): no adapter %u", adapterIndex);
    }
    if (type != DEVTYPE_HAL || !IsDesktopFormat(adapterFormat)) {
        return NOTAVAILABLE;
    }
    const bool texture = resourceType == RTYPE_TEXTURE || resourceType == RTYPE_CUBETEXTURE;
    // Depth-stencil usage is tested first, so when both usage bits are set the depth rules decide.
    if (usage & USAGE_DEPTHSTENCIL) {
        if (!this->IsDepthFormatSupported(checkFormat)) {
            return NOTAVAILABLE;
        }
        if (texture && !this->adapter.depthTextures) {
            return NOTAVAILABLE;
        }
        // Depth-stencil formats work only for textures, cube textures and surfaces, never for
        // buffers.
        return (texture || resourceType == RTYPE_SURFACE) ? OK : NOTAVAILABLE;
    }
    if (usage & USAGE_RENDERTARGET) {
        return ((texture || resourceType == RTYPE_SURFACE) && this->IsRenderTargetFormatSupported(checkFormat))
                   ? OK
                   : NOTAVAILABLE;
    }
    switch (resourceType) {
    case RTYPE_TEXTURE:
    case RTYPE_CUBETEXTURE:
        // A depth format is absent from the texture table, so as a plain texture it passes only
        // through depthTextures and the depth table.
        if (IsDepthFormat(checkFormat)) {
            return (this->adapter.depthTextures && this->IsDepthFormatSupported(checkFormat)) ? OK : NOTAVAILABLE;
        }
        return this->IsTextureFormatSupported(checkFormat) ? OK : NOTAVAILABLE;
    case RTYPE_SURFACE:
        // A surface is accepted in a format from either table.
        return (this->IsTextureFormatSupported(checkFormat) || this->IsRenderTargetFormatSupported(checkFormat))
                   ? OK
                   : NOTAVAILABLE;
    case RTYPE_VERTEXBUFFER:
        return checkFormat == FMT_VERTEXDATA ? OK : NOTAVAILABLE;
    case RTYPE_INDEXBUFFER:
        return (checkFormat == FMT_INDEX16 || checkFormat == FMT_INDEX32) ? OK : NOTAVAILABLE;
    default:
        return NOTAVAILABLE;
    }
}

Result Driver::CheckDepthStencilMatch(uint32_t adapterIndex, DevType type, Format adapterFormat,
                                      Format renderTargetFormat, Format depthStencilFormat) const
{
    if (adapterIndex != ADAPTER_DEFAULT) {
        return RefuseCall("CheckDepthStencilMatch(): no adapter %u", adapterIndex);
    }
    // Framebuffer objects combine any colour format with any depth format.
    if (type != DEVTYPE_HAL || !IsDesktopFormat(adapterFormat) ||
        !this->IsRenderTargetFormatSupported(renderTargetFormat) ||
        !this->IsDepthFormatSupported(depthStencilFormat)) {
        return NOTAVAILABLE;
    }
    return OK;
}

Result Driver::CheckDeviceMultiSampleType(uint32_t adapterIndex, DevType type, Format, bool,
                                          MultiSampleType multiSample, uint32_t* outQualityLevels) const
{
    if (adapterIndex != ADAPTER_DEFAULT) {
        return RefuseCall("CheckDeviceMultiSampleType(): no adapter %u", adapterIndex);
    }
    // Anything but MULTISAMPLE_NONE is refused; the single setting reports one quality level.
    if (type != DEVTYPE_HAL || multiSample != MULTISAMPLE_NONE) {
        return NOTAVAILABLE;
    }
    if (outQualityLevels) {
        *outQualityLevels = 1;
    }
    return OK;
}

Result Driver::GetDeviceCaps(uint32_t adapterIndex, DevType type, Caps& outCaps) const
{
    if (adapterIndex != ADAPTER_DEFAULT) {
        return RefuseCall("GetDeviceCaps(): no adapter %u", adapterIndex);
    }
    if (type != DEVTYPE_HAL) {
        return NOTAVAILABLE;
    }
    outCaps = this->adapter.caps;
    return OK;
}

bool Driver::IsDepthFormatSupported(Format format) const
{
    return Contains(this->adapter.depthFormats, format);
}

bool Driver::IsRenderTargetFormatSupported(Format format) const
{
    return Contains(this->adapter.renderTargetFormats, format);
}

bool Driver::IsTextureFormatSupported(Format format) const
{
    return Contains(this->adapter.textureFormats, format);
}

Result Driver::CompleteParameters(win::Window* window, PresentParameters& params) const
{
    // A window in the parameters takes precedence over the focus window argument.
    if (params.deviceWindow) {
        window = params.deviceWindow;
    }
    if (!params.windowed && !window) {
        return RefuseCall("CompleteParameters(): full screen needs a window");
    }
    // A zero size is filled from the client area only when windowed with a window, and only the
    // zero dimension is replaced. For example, 0x600 on a 1024x768 client becomes 1024x600.
    if (params.backBufferWidth == 0 || params.backBufferHeight == 0) {
        if (!params.windowed || !window) {
            return RefuseCall("CompleteParameters(): back buffer size %ux%u", params.backBufferWidth,
                              params.backBufferHeight);
        }
        int w = 0;
        int h = 0;
        window->GetClientSize(w, h);
        if (params.backBufferWidth == 0) {
            params.backBufferWidth = uint32_t(w);
        }
        if (params.backBufferHeight == 0) {
            params.backBufferHeight = uint32_t(h);
        }
    }
    const Caps& caps = this->adapter.caps;
    // The back buffer is bounded by the texture size caps, which are 4096x4096 in
    // DefaultAdapterInfo.
    if (params.backBufferWidth > caps.maxTextureWidth || params.backBufferHeight > caps.maxTextureHeight) {
        return RefuseCall("CompleteParameters(): back buffer size %ux%u is larger than %ux%u",
                          params.backBufferWidth, params.backBufferHeight, caps.maxTextureWidth,
                          caps.maxTextureHeight);
    }
    if (params.backBufferFormat == FMT_UNKNOWN) {
        if (!params.windowed) {
            return RefuseCall("CompleteParameters(): full screen needs a back buffer format");
        }
        // Windowed FMT_UNKNOWN takes the desktop format, which is FMT_X8R8G8B8 in
        // DefaultAdapterInfo.
        params.backBufferFormat = this->adapter.desktopMode.format;
    }
    if (!IsBackBufferFormat(params.backBufferFormat) ||
        !this->IsRenderTargetFormatSupported(params.backBufferFormat)) {
        return RefuseCall("CompleteParameters(): back buffer format %u is not offered",
                          uint32_t(params.backBufferFormat));
    }
    if (params.backBufferCount == 0) {
        params.backBufferCount = 1;
    }
    // A count of 0 has just become 1, so the accepted range is 1 to 3.
    if (params.backBufferCount > 3) {
        return RefuseCall("CompleteParameters(): %u back buffers", params.backBufferCount);
    }
    if (params.multiSampleType != MULTISAMPLE_NONE) {
        return RefuseCall("CompleteParameters(): multisampling %u is not offered",
                          uint32_t(params.multiSampleType));
    }
    // This range test relies on the enum order, with every accepted swap effect lying between
    // SWAPEFFECT_DISCARD and SWAPEFFECT_COPY.
    if (params.swapEffect < SWAPEFFECT_DISCARD || params.swapEffect > SWAPEFFECT_COPY) {
        return RefuseCall("CompleteParameters(): swap effect %u", uint32_t(params.swapEffect));
    }
    if (params.enableAutoDepthStencil && !this->IsDepthFormatSupported(params.autoDepthStencilFormat)) {
        return RefuseCall("CompleteParameters(): depth-stencil format %u is not offered",
                          uint32_t(params.autoDepthStencilFormat));
    }
    const uint32_t interval = params.presentationInterval;
    // The accepted intervals are the two named ones and 1, 2, 4 or 8; any other value, such as 3,
    // is refused.
    if (interval != PRESENT_INTERVAL_DEFAULT && interval != PRESENT_INTERVAL_IMMEDIATE &&
        interval != 1 && interval != 2 && interval != 4 && interval != 8) {
        return RefuseCall("CompleteParameters(): presentation interval 0x%x", interval);
    }
    // The resolved window is written back; null here means the device draws offscreen.
    params.deviceWindow = window;
    return OK;
}

Result Driver::CreateDevice(uint32_t adapterIndex, DevType type, win::Window* focusWindow,
                            uint32_t behaviorFlags, PresentParameters& inOutParams, Device** outDevice)
{
    if (!outDevice) {
        return RefuseCall("CreateDevice(): no place for the device");
    }
    *outDevice = nullptr;
    if (adapterIndex != ADAPTER_DEFAULT) {
        return RefuseCall("CreateDevice(): no adapter %u", adapterIndex);
    }
    if (type != DEVTYPE_HAL) {
        win::Log("gfx::Driver::CreateDevice(): device type %u is not offered", uint32_t(type));
        return NOTAVAILABLE;
    }
    // Exactly one of the three vertex-processing bits must be set. For example, software plus
    // hardware gives a value matching neither, and is refused.
    const uint32_t processing = behaviorFlags & (CREATE_SOFTWARE_VERTEXPROCESSING |
                                                 CREATE_HARDWARE_VERTEXPROCESSING |
                                                 CREATE_MIXED_VERTEXPROCESSING);
    if (processing != CREATE_SOFTWARE_VERTEXPROCESSING && processing != CREATE_HARDWARE_VERTEXPROCESSING &&
        processing != CREATE_MIXED_VERTEXPROCESSING) {
        return RefuseCall("CreateDevice(): behaviour 0x%x needs exactly one vertex processing", behaviorFlags);
    }
    if ((behaviorFlags & CREATE_PUREDEVICE) && processing != CREATE_HARDWARE_VERTEXPROCESSING) {
        return RefuseCall("CreateDevice(): a pure device needs hardware vertex processing");
    }
    // Capability gaps are reported as a logged NOTAVAILABLE rather than INVALIDCALL, since the
    // flags themselves were well formed.
    const uint32_t devCaps = this->adapter.caps.devCaps;
    if ((processing != CREATE_SOFTWARE_VERTEXPROCESSING && !(devCaps & DEVCAPS_HWTRANSFORMANDLIGHT)) ||
        ((behaviorFlags & CREATE_PUREDEVICE) && !(devCaps & DEVCAPS_PUREDEVICE))) {
        win::Log("gfx::Driver::CreateDevice(): behaviour 0x%x is not offered", behaviorFlags);
        return NOTAVAILABLE;
    }
    // Completion works on a copy. A failure in CompleteParameters or NewDevice leaves the caller's
    // parameters untouched; only success writes the completed values back.
    PresentParameters params = inOutParams;
    Result result = this->CompleteParameters(focusWindow, params);
    if (Failed(result)) {
        return result;
    }
    // The device is made on the resolved params.deviceWindow, not on focusWindow, since the
    // parameters' window takes precedence.
    result = this->NewDevice(params.deviceWindow, behaviorFlags, params, outDevice);
    if (Succeeded(result)) {
        inOutParams = params;
    }
    return result;
}

Driver* CreateDriver(Backend backend)
{
    if (backend == BackendNull) {
        return CreateNullDriver(DefaultAdapterInfo());
    }
    // Only the Null driver is given DefaultAdapterInfo here; the OpenGL driver is built from
    // GlOptions.
    return CreateGlDriver(GlOptions());
}

} // namespace gfx
