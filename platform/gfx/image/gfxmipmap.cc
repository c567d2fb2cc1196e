/*
 * Makes the next smaller mip level by averaging 2x2 blocks of pixels. A format is first mapped to
 * a storage layout. Each channel of the four source pixels is then read as a double, averaged and
 * written back in that same layout, so no channel mixes with another. DXT levels go through an
 * 8-bit RGBA copy: they are decoded, filtered and encoded again.
 */
#include "platform/gfx/image/gfxmipmap.h"
#include "platform/gfx/gfxformat.h"
#include "platform/gfx/image/gfxdxt.h"

#include <cstring>
#include <vector>

namespace gfx
{
namespace
{

enum Kind
{
    Unorm8,
    Unorm16,
    Half,
    Float,
    /// 16-bit pixels of bit fields.
    Packed16,
};

// How a format stores a pixel: the number type of its channels and how many channels it has.
// Channels are counted in memory order, and from the lowest bit up for Packed16.
struct Layout
{
    Kind kind;
    uint32_t channels;
    /// Packed16: the fields' widths from the lowest bit up.
    uint32_t bits[4];
};

// Returns false for any format not listed, and BoxFilterLevel then leaves dest untouched. Unused
// channels, as in X8R8G8B8 and X1R5G5B5, are still averaged like the others.
bool GetLayout(Format format, Layout& out)
{
    switch (format) {
    case FMT_A8R8G8B8:
    case FMT_X8R8G8B8: out = {Unorm8, 4, {}}; return true;
    case FMT_A8L8: out = {Unorm8, 2, {}}; return true;
    case FMT_L8:
    case FMT_A8: out = {Unorm8, 1, {}}; return true;
    case FMT_A16B16G16R16: out = {Unorm16, 4, {}}; return true;
    case FMT_G16R16: out = {Unorm16, 2, {}}; return true;
    case FMT_L16: out = {Unorm16, 1, {}}; return true;
    case FMT_A16B16G16R16F: out = {Half, 4, {}}; return true;
    case FMT_G16R16F: out = {Half, 2, {}}; return true;
    case FMT_R16F: out = {Half, 1, {}}; return true;
    case FMT_A32B32G32R32F: out = {Float, 4, {}}; return true;
    case FMT_G32R32F: out = {Float, 2, {}}; return true;
    case FMT_R32F: out = {Float, 1, {}}; return true;
    case FMT_R5G6B5: out = {Packed16, 3, {5, 6, 5, 0}}; return true;
    case FMT_X1R5G5B5:
    case FMT_A1R5G5B5: out = {Packed16, 4, {5, 5, 5, 1}}; return true;
    case FMT_A4R4G4B4: out = {Packed16, 4, {4, 4, 4, 4}}; return true;
    default: return false;
    }
}

/// Channel c of the pixel at p as a number.
double Channel(const Layout& layout, const uint8_t* p, uint32_t c)
{
    switch (layout.kind) {
    case Unorm8: return p[c];
    // Unorm16 and Half channels are read little-endian, two bytes per channel.
    case Unorm16: return double(uint32_t(p[2 * c]) | (uint32_t(p[2 * c + 1]) << 8));
    case Half: return double(HalfToFloat(uint16_t(p[2 * c] | (p[2 * c + 1] << 8))));
    case Float: {
        float f;
        memcpy(&f, p + 4 * c, 4);
        return double(f);
    }
    case Packed16: {
        // Fields are taken from the lowest bit up. For R5G6B5, channel 2 has shift 5+6=11 and mask
        // 31.
        const uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8);
        uint32_t shift = 0;
        for (uint32_t i = 0; i < c; i++) {
            shift += layout.bits[i];
        }
        return double((v >> shift) & ((1u << layout.bits[c]) - 1));
    }
    }
    return 0.0;
}

/// Stores the channel values (already means) as one pixel at p.
void Store(const Layout& layout, const double* values, uint8_t* p)
{
    uint32_t packed = 0;
    uint32_t shift = 0;
    for (uint32_t c = 0; c < layout.channels; c++) {
        const double v = values[c];
        switch (layout.kind) {
        // Adding 0.5 before truncation rounds to the nearest integer, so a mean of 127.5 becomes
        // 128. A mean never exceeds its channel's largest value, so it fits.
        case Unorm8: p[c] = uint8_t(v + 0.5); break;
        case Unorm16: {
            const uint32_t u = uint32_t(v + 0.5);
            p[2 * c] = uint8_t(u & 0xFF);
            p[2 * c + 1] = uint8_t(u >> 8);
            break;
        }
        case Half: {
            const uint16_t h = FloatToHalf(float(v));
            p[2 * c] = uint8_t(h & 0xFF);
            p[2 * c + 1] = uint8_t(h >> 8);
            break;
        }
        case Float: {
            const float f = float(v);
            memcpy(p + 4 * c, &f, 4);
            break;
        }
        case Packed16:
            // Fields are OR-ed together at growing shifts and written as two little-endian bytes
            // after the loop.
            packed |= uint32_t(v + 0.5) << shift;
            shift += layout.bits[c];
            break;
        }
    }
    if (layout.kind == Packed16) {
        p[0] = uint8_t(packed & 0xFF);
        p[1] = uint8_t(packed >> 8);
    }
}

void FilterPixels(const Layout& layout, uint32_t bpp, const uint8_t* src, uint32_t width, uint32_t height,
                  uint8_t* dest)
{
    // Each side halves but stops at 1. Once a side is 1 its step is 0, so the corners across it
    // are the same pixel. A 4x1 level thus gives 2x1 pixels, each the mean of two pixels counted
    // twice.
    const uint32_t w = width > 1 ? width / 2 : 1;
    const uint32_t h = height > 1 ? height / 2 : 1;
    const uint32_t stepX = width > 1 ? 1 : 0;
    const uint32_t stepY = height > 1 ? 1 : 0;
    for (uint32_t y = 0; y < h; y++) {
        for (uint32_t x = 0; x < w; x++) {
            // Destination pixel (x, y) reads the block whose top left is (2x, 2y) in the source;
            // (1, 0) reads source (2, 0), (3, 0), (2, 1) and (3, 1).
            const uint32_t x0 = x * 2 * stepX;
            const uint32_t y0 = y * 2 * stepY;
            const uint8_t* corners[4] = {
                src + (size_t(y0) * width + x0) * bpp,
                src + (size_t(y0) * width + x0 + stepX) * bpp,
                src + (size_t(y0 + stepY) * width + x0) * bpp,
                src + (size_t(y0 + stepY) * width + x0 + stepX) * bpp,
            };
            double means[4] = {};
            for (uint32_t c = 0; c < layout.channels; c++) {
                for (const uint8_t* corner : corners) {
                    means[c] += Channel(layout, corner, c);
                }
                means[c] /= 4.0;
            }
            Store(layout, means, dest + (size_t(y) * w + x) * bpp);
        }
    }
}

} // namespace

