/*
 * Creates and describes the Direct3D 9 graphics server. The constructor takes a driver (one set
 * through SetNextDriver, otherwise a default one), routes the graphics layer's log lines into the
 * engine log, and reads the adapter into a feature set and an adapter quirk number. ChooseFormats
 * picks the display, back buffer and depth formats, from a ranked table when fullscreen or from
 * the desktop format when windowed. The remaining methods answer questions about the device: the
 * feature set with its override, the vertex processing mode, depth and stencil bits, and colour
 * packing.
 */
#include "gfx2/kd3d9server.h"
#include "gfx2/kfont2.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxdriver.h"
#include "platform/gfx/gfxformat.h"
#include "platform/window/winlog.h"

#include <cstring>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kD3D9Server");
    cl->SetInstanceSize(int(sizeof(kD3D9Server)));
    ks->AddClass("kgfxserver2", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kD3D9Server);
}

struct FormatCandidate
{
    gfx::Format display;
    gfx::Format backBuffer;
    gfx::Format depth;
};

/// The display format choices, best first.
const FormatCandidate Candidates[] = {
    { gfx::FMT_X8R8G8B8, gfx::FMT_X8R8G8B8, gfx::FMT_D24S8 },
    { gfx::FMT_X8R8G8B8, gfx::FMT_X8R8G8B8, gfx::FMT_D24X4S4 },
    { gfx::FMT_X8R8G8B8, gfx::FMT_X8R8G8B8, gfx::FMT_D24X8 },
    { gfx::FMT_X8R8G8B8, gfx::FMT_X8R8G8B8, gfx::FMT_D16 },
    { gfx::FMT_R5G6B5, gfx::FMT_R5G6B5, gfx::FMT_D16 },
};
const int NumCandidates = int(sizeof(Candidates) / sizeof(Candidates[0]));

void Trace(gfx::Result hr, const char* msg)
{
    if (gfx::Failed(hr)) {
        kPrintf("kD3D9Server: %s (%s)\n", msg, gfx::ResultName(hr));
    }
}

/// The layer's handler before the server took the layer's lines.
win::LogHandler previousLayerLog = nullptr;

/// The graphics layer's lines (why a file or call was refused) go into the
/// engine's log while the server lives.
void LayerLog(const char* line)
{
    kPrintf("%s", line);
}

/// A colour component in 0..1 as a byte; outside values saturate.
uint32_t ColorByte(float c)
{
    // The negated test also sends NaN to 0, since every comparison with NaN is false. Other values
    // are truncated, so 0.5 becomes 127.
    if (!(c > 0.0f)) {
        return 0;
    }
    return c >= 1.0f ? 255 : uint32_t(int(c * 255.0f));
}

} // namespace

const kClassModule kD3D9Server::Module = { "kd3d9server", InitClass, NewObject };
gfx::Driver* kD3D9Server::NextDriver = nullptr;

kD3D9Server::kD3D9Server() :
    windowHandler(this),
    deviceBehaviour(0),
    devCaps(),
    d3dDisplayMode(),
    detectedFeatureSet(InvalidFeatureSet),
    presentParams(),
    backBufferSurface(nullptr),
    depthStencilSurface(nullptr),
    captureSurface(nullptr),
    queryResourceManager(nullptr),
    effectPool(nullptr),
    lastFrameTime(0.0),
    dbgQueryNumPrimitives("gfxNumPrimitives", kArg::Int),
    dbgQueryFPS("gfxFPS", kArg::Float),
    dbgQueryNumDrawCalls("gfxNumDrawCalls", kArg::Int),
    dbgQueryNumRenderStateChanges("gfxNumRenderStateChanges", kArg::Int),
    dbgQueryNumTextureChanges("gfxNumTextureChanges", kArg::Int),
    numTextureChanges(0),
    numRenderStateChanges(0),
    numDrawCalls(0),
    numPrimitives(0),
    d3d9Device(nullptr),
    d3d9(nullptr),
    d3dSprite(nullptr),
    d3dxLine(nullptr),
    shapeMeshes(),
    shapePrimitiveDeclaration(nullptr),
    shapeShaderMissingTold(false)
{
    // The previous handler is saved in a single file-wide variable, and the destructor restores
    // it.
    previousLayerLog = win::SetLogHandler(LayerLog);
    this->windowHandler.OpenWindow();

    k_assert(0 == this->d3d9);
    // A driver handed in through SetNextDriver is used once and cleared, so the next server
    // creates its own.
    if (NextDriver) {
        this->d3d9 = NextDriver;
        NextDriver = nullptr;
    } else {
        this->d3d9 = gfx::CreateDriver(gfx::DefaultBackend());
    }
    if (!this->d3d9) {
        kError("kD3D9Server: could not initialize Direct3D!\n");
    }
    // The feature set and the quirks come from the driver's default adapter, before any device
    // exists.
    this->UpdateFeatureSet();
    this->DetectAdapterQuirks();
}

