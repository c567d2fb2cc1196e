/*
 * Checks that SaveSurfaceToFile writes PNG, BMP, TGA and JPG files that stb_image reads back with
 * the right size and colours. It also checks that alpha is kept only where the file format holds
 * it, and that bad paths, formats, rectangles and unlockable render targets are refused with a
 * logged reason. A typical test captures a cleared back buffer into a system-memory surface with
 * CapturedFrame, saves it into a kTestTempDir, decodes it with Load and samples pixels with
 * ExpectColor. The fixture builds a 48x32 device on the null driver, while the last test builds a
 * 64x64 device on OpenGL.
 */
#include "gfxtestdevice.h"

#include "common/ktestskip.h"
#include "common/ktesttempdir.h"
#include "platform/gfx/gfxd3dx.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <stb_image.h>

using namespace gfx;
using gfxtest::LogCapture;

namespace
{

// Decoded pixels as stb_image returns them: rows top to bottom, with each pixel's components
// interleaved, for width*height*components bytes in all. When loading fails, the sizes stay 0 and
// the pixels stay empty.
struct Image
{
    int width = 0;
    int height = 0;
    int components = 0;
    std::vector<uint8_t> pixels;
};

// The final 0 asks stb_image for the file's own component count, with no conversion. On failure
// stbi_load returns null, so the Image stays empty and the caller's size assertions catch it.
Image Load(const std::string& path)
{
    Image image;
    uint8_t* data = stbi_load(path.c_str(), &image.width, &image.height, &image.components, 0);
    if (data) {
        image.pixels.assign(data, data + size_t(image.width) * image.height * image.components);
        stbi_image_free(data);
    }
    return image;
}

/// Clears a device's back buffer and copies it into a system-memory surface.
Surface* CapturedFrame(Device* device, Color color)
{
    EXPECT_EQ(OK, device->Clear(0, nullptr, CLEAR_TARGET, color, 1.0f, 0));
    Surface* back = nullptr;
    Surface* capture = nullptr;
    // The back buffer reference is released below, and the capture surface copies its size and
    // format so that GetRenderTargetData can copy into it.
    EXPECT_EQ(OK, device->GetBackBuffer(0, 0, BACKBUFFER_TYPE_MONO, &back));
    const SurfaceDesc desc = back->Desc();
    EXPECT_EQ(OK, device->CreateOffscreenPlainSurface(desc.width, desc.height, desc.format, POOL_SYSTEMMEM, &capture));
    EXPECT_EQ(OK, device->GetRenderTargetData(back, capture));
    back->Release();
    // The caller owns the returned surface and must Release it.
    return capture;
}

// Reads the first three bytes of a pixel as red, green and blue, the order stb_image uses. ASSERT
// only returns from this helper, not from the calling test. For example, (47,31) in a 48-wide,
// 3-component image starts at byte (31*48+47)*3 = 4605.
void ExpectColor(const Image& image, int x, int y, uint8_t r, uint8_t g, uint8_t b, int tolerance)
{
    ASSERT_LT(x, image.width);
    ASSERT_LT(y, image.height);
    const uint8_t* p = &image.pixels[(size_t(y) * image.width + x) * image.components];
    EXPECT_NEAR(r, p[0], tolerance);
    EXPECT_NEAR(g, p[1], tolerance);
    EXPECT_NEAR(b, p[2], tolerance);
}

class ImageFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The target is not square at 48x32, so a swap of width and height would fail the size
        // checks.
        this->driver = CreateNullDriver(DefaultAdapterInfo());
        PresentParameters params = gfxtest::SmallParams(48, 32);
        ASSERT_EQ(OK, this->driver->CreateDevice(ADAPTER_DEFAULT, DEVTYPE_HAL, nullptr,
                                                 CREATE_HARDWARE_VERTEXPROCESSING, params, &this->device));
    }
    void TearDown() override
    {
        SafeRelease(this->device);
        SafeRelease(this->driver);
    }

    kTestTempDir dir;
    Driver* driver = nullptr;
    Device* device = nullptr;
};

