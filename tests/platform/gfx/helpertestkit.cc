/*
 * Helpers for the drawing-helper tests. MakeFont creates a font and SolidTexture a single-level
 * managed texture of one colour. HelperGlTest opens a windowless OpenGL device of Size x Size,
 * clears it to Background, and reads its pixels back without alpha. Drawn scans those pixels for
 * the bounding box of everything that differs from the background, so a test can find where
 * something was drawn without knowing its exact colours. TearDown hands the kit and the driver to
 * CloseDevice.
 */
#include "helpertestkit.h"
#include "common/ktestskip.h"

#include <algorithm>

namespace gfxtest
{

gfx::Font* MakeFont(gfx::Device* device, const char* face, int32_t height)
{
    gfx::Font* font = nullptr;
    EXPECT_EQ(gfx::OK, gfx::CreateFont(device, height, 0, gfx::FW_NORMAL, 0, false, gfx::DEFAULT_CHARSET,
                                       gfx::OUT_DEFAULT_PRECIS, gfx::ANTIALIASED_QUALITY,
                                       gfx::DEFAULT_PITCH | gfx::FF_DONTCARE, face, &font))
        << face;
    return font;
}

// Every row is filled with one ARGB value. Rows start at y * pitch, so any padding past the width
// is left untouched. Returns nullptr when creation fails.
gfx::Texture* SolidTexture(gfx::Device* device, uint32_t width, uint32_t height, uint32_t argb)
{
    gfx::Texture* texture = nullptr;
    EXPECT_EQ(gfx::OK, device->CreateTexture(width, height, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &texture));
    if (!texture) {
        return nullptr;
    }
    gfx::LockedRect locked = {};
    EXPECT_EQ(gfx::OK, texture->LockRect(0, locked, nullptr, 0));
    for (uint32_t y = 0; y < height; y++) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
        std::fill(row, row + width, argb);
    }
    texture->UnlockRect(0);
    return texture;
}

void HelperGlTest::SetUp()
{
    // When no OpenGL device can be made, K_TEST_NO_GL is called before any clearing or drawing.
    if (!OpenGlDevice(gfx::GlOptions(), Size, this->driver, this->kit.device)) {
        K_TEST_NO_GL();
    }
    ASSERT_EQ(gfx::OK, Dev()->Clear(0, nullptr, gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, Background, 1.0f, 0));
}

void HelperGlTest::TearDown()
{
    CloseDevice(this->kit, this->driver);
}

std::vector<uint32_t> HelperGlTest::Pixels()
{
    std::vector<uint32_t> pixels = this->kit.ReadTarget();
    for (uint32_t& p : pixels) {
        // Alpha is masked off, so comparisons depend only on colour.
        p &= 0x00FFFFFF;
    }
    return pixels;
}

gfx::Rect HelperGlTest::Drawn()
{
    const std::vector<uint32_t> pixels = this->Pixels();
    // Starts inverted, with left and top at Size and right and bottom at 0; if no pixel differs,
    // it becomes the empty rectangle. Right and bottom are exclusive, so a single pixel at (3, 5)
    // gives {3, 5, 4, 6}.
    gfx::Rect r = {int32_t(Size), int32_t(Size), 0, 0};
    for (uint32_t y = 0; y < Size && !pixels.empty(); y++) {
        for (uint32_t x = 0; x < Size; x++) {
            if (pixels[y * Size + x] != (Background & 0x00FFFFFF)) {
                r.left = std::min(r.left, int32_t(x));
                r.top = std::min(r.top, int32_t(y));
                r.right = std::max(r.right, int32_t(x) + 1);
                r.bottom = std::max(r.bottom, int32_t(y) + 1);
            }
        }
    }
    if (r.right <= r.left) {
        r = {0, 0, 0, 0};
    }
    return r;
}

} // namespace gfxtest