kD3D9Server::~kD3D9Server()
{
    if (this->displayOpen) {
        this->CloseDisplay();
    }
    k_assert(this->d3d9);
    k_assert(0 == this->d3d9Device);
    // Release returns the remaining reference count; anything above zero is only reported.
    uint32_t refCount = this->d3d9->Release();
    this->d3d9 = nullptr;
    if (refCount > 0) {
        kPrintf("WARNING: Direct3D9 interface was still referenced (count = %d)\n",
                int(refCount));
    }
    this->windowHandler.CloseWindow();
    // Texts queued while no display was open were never drawn.
    this->ReleaseTextObjects();
    if (this->refDefaultFont.IsValid()) {
        this->refDefaultFont->Release();
        this->refDefaultFont.Invalidate();
    }
    win::SetLogHandler(previousLayerLog);
    previousLayerLog = nullptr;
}

void kD3D9Server::SetNextDriver(gfx::Driver* driver)
{
    // A pending driver that no server consumed is released before the new one replaces it. The
    // constructor takes over the reference of the driver it uses.
    if (NextDriver) {
        NextDriver->Release();
    }
    NextDriver = driver;
}

//------------------------------------------------------------------------------
void kD3D9Server::UpdateFeatureSet()
{
    gfx::Result hr = this->d3d9->GetDeviceCaps(gfx::ADAPTER_DEFAULT, gfx::DEVTYPE_HAL,
                                               this->devCaps);
    Trace(hr, "GetDeviceCaps() in kD3D9Server::UpdateFeatureSet() failed!");
    // Only the version numbers count, not the marker bits of the encoding.
    uint32_t vsVersion = this->devCaps.vertexShaderVersion & 0xFFFF;
    // The DX9 sets need vertex shader 2.0 or above, and support for a four-channel 16-bit float
    // render target texture upgrades DX9 to DX9FLT. Version 1.1 gives DX8, or DX8SB when a D24S8
    // depth texture is supported; anything lower is DX7.
    if (vsVersion >= (gfx::VertexShaderVersion(2, 0) & 0xFFFF)) {
        hr = this->d3d9->CheckDeviceFormat(gfx::ADAPTER_DEFAULT, gfx::DEVTYPE_HAL,
                                           gfx::FMT_X8R8G8B8, gfx::USAGE_RENDERTARGET,
                                           gfx::RTYPE_TEXTURE, gfx::FMT_A16B16G16R16F);
        this->detectedFeatureSet = gfx::Succeeded(hr) ? DX9FLT : DX9;
    } else if (vsVersion >= (gfx::VertexShaderVersion(1, 1) & 0xFFFF)) {
        hr = this->d3d9->CheckDeviceFormat(gfx::ADAPTER_DEFAULT, gfx::DEVTYPE_HAL,
                                           gfx::FMT_X8R8G8B8, gfx::USAGE_DEPTHSTENCIL,
                                           gfx::RTYPE_TEXTURE, gfx::FMT_D24S8);
        this->detectedFeatureSet = gfx::Succeeded(hr) ? DX8SB : DX8;
    } else {
        this->detectedFeatureSet = DX7;
    }
    kPrintf("kD3D9Server detected feature set '%s' (pre-override)\n",
            FeatureSetToString(this->detectedFeatureSet));
}

