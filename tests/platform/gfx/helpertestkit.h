#ifndef TESTS_PLATFORM_GFX_HELPERTESTKIT_H
#define TESTS_PLATFORM_GFX_HELPERTESTKIT_H
//------------------------------------------------------------------------------
/**
    What the tests of the drawing helpers (sprite, text, line, shapes)
    share: a font on the device, and an OpenGL fixture on a small target
    that reads its pixels back.
*/
#include "gfxtestdevice.h"

#include "platform/gfx/font/gfxfont.h"

namespace gfxtest
{

/// A font of the typeface at that cell height; null with a test failure.
gfx::Font* MakeFont(gfx::Device* device, const char* face, int32_t height);

/// A solid A8R8G8B8 texture of one colour.
gfx::Texture* SolidTexture(gfx::Device* device, uint32_t width, uint32_t height, uint32_t argb);

/// An OpenGL device of Size x Size pixels, cleared to Background.
class HelperGlTest : public ::testing::Test
{
protected:
    static const uint32_t Size = 64;
    static const uint32_t Background = 0xFF000000;

    void SetUp() override;
    void TearDown() override;
    gfx::Device* Dev() { return this->kit.device; }
    /// The target's pixels, 0xRRGGBB, rows top first.
    std::vector<uint32_t> Pixels();
    /// The smallest rectangle holding every pixel unlike the background
    /// (empty when there is none).
    gfx::Rect Drawn();

    gfx::Driver* driver = nullptr;
    DrawKit kit;
};

} // namespace gfxtest
#endif
