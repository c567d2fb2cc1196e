#ifndef PLATFORM_GFX_GFXOPENGL_H
#define PLATFORM_GFX_GFXOPENGL_H
//------------------------------------------------------------------------------
/**
    The OpenGL 3.3 core back end (SDL2 contexts, libepoxy). Creating the
    driver makes a hidden probe context to read the limits; when no OpenGL
    3.3 core context can be made, the driver is not created.

    Direct3D's depth range and top-left origin come from glClipControl where
    the context has it (OpenGL 4.5 or ARB_clip_control); otherwise the
    programs flip y and remap z themselves. Both paths give the same pixels.
    Each device has its own context and makes it current when called, so
    several devices (or plain OpenGL code) can live side by side.
*/
#include "platform/gfx/gfxdriver.h"

namespace gfx
{

struct GlOptions
{
    /// Use glClipControl when offered; false forces the program fix-up.
    bool clipControl = true;
    /// Hand DXT textures to OpenGL compressed when it offers S3TC; false
    /// decodes them on the CPU, as where S3TC is missing.
    bool s3tc = true;
};

/// The OpenGL driver; null, with a log line, when OpenGL cannot run here.
Driver* CreateGlDriver(const GlOptions& options);

} // namespace gfx
#endif
