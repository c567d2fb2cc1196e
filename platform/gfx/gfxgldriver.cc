#include "platform/gfx/gfxgl.h"
#include "platform/window/winlog.h"
#include "platform/window/winwindow.h"

#include <algorithm>
#include <malloc.h>
#include <cstdio>

namespace gfx
{
namespace
{

void SetContextAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
}

Format DesktopFormat(Uint32 sdlFormat)
{
    switch (sdlFormat) {
    case SDL_PIXELFORMAT_RGB565: return FMT_R5G6B5;
    case SDL_PIXELFORMAT_RGB555: return FMT_X1R5G5B5;
    default: return FMT_X8R8G8B8;
    }
}

/// Reads what the OpenGL implementation offers into the adapter; false
/// when no OpenGL 3.3 core context can be made.
bool ProbeContext(AdapterInfo& info, bool& outClipControl, bool& outS3tc)
{
    SetContextAttributes();
    SDL_Window* window = SDL_CreateWindow("kestrel probe", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        win::Log("gfx: no OpenGL window can be made: %s", SDL_GetError());
        return false;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        win::Log("gfx: no OpenGL 3.3 core context can be made: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    const bool ok = epoxy_is_desktop_gl() && epoxy_gl_version() >= 33;
    if (!ok) {
        win::Log("gfx: OpenGL %d.%d is too old, 3.3 core is needed", epoxy_gl_version() / 10,
                 epoxy_gl_version() % 10);
    } else {
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        snprintf(info.identifier.description, sizeof(info.identifier.description), "%s",
                 renderer ? renderer : "OpenGL");
        snprintf(info.identifier.driver, sizeof(info.identifier.driver), "%s", version ? version : "");
        GLint value = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
        info.caps.maxTextureWidth = info.caps.maxTextureHeight = uint32_t(std::max(value, 1024));
        glGetIntegerv(GL_MAX_CLIP_DISTANCES, &value);
        info.caps.maxUserClipPlanes = uint32_t(std::min(value, 8));
        glGetIntegerv(GL_MAX_DRAW_BUFFERS, &value);
        info.caps.numSimultaneousRTs = uint32_t(std::min(value, 4));
        GLfloat range[2] = {1.0f, 1.0f};
        glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, range);
        info.caps.maxPointSize = range[1];
        if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") || epoxy_gl_version() >= 46) {
            GLfloat anisotropy = 1.0f;
            glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
            info.caps.maxAnisotropy = uint32_t(anisotropy);
        } else {
            info.caps.maxAnisotropy = 1;
        }
        // Without S3TC the DXT formats stay: their textures are decoded on the CPU.
        outS3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
        outClipControl = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
    }
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    return ok;
}

void ReadDisplayModes(AdapterInfo& info)
{
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        info.desktopMode = {uint32_t(desktop.w), uint32_t(desktop.h),
                            uint32_t(desktop.refresh_rate > 0 ? desktop.refresh_rate : 60),
                            DesktopFormat(desktop.format)};
    }
    const int count = SDL_GetNumDisplayModes(0);
    if (count <= 0) {
        return;
    }
    info.modes.clear();
    // Desktop full screen shows any back buffer format on any mode.
    for (Format format : {FMT_X8R8G8B8, FMT_R5G6B5}) {
        for (int i = 0; i < count; i++) {
            SDL_DisplayMode mode;
            if (SDL_GetDisplayMode(0, i, &mode) == 0) {
                DisplayMode m = {uint32_t(mode.w), uint32_t(mode.h),
                                 uint32_t(mode.refresh_rate > 0 ? mode.refresh_rate : 60), format};
                info.modes.push_back(m);
            }
        }
    }
}

/// llvmpipe mallocs its binned scene and its vertex buffers anew in every
/// frame and frees them at its end. By default glibc gives that memory back
/// to the kernel (trimming the heap's top, unmapping large blocks), and the
/// next frame faults it all in again: tens of megabytes a frame, and more or
/// less of it as the heap's history goes. The process keeps it instead.
void KeepFrameMemory()
{
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    // The most glibc takes.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

} // namespace

GlDriver::GlDriver(const AdapterInfo& adapterInfo, const GlOptions& driverOptions, bool useClipControl,
                   bool useS3tc) :
    Driver(BackendOpenGL, adapterInfo),
    options(driverOptions),
    clipControl(useClipControl),
    s3tc(useS3tc)
{
}

GlDriver::~GlDriver() = default;

Result GlDriver::NewDevice(win::Window* window, uint32_t behaviorFlags, const PresentParameters& params,
                           Device** outDevice)
{
    GlDevice* device = new GlDevice(this, window, behaviorFlags, params);
    Result result = device->Open();
    if (Failed(result)) {
        device->Release();
        return result;
    }
    *outDevice = device;
    return OK;
}

Driver* CreateGlDriver(const GlOptions& options)
{
    KeepFrameMemory();
    if (!win::StartWindowSystem()) {
        win::Log("gfx: OpenGL is not available without video");
        return nullptr;
    }
    AdapterInfo info = DefaultAdapterInfo();
    bool clipControl = false;
    bool s3tc = false;
    if (!ProbeContext(info, clipControl, s3tc)) {
        return nullptr;
    }
    ReadDisplayModes(info);
    return new GlDriver(info, options, clipControl && options.clipControl, s3tc && options.s3tc);
}

} // namespace gfx
