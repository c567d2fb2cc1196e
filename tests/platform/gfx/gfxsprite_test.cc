// The sprite: rectangles queued between Begin and End, drawn texel for
// texel at whole pixels, grouped by texture when asked, and the device
// left as Begin found it.
#include "helpertestkit.h"

#include "platform/gfx/gfxd3dx.h"
#include "platform/gfx/helpers/gfxsprite.h"

#include <gtest/gtest.h>

using namespace gfx;

namespace
{

// Gives each test a sprite and two distinct 8x8 white textures on the null device, and releases
// them before the base fixture tears down.
class SpriteNullTest : public gfxtest::NullFixture
{
protected:
    void SetUp() override
    {
        gfxtest::NullFixture::SetUp();
        ASSERT_EQ(OK, CreateSprite(this->device, &this->sprite));
        this->a = gfxtest::SolidTexture(this->device, 8, 8, 0xFFFFFFFF);
        this->b = gfxtest::SolidTexture(this->device, 8, 8, 0xFFFFFFFF);
    }
    void TearDown() override
    {
        SafeRelease(this->a);
        SafeRelease(this->b);
        SafeRelease(this->sprite);
        gfxtest::NullFixture::TearDown();
    }
    NullDevice* Null() { return AsNullDevice(this->device); }
    /// Draws A, B, A, B inside a scene and counts the device draws.
    size_t DrawsOfAlternatingTextures(uint32_t flags)
    {
        this->device->BeginScene();
        this->Null()->ClearCalls();
        EXPECT_EQ(OK, this->sprite->Begin(flags));
        for (int i = 0; i < 4; i++) {
            // Even i draws a and odd i draws b, at x = 0, 10, 20 and 30.
            EXPECT_EQ(OK, this->sprite->Draw(i % 2 ? this->b : this->a, nullptr, i * 10, 0, 0xFFFFFFFF));
        }
        EXPECT_EQ(OK, this->sprite->End());
        this->device->EndScene();
        // Counts only the calls recorded after ClearCalls, which are the draws made between this
        // Begin and EndScene.
        return this->Null()->CountCalls(CallDrawPrimitiveUP);
    }

