#ifndef PLATFORM_GFX_GFXDRIVER_H
#define PLATFORM_GFX_GFXDRIVER_H
//------------------------------------------------------------------------------
/**
    The driver: the entry point of a back end. It describes the one adapter
    (its desktop mode, modes, capabilities and which formats work for what)
    and makes devices on it. Two back ends exist: OpenGL 3.3 core, which
    draws, and Null, which records the calls and draws nothing.

    Desktop full screen stands in for a mode switch, so every size and each
    display format works full screen; the adapter's modes are still listed.
*/
#include "platform/gfx/gfxobject.h"
#include "platform/gfx/gfxtypes.h"

#include <vector>

namespace win
{
class Window;
}

namespace gfx
{

class Device;

enum Backend
{
    BackendOpenGL,
    BackendNull,
};

/// "opengl" or "null".
const char* BackendName(Backend backend);
/// Reads "opengl" (or "gl") and "null"; false for other names.
bool BackendFromName(const char* name, Backend& outBackend);
/// The back end that the environment variable KESTREL_GFX names, OpenGL
/// when it is unset; an unknown name is logged and gives OpenGL.
Backend DefaultBackend();

/// What an adapter offers.
struct AdapterInfo
{
    AdapterIdentifier identifier;
    DisplayMode desktopMode;
    std::vector<DisplayMode> modes;
    Caps caps;
    /// Formats usable as depth-stencil surfaces (and their order of preference).
    std::vector<Format> depthFormats;
    /// Colour formats usable as render targets (surfaces and textures).
    std::vector<Format> renderTargetFormats;
    /// Formats of plain textures.
    std::vector<Format> textureFormats;
    /// Whether depth formats can be textures (shadow buffers).
    bool depthTextures;
};

/// The adapter of an OpenGL 3.3 core device, before the driver has asked
/// the real one: the Null back end's default.
AdapterInfo DefaultAdapterInfo();

class Driver : public RefObject
{
public:
    Backend GetBackend() const { return this->backend; }
    const AdapterInfo& GetAdapterInfo() const { return this->adapter; }

    /// Always 1.
    uint32_t GetAdapterCount() const;
    Result GetAdapterIdentifier(uint32_t adapterIndex, uint32_t flags, AdapterIdentifier& outId) const;
    /// Modes of the adapter in the display format.
    uint32_t GetAdapterModeCount(uint32_t adapterIndex, Format format) const;
    Result EnumAdapterModes(uint32_t adapterIndex, Format format, uint32_t modeIndex,
                            DisplayMode& outMode) const;
    /// The desktop's mode.
    Result GetAdapterDisplayMode(uint32_t adapterIndex, DisplayMode& outMode) const;

    /// Whether a device can show backBufferFormat on displayFormat.
    Result CheckDeviceType(uint32_t adapterIndex, DevType type, Format displayFormat,
                           Format backBufferFormat, bool windowed) const;
    /// Whether checkFormat works for a resource of that type and usage
    /// (USAGE_RENDERTARGET, USAGE_DEPTHSTENCIL, or neither) on adapterFormat.
    Result CheckDeviceFormat(uint32_t adapterIndex, DevType type, Format adapterFormat, uint32_t usage,
                             ResourceType resourceType, Format checkFormat) const;
    /// Whether the depth format works with the render-target format.
    Result CheckDepthStencilMatch(uint32_t adapterIndex, DevType type, Format adapterFormat,
                                  Format renderTargetFormat, Format depthStencilFormat) const;
    /// Only MULTISAMPLE_NONE is offered.
    Result CheckDeviceMultiSampleType(uint32_t adapterIndex, DevType type, Format surfaceFormat,
                                      bool windowed, MultiSampleType multiSample,
                                      uint32_t* outQualityLevels) const;
    Result GetDeviceCaps(uint32_t adapterIndex, DevType type, Caps& outCaps) const;

    /// Makes a device. The parameters are completed in place: a zero size
    /// takes the window's client size, FMT_UNKNOWN windowed takes the
    /// desktop format, a back buffer count of 0 becomes 1. Without a window
    /// (focusWindow and params.deviceWindow null) the device draws offscreen.
    Result CreateDevice(uint32_t adapterIndex, DevType type, win::Window* focusWindow,
                        uint32_t behaviorFlags, PresentParameters& inOutParams, Device** outDevice);

    /// Whether a format can be used so (the tables of AdapterInfo).
    bool IsDepthFormatSupported(Format format) const;
    bool IsRenderTargetFormatSupported(Format format) const;
    bool IsTextureFormatSupported(Format format) const;

protected:
    friend class Device;
    Driver(Backend backend, const AdapterInfo& adapter);

    /// The back end makes its device on the window (null: offscreen).
    virtual Result NewDevice(win::Window* window, uint32_t behaviorFlags,
                             const PresentParameters& params, Device** outDevice) = 0;
    /// Checks and completes presentation parameters; INVALIDCALL with a log
    /// line naming the field.
    Result CompleteParameters(win::Window* window, PresentParameters& params) const;

    Backend backend;
    AdapterInfo adapter;
};

/// The driver of a back end; null, with a log line, when it cannot run here
/// (for OpenGL: no OpenGL 3.3 core context can be made).
Driver* CreateDriver(Backend backend);

} // namespace gfx
#endif
