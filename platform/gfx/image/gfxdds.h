#ifndef PLATFORM_GFX_IMAGE_GFXDDS_H
#define PLATFORM_GFX_IMAGE_GFXDDS_H
//------------------------------------------------------------------------------
/**
    The DDS reader: the 128-byte header ("DDS " and the 124-byte surface
    description) and the levels that follow it, face after face (a cube map
    holds all six faces, +X, -X, +Y, -Y, +Z, -Z), each face with its levels
    from the largest down.

    Formats read: DXT1 to DXT5; A8R8G8B8, X8R8G8B8, A8B8G8R8 and X8B8G8R8
    (the last two given as A8R8G8B8 and X8R8G8B8), R8G8B8 (given as
    X8R8G8B8), G16R16; R5G6B5, A1R5G5B5, X1R5G5B5, A4R4G4B4; L8, A8, A8L8,
    L16; and the six float formats and A16B16G16R16 by their format numbers.
    The pitch of the header is not trusted: rows are as wide as the format
    and the size say.

    Every size and count is checked against the file before a byte is read:
    a file whose levels or faces do not fit its bytes is refused with a
    reason. Volume textures are described but hold no levels here.
*/
#include "platform/gfx/gfxtypes.h"

#include <cstddef>
#include <string>
#include <vector>

namespace gfx
{

/// The first four bytes of a DDS file.
const uint32_t DdsMagic = 0x20534444;
/// Bytes of the magic and the header.
const uint32_t DdsHeaderBytes = 128;
/// The largest width or height read.
const uint32_t DdsMaxSize = 16384;

struct DdsLevel
{
    /// The level's first row.
    const uint8_t* bits;
    uint32_t width;
    uint32_t height;
    /// Bytes from one row (or row of blocks) to the next.
    uint32_t pitch;
    /// Rows (or rows of blocks).
    uint32_t rows;
};

struct DdsImage
{
    /// RTYPE_TEXTURE, RTYPE_CUBETEXTURE or RTYPE_VOLUMETEXTURE.
    ResourceType type = RTYPE_TEXTURE;
    Format format = FMT_UNKNOWN;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 1;
    uint32_t levelCount = 0;
    /// Face-major: face f, level l at f * levelCount + l (none for volumes).
    std::vector<DdsLevel> levels;
    /// Holds the pixels of formats that were converted; the levels point
    /// into it, else into the file's bytes.
    std::vector<uint8_t> converted;
};

/// True when the bytes start like a DDS file.
bool IsDds(const void* data, size_t size);
/// Reads the header only: type, format, size and level count.
bool ReadDdsHeader(const void* data, size_t size, DdsImage& outImage, std::string& outError);
/// Reads the whole file; the levels point into data (which must outlive
/// them) or into outImage.converted. False with a reason in outError.
bool ReadDds(const void* data, size_t size, DdsImage& outImage, std::string& outError);

} // namespace gfx
#endif
