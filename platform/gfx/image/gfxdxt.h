#ifndef PLATFORM_GFX_IMAGE_GFXDXT_H
#define PLATFORM_GFX_IMAGE_GFXDXT_H
//------------------------------------------------------------------------------
/**
    The DXT block formats (DXT1 to DXT5) to and from 8-bit RGBA. Blocks are
    4x4 pixels stored row of blocks after row of blocks, as a level of a
    DXT texture holds them (RowPitch and RowCount of gfxformat.h). RGBA
    images are R, G, B, A bytes, rows top first, width * 4 bytes a row.

    DXT1 has one-bit alpha: the encoder keeps pixels with alpha below 128
    transparent (black) and makes the rest opaque. DXT2 and DXT4 decode like
    DXT3 and DXT5 (their colours are taken as they stand). The encoder is a
    plain one: the corners of each block's colour box, and the nearest
    palette entry per pixel.
*/
#include "platform/gfx/gfxtypes.h"

namespace gfx
{

/// Decodes the blocks of a width x height image into outRgba.
void DecodeDxt(Format format, const uint8_t* blocks, uint32_t width, uint32_t height, uint8_t* outRgba);
/// Encodes a width x height image into outBlocks (RowPitch x RowCount bytes).
void EncodeDxt(Format format, const uint8_t* rgba, uint32_t width, uint32_t height, uint8_t* outBlocks);

} // namespace gfx
#endif
