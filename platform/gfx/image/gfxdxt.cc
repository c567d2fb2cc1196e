/*
 * Encodes and decodes DXT blocks, each covering a 4x4 tile of pixels in 8 or 16 bytes. Decoding
 * builds a colour palette from the block's two 565 endpoints and gives each pixel the entry its
 * 2-bit index picks. For DXT2 to DXT5 it then overwrites alpha from the block's first eight bytes:
 * either 4-bit values or 3-bit indices into an eight-entry alpha palette. Encoding runs the other
 * way. Edge pixels fill the blocks that pass the image, the endpoints are the two pixels farthest
 * apart, and each pixel takes its nearest entry. Every multi-byte field is little-endian.
 */
#include "platform/gfx/image/gfxdxt.h"
#include "platform/gfx/gfxformat.h"

#include <algorithm>
#include <cstring>

namespace gfx
{
namespace
{

struct Rgba
{
    // Bytes in the order R, G, B, A, so copying four bytes to or from an RGBA image maps the
    // fields directly.
    uint8_t r, g, b, a;
};

uint16_t Load16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

void Store16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v & 0xFF);
    p[1] = uint8_t(v >> 8);
}

uint32_t Load32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void Store32(uint8_t* p, uint32_t v)
{
    Store16(p, v & 0xFFFF);
    Store16(p + 2, v >> 16);
}

Rgba Expand565(uint32_t c)
{
    // Widens 5 and 6 bits to 8 by repeating the top bits: red 31 gives 255 and red 16 gives 128 |
    // 4 = 132, so black and white stay exact.
    const uint32_t r = (c >> 11) & 0x1F;
    const uint32_t g = (c >> 5) & 0x3F;
    const uint32_t b = c & 0x1F;
    return {uint8_t((r << 3) | (r >> 2)), uint8_t((g << 2) | (g >> 4)), uint8_t((b << 3) | (b >> 2)), 255};
}

uint32_t Pack565(const Rgba& c)
{
    // Rounds to the nearest step: red 255 gives (7905 + 127) / 255 = 31, and red 132 gives (4092 +
    // 127) / 255 = 16, which undoes Expand565.
    return ((uint32_t(c.r) * 31 + 127) / 255 << 11) | ((uint32_t(c.g) * 63 + 127) / 255 << 5) |
           ((uint32_t(c.b) * 31 + 127) / 255);
}

uint8_t Mix(uint32_t a, uint32_t b, uint32_t wa, uint32_t wb)
{
    // A weighted mean, truncated: Mix(255, 0, 2, 1) is 510 / 3 = 170.
    return uint8_t((a * wa + b * wb) / (wa + wb));
}

/// The four colours of a colour block; fourColors is false for DXT1's
/// three colours and transparent black.
void Palette(uint32_t c0, uint32_t c1, bool fourColors, Rgba out[4])
{
    out[0] = Expand565(c0);
    out[1] = Expand565(c1);
    // Four colours sit at two thirds and one third of the way between the ends. Otherwise entry 2
    // is the midpoint and entry 3 has zero alpha.
    if (fourColors) {
        out[2] = {Mix(out[0].r, out[1].r, 2, 1), Mix(out[0].g, out[1].g, 2, 1), Mix(out[0].b, out[1].b, 2, 1), 255};
        out[3] = {Mix(out[0].r, out[1].r, 1, 2), Mix(out[0].g, out[1].g, 1, 2), Mix(out[0].b, out[1].b, 1, 2), 255};
    } else {
        out[2] = {Mix(out[0].r, out[1].r, 1, 1), Mix(out[0].g, out[1].g, 1, 1), Mix(out[0].b, out[1].b, 1, 1), 255};
        out[3] = {0, 0, 0, 0};
    }
}

void DecodeColorBlock(const uint8_t* block, bool dxt1, Rgba out[16])
{
    const uint32_t c0 = Load16(block);
    const uint32_t c1 = Load16(block + 2);
    Rgba palette[4];
    // DXT1 uses three-colour mode when c0 <= c1; the colour block of DXT2 to DXT5 always uses four
    // colours.
    Palette(c0, c1, !dxt1 || c0 > c1, palette);
    const uint32_t indices = Load32(block + 4);
    for (int i = 0; i < 16; i++) {
        // Pixel i, in row-major order, takes bits 2i and 2i+1, so the first row comes from the
        // lowest byte of indices.
        out[i] = palette[(indices >> (2 * i)) & 3];
    }
}

/// The eight alphas of a DXT5 alpha block.
void AlphaPalette(uint32_t a0, uint32_t a1, uint8_t out[8])
{
    out[0] = uint8_t(a0);
    out[1] = uint8_t(a1);
    // When a0 > a1 there are six interpolated alphas, for example out[2] = (6 * a0 + a1) / 7.
    // Otherwise there are four, and entries 6 and 7 are 0 and 255.
    if (a0 > a1) {
        for (uint32_t i = 1; i < 7; i++) {
            out[i + 1] = Mix(a0, a1, 7 - i, i);
        }
    } else {
        for (uint32_t i = 1; i < 5; i++) {
            out[i + 1] = Mix(a0, a1, 5 - i, i);
        }
        out[6] = 0;
        out[7] = 255;
    }
}