// Every compressed format is accepted here and handed to the DXT decoder and encoder.
bool CanBoxFilter(Format format)
{
    Layout layout;
    return IsCompressedFormat(format) || GetLayout(format, layout);
}

void BoxFilterLevel(Format format, const uint8_t* src, uint32_t width, uint32_t height, uint8_t* dest)
{
    if (IsCompressedFormat(format)) {
        const Layout rgba = {Unorm8, 4, {}};
        const uint32_t w = width > 1 ? width / 2 : 1;
        const uint32_t h = height > 1 ? height / 2 : 1;
        // The first buffer holds the whole level as 4-byte RGBA. The second holds the smaller
        // level, which EncodeDxt compresses into dest.
        std::vector<uint8_t> big(size_t(width) * height * 4);
        std::vector<uint8_t> small(size_t(w) * h * 4);
        DecodeDxt(format, src, width, height, big.data());
        FilterPixels(rgba, 4, big.data(), width, height, small.data());
        EncodeDxt(format, small.data(), w, h, dest);
        return;
    }
    Layout layout;
    if (GetLayout(format, layout)) {
        // BytesPerPixel is the step between pixels. Rows are width pixels apart with no padding,
        // so pitches must be those of the format.
        FilterPixels(layout, BytesPerPixel(format), src, width, height, dest);
    }
}

} // namespace gfx
