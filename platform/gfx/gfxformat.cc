/*
 * Answers size and kind questions about pixel formats through switches, converts between half and
 * single floats, expands rows of many formats to 8-bit RGBA, and packs a 0xAARRGGBB colour into
 * one pixel of a few formats. Pixel bytes are read and written little-endian through Load16 and
 * Load32 and byte stores, whatever the host order. RowPitch and RowCount treat a format as
 * compressed exactly when BlockBytes knows it and count 4x4 blocks for it; other formats go
 * through BytesPerPixel. ConvertRowToRgba8 widens narrow channels with Expand and narrows float
 * channels with FloatToByte.
 */
#include "platform/gfx/gfxformat.h"

#include <cmath>

namespace gfx
{
namespace
{

// Scales an n-bit channel to 0..255 with rounding, so the full value maps to 255. With 5 bits, 16
// gives (4080 + 15) / 31 = 132 and 31 gives 255. The value must not exceed the channel's maximum.
uint8_t Expand(uint32_t value, uint32_t bits)
{
    const uint32_t max = (1u << bits) - 1;
    return uint8_t((value * 255 + max / 2) / max);
}

// NaN and negative values fail the test and give 0. Otherwise the value is rounded to nearest, so
// 0.5 gives 128.
uint8_t FloatToByte(float f)
{
    if (!(f > 0.0f)) {
        return 0;
    }
    if (f >= 1.0f) {
        return 255;
    }
    return uint8_t(f * 255.0f + 0.5f);
}

// Assembled from single bytes, so the source needs no alignment and the result does not depend on
// host byte order.
uint16_t Load16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t Load32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

float LoadFloat(const uint8_t* p)
{
    return BitsFloat(Load32(p));
}

} // namespace

// Example: 0x3C00 has exponent 15, giving 0x400 × 2^(15 − 25) = 1.0. Exponent 0 is a subnormal,
// mantissa × 2^-24, with no implicit bit.
float HalfToFloat(uint16_t h)
{
    const uint32_t sign = h >> 15;
    const uint32_t exponent = (h >> 10) & 0x1F;
    const uint32_t mantissa = h & 0x3FF;
    float value;
    if (exponent == 0) {
        value = std::ldexp(float(mantissa), -24);
    } else if (exponent == 31) {
        value = mantissa ? NAN : INFINITY;
    } else {
        value = std::ldexp(float(mantissa | 0x400), int(exponent) - 25);
    }
    return sign ? -value : value;
}

uint16_t FloatToHalf(float f)
{
    const uint32_t bits = FloatBits(f);
    const uint32_t sign = (bits >> 16) & 0x8000;
    // Rebiases the exponent from float to half; 1.0 (0x3F800000) gives 15 and a zero mantissa, so
    // the result is 0x3C00.
    const int32_t exponent = int32_t((bits >> 23) & 0xFF) - 127 + 15;
    uint32_t mantissa = bits & 0x7FFFFF;
    // Infinity stays infinity. Any NaN becomes one NaN with bit 0x200 set, so the mantissa cannot
    // round to zero and read as infinity.
    if (((bits >> 23) & 0xFF) == 0xFF) {
        return uint16_t(sign | 0x7C00 | (mantissa ? 0x200 : 0));
    }
    // Too large for a half: signed infinity.
    if (exponent >= 31) {
        return uint16_t(sign | 0x7C00);
    }
    if (exponent <= 0) {
        // Below half the smallest subnormal, including every float subnormal (exponent −112):
        // signed zero.
        if (exponent < -10) {
            return uint16_t(sign);
        }
        // A subnormal half: the implicit bit joins the shifted mantissa.
        mantissa |= 0x800000;
        // shift is 14 − exponent, from 14 to 24, and adding half of the dropped part rounds to
        // nearest. At exponent −10, only values of at least 2^-25 become 1.
        const uint32_t shift = uint32_t(14 - exponent);
        const uint32_t rounded = (mantissa + (1u << (shift - 1))) >> shift;
        return uint16_t(sign | rounded);
    }
    // Adding 0x1000 rounds the 13 dropped bits half away from zero, and a carry out of the
    // mantissa runs into the exponent: 65520 becomes 0x7C00, infinity.
    const uint32_t rounded = (uint32_t(exponent) << 10) + ((mantissa + 0x1000) >> 13);
    return uint16_t(sign | rounded);
}

// 0 for compressed and unknown formats, which makes RowPitch 0 for an unknown format.
uint32_t BytesPerPixel(Format format)
{
    switch (format) {
    case FMT_A8:
    case FMT_L8:
    case FMT_A4L4:
    case FMT_R3G3B2:
    case FMT_P8:
        return 1;
    case FMT_R5G6B5:
    case FMT_X1R5G5B5:
    case FMT_A1R5G5B5:
    case FMT_A4R4G4B4:
    case FMT_X4R4G4B4:
    case FMT_A8R3G3B2:
    case FMT_A8L8:
    case FMT_A8P8:
    case FMT_V8U8:
    case FMT_L6V5U5:
    case FMT_L16:
    case FMT_R16F:
    case FMT_D16:
    case FMT_D16_LOCKABLE:
    case FMT_D15S1:
    case FMT_INDEX16:
        return 2;
    case FMT_R8G8B8:
        return 3;
    case FMT_A8R8G8B8:
    case FMT_X8R8G8B8:
    case FMT_A2B10G10R10:
    case FMT_A8B8G8R8:
    case FMT_X8B8G8R8:
    case FMT_G16R16:
    case FMT_A2R10G10B10:
    case FMT_X8L8V8U8:
    case FMT_Q8W8V8U8:
    case FMT_V16U16:
    case FMT_A2W10V10U10:
    case FMT_G16R16F:
    case FMT_R32F:
    case FMT_D32:
    case FMT_D24S8:
    case FMT_D24X8:
    case FMT_D24X4S4:
    case FMT_D32F_LOCKABLE:
    case FMT_D24FS8:
    case FMT_INDEX32:
    case FMT_CxV8U8:
        return 4;
    case FMT_A16B16G16R16:
    case FMT_Q16W16V16U16:
    case FMT_A16B16G16R16F:
    case FMT_G32R32F:
        return 8;
    case FMT_A32B32G32R32F:
        return 16;
    default:
        return 0;
    }
}

bool IsCompressedFormat(Format format)
{
    return BlockBytes(format) > 0;
}

// Bytes per 4x4 block: 8 for DXT1 and 16 for DXT2 to DXT5. 0 marks every other format as
// uncompressed.
uint32_t BlockBytes(Format format)
{
    switch (format) {
    case FMT_DXT1:
        return 8;
    case FMT_DXT2:
    case FMT_DXT3:
    case FMT_DXT4:
    case FMT_DXT5:
        return 16;
    default:
        return 0;
    }
}

// Width 10 gives 3 blocks × 8 = 24 bytes in DXT1 and 10 × 4 = 40 bytes in A8R8G8B8.
uint32_t RowPitch(Format format, uint32_t width)
{
    if (IsCompressedFormat(format)) {
        return ((width + 3) / 4) * BlockBytes(format);
    }
    return width * BytesPerPixel(format);
}

// Height 10 gives 3 block rows for a DXT format and 10 rows otherwise.
uint32_t RowCount(Format format, uint32_t height)
{
    return IsCompressedFormat(format) ? (height + 3) / 4 : height;
}

bool IsDepthFormat(Format format)
{
    return DepthBits(format) > 0;
}

uint32_t DepthBits(Format format)
{
    switch (format) {
    case FMT_D16:
    case FMT_D16_LOCKABLE:
        return 16;
    case FMT_D15S1:
        return 15;
    case FMT_D24S8:
    case FMT_D24X8:
    case FMT_D24X4S4:
    case FMT_D24FS8:
        return 24;
    case FMT_D32:
    case FMT_D32F_LOCKABLE:
        return 32;
    default:
        return 0;
    }
}

// Only the depth-stencil formats with stencil bits are listed; D24X8 and the others give 0.
uint32_t StencilBits(Format format)
{
    switch (format) {
    case FMT_D24S8:
    case FMT_D24FS8:
        return 8;
    case FMT_D24X4S4:
        return 4;
    case FMT_D15S1:
        return 1;
    default:
        return 0;
    }
}

// DXT1 is left out, so it counts as having no alpha.
bool HasAlpha(Format format)
{
    switch (format) {
    case FMT_A8R8G8B8:
    case FMT_A1R5G5B5:
    case FMT_A4R4G4B4:
    case FMT_A8:
    case FMT_A8R3G3B2:
    case FMT_A2B10G10R10:
    case FMT_A8B8G8R8:
    case FMT_A2R10G10B10:
    case FMT_A16B16G16R16:
    case FMT_A8P8:
    case FMT_A8L8:
    case FMT_A4L4:
    case FMT_A16B16G16R16F:
    case FMT_A32B32G32R32F:
    case FMT_DXT2:
    case FMT_DXT3:
    case FMT_DXT4:
    case FMT_DXT5:
        return true;
    default:
        return false;
    }
}

bool IsDisplayFormat(Format format)
{
    return format == FMT_X8R8G8B8 || format == FMT_A8R8G8B8 || format == FMT_R5G6B5 ||
           format == FMT_X1R5G5B5 || format == FMT_A1R5G5B5 || format == FMT_A2R10G10B10;
}

// Writes four bytes per pixel and advances the source by the format's size; X formats and formats
// without alpha write alpha 255.
bool ConvertRowToRgba8(Format format, const void* src, uint8_t* dst, uint32_t width)
{
    const uint8_t* p = static_cast<const uint8_t*>(src);
    for (uint32_t i = 0; i < width; i++, dst += 4) {
        uint32_t v;
        switch (format) {
        case FMT_A8R8G8B8:
        case FMT_X8R8G8B8:
            dst[0] = p[2];
            dst[1] = p[1];
            dst[2] = p[0];
            dst[3] = (format == FMT_A8R8G8B8) ? p[3] : 255;
            p += 4;
            break;
        case FMT_A8B8G8R8:
        case FMT_X8B8G8R8:
            dst[0] = p[0];
            dst[1] = p[1];
            dst[2] = p[2];
            dst[3] = (format == FMT_A8B8G8R8) ? p[3] : 255;
            p += 4;
            break;
        case FMT_R8G8B8:
            dst[0] = p[2];
            dst[1] = p[1];
            dst[2] = p[0];
            dst[3] = 255;
            p += 3;
            break;
        // 0xF800 gives red Expand(31, 5) = 255, with green and blue 0.
        case FMT_R5G6B5:
            v = Load16(p);
            dst[0] = Expand(v >> 11, 5);
            dst[1] = Expand((v >> 5) & 0x3F, 6);
            dst[2] = Expand(v & 0x1F, 5);
            dst[3] = 255;
            p += 2;
            break;
        case FMT_X1R5G5B5:
        case FMT_A1R5G5B5:
            v = Load16(p);
            dst[0] = Expand((v >> 10) & 0x1F, 5);
            dst[1] = Expand((v >> 5) & 0x1F, 5);
            dst[2] = Expand(v & 0x1F, 5);
            dst[3] = (format == FMT_A1R5G5B5) ? ((v & 0x8000) ? 255 : 0) : 255;
            p += 2;
            break;
        case FMT_A4R4G4B4:
        case FMT_X4R4G4B4:
            v = Load16(p);
            dst[0] = Expand((v >> 8) & 0xF, 4);
            dst[1] = Expand((v >> 4) & 0xF, 4);
            dst[2] = Expand(v & 0xF, 4);
            dst[3] = (format == FMT_A4R4G4B4) ? Expand(v >> 12, 4) : 255;
            p += 2;
            break;
        case FMT_A2R10G10B10:
            v = Load32(p);
            dst[0] = Expand((v >> 20) & 0x3FF, 10);
            dst[1] = Expand((v >> 10) & 0x3FF, 10);
            dst[2] = Expand(v & 0x3FF, 10);
            // The top two bits as alpha: 3 gives 255 and 1 gives 85.
            dst[3] = Expand(v >> 30, 2);
            p += 4;
            break;
        case FMT_L8:
            dst[0] = dst[1] = dst[2] = p[0];
            dst[3] = 255;
            p += 1;
            break;
        case FMT_A8:
            dst[0] = dst[1] = dst[2] = 0;
            dst[3] = p[0];
            p += 1;
            break;
        case FMT_R16F:
            dst[0] = FloatToByte(HalfToFloat(Load16(p)));
            dst[1] = dst[2] = 255;
            dst[3] = 255;
            p += 2;
            break;
        case FMT_G16R16F:
            dst[0] = FloatToByte(HalfToFloat(Load16(p)));
            dst[1] = FloatToByte(HalfToFloat(Load16(p + 2)));
            dst[2] = 255;
            dst[3] = 255;
            p += 4;
            break;
        case FMT_A16B16G16R16F:
            for (int c = 0; c < 4; c++) {
                dst[c] = FloatToByte(HalfToFloat(Load16(p + 2 * c)));
            }
            p += 8;
            break;
        case FMT_R32F:
            dst[0] = FloatToByte(LoadFloat(p));
            dst[1] = dst[2] = 255;
            dst[3] = 255;
            p += 4;
            break;
        case FMT_G32R32F:
            dst[0] = FloatToByte(LoadFloat(p));
            dst[1] = FloatToByte(LoadFloat(p + 4));
            dst[2] = 255;
            dst[3] = 255;
            p += 8;
            break;
        case FMT_A32B32G32R32F:
            for (int c = 0; c < 4; c++) {
                dst[c] = FloatToByte(LoadFloat(p + 4 * c));
            }
            p += 16;
            break;
        // An unsupported format stops at the first pixel with nothing written; a width of 0
        // returns true for any format.
        default:
            return false;
        }
    }
    return true;
}

// Writes four bytes for the two 8-bit formats and two bytes for the 16-bit ones. Other formats
// return false without writing.
bool PackColor(Format format, Color color, void* dstPixel)
{
    const uint32_t a = color >> 24;
    const uint32_t r = (color >> 16) & 0xFF;
    const uint32_t g = (color >> 8) & 0xFF;
    const uint32_t b = color & 0xFF;
    uint8_t* p = static_cast<uint8_t*>(dstPixel);
    uint32_t v;
    switch (format) {
    case FMT_A8R8G8B8:
    case FMT_X8R8G8B8:
        p[0] = uint8_t(b);
        p[1] = uint8_t(g);
        p[2] = uint8_t(r);
        p[3] = (format == FMT_A8R8G8B8) ? uint8_t(a) : 255;
        return true;
    case FMT_R5G6B5:
        // Each channel is quantized with rounding: red 128 gives (3968 + 127) / 255 = 16 of 31.
        v = ((r * 31 + 127) / 255 << 11) | ((g * 63 + 127) / 255 << 5) | ((b * 31 + 127) / 255);
        break;
    case FMT_X1R5G5B5:
    case FMT_A1R5G5B5:
        v = ((r * 31 + 127) / 255 << 10) | ((g * 31 + 127) / 255 << 5) | ((b * 31 + 127) / 255);
        // The top bit is set always for X1R5G5B5, and for A1R5G5B5 only when alpha is at least
        // 128.
        if (format == FMT_X1R5G5B5 || a >= 128) {
            v |= 0x8000;
        }
        break;
    case FMT_A4R4G4B4:
        v = ((a * 15 + 127) / 255 << 12) | ((r * 15 + 127) / 255 << 8) | ((g * 15 + 127) / 255 << 4) |
            ((b * 15 + 127) / 255);
        break;
    default:
        return false;
    }
    // The 16-bit formats are stored low byte first.
    p[0] = uint8_t(v & 0xFF);
    p[1] = uint8_t(v >> 8);
    return true;
}

} // namespace gfx