TEST_F(ImageFileTest, WritesReadableFiles)
{
    // The colour is ARGB, so the decoded RGB bytes should be red 0x40, green 0x80 and blue 0xC0.
    Surface* frame = CapturedFrame(this->device, 0xFF4080C0);
    struct Case
    {
        ImageFileFormat format;
        const char* name;
        int tolerance;
    };
    // JPG is lossy, so its cases allow 4 steps per channel, while the lossless formats must match
    // exactly.
    const Case cases[] = {
        {IFF_PNG, "shot.png", 0},
        {IFF_BMP, "shot.bmp", 0},
        {IFF_TGA, "shot.tga", 0},
        {IFF_JPG, "shot.jpg", 4},
        // The format decides, not the name.
        {IFF_JPG, "shot.png.jpg.bmp", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = this->dir / c.name;
        ASSERT_EQ(OK, SaveSurfaceToFile(path.c_str(), c.format, frame, nullptr));
        Image image = Load(path);
        ASSERT_EQ(48, image.width);
        ASSERT_EQ(32, image.height);
        // The back-buffer files decode to three components, with no alpha channel.
        EXPECT_EQ(3, image.components);
        ExpectColor(image, 0, 0, 0x40, 0x80, 0xC0, c.tolerance);
        // This is the opposite corner from (0,0): the last pixel of the 48x32 frame.
        ExpectColor(image, 47, 31, 0x40, 0x80, 0xC0, c.tolerance);
    }
    const std::string path = this->dir / "part.png";
    // The rectangle is left, top, right, bottom, with right and bottom excluded, so it is 24-8 =
    // 16 wide and 12-4 = 8 high.
    const Rect part = {8, 4, 24, 12};
    ASSERT_EQ(OK, SaveSurfaceToFile(path.c_str(), IFF_PNG, frame, &part));
    Image image = Load(path);
    EXPECT_EQ(16, image.width);
    EXPECT_EQ(8, image.height);
    frame->Release();
}

TEST_F(ImageFileTest, KeepsAlphaWhereTheFileCan)
{
    Surface* surface = nullptr;
    ASSERT_EQ(OK, this->device->CreateOffscreenPlainSurface(4, 2, FMT_A8R8G8B8, POOL_SYSTEMMEM, &surface));
    LockedRect locked = {};
    ASSERT_EQ(OK, surface->LockRect(locked, nullptr, 0));
    for (int i = 0; i < 8; i++) {
        // Each word is alpha 0x80, red 0x11, green 0x22 and blue 0x33. The loop writes 8
        // consecutive words, one for each pixel of the 4x2 surface.
        static_cast<uint32_t*>(locked.bits)[i] = 0x80112233;
    }
    surface->UnlockRect();
    const std::string png = this->dir / "alpha.png";
    ASSERT_EQ(OK, SaveSurfaceToFile(png.c_str(), IFF_PNG, surface, nullptr));
    Image image = Load(png);
    ASSERT_EQ(4, image.components);
    // pixels[3] is the alpha byte of the first pixel.
    EXPECT_EQ(0x80, image.pixels[3]);
    ExpectColor(image, 3, 1, 0x11, 0x22, 0x33, 0);
    const std::string jpg = this->dir / "alpha.jpg";
    ASSERT_EQ(OK, SaveSurfaceToFile(jpg.c_str(), IFF_JPG, surface, nullptr));
    // JPG holds no alpha, so the same surface decodes to three components.
    EXPECT_EQ(3, Load(jpg).components);
    surface->Release();
}

TEST_F(ImageFileTest, RefusalsNameTheFile)
{
    // Collects the log output so that the refusal reasons can be checked.
    LogCapture log;
    Surface* frame = CapturedFrame(this->device, 0xFF000000);
    const std::string missing = this->dir / "no/such/folder/shot.jpg";
    // The parent folders do not exist, so the write fails and the message quotes the full path.
    EXPECT_EQ(FAIL, SaveSurfaceToFile(missing.c_str(), IFF_JPG, frame, nullptr));
    EXPECT_TRUE(log.Contains("'" + missing + "' cannot be written"));
    const std::string dds = this->dir / "shot.dds";
    EXPECT_EQ(INVALIDCALL, SaveSurfaceToFile(dds.c_str(), IFF_DDS, frame, nullptr));
    // DDS is refused as an invalid call, and the log names its format number.
    EXPECT_TRUE(log.Contains("image format 4 is not offered"));
    // Running from 40 to 60 goes past the 48-pixel width, so the save is refused.
    const Rect outside = {40, 0, 60, 10};
    EXPECT_EQ(INVALIDCALL, SaveSurfaceToFile(dds.c_str(), IFF_PNG, frame, &outside));
    frame->Release();

    // A render target that cannot be locked is read through a copy only.
    Surface* target = nullptr;
    ASSERT_EQ(OK, this->device->CreateRenderTarget(8, 8, FMT_X8R8G8B8, MULTISAMPLE_NONE, 0, false, &target));
    const std::string png = this->dir / "target.png";
    EXPECT_EQ(INVALIDCALL, SaveSurfaceToFile(png.c_str(), IFF_PNG, target, nullptr));
    target->Release();
}

TEST(gfxImageFileGl, ScreenshotOfTheBackBuffer)
{
    // A null driver means OpenGL cannot be used here, and K_TEST_NO_GL reports that.
    Driver* driver = CreateDriver(BackendOpenGL);
    if (!driver) {
        K_TEST_NO_GL();
    }
    PresentParameters params = gfxtest::SmallParams(64, 64);
    Device* device = nullptr;
    ASSERT_EQ(OK, driver->CreateDevice(ADAPTER_DEFAULT, DEVTYPE_HAL, nullptr, CREATE_HARDWARE_VERTEXPROCESSING,
                                       params, &device));
    // The clear colour decodes to red 0xC0, green 0x80 and blue 0x40. The centre sample at (32,32)
    // allows 4 steps for JPG loss.
    Surface* frame = CapturedFrame(device, 0xFFC08040);
    kTestTempDir dir;
    const std::string path = dir / "frame.jpg";
    ASSERT_EQ(OK, SaveSurfaceToFile(path.c_str(), IFF_JPG, frame, nullptr));
    Image image = Load(path);
    ASSERT_EQ(64, image.width);
    ExpectColor(image, 32, 32, 0xC0, 0x80, 0x40, 4);
    frame->Release();
    device->Release();
    driver->Release();
}

} // namespace
