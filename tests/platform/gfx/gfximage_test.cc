// Textures from image files in memory: every file kind, the rounding to
// powers of two, the levels (the file's own or made by the box filter) and
// broken files, on the Null back end.
#include "gfxtestdevice.h"

#include "content/kddswriter.h"
#include "platform/gfx/gfxformat.h"
#include "platform/gfx/image/gfxdds.h"
#include "platform/gfx/image/gfximage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <stb_image_write.h>

using namespace gfx;
using gfxtest::LogCapture;

namespace
{

// A stb_image_write callback that appends each chunk to the std::string passed as context.
void Append(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

/// R, G, B, A bytes of a w x h image whose pixel i is (i, 2i, 3i, 255 - i).
std::vector<uint8_t> Pattern(int w, int h, int components)
{
    // Only the first components channels are written; the bytes wrap at 256, and pixel 14 of 4
    // channels is (14, 28, 42, 241).
    std::vector<uint8_t> bytes(size_t(w) * h * components);
    for (int i = 0; i < w * h; i++) {
        for (int c = 0; c < components; c++) {
            bytes[size_t(i) * components + c] = uint8_t(c == 3 ? 255 - i : i * (c + 1));
        }
    }
    return bytes;
}

std::string Png(int w, int h, int components)
{
    // The PNG row stride is w * components, matching the packing of Pattern.
    std::string out;
    const std::vector<uint8_t> pixels = Pattern(w, h, components);
    stbi_write_png_to_func(Append, &out, w, h, components, pixels.data(), w * components);
    return out;
}

std::string Tga(int w, int h, int components)
{
    std::string out;
    const std::vector<uint8_t> pixels = Pattern(w, h, components);
    stbi_write_tga_to_func(Append, &out, w, h, components, pixels.data());
    return out;
}

std::string Bmp(int w, int h)
{
    std::string out;
    const std::vector<uint8_t> pixels = Pattern(w, h, 3);
    stbi_write_bmp_to_func(Append, &out, w, h, 3, pixels.data());
    return out;
}

std::string Jpg(int w, int h)
{
    std::string out;
    // A flat grey 200 image written at quality 90; no test reads its pixels.
    const std::vector<uint8_t> pixels(size_t(w) * h * 3, 200);
    stbi_write_jpg_to_func(Append, &out, w, h, 3, pixels.data(), 90);
    return out;
}

std::string Hdr(int w, int h)
{
    std::string out;
    // Every channel is 2.5, a value above 1 that only a float format keeps.
    const std::vector<float> pixels(size_t(w) * h * 3, 2.5f);
    stbi_write_hdr_to_func(Append, &out, w, h, 3, pixels.data());
    return out;
}

std::string Ppm(int w, int h)
{
    // A P6 header (width, height, largest value 255) followed by raw RGB bytes from Pattern.
    std::string out = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    const std::vector<uint8_t> pixels = Pattern(w, h, 3);
    out.append(pixels.begin(), pixels.end());
    return out;
}

class ImageTest : public gfxtest::NullFixture
{
protected:
    // The result is checked with EXPECT so a caller can pass a failing expected and still get the
    // null texture back; every load is named "test.img".
    Texture* Load(const std::string& bytes, ImageFilter mipFilter = FILTER_BOX, ImageInfo* info = nullptr,
                  Result expected = OK)
    {
        Texture* texture = nullptr;
        EXPECT_EQ(expected, CreateTextureFromFileInMemory(this->device, bytes.data(), uint32_t(bytes.size()),
                                                          "test.img", DEFAULT, 0, POOL_MANAGED, mipFilter, info,
                                                          &texture));
        return texture;
    }
    /// The pixel (x, y) of a level as 0xAARRGGBB.
    static uint32_t Pixel(Texture* texture, uint32_t level, uint32_t x, uint32_t y)
    {
        LockedRect locked = {};
        EXPECT_EQ(OK, texture->LockRect(level, locked, nullptr, LOCK_READONLY));
        uint32_t value = 0;
        memcpy(&value, static_cast<uint8_t*>(locked.bits) + y * uint32_t(locked.pitch) + x * 4, 4);
        texture->UnlockRect(level);
        return value;
    }

};

struct KindCase
{
    const char* what;
    std::string bytes;
    ImageFileFormat kind;
    Format format;
};

TEST_F(ImageTest, ReadsEveryFileKind)
{
    // Each case gives the file kind and texture format expected; all are 4x4, so with the default
    // box filter each texture has levels 4, 2 and 1.
    const KindCase cases[] = {
        {"png with alpha", Png(4, 4, 4), IFF_PNG, FMT_A8R8G8B8},
        {"png without alpha", Png(4, 4, 3), IFF_PNG, FMT_X8R8G8B8},
        {"grey png with alpha", Png(4, 4, 2), IFF_PNG, FMT_A8R8G8B8},
        {"tga", Tga(4, 4, 4), IFF_TGA, FMT_A8R8G8B8},
        {"bmp", Bmp(4, 4), IFF_BMP, FMT_X8R8G8B8},
        {"jpg", Jpg(4, 4), IFF_JPG, FMT_X8R8G8B8},
        {"hdr", Hdr(4, 4), IFF_HDR, FMT_A32B32G32R32F},
        {"ppm", Ppm(4, 4), IFF_PPM, FMT_X8R8G8B8},
        {"dds", kDdsWriter(kDdsWriter::DXT3).AddFace(kDdsWriter::Image(4, 4, 0x80FFFFFF)).ToString(), IFF_DDS,
         FMT_DXT3},
    };
    for (const KindCase& c : cases) {
        ImageInfo info = {};
        // The info reports the kind, the format and the width of the file without making a
        // texture.
        ASSERT_EQ(OK, GetImageInfoFromFileInMemory(c.bytes.data(), uint32_t(c.bytes.size()), c.what, info)) << c.what;
        EXPECT_EQ(c.kind, info.imageFileFormat) << c.what;
        EXPECT_EQ(c.format, info.format) << c.what;
        EXPECT_EQ(4u, info.width) << c.what;
        Texture* texture = this->Load(c.bytes);
        ASSERT_NE(nullptr, texture) << c.what;
        EXPECT_EQ(c.format, texture->Desc().format) << c.what;
        EXPECT_EQ(3u, texture->GetLevelCount()) << c.what;
        texture->Release();
    }
}

// In Direct3D's byte order: pixel (0, 0) of the pattern is (0, 0, 0, 255),
// pixel (1, 0) is (1, 2, 3, 254).
TEST_F(ImageTest, PixelsArriveInDirect3DOrder)
{
    // 0xFE010203 is alpha 254, red 1, green 2, blue 3.
    Texture* texture = this->Load(Png(4, 4, 4));
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(0xFF000000u, Pixel(texture, 0, 0, 0));
    EXPECT_EQ(0xFE010203u, Pixel(texture, 0, 1, 0));
    texture->Release();
    const std::string ppm = Ppm(2, 2);
    texture = this->Load(ppm);
    ASSERT_NE(nullptr, texture);
    // A PPM has no alpha, so only the colour bytes are compared.
    EXPECT_EQ(0x00010203u, Pixel(texture, 0, 1, 0) & 0x00FFFFFF);
    texture->Release();
}

// A 3x5 image becomes a 4x8 texture with the image at the top left and
// transparent black around it; the info keeps the file's own size.
TEST_F(ImageTest, SizesRoundUpToPowersOfTwoWithoutScaling)
{
    ImageInfo info = {};
    // The info keeps the file's 3x5, while the texture is 4x8 with levels of 8, 4, 2 and 1 rows.
    Texture* texture = this->Load(Png(3, 5, 4), FILTER_BOX, &info);
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(3u, info.width);
    EXPECT_EQ(5u, info.height);
    EXPECT_EQ(4u, texture->Desc().width);
    EXPECT_EQ(8u, texture->Desc().height);
    EXPECT_EQ(4u, texture->GetLevelCount());
    EXPECT_EQ(0xFE010203u, Pixel(texture, 0, 1, 0));
    // Pixel i = 14 is (2, 4): the last one of the image.
    EXPECT_EQ(0xF10E1C2Au, Pixel(texture, 0, 2, 4));
    // Column 3 lies right of the 3-pixel width and row 5 below the 5-pixel height, so both read as
    // transparent black.
    EXPECT_EQ(0u, Pixel(texture, 0, 3, 0));
    EXPECT_EQ(0u, Pixel(texture, 0, 0, 5));
    texture->Release();
}

TEST_F(ImageTest, BoxFilterAveragesEachLevel)
{
    // 2x2: (0,0,0,255) (1,2,3,254) / (2,4,6,253) (3,6,9,252); the mean is
    // (1.5, 3, 4.5, 253.5), rounded.
    Texture* texture = this->Load(Png(2, 2, 4));
    ASSERT_NE(nullptr, texture);
    ASSERT_EQ(2u, texture->GetLevelCount());
    // Rounded, the mean is (2, 3, 5, 254), which packs as 0xFE020305.
    EXPECT_EQ(0xFE020305u, Pixel(texture, 1, 0, 0));
    texture->Release();

    // With FILTER_NONE no levels are made, so only the file's own level remains.
    texture = this->Load(Png(2, 2, 4), FILTER_NONE);
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(1u, texture->GetLevelCount());
    texture->Release();
}

TEST_F(ImageTest, DdsKeepsItsLevelsAndTheFilterMakesTheRest)
{
    kDdsWriter::Image image(16, 16, 0xFF0000FF);
    image.At(0, 0) = 0xFFFFFFFF;
    // three holds 16, 8 and 4 pixel levels, and the box filter adds 2 and 1 for five in all; one
    // holds the 16x16 DXT1 level alone.
    const std::string three = kDdsWriter(kDdsWriter::A8R8G8B8).SetLevels(3).AddFace(image).ToString();
    const std::string one = kDdsWriter(kDdsWriter::DXT1).AddFace(image).ToString();
    struct LevelCase
    {
        const char* what;
        const std::string& bytes;
        ImageFilter mipFilter;
        uint32_t levels;
    };
    const LevelCase cases[] = {
        {"three levels, no filter", three, FILTER_NONE, 3},
        {"three levels, box filter", three, FILTER_BOX, 5},
        {"dxt level alone, no filter", one, FILTER_NONE, 1},
        {"dxt level, box filter", one, FILTER_BOX, 5},
    };
    for (const LevelCase& c : cases) {
        ImageInfo info = {};
        Texture* texture = this->Load(c.bytes, c.mipFilter, &info);
        ASSERT_NE(nullptr, texture) << c.what;
        EXPECT_EQ(c.levels, texture->GetLevelCount()) << c.what;
        // info.mipLevels gives the file's own level count, not the texture's.
        EXPECT_EQ(c.bytes == three ? 3u : 1u, info.mipLevels) << c.what;
        texture->Release();
    }
    // The file's level 2 (4x4) came in unchanged: its top-left pixel is the
    // writer's mean of the white corner and blue.
    Texture* texture = this->Load(three, FILTER_BOX);
    // A 4x4 level 2 pixel covers 4x4 pixels of level 0, of which one is white: red is about 255 /
    // 16, which is 0x10, and blue stays 0xFF.
    const uint32_t corner = Pixel(texture, 2, 0, 0);
    EXPECT_EQ(0xFFu, corner & 0xFF);
    EXPECT_EQ(0x10u, (corner >> 16) & 0xFF);
    texture->Release();
}

TEST_F(ImageTest, CubeTexturesComeFromCubeMapsOnly)
{
    kDdsWriter writer(kDdsWriter::DXT5);
    // With SetLevels(0) the 8x8 faces come back with four levels, 8 down to 1.
    writer.SetLevels(0);
    for (uint32_t face = 0; face < 6; face++) {
        // Each face differs in its blue byte, which is face * 40.
        writer.AddFace(kDdsWriter::Image(8, 8, 0xFF000000u | (face * 40)));
    }
    const std::string file = writer.ToString();
    ImageInfo info = {};
    ASSERT_EQ(OK, GetImageInfoFromFileInMemory(file.data(), uint32_t(file.size()), "cube.dds", info));
    EXPECT_EQ(RTYPE_CUBETEXTURE, info.resourceType);
    CubeTexture* cube = nullptr;
    ASSERT_EQ(OK, CreateCubeTextureFromFileInMemory(this->device, file.data(), uint32_t(file.size()), "cube.dds",
                                                    DEFAULT, 0, POOL_MANAGED, FILTER_NONE, nullptr, &cube));
    EXPECT_EQ(FMT_DXT5, cube->Desc().format);
    EXPECT_EQ(4u, cube->GetLevelCount());
    cube->Release();

    // LogCapture collects the log lines written while it exists, so Contains can look for the
    // message.
    LogCapture log;
    const std::string png = Png(8, 8, 4);
    EXPECT_EQ(FAIL, CreateCubeTextureFromFileInMemory(this->device, png.data(), uint32_t(png.size()), "flat.png",
                                                      DEFAULT, 0, POOL_MANAGED, FILTER_NONE, nullptr, &cube));
    // After the failure the out pointer is left as nullptr.
    EXPECT_EQ(nullptr, cube);
    EXPECT_TRUE(log.Contains("'flat.png': not a cube map"));
}

TEST_F(ImageTest, BrokenFilesFailWithTheirName)
{
    const std::string png = Png(8, 8, 4);
    // With SetLevels(0) the 8x8 DXT1 file ends with level 3, one 1x1 block; cutting 4 bytes leaves
    // that level incomplete, hence "level 3" in the message.
    const std::string dds = kDdsWriter(kDdsWriter::DXT1).SetLevels(0).AddFace(kDdsWriter::Image(8, 8, 0)).ToString();
    struct BrokenCase
    {
        const char* what;
        std::string bytes;
        const char* line;
    };
    // Data that cannot be decoded gives "broken image file"; data of no kind the loader knows, a
    // GIF or nothing, gives "not an image file".
    const BrokenCase cases[] = {
        {"truncated png", png.substr(0, png.size() / 2), "broken image file"},
        {"png header only", png.substr(0, 8), "broken image file"},
        {"noise", std::string(64, '\x5A'), "broken image file"},
        {"gif", "GIF89a" + std::string(32, '\0'), "not an image file"},
        {"empty", std::string(), "not an image file"},
        {"truncated dds", dds.substr(0, dds.size() - 4), "broken DDS file: level 3"},
    };
    for (const BrokenCase& c : cases) {
        LogCapture log;
        ImageInfo info = {};
        Texture* texture = nullptr;
        // Only failure is required here, not one particular result code.
        EXPECT_TRUE(Failed(CreateTextureFromFileInMemory(this->device, c.bytes.data(), uint32_t(c.bytes.size()),
                                                         "bad.img", DEFAULT, 0, POOL_MANAGED, FILTER_BOX, &info,
                                                         &texture)))
            << c.what;
        EXPECT_EQ(nullptr, texture) << c.what;
        EXPECT_TRUE(log.Contains(std::string("'bad.img': ") + c.line)) << c.what;
    }
}

TEST_F(ImageTest, DefaultPoolTexturesMustBeDynamic)
{
    const std::string png = Png(4, 4, 4);
    LogCapture log;
    Texture* texture = nullptr;
    // A default-pool texture without USAGE_DYNAMIC is refused; with it, the load succeeds and the
    // usage is kept in the description.
    EXPECT_EQ(INVALIDCALL, CreateTextureFromFileInMemory(this->device, png.data(), uint32_t(png.size()), "a.png",
                                                         DEFAULT, 0, POOL_DEFAULT, FILTER_BOX, nullptr, &texture));
    ASSERT_EQ(OK, CreateTextureFromFileInMemory(this->device, png.data(), uint32_t(png.size()), "a.png", DEFAULT,
                                                USAGE_DYNAMIC, POOL_DEFAULT, FILTER_BOX, nullptr, &texture));
    EXPECT_EQ(uint32_t(USAGE_DYNAMIC), texture->Desc().usage);
    texture->Release();
}

} // namespace