uint64_t Load48(const uint8_t* p)
{
    // Six little-endian bytes holding the 48 bits of sixteen 3-bit alpha indices.
    uint64_t v = 0;
    for (int i = 5; i >= 0; i--) {
        v = (v << 8) | p[i];
    }
    return v;
}

void DecodeAlphaBlock(Format format, const uint8_t* block, Rgba pixels[16])
{
    if (format == FMT_DXT2 || format == FMT_DXT3) {
        for (int i = 0; i < 16; i++) {
            // Two pixels share a byte, the even pixel in the low nibble; multiplying by 17 maps
            // 0..15 exactly onto 0..255.
            const uint32_t nibble = (block[i / 2] >> (4 * (i % 2))) & 0xF;
            pixels[i].a = uint8_t(nibble * 17);
        }
        return;
    }
    uint8_t palette[8];
    AlphaPalette(block[0], block[1], palette);
    const uint64_t indices = Load48(block + 2);
    for (int i = 0; i < 16; i++) {
        pixels[i].a = palette[(indices >> (3 * i)) & 7];
    }
}

/// The 16 pixels of the block at (bx, by), edge pixels repeated where the
/// block passes the image.
void GatherBlock(const uint8_t* rgba, uint32_t width, uint32_t height, uint32_t bx, uint32_t by, Rgba out[16])
{
    for (uint32_t y = 0; y < 4; y++) {
        // Clamping the source row and column repeats the last row and column. In a 6-pixel-wide
        // image, the second block column reads x = 4, 5, 5, 5.
        const uint32_t sy = std::min(by * 4 + y, height - 1);
        for (uint32_t x = 0; x < 4; x++) {
            const uint32_t sx = std::min(bx * 4 + x, width - 1);
            memcpy(&out[y * 4 + x], rgba + (size_t(sy) * width + sx) * 4, 4);
        }
    }
}

uint32_t Distance(const Rgba& a, const Rgba& b)
{
    const int dr = int(a.r) - int(b.r);
    const int dg = int(a.g) - int(b.g);
    const int db = int(a.b) - int(b.b);
    return uint32_t(dr * dr + dg * dg + db * db);
}

void EncodeColorBlock(const Rgba pixels[16], bool dxt1, uint8_t* block)
{
    // The ends are the two pixels farthest apart, so colours that change in
    // opposite directions still lie along the palette.
    bool transparent = false;
    int first = -1;
    int second = -1;
    uint32_t farthest = 0;
    for (int i = 0; i < 16; i++) {
        // In DXT1, alpha below 128 marks a pixel transparent; such pixels take no part in choosing
        // the ends.
        if (dxt1 && pixels[i].a < 128) {
            transparent = true;
            continue;
        }
        // A lone opaque pixel is paired with itself, so a block of one colour gets c0 == c1.
        if (first < 0) {
            first = second = i;
        }
        for (int j = i + 1; j < 16; j++) {
            if (dxt1 && pixels[j].a < 128) {
                continue;
            }
            const uint32_t d = Distance(pixels[i], pixels[j]);
            if (d > farthest) {
                farthest = d;
                first = i;
                second = j;
            }
        }
    }
    if (first < 0) {
        // Every pixel transparent.
        Store16(block, 0);
        // With both ends 0 the block is in three-colour mode, so index 3 in every pixel decodes as
        // transparent black.
        Store16(block + 2, 0);
        Store32(block + 4, 0xFFFFFFFF);
        return;
    }
    uint32_t c0 = Pack565(pixels[first]);
    uint32_t c1 = Pack565(pixels[second]);
    // Four colours need c0 > c1; DXT1's transparent entry needs c0 <= c1.
    if (transparent ? c0 > c1 : c0 < c1) {
        std::swap(c0, c1);
    }
    Rgba palette[4];
    // If c0 == c1 after the swap, DXT1 is in three-colour mode even for an opaque block, and only
    // entries 0 to 2 are searched.
    const bool four = !dxt1 || c0 > c1;
    Palette(c0, c1, four, palette);
    uint32_t indices = 0;
    for (int i = 0; i < 16; i++) {
        uint32_t best = 0;
        if (dxt1 && pixels[i].a < 128) {
            // Transparent DXT1 pixels take entry 3, which is the transparent entry when c0 <= c1.
            best = 3;
        } else {
            const uint32_t candidates = four ? 4 : 3;
            for (uint32_t k = 1; k < candidates; k++) {
                // Strict less-than keeps the lowest index on ties, so a block with equal ends gets
                // index 0.
                if (Distance(pixels[i], palette[k]) < Distance(pixels[i], palette[best])) {
                    best = k;
                }
            }
        }
        indices |= best << (2 * i);
    }
    Store16(block, c0);
    Store16(block + 2, c1);
    Store32(block + 4, indices);
}