void kD3D9Server::DetectAdapterQuirks()
{
    k_assert(this->d3d9);
    gfx::AdapterIdentifier id;
    // Zeroed first, so a failed query compares zero ids and sets no quirk. Three vendor and device
    // id pairs set adapterQuirk to 1, 3 or 2; any other adapter leaves it as it was.
    memset(&id, 0, sizeof(id));
    gfx::Result hr = this->d3d9->GetAdapterIdentifier(gfx::ADAPTER_DEFAULT, 0, id);
    Trace(hr, "kD3D9Server::InitDeviceState(): GetAdapterIdentifier() failed!");
    if (0x8086 == id.vendorId && 0x2572 == id.deviceId) {
        this->adapterQuirk = 1;
        kPrintf("Intel(R) 82865G Graphics Controller detected.\n");
    } else if (0x1039 == id.vendorId && 0x6330 == id.deviceId) {
        this->adapterQuirk = 3;
        kPrintf("SiS 741 detected.\n");
    } else if (0x1039 == id.vendorId && 0x6300 == id.deviceId) {
        this->adapterQuirk = 2;
        kPrintf("SiS 630 detected.\n");
    }
}

bool kD3D9Server::TryFormats(gfx::Format displayFormat, gfx::Format backBufferFormat,
                             gfx::Format depthFormat) const
{
    // A format set passes only when the depth format works as a depth-stencil surface on that
    // display format and also matches the back buffer format.
    gfx::Result hr = this->d3d9->CheckDeviceFormat(gfx::ADAPTER_DEFAULT, gfx::DEVTYPE_HAL,
                                                   displayFormat, gfx::USAGE_DEPTHSTENCIL,
                                                   gfx::RTYPE_SURFACE, depthFormat);
    if (gfx::Failed(hr)) {
        return false;
    }
    hr = this->d3d9->CheckDepthStencilMatch(gfx::ADAPTER_DEFAULT, gfx::DEVTYPE_HAL,
                                            displayFormat, backBufferFormat, depthFormat);
    return gfx::Succeeded(hr);
}

void kD3D9Server::ChooseFormats(gfx::Format& outDisplayFormat, gfx::Format& outBackBufferFormat,
                                gfx::Format& outDepthFormat)
{
    const kDisplayMode2& mode = this->GetDisplayMode();
    if (kDisplayMode2::Fullscreen == mode.GetType()) {
        // Fullscreen takes the first candidate that passes, in table order. With a bits-per-pixel
        // of 0, only display formats of at most 2 bytes per pixel are tried, which in this table
        // leaves the R5G6B5 row.
        for (int i = 0; i < NumCandidates; i++) {
            const FormatCandidate& c = Candidates[i];
            if (0 == mode.GetBitsPerPixel() && gfx::BytesPerPixel(c.display) > 2) {
                continue;
            }
            if (this->TryFormats(c.display, c.backBuffer, c.depth)) {
                outDisplayFormat = c.display;
                outBackBufferFormat = c.backBuffer;
                outDepthFormat = c.depth;
                return;
            }
        }
    } else {
        gfx::DisplayMode desktop;
        memset(&desktop, 0, sizeof(desktop));
        gfx::Result hr = this->d3d9->GetAdapterDisplayMode(gfx::ADAPTER_DEFAULT, desktop);
        Trace(hr, "GetAdapterDisplayMode() failed.");
        gfx::Format display = desktop.format;
        gfx::Format backBuffer = display;
        // A windowed device uses the desktop format. 24- and 32-bit desktops render into an
        // X8R8G8B8 back buffer; for example, an R8G8B8 desktop gets X8R8G8B8, while any other
        // desktop format is also used for the back buffer.
        if (gfx::FMT_R8G8B8 == display || gfx::FMT_A8R8G8B8 == display ||
            gfx::FMT_X8R8G8B8 == display) {
            backBuffer = gfx::FMT_X8R8G8B8;
        }
        for (int i = 0; i < NumCandidates; i++) {
            // Only the depth column of the table is used here, tried in table order.
            if (this->TryFormats(display, backBuffer, Candidates[i].depth)) {
                outDisplayFormat = display;
                outBackBufferFormat = backBuffer;
                outDepthFormat = Candidates[i].depth;
                return;
            }
        }
    }
    // Reached only when no candidate passed in the branch taken.
    kError("kD3D9Server: No valid Direct3D display format found!\n");
}

