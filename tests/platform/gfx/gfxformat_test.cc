/*
 * Checks the per-format facts (bytes per pixel, depth and stencil bits, alpha) and round-trips one
 * pixel of each colour format through PackColor and ConvertRowToRgba8, then checks that float rows
 * are clamped and rounded to bytes.
 */
#include "platform/gfx/gfxformat.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace gfx;

namespace
{

TEST(gfxFormat, Facts)
{
    struct Case
    {
        Format format;
        uint32_t bytes;
        uint32_t depth;
        uint32_t stencil;
        bool alpha;
    };
    // Block-compressed formats report 0 bytes per pixel. Depth formats report no alpha, and
    // IsDepthFormat must agree with a nonzero depth count.
    const Case cases[] = {
        {FMT_X8R8G8B8, 4, 0, 0, false},  {FMT_A8R8G8B8, 4, 0, 0, true},      {FMT_R5G6B5, 2, 0, 0, false},
        {FMT_A4R4G4B4, 2, 0, 0, true},   {FMT_A16B16G16R16F, 8, 0, 0, true}, {FMT_A32B32G32R32F, 16, 0, 0, true},
        {FMT_D24S8, 4, 24, 8, false},    {FMT_D24X4S4, 4, 24, 4, false},     {FMT_D24X8, 4, 24, 0, false},
        {FMT_D16, 2, 16, 0, false},      {FMT_DXT1, 0, 0, 0, false},         {FMT_DXT5, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.bytes, BytesPerPixel(c.format)) << c.format;
        EXPECT_EQ(c.depth, DepthBits(c.format)) << c.format;
        EXPECT_EQ(c.stencil, StencilBits(c.format)) << c.format;
        EXPECT_EQ(c.alpha, HasAlpha(c.format)) << c.format;
        EXPECT_EQ(c.depth > 0, IsDepthFormat(c.format)) << c.format;
    }
}

TEST(gfxFormat, ColoursPackAndConvertBack)
{
    struct Case
    {
        Format format;
        Color color;
        uint8_t rgba[4];
        int tolerance;
    };
    // The X formats read alpha back as 0xFF whatever alpha was packed. In R5G6B5, green 0x80 keeps
    // six bits, 32 of 63, and that expands to about 0x82, hence the tolerance of 4.
    const Case cases[] = {
        {FMT_A8R8G8B8, 0x80102030, {0x10, 0x20, 0x30, 0x80}, 0},
        {FMT_X8R8G8B8, 0x00102030, {0x10, 0x20, 0x30, 0xFF}, 0},
        {FMT_R5G6B5, 0xFFFF8000, {0xFF, 0x82, 0x00, 0xFF}, 4},
        {FMT_A1R5G5B5, 0x00FFFFFF, {0xFF, 0xFF, 0xFF, 0x00}, 0},
        {FMT_X1R5G5B5, 0x000000FF, {0x00, 0x00, 0xFF, 0xFF}, 0},
        {FMT_A4R4G4B4, 0xFF884422, {0x88, 0x44, 0x22, 0xFF}, 0},
    };
    for (const Case& c : cases) {
        uint8_t pixel[4] = {};
        ASSERT_TRUE(PackColor(c.format, c.color, pixel)) << c.format;
        uint8_t rgba[4] = {};
        ASSERT_TRUE(ConvertRowToRgba8(c.format, pixel, rgba, 1)) << c.format;
        for (int i = 0; i < 4; i++) {
            EXPECT_NEAR(c.rgba[i], rgba[i], c.tolerance) << c.format << " channel " << i;
        }
    }
    uint8_t pixel[16];
    // A compressed format has no single-pixel packing, so PackColor refuses it.
    EXPECT_FALSE(PackColor(FMT_DXT1, 0, pixel));
}

TEST(gfxFormat, FloatRowsClampToBytes)
{
    // Two pixels of four floats each. They are scaled by 255 and rounded: 0.5 gives 127.5, which
    // rounds to 128; 0.25 gives 63.75, which rounds to 64; 0.75 gives 191. 2.0 clamps to 255 and
    // -1.0 clamps to 0, and the bytes come out in the order the floats are stored.
    const float row[8] = {0.5f, 2.0f, -1.0f, 1.0f, 0.0f, 0.25f, 0.75f, 0.0f};
    uint8_t rgba[8] = {};
    ASSERT_TRUE(ConvertRowToRgba8(FMT_A32B32G32R32F, row, rgba, 2));
    const uint8_t expected[8] = {128, 255, 0, 255, 0, 64, 191, 0};
    EXPECT_EQ(0, memcmp(expected, rgba, 8));
    // Half floats: 1.0 is 0x3C00, 0.5 is 0x3800.
    const uint16_t half[2] = {0x3800, 0x3C00};
    // G16R16F has only two channels, and the third byte, blue, reads 255.
    ASSERT_TRUE(ConvertRowToRgba8(FMT_G16R16F, half, rgba, 1));
    EXPECT_EQ(128, rgba[0]);
    EXPECT_EQ(255, rgba[1]);
    EXPECT_EQ(255, rgba[2]);
}

} // namespace
