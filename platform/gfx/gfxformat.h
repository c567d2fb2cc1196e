#ifndef PLATFORM_GFX_GFXFORMAT_H
#define PLATFORM_GFX_GFXFORMAT_H
//------------------------------------------------------------------------------
/**
    Facts about pixel formats and conversions between them and 8-bit RGBA, in
    the byte order of the formats in memory (A8R8G8B8 is the little-endian
    word 0xAARRGGBB: bytes B, G, R, A).
*/
#include "platform/gfx/gfxtypes.h"

namespace gfx
{

/// Bytes per pixel of an uncompressed format; 0 for compressed and unknown ones.
uint32_t BytesPerPixel(Format format);
/// True for the block-compressed formats (DXT1 to DXT5).
bool IsCompressedFormat(Format format);
/// Bytes of one 4x4 block of a compressed format (8 or 16); 0 for others.
uint32_t BlockBytes(Format format);
/// Bytes from one row of an image of that width to the next; a row of a
/// compressed format is a row of 4x4 blocks.
uint32_t RowPitch(Format format, uint32_t width);
/// Rows of an image of that height (rows of blocks for compressed formats).
uint32_t RowCount(Format format, uint32_t height);
bool IsDepthFormat(Format format);
uint32_t DepthBits(Format format);
uint32_t StencilBits(Format format);
/// True for colour formats with an alpha channel.
bool HasAlpha(Format format);
/// True for formats a display can show (X8R8G8B8, R5G6B5, ...).
bool IsDisplayFormat(Format format);

/// Half floats of the 16-bit float formats (rounded to nearest).
float HalfToFloat(uint16_t half);
uint16_t FloatToHalf(float value);

/// Writes width pixels of the format as R, G, B, A bytes; false for formats
/// that cannot be converted.
bool ConvertRowToRgba8(Format format, const void* src, uint8_t* dstRgba, uint32_t width);
/// Stores a colour as one pixel of the format; false when it cannot.
bool PackColor(Format format, Color color, void* dstPixel);

} // namespace gfx
#endif