void EncodeAlphaBlock(Format format, const Rgba pixels[16], uint8_t* block)
{
    if (format == FMT_DXT2 || format == FMT_DXT3) {
        memset(block, 0, 8);
        for (int i = 0; i < 16; i++) {
            // Rounds to the nearest of 16 steps: alpha 128 gives (1920 + 127) / 255 = 8.
            const uint32_t nibble = (uint32_t(pixels[i].a) * 15 + 127) / 255;
            block[i / 2] = uint8_t(block[i / 2] | (nibble << (4 * (i % 2))));
        }
        return;
    }
    uint32_t low = 255;
    uint32_t high = 0;
    for (int i = 0; i < 16; i++) {
        low = std::min<uint32_t>(low, pixels[i].a);
        high = std::max<uint32_t>(high, pixels[i].a);
    }
    // Eight interpolated alphas need a0 > a1; a flat block needs no indices.
    const uint32_t a0 = high > low ? high : std::min<uint32_t>(high + 1, 255);
    // A flat block of 200 gets a0 = 201 and a1 = 200, so entry 1 is exact. A flat block of 255
    // gets a0 = 255 and a1 = 254, so entry 0 is exact.
    const uint32_t a1 = high > low ? low : a0 - 1;
    uint8_t palette[8];
    AlphaPalette(a0, a1, palette);
    uint64_t indices = 0;
    for (int i = 0; i < 16; i++) {
        uint32_t best = 0;
        // All eight entries are searched, whichever mode a0 and a1 chose.
        for (uint32_t k = 1; k < 8; k++) {
            const int dk = int(palette[k]) - int(pixels[i].a);
            const int db = int(palette[best]) - int(pixels[i].a);
            if (dk * dk < db * db) {
                best = k;
            }
        }
        indices |= uint64_t(best) << (3 * i);
    }
    block[0] = uint8_t(a0);
    block[1] = uint8_t(a1);
    // The 48 index bits are written low byte first, as Load48 reads them.
    for (int i = 0; i < 6; i++) {
        block[2 + i] = uint8_t(indices >> (8 * i));
    }
}

} // namespace

void DecodeDxt(Format format, const uint8_t* blocks, uint32_t width, uint32_t height, uint8_t* outRgba)
{
    const uint32_t blockBytes = BlockBytes(format);
    // blocks holds columns * rows blocks, one row of blocks after another; outRgba must hold width
    // * height * 4 bytes.
    const uint32_t columns = (width + 3) / 4;
    const uint32_t rows = (height + 3) / 4;
    for (uint32_t by = 0; by < rows; by++) {
        for (uint32_t bx = 0; bx < columns; bx++) {
            const uint8_t* block = blocks + (size_t(by) * columns + bx) * blockBytes;
            Rgba pixels[16];
            if (format == FMT_DXT1) {
                DecodeColorBlock(block, true, pixels);
            } else {
                // The alpha block comes first and the colour block sits at +8. Colour must be
                // decoded first, because it sets alpha to 255, which DecodeAlphaBlock then
                // overwrites.
                DecodeColorBlock(block + 8, false, pixels);
                DecodeAlphaBlock(format, block, pixels);
            }
            // Only pixels inside the image are written: a 6-pixel-wide image takes just two
            // columns from its second block.
            for (uint32_t y = 0; y < 4 && by * 4 + y < height; y++) {
                for (uint32_t x = 0; x < 4 && bx * 4 + x < width; x++) {
                    memcpy(outRgba + (size_t(by * 4 + y) * width + bx * 4 + x) * 4, &pixels[y * 4 + x], 4);
                }
            }
        }
    }
}

void EncodeDxt(Format format, const uint8_t* rgba, uint32_t width, uint32_t height, uint8_t* outBlocks)
{
    const uint32_t blockBytes = BlockBytes(format);
    const uint32_t columns = (width + 3) / 4;
    const uint32_t rows = (height + 3) / 4;
    for (uint32_t by = 0; by < rows; by++) {
        for (uint32_t bx = 0; bx < columns; bx++) {
            uint8_t* block = outBlocks + (size_t(by) * columns + bx) * blockBytes;
            Rgba pixels[16];
            GatherBlock(rgba, width, height, bx, by, pixels);
            if (format == FMT_DXT1) {
                EncodeColorBlock(pixels, true, block);
            } else {
                // Both halves read the same gathered pixels; with dxt1 false the colour encoder
                // ignores alpha entirely.
                EncodeAlphaBlock(format, pixels, block);
                EncodeColorBlock(pixels, false, block + 8);
            }
        }
    }
}

} // namespace gfx
