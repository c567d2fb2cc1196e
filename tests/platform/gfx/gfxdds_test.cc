// The DXT block codec and the DDS reader, with files from the content
// writer and hand-made headers for the formats and faults it does not write.
#include "content/kddswriter.h"
#include "platform/gfx/gfxformat.h"
#include "platform/gfx/image/gfxdds.h"
#include "platform/gfx/image/gfxdxt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace gfx;

namespace
{

// Writes v little-endian, lowest byte first; for example, 124 becomes 7C 00 00 00. The four bytes
// at 'at' are overwritten in place, so they must already exist in s.
void Put32(std::string& s, size_t at, uint32_t v)
{
    const char bytes[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    s.replace(at, 4, bytes, 4);
}

uint32_t Get32(const std::string& s, size_t at)
{
    uint32_t v = 0;
    // Walks from the highest byte down, so each shift moves the bytes read earlier up one place
    // and the value comes back little-endian.
    for (int i = 3; i >= 0; i--) {
        v = (v << 8) | uint8_t(s[at + size_t(i)]);
    }
    return v;
}

/// A header of one level with the pixel format given; the data follows.
std::string Header(uint32_t width, uint32_t height, uint32_t pfFlags, uint32_t fourCC, uint32_t bits, uint32_t r,
                   uint32_t g, uint32_t b, uint32_t a)
{
    // 128 bytes: the four-byte magic plus the 124-byte header written as its size at offset 4.
    std::string s(128, '\0');
    Put32(s, 0, DdsMagic);
    // RefusesBrokenFiles patches this size to 100 to trigger the "header size" error.
    Put32(s, 4, 124);
    Put32(s, 8, 0x1007);
    Put32(s, 12, height);
    Put32(s, 16, width);
    // From here the fields follow the DDS pixel-format layout: its size, flags at 80, FourCC at
    // 84, bit count at 88, and the red, green, blue and alpha masks at 92 to 104.
    Put32(s, 76, 32);
    Put32(s, 80, pfFlags);
    Put32(s, 84, fourCC);
    Put32(s, 88, bits);
    Put32(s, 92, r);
    Put32(s, 96, g);
    Put32(s, 100, b);
    Put32(s, 104, a);
    Put32(s, 108, 0x1000);
    return s;
}

bool Read(const std::string& bytes, DdsImage& image, std::string& error)
{
    return ReadDds(bytes.data(), bytes.size(), image, error);
}

/// An image whose pixels differ from each other.
kDdsWriter::Image Gradient(uint32_t w, uint32_t h)
{
    kDdsWriter::Image image(w, h, 0);
    for (uint32_t y = 0; y < h; y++) {
        for (uint32_t x = 0; x < w; x++) {
            // Alpha 0xFF, red rising with x, green rising with y, blue fixed at 0x40; for w = 64,
            // x = 63 gives 63*255/63 = 255. The w > 1 test avoids dividing by zero for a one-pixel
            // width.
            image.At(x, y) = 0xFF000000u | ((x * 255 / (w > 1 ? w - 1 : 1)) << 16) |
                             ((y * 255 / (h > 1 ? h - 1 : 1)) << 8) | 0x40;
        }
    }
    return image;
}

//--- DXT ------------------------------------------------------------------------------

// A block made by hand, decoded as the S3TC rules say: two 565 end colours
// and the two thirds between them, indices two bits a pixel from the first.
TEST(Dxt, DecodesAHandMadeBlock)
{
    // Colour 0 is 0xF800 (pure red in 565) and colour 1 is 0x001F (pure blue), both stored low
    // byte first. Since c0 > c1 the block has four colours, and index 2 is two thirds red and one
    // third blue: (170, 0, 85).
    const uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
    uint8_t rgba[16 * 4];
    DecodeDxt(FMT_DXT1, block, 4, 4, rgba);
    // 0xE4 = indices 0, 1, 2, 3 along each row.
    const uint8_t expected[4][4] = {{255, 0, 0, 255}, {0, 0, 255, 255}, {170, 0, 85, 255}, {85, 0, 170, 255}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(0, memcmp(expected[i], rgba + i * 4, 4)) << "index " << i;
    }
    // The same colours with c0 <= c1 give three colours and transparent black.
    const uint8_t three[8] = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0xE4, 0xE4, 0xE4};
    DecodeDxt(FMT_DXT1, three, 4, 4, rgba);
    const uint8_t mid[4] = {127, 0, 127, 255};
    const uint8_t clear[4] = {0, 0, 0, 0};
    EXPECT_EQ(0, memcmp(mid, rgba + 8, 4));
    EXPECT_EQ(0, memcmp(clear, rgba + 12, 4));
}

TEST(Dxt, DecodesAlphaBlocks)
{
    // Bytes 0 and 1 are the alpha endpoints, and three-bit indices start at byte 2. Shifting 2
    // left by 3 gives pixel 1 index 2 and leaves pixel 0 at index 0 (255). With alpha0 > alpha1
    // this gives (6*255 + 0)/7 = 218.
    uint8_t block[16] = {};
    // DXT5: alphas 255 and 0 with six steps; pixel 1 takes index 2 (6/7 of 255).
    block[0] = 255;
    block[1] = 0;
    block[2] = 2 << 3;
    uint8_t rgba[16 * 4];
    DecodeDxt(FMT_DXT5, block, 4, 4, rgba);
    EXPECT_EQ(255, rgba[0 * 4 + 3]);
    EXPECT_EQ(218, rgba[1 * 4 + 3]);
    // DXT3: four bits a pixel, first pixel in the low nibble.
    uint8_t explicitAlpha[16] = {0x3F};
    DecodeDxt(FMT_DXT3, explicitAlpha, 4, 4, rgba);
    EXPECT_EQ(255, rgba[0 * 4 + 3]);
    EXPECT_EQ(51, rgba[1 * 4 + 3]);
    EXPECT_EQ(0, rgba[2 * 4 + 3]);
}

struct RoundTripCase
{
    Format format;
    /// Largest difference allowed per channel.
    int tolerance;
};

TEST(Dxt, EncodesWhatItDecodesBack)
{
    const RoundTripCase cases[] = {{FMT_DXT1, 40}, {FMT_DXT3, 40}, {FMT_DXT5, 40}};
    // 6x5: the blocks at the edges pass the image.
    const uint32_t w = 6;
    const uint32_t h = 5;
    std::vector<uint8_t> rgba(w * h * 4);
    for (uint32_t i = 0; i < w * h; i++) {
        rgba[i * 4 + 0] = uint8_t(i * 8);
        rgba[i * 4 + 1] = uint8_t(255 - i * 8);
        rgba[i * 4 + 2] = 60;
        // Alpha alternates between 0 and 255, which exercises DXT1's transparent mode and the
        // alpha paths of the other formats.
        rgba[i * 4 + 3] = uint8_t(i % 2 ? 255 : 0);
    }
    for (const RoundTripCase& c : cases) {
        // RowPitch and RowCount count whole block rows, so the buffer covers the partial edge
        // blocks too.
        std::vector<uint8_t> blocks(RowPitch(c.format, w) * RowCount(c.format, h));
        EncodeDxt(c.format, rgba.data(), w, h, blocks.data());
        std::vector<uint8_t> back(rgba.size());
        DecodeDxt(c.format, blocks.data(), w, h, back.data());
        for (uint32_t i = 0; i < w * h; i++) {
            for (int ch = 0; ch < 3; ch++) {
                // DXT1 decodes a transparent pixel as black, so its colour is not compared.
                if (c.format == FMT_DXT1 && rgba[i * 4 + 3] == 0) {
                    continue;
                }
                EXPECT_NEAR(rgba[i * 4 + ch], back[i * 4 + ch], c.tolerance) << "format " << c.format << " pixel " << i;
            }
            // Alphas of 0 and 255 must come back exactly for DXT1 and DXT5; DXT3, with four bits
            // per pixel, is allowed a difference of 8.
            EXPECT_NEAR(rgba[i * 4 + 3], back[i * 4 + 3], c.format == FMT_DXT3 ? 8 : 0)
                << "format " << c.format << " alpha of pixel " << i;
        }
    }
}

TEST(Dxt, SolidColoursSurviveExactly)
{
    std::vector<uint8_t> rgba(16 * 4);
    for (int i = 0; i < 16; i++) {
        // A single colour fills the whole block, so the encoder's endpoints must reproduce it
        // exactly, including alpha 128.
        const uint8_t pixel[4] = {255, 0, 255, 128};
        memcpy(&rgba[size_t(i) * 4], pixel, 4);
    }
    uint8_t block[16];
    uint8_t back[16 * 4];
    EncodeDxt(FMT_DXT5, rgba.data(), 4, 4, block);
    DecodeDxt(FMT_DXT5, block, 4, 4, back);
    EXPECT_EQ(0, memcmp(rgba.data(), back, 64));
}

//--- DDS ------------------------------------------------------------------------------

TEST(Dds, ReadsTheLevelsOfAWrittenFile)
{
    // SetLevels(0) requests the full chain: 64x32 down to 1x1 gives 7 levels. In DXT1 each 4x4
    // block takes 8 bytes, so level 0 has 16 blocks across with a pitch of 128, and its 16x8
    // blocks take 1024 bytes.
    const std::string file = kDdsWriter(kDdsWriter::DXT1).SetLevels(0).AddFace(Gradient(64, 32)).ToString();
    DdsImage image;
    std::string error;
    ASSERT_TRUE(Read(file, image, error)) << error;
    EXPECT_EQ(RTYPE_TEXTURE, image.type);
    EXPECT_EQ(FMT_DXT1, image.format);
    EXPECT_EQ(64u, image.width);
    EXPECT_EQ(32u, image.height);
    ASSERT_EQ(7u, image.levelCount);
    ASSERT_EQ(7u, image.levels.size());
    const uint8_t* base = reinterpret_cast<const uint8_t*>(file.data());
    // Level pointers point straight into the file's bytes, starting right after the 128-byte
    // header.
    EXPECT_EQ(base + 128, image.levels[0].bits);
    EXPECT_EQ(base + 128 + 16 * 8 * 8, image.levels[1].bits);
    EXPECT_EQ(16u * 8u, image.levels[0].pitch);
    EXPECT_EQ(1u, image.levels[6].width);
    EXPECT_EQ(8u, image.levels[6].pitch);
    // The last level, 1x1, still occupies one whole 8-byte block, which ends the file.
    EXPECT_EQ(base + file.size() - 8, image.levels[6].bits);
}

TEST(Dds, ReadsACubeMapFaceAfterFace)
{
    kDdsWriter writer(kDdsWriter::A8R8G8B8);
    writer.SetLevels(0);
    for (uint32_t face = 0; face < 6; face++) {
        // The low byte of each face's colour is its face number; stored little-endian, that byte
        // comes first in each pixel, as checked below.
        writer.AddFace(kDdsWriter::Image(16, 16, 0xFF000000u | face));
    }
    const std::string file = writer.ToString();
    DdsImage image;
    std::string error;
    ASSERT_TRUE(Read(file, image, error)) << error;
    EXPECT_EQ(RTYPE_CUBETEXTURE, image.type);
    EXPECT_EQ(FMT_A8R8G8B8, image.format);
    ASSERT_EQ(5u, image.levelCount);
    // The levels are stored face after face: 16, 8, 4, 2 and 1 give 5 levels, times 6 faces makes
    // 30.
    ASSERT_EQ(30u, image.levels.size());
    for (uint32_t face = 0; face < 6; face++) {
        for (uint32_t level = 0; level < 5; level++) {
            const DdsLevel& l = image.levels[face * 5 + level];
            EXPECT_EQ(face, l.bits[0]) << "face " << face << " level " << level;
            EXPECT_EQ(16u >> level, l.width);
        }
    }
}

// Formats stored in another order come out as the engine's own.
TEST(Dds, ConvertsBgrOrdersAndReadsTheOtherFormats)
{
    struct FormatCase
    {
        const char* what;
        std::string header;
        std::string pixel;
        Format format;
        std::string expected;
    };
    // The masks tell the channel order. A8B8G8R8 has red in the first byte, so 01 02 03 04 comes
    // out as 03 02 01 04. Formats with no alpha mask get 0xFF alpha, and 24-bit pixels are widened
    // to four bytes. The 16-bit, luminance, alpha and float formats pass through unchanged. Pixels
    // containing a zero byte are built with an explicit length, since a C string would stop at
    // that byte.
    const FormatCase cases[] = {
        {"A8B8G8R8", Header(1, 1, 0x41, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000), "\x01\x02\x03\x04", FMT_A8R8G8B8,
         "\x03\x02\x01\x04"},
        {"X8B8G8R8", Header(1, 1, 0x40, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0), "\x01\x02\x03\x04", FMT_X8R8G8B8,
         "\x03\x02\x01\xFF"},
        {"R8G8B8", Header(1, 1, 0x40, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0), "\x01\x02\x03", FMT_X8R8G8B8,
         "\x01\x02\x03\xFF"},
        {"R5G6B5", Header(1, 1, 0x40, 0, 16, 0xF800, 0x7E0, 0x1F, 0), "\x12\x34", FMT_R5G6B5, "\x12\x34"},
        {"A1R5G5B5", Header(1, 1, 0x41, 0, 16, 0x7C00, 0x3E0, 0x1F, 0x8000), "\x12\x34", FMT_A1R5G5B5, "\x12\x34"},
        {"A4R4G4B4", Header(1, 1, 0x41, 0, 16, 0xF00, 0xF0, 0xF, 0xF000), "\x12\x34", FMT_A4R4G4B4, "\x12\x34"},
        {"L8", Header(1, 1, 0x20000, 0, 8, 0xFF, 0, 0, 0), "\x7F", FMT_L8, "\x7F"},
        {"A8L8", Header(1, 1, 0x20001, 0, 16, 0xFF, 0, 0, 0xFF00), "\x7F\x80", FMT_A8L8, "\x7F\x80"},
        {"A8", Header(1, 1, 0x2, 0, 8, 0, 0, 0, 0xFF), "\x7F", FMT_A8, "\x7F"},
        {"R16F", Header(1, 1, 0x4, 111, 0, 0, 0, 0, 0), std::string("\x00\x3C", 2), FMT_R16F,
         std::string("\x00\x3C", 2)},
        {"A32B32G32R32F", Header(1, 1, 0x4, 116, 0, 0, 0, 0, 0), std::string(16, '\x11'), FMT_A32B32G32R32F,
         std::string(16, '\x11')},
    };
    for (const FormatCase& c : cases) {
        DdsImage image;
        std::string error;
        // Levels that need no conversion point into the file's bytes.
        const std::string file = c.header + c.pixel;
        ASSERT_TRUE(Read(file, image, error)) << c.what << ": " << error;
        EXPECT_EQ(c.format, image.format) << c.what;
        ASSERT_EQ(1u, image.levels.size());
        // Only expected.size() bytes are compared, the length of one converted pixel.
        EXPECT_EQ(c.expected, std::string(reinterpret_cast<const char*>(image.levels[0].bits), c.expected.size()))
            << c.what;
    }
}

struct BrokenCase
{
    const char* what;
    std::string bytes;
    const char* reason;
};

// Nothing of a broken file is read beyond its bytes, and the reason says
// what is wrong.
TEST(Dds, RefusesBrokenFiles)
{
    // A 16x16 DXT5 file with the full chain has 5 levels of 256, 64, 16, 16 and 16 bytes. Cutting
    // it after 128 + 256 + 10 bytes leaves level 0 whole but only 10 bytes of level 1. Dropping a
    // single byte breaks level 4.
    const std::string good = kDdsWriter(kDdsWriter::DXT5).SetLevels(0).AddFace(Gradient(16, 16)).ToString();
    kDdsWriter cubeWriter(kDdsWriter::A8R8G8B8);
    for (int i = 0; i < 6; i++) {
        cubeWriter.AddFace(kDdsWriter::Image(8, 8, 0xFF00FF00));
    }
    const std::string cube = cubeWriter.ToString();
    auto patched = [](std::string s, size_t at, uint32_t v) {
        Put32(s, at, v);
        return s;
    };
    // Patched offsets: 12 is the height, 16 the width, 28 the level count, 84 the FourCC and 112
    // the face flags. 16384x16384 passes the size checks but needs far more data than the file
    // holds, so the reader must measure each level against the file's length.
    const BrokenCase cases[] = {
        {"too short", good.substr(0, 100), "too few"},
        {"one byte short", good.substr(0, good.size() - 1), "level 4 of face 0"},
        {"levels cut off", good.substr(0, 128 + 256 + 10), "level 1 of face 0"},
        {"no magic", patched(good, 0, 0x12345678), "no DDS magic"},
        {"header size", patched(good, 4, 100), "header size"},
        {"zero width", patched(good, 16, 0), "size 0x16"},
        {"huge height", patched(good, 12, 100000), "size 16x100000"},
        {"width times height past the file", patched(patched(good, 12, 16384), 16, 16384), "level 0 of face 0"},
        {"more levels than the chain", patched(good, 28, 9), "9 levels"},
        {"unknown code", patched(good, 84, 0x31495441), "pixel format"},
        {"five faces", patched(cube, 112, Get32(cube, 112) & ~0x8000u), "all six faces"},
        {"cube not square", patched(cube, 12, 4), "cube map of 8x4"},
        {"cube cut off", cube.substr(0, cube.size() - 256), "face 5"},
    };
    for (const BrokenCase& c : cases) {
        DdsImage image;
        std::string error;
        // Each case must fail, and its error must contain the expected phrase.
        EXPECT_FALSE(Read(c.bytes, image, error)) << c.what;
        EXPECT_NE(std::string::npos, error.find(c.reason)) << c.what << ": " << error;
    }
}

TEST(Dds, HeaderAloneTellsTypeAndSize)
{
    const std::string file = kDdsWriter(kDdsWriter::DXT3).SetLevels(3).AddFace(Gradient(32, 32)).ToString();
    DdsImage image;
    std::string error;
    // With only the 128 header bytes, the header read fills in the format and level count but no
    // level pointers.
    ASSERT_TRUE(ReadDdsHeader(file.data(), 128, image, error)) << error;
    EXPECT_EQ(FMT_DXT3, image.format);
    EXPECT_EQ(3u, image.levelCount);
    EXPECT_TRUE(image.levels.empty());
    std::string volume = file;
    // Setting the word at 112 to 0x200000 is enough for ReadDds to report a volume texture.
    Put32(volume, 112, 0x200000);
    ASSERT_TRUE(ReadDds(volume.data(), volume.size(), image, error)) << error;
    EXPECT_EQ(RTYPE_VOLUMETEXTURE, image.type);
}

} // namespace
