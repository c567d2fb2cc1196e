#ifndef PLATFORM_GFX_IMAGE_GFXIMAGE_H
#define PLATFORM_GFX_IMAGE_GFXIMAGE_H
//------------------------------------------------------------------------------
/**
    Textures from image files in memory, as the Direct3D helper library
    makes them with its default sizes and no scaling filter.

    - Files: BMP, JPG, PNG, TGA, HDR and PNM through stb_image; DDS through
      our own reader (gfxdds.h).
    - Sizes are rounded up to powers of two; the image sits unscaled at the
      top left, the rest is transparent black, and the rounded size is the
      texture's.
    - Formats: a DDS file keeps its own (DXT stays compressed); other files
      give A8R8G8B8 when they have alpha, X8R8G8B8 when not, and HDR files
      A32B32G32R32F.
    - Levels: mipLevels 0 or DEFAULT asks for the full chain, n for n levels
      at most. A DDS file gives its own levels; the levels a file lacks are
      made by the box filter (gfxmipmap.h) unless mipFilter is FILTER_NONE,
      in which case the texture has only the file's levels.
    - A cube texture comes only from a DDS cube map; a 2D texture from a
      cube map takes its first face.

    Every failure returns a failing result with a log line that starts with
    the name given (the file's, for messages) and says why.
*/
#include "platform/gfx/gfxd3dx.h"
#include "platform/gfx/gfxdevice.h"

namespace gfx
{

struct ImageInfo
{
    uint32_t width;
    uint32_t height;
    uint32_t depth;
    uint32_t mipLevels;
    Format format;
    /// RTYPE_TEXTURE, RTYPE_CUBETEXTURE or RTYPE_VOLUMETEXTURE.
    ResourceType resourceType;
    ImageFileFormat imageFileFormat;
};

/// What an image file holds (its own size, not the rounded one).
Result GetImageInfoFromFileInMemory(const void* data, uint32_t size, const char* name, ImageInfo& outInfo);

/// A 2D texture of the image: usage 0 or USAGE_DYNAMIC, pool as for
/// Device::CreateTexture. outInfo (when given) receives the file's info.
Result CreateTextureFromFileInMemory(Device* device, const void* data, uint32_t size, const char* name,
                                     uint32_t mipLevels, uint32_t usage, Pool pool, ImageFilter mipFilter,
                                     ImageInfo* outInfo, Texture** outTexture);
/// A cube texture of a DDS cube map, with the same rules.
Result CreateCubeTextureFromFileInMemory(Device* device, const void* data, uint32_t size, const char* name,
                                         uint32_t mipLevels, uint32_t usage, Pool pool, ImageFilter mipFilter,
                                         ImageInfo* outInfo, CubeTexture** outTexture);

/// The smallest power of two at or above n (n at least 1).
uint32_t NextPowerOfTwo(uint32_t n);

} // namespace gfx
#endif