//------------------------------------------------------------------------------
void kD3D9Server::SetDisplayMode(const kDisplayMode2& mode)
{
    this->windowHandler.SetDisplayMode(mode);
}

const kDisplayMode2& kD3D9Server::GetDisplayMode() const
{
    return this->windowHandler.GetDisplayMode();
}

kGfxServer2::FeatureSet kD3D9Server::GetFeatureSet()
{
    // An override other than InvalidFeatureSet replaces the detected set wherever GetFeatureSet is
    // asked, including the vertex processing choice in DeviceOpen.
    if (InvalidFeatureSet != this->featureSetOverride) {
        return this->featureSetOverride;
    }
    return this->detectedFeatureSet;
}

bool kD3D9Server::AreVertexShadersEmulated()
{
    k_assert(this->d3d9Device);
    // DX7 counts as emulated whatever the device does. Otherwise only a device created with
    // hardware vertex processing runs shaders in hardware, so software and mixed devices both
    // answer true.
    if (DX7 == this->GetFeatureSet()) {
        return true;
    }
    return 0 == (this->deviceBehaviour & gfx::CREATE_HARDWARE_VERTEXPROCESSING);
}

bool kD3D9Server::GetSoftwareProcessing()
{
    k_assert(this->d3d9Device);
    // Checked in this order: hardware answers false, software answers true, and a mixed device is
    // asked for its current setting.
    if (this->deviceBehaviour & gfx::CREATE_HARDWARE_VERTEXPROCESSING) {
        return false;
    }
    if (this->deviceBehaviour & gfx::CREATE_SOFTWARE_VERTEXPROCESSING) {
        return true;
    }
    if (this->deviceBehaviour & gfx::CREATE_MIXED_VERTEXPROCESSING) {
        return this->d3d9Device->GetSoftwareVertexProcessing();
    }
    kError("kD3D9Server::GetSoftwareProcessing(): can't happen!");
}

void kD3D9Server::SetSoftwareProcessing(bool b)
{
    k_assert(this->d3d9Device);
    // Only a mixed device can switch; on any other device the call does nothing.
    if (this->deviceBehaviour & gfx::CREATE_MIXED_VERTEXPROCESSING) {
        gfx::Result hr = this->d3d9Device->SetSoftwareVertexProcessing(b);
        k_assert(gfx::Succeeded(hr));
    }
}

int kD3D9Server::GetNumStencilBits() const
{
    k_assert(this->d3d9Device);
    // The answer follows the auto depth-stencil format chosen when the device was created or
    // reset. D24S8 has 8 stencil bits, D24X4S4 has 4, and any other format has none.
    switch (this->presentParams.autoDepthStencilFormat) {
        case gfx::FMT_D24S8:
            return 8;
        case gfx::FMT_D24X4S4:
            return 4;
        default:
            return 0;
    }
}

int kD3D9Server::GetNumDepthBits() const
{
    k_assert(this->d3d9Device);
    // The three 24-bit formats give 24; everything else, D16 among them, gives 16.
    switch (this->presentParams.autoDepthStencilFormat) {
        case gfx::FMT_D24S8:
        case gfx::FMT_D24X8:
        case gfx::FMT_D24X4S4:
            return 24;
        default:
            return 16;
    }
}

bool kD3D9Server::Trigger()
{
    return this->windowHandler.Trigger();
}

int64_t kD3D9Server::GetParentHwnd() const
{
    return this->windowHandler.GetParentHwnd();
}

uint32_t kD3D9Server::ColorToDevice(float red, float green, float blue, float alpha)
{
    // Saturated first: a component of 1.5 must not wrap round to 126.
    return (ColorByte(alpha) << 24) | (ColorByte(red) << 16) | (ColorByte(green) << 8) | ColorByte(blue);
}