    Sprite* sprite = nullptr;
    Texture* a = nullptr;
    Texture* b = nullptr;
};

TEST_F(SpriteNullTest, SortingByTextureGroupsTheDraws)
{
    // Without sorting, every texture change starts a new draw, giving 4. With SPRITE_SORT_TEXTURE
    // the two a's share one draw and the two b's another, giving 2.
    EXPECT_EQ(4u, this->DrawsOfAlternatingTextures(SPRITE_ALPHABLEND));
    EXPECT_EQ(2u, this->DrawsOfAlternatingTextures(SPRITE_ALPHABLEND | SPRITE_SORT_TEXTURE));
}

TEST_F(SpriteNullTest, QueuedRectanglesCoverTheirPixels)
{
    this->device->BeginScene();
    ASSERT_EQ(OK, this->sprite->Begin(0));
    // The source is 4x3 texels (6-2 by 4-1) placed at (10,-3), so it covers 10..14 by -3..0. The
    // negative top is kept, not clamped.
    const Rect src = {2, 1, 6, 4};
    this->sprite->Draw(this->a, &src, 10, -3, 0xFFFFFFFF);
    // With no source rectangle the whole 8x8 texture is used.
    this->sprite->Draw(this->a, nullptr, 0, 0, 0xFFFFFFFF);
    ASSERT_EQ(2u, this->sprite->NumQueued());
    const Rect first = this->sprite->QueuedRect(0);
    const Rect whole = this->sprite->QueuedRect(1);
    EXPECT_EQ(10, first.left);
    EXPECT_EQ(-3, first.top);
    EXPECT_EQ(14, first.right);
    EXPECT_EQ(0, first.bottom);
    EXPECT_EQ(8, whole.right);
    EXPECT_EQ(8, whole.bottom);
    this->sprite->End();
    this->device->EndScene();
    // End empties the queue.
    EXPECT_EQ(0u, this->sprite->NumQueued());
}

TEST_F(SpriteNullTest, EndPutsTheDeviceBackAsBeginFoundIt)
{
    Program* program = nullptr;
    ASSERT_EQ(OK, this->device->CreateProgram(gfxtest::colorVertexSource, gfxtest::colorFragmentSource, &program,
                                              nullptr));
    VertexBuffer* buffer = nullptr;
    ASSERT_EQ(OK, this->device->CreateVertexBuffer(256, 0, 0, POOL_MANAGED, &buffer));
    this->device->SetProgram(program);
    // Offset 16 and stride 32 are bound here so that the values read back after End can be told
    // apart.
    this->device->SetStreamSource(0, buffer, 16, 32);
    this->device->SetRenderState(RS_ZENABLE, ZB_TRUE);
    this->device->SetRenderState(RS_CULLMODE, CULL_CCW);
    this->device->SetRenderState(RS_ALPHABLENDENABLE, 0);
    this->device->SetSamplerState(0, SAMP_ADDRESSU, TADDRESS_WRAP);
    // Texture b is bound on stage 0 while the sprite draws a, so End must put b back.
    this->device->SetTexture(0, this->b);

    this->device->BeginScene();
    // Begin asks for alpha blending, while blending was switched off above, so End must restore
    // the 0.
    ASSERT_EQ(OK, this->sprite->Begin(SPRITE_ALPHABLEND));
    this->sprite->Draw(this->a, nullptr, 0, 0, 0xFFFFFFFF);
    ASSERT_EQ(OK, this->sprite->End());
    this->device->EndScene();

    uint32_t value = 0;
    this->device->GetRenderState(RS_ZENABLE, value);
    EXPECT_EQ(uint32_t(ZB_TRUE), value);
    this->device->GetRenderState(RS_CULLMODE, value);
    EXPECT_EQ(uint32_t(CULL_CCW), value);
    this->device->GetRenderState(RS_ALPHABLENDENABLE, value);
    EXPECT_EQ(0u, value);
    this->device->GetSamplerState(0, SAMP_ADDRESSU, value);
    EXPECT_EQ(uint32_t(TADDRESS_WRAP), value);
    Program* bound = nullptr;
    this->device->GetProgram(&bound);
    EXPECT_EQ(program, bound);
    BaseTexture* texture = nullptr;
    this->device->GetTexture(0, &texture);
    EXPECT_EQ(this->b, texture);
    VertexBuffer* stream = nullptr;
    uint32_t offset = 0;
    uint32_t stride = 0;
    this->device->GetStreamSource(0, &stream, offset, stride);
    EXPECT_EQ(buffer, stream);
    EXPECT_EQ(16u, offset);
    EXPECT_EQ(32u, stride);
    // Each getter handed out a reference, and each is released once here.
    for (RefObject* o : std::initializer_list<RefObject*>{bound, texture, stream}) {
        SafeRelease(o);
    }
    this->device->SetProgram(nullptr);
    this->device->SetStreamSource(0, nullptr, 0, 0);
    this->device->SetTexture(0, nullptr);
    program->Release();
    buffer->Release();
}

TEST_F(SpriteNullTest, CallsOutOfOrderAreRefused)
{
    gfxtest::LogCapture log;
    // Draw and End before Begin, a second Begin and a null texture are all refused. The sprite
    // stays begun through the failed calls, so End succeeds.
    EXPECT_EQ(INVALIDCALL, this->sprite->Draw(this->a, nullptr, 0, 0, 0));
    EXPECT_EQ(INVALIDCALL, this->sprite->End());
    ASSERT_EQ(OK, this->sprite->Begin(0));
    EXPECT_EQ(INVALIDCALL, this->sprite->Begin(0));
    EXPECT_EQ(INVALIDCALL, this->sprite->Draw(nullptr, nullptr, 0, 0, 0));
    EXPECT_EQ(OK, this->sprite->End());
    EXPECT_TRUE(log.Contains("no texture"));
}

//--- pixels -------------------------------------------------------------------------

using SpriteGlTest = gfxtest::HelperGlTest;

TEST_F(SpriteGlTest, TexelsLandOnWholePixelsModulatedAndBlended)
{
    Sprite* sprite = nullptr;
    ASSERT_EQ(OK, CreateSprite(Dev(), &sprite));
    Texture* white = gfxtest::SolidTexture(Dev(), 4, 4, 0xFFFFFFFF);
    Texture* halfRed = gfxtest::SolidTexture(Dev(), 2, 2, 0x80FF0000);
    Texture* clear = gfxtest::SolidTexture(Dev(), 2, 2, 0x00FFFFFF);
    ASSERT_EQ(OK, Dev()->BeginScene());
    // The textures are sorted, yet each sprite must still land at its own position.
    ASSERT_EQ(OK, sprite->Begin(SPRITE_ALPHABLEND | SPRITE_SORT_TEXTURE));
    // The colour 0xFF00FF00 modulates the white texels to pure green.
    sprite->Draw(white, nullptr, 10, 20, 0xFF00FF00);
    sprite->Draw(halfRed, nullptr, 40, 40, 0xFFFFFFFF);
    sprite->Draw(clear, nullptr, 50, 50, 0xFFFFFFFF);
    ASSERT_EQ(OK, sprite->End());
    Dev()->EndScene();

    const std::vector<uint32_t> p = this->Pixels();
    ASSERT_EQ(size_t(Size * Size), p.size());
    // The 4x4 green square covers exactly pixels 10..13 x 20..23.
    for (int y = 19; y <= 24; y++) {
        for (int x = 9; x <= 14; x++) {
            const bool inside = x >= 10 && x <= 13 && y >= 20 && y <= 23;
            EXPECT_EQ(inside ? 0x00FF00u : 0u, p[y * Size + x]) << x << "," << y;
        }
    }
    // Half-transparent red over black; a texel of alpha 0 draws nothing.
    const uint32_t blended = p[40 * Size + 40];
    // Alpha 0x80 over black gives red near 0x80, with green and blue 0.
    EXPECT_NEAR(0x80, int(blended >> 16), 2);
    EXPECT_EQ(0u, blended & 0xFFFF);
    EXPECT_EQ(0u, p[50 * Size + 50]);
    white->Release();
    halfRed->Release();
    clear->Release();
    sprite->Release();
}

} // namespace
