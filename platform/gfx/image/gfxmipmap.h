#ifndef PLATFORM_GFX_IMAGE_GFXMIPMAP_H
#define PLATFORM_GFX_IMAGE_GFXMIPMAP_H
//------------------------------------------------------------------------------
/**
    The box filter that makes the next level of a mip chain: each pixel of
    the smaller level is the mean of the 2x2 pixels above it (of 2x1 or 1x2
    once a side is 1 pixel). Every channel is averaged on its own, in the
    format's own number type; DXT levels are decoded, averaged and encoded
    again.
*/
#include "platform/gfx/gfxtypes.h"

namespace gfx
{

/// Whether the filter knows the format.
bool CanBoxFilter(Format format);
/// Makes the level below a width x height level: max(1, width / 2) by
/// max(1, height / 2) pixels at dest. Pitches are those of the format.
void BoxFilterLevel(Format format, const uint8_t* src, uint32_t width, uint32_t height, uint8_t* dest);

} // namespace gfx
#endif
