// Text of the Direct3D 9 server: the default font's life with the
// display, the queue, text drawn at once, extents, and on OpenGL where
// the pixels land.
#include "shadertestkit.h"
#include "common/ktestbackbuffer.h"
#include "common/ktestskip.h"
#include "gfx2/kd3d9font.h"
#include "platform/gfx/font/gfxfont.h"
#include "platform/gfx/gfxd3dx.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxnull.h"
#include "platform/gfx/gfxopengl.h"

namespace
{

// Every test runs on a server with a 640 by 480 display open, so normalized extents scale by those
// sizes.
class kD3D9TextTest : public kD3D9Fixture
{
protected:
    void SetUp() override
    {
        kD3D9Fixture::SetUp();
        MakeServer();
        ASSERT_TRUE(OpenDisplay(640, 480));
    }
    gfx::NullDevice* Null()
    {
        // The Null device behind the server, whose recorded calls the tests count.
        return gfx::AsNullDevice(gfx->GetD3D9Device());
    }
    /// The extent in pixels of the display.
    vector2 PixelExtent(const char* text)
    {
        // GetTextExtent answers in fractions of the display; multiplying by 640 and 480 gives
        // pixels, so a 16-pixel line reads as 16.
        const vector2 e = gfx->GetTextExtent(text);
        return vector2(e.x * 640.0f, e.y * 480.0f);
    }
    gfx::Font* DefaultD3DFont()
    {
        return static_cast<kD3D9Font*>(gfx->GetDefaultFont())->GetD3DFont();
    }
};

TEST_F(kD3D9TextTest, TheDefaultFontIsBoldArialOfSixteenAndCurrent)
{
    kFont2* font = gfx->GetDefaultFont();
    ASSERT_NE(nullptr, font);
    EXPECT_STREQ("Default", font->GetName());
    EXPECT_EQ(font, gfx->GetFont());
    EXPECT_TRUE(font->IsValid());
    EXPECT_STREQ("Arial", font->GetFontDesc().GetTypeFace());
    EXPECT_EQ(16, font->GetFontDesc().GetHeight());
    EXPECT_EQ(kFontDesc::WeightBold, font->GetFontDesc().GetWeight());
    EXPECT_TRUE(font->GetFontDesc().GetAntiAliased());
    // The description's bold weight must reach the layer font as FW_BOLD.
    EXPECT_EQ(uint32_t(gfx::FW_BOLD), DefaultD3DFont()->Desc().weight);
}

TEST_F(kD3D9TextTest, ResetAndReopenKeepTheFontAndDropQueuedTexts)
{
    kFont2* font = gfx->GetDefaultFont();
    gfx->Text("lost", vector4(1, 1, 1, 1), 0.0f, 0.0f);
    // With 0 polls not resettable, the next BeginFrame resets at once, which drops the queued text
    // but keeps the same font object valid.
    gfx->GetD3D9Device()->SimulateDeviceLoss(0);
    ASSERT_TRUE(gfx->BeginFrame());
    EXPECT_EQ(0, gfx->GetNumQueuedTexts());
    EXPECT_EQ(font, gfx->GetDefaultFont());
    EXPECT_TRUE(font->IsValid());
    gfx->EndFrame();

    gfx->Text("closed", vector4(1, 1, 1, 1), 0.0f, 0.0f);
    // Closing also empties the queue and unloads the font; reopening at another size makes the
    // same object valid again.
    gfx->CloseDisplay();
    EXPECT_EQ(0, gfx->GetNumQueuedTexts());
    EXPECT_FALSE(font->IsLoaded());
    ASSERT_TRUE(OpenDisplay(320, 240));
    EXPECT_EQ(font, gfx->GetDefaultFont());
    EXPECT_TRUE(font->IsValid());
}

TEST_F(kD3D9TextTest, TextsQueuedWithoutADisplayGoWithTheServer)
{
    gfx->CloseDisplay();
    gfx->Text("never drawn", vector4(1, 1, 1, 1), 0.0f, 0.0f);
    // With no display the text still queues; the server is then released with it pending.
    EXPECT_EQ(1, gfx->GetNumQueuedTexts());
    ReleaseServer();
}

TEST_F(kD3D9TextTest, TheQueueIsDrawnInOneSpriteAndEmptied)
{
    ASSERT_TRUE(gfx->BeginFrame());
    ASSERT_TRUE(gfx->BeginScene());
    Null()->ClearCalls();
    gfx->DrawTextBuffer();
    // An empty queue reaches the device with no call at all.
    EXPECT_EQ(0u, Null()->GetCalls().size());
    gfx->Text("one", vector4(1, 1, 1, 1), -1.0f, -1.0f);
    gfx->Text("two", vector4(1, 0, 0, 1), 0.0f, 0.0f);
    EXPECT_EQ(2, gfx->GetNumQueuedTexts());
    // Drawing the buffer empties the queue.
    gfx->DrawTextBuffer();
    EXPECT_EQ(0, gfx->GetNumQueuedTexts());
    // Shadows and texts share the atlas: one draw.
    EXPECT_EQ(1u, Null()->CountCalls(gfx::CallDrawPrimitiveUP));
    gfx->EndScene();
    gfx->PresentScene();
    gfx->EndFrame();
}

TEST_F(kD3D9TextTest, ExtentsCountTrailingBlanksAndLines)
{
    const gfx::Font* d3dFont = DefaultD3DFont();
    const vector2 plain = PixelExtent("ab");
    // The width is the layer font's run width and the height the font's 16 pixels; two trailing
    // blanks still widen the extent.
    EXPECT_FLOAT_EQ(float(d3dFont->GetRunWidth("ab", 2)), plain.x);
    EXPECT_FLOAT_EQ(16.0f, plain.y);
    EXPECT_GT(PixelExtent("ab  ").x, plain.x);
    // An empty text is one line high.
    EXPECT_FLOAT_EQ(0.0f, PixelExtent("").x);
    EXPECT_FLOAT_EQ(16.0f, PixelExtent("").y);
    // Several lines: the widest, not the last.
    const vector2 lines = PixelExtent("abcdef\nab");
    EXPECT_FLOAT_EQ(float(d3dFont->GetRunWidth("abcdef", 6)), lines.x);
    EXPECT_FLOAT_EQ(32.0f, lines.y);
    // Without a font both sides are 0, not one line high.
    gfx->SetFont(nullptr);
    EXPECT_FLOAT_EQ(0.0f, gfx->GetTextExtent("ab").x);
    EXPECT_FLOAT_EQ(0.0f, gfx->GetTextExtent("ab").y);
}

TEST_F(kD3D9TextTest, DrawTextNeedsAFontAndAText)
{
    ASSERT_TRUE(gfx->BeginFrame());
    ASSERT_TRUE(gfx->BeginScene());
    Null()->ClearCalls();
    const vector4 rect(0.0f, 0.0f, 0.5f, 0.5f);
    // An empty text with word break would reach BreakLines' assertion.
    gfx->DrawText("", vector4(1, 1, 1, 1), rect, kGfxServer2::WordBreak);
    gfx->SetFont(nullptr);
    gfx->DrawText("no font", vector4(1, 1, 1, 1), rect, 0);
    // Neither the empty word-break text nor the text without a font draws; the same call with the
    // default font draws once.
    EXPECT_EQ(0u, Null()->CountCalls(gfx::CallDrawPrimitiveUP));
    gfx->SetFont(gfx->GetDefaultFont());
    gfx->DrawText("font", vector4(1, 1, 1, 1), rect, 0);
    EXPECT_EQ(1u, Null()->CountCalls(gfx::CallDrawPrimitiveUP));
    gfx->EndScene();
    gfx->PresentScene();
    gfx->EndFrame();
}

TEST(kD3D9TextFlags, MapToTheLayersTextFormat)
{
    struct Case
    {
        uint flags;
        uint32_t format;
    };
    // Top and Left map to no bits, WordBreak adds nothing to the format, and combined flags map to
    // the union of their bits.
    const Case cases[] = {
        { kGfxServer2::Top | kGfxServer2::Left, 0 },
        { kGfxServer2::Bottom, gfx::DT_BOTTOM },
        { kGfxServer2::Center, gfx::DT_CENTER },
        { kGfxServer2::Right, gfx::DT_RIGHT },
        { kGfxServer2::VCenter, gfx::DT_VCENTER },
        { kGfxServer2::NoClip, gfx::DT_NOCLIP },
        { kGfxServer2::ExpandTabs, gfx::DT_EXPANDTABS },
        { kGfxServer2::WordBreak, 0 },
        { kGfxServer2::Center | kGfxServer2::VCenter | kGfxServer2::NoClip,
          gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_NOCLIP },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.format, kD3D9Server::TextFlagsToFormat(c.flags)) << c.flags;
    }
}

//------------------------------------------------------------------------------
// On OpenGL: where texts and shadows land.
class kD3D9TextGlTest : public kShaderTest
{
protected:
    void SetUp() override
    {
        kShaderTest::SetUp();
        if (!OpenGl(640, 480)) {
            K_TEST_NO_GL();
        }
    }
    /// Clears to grey, runs draw inside a scene and presents.
    template <class DRAW> void Frame(DRAW draw)
    {
        ASSERT_TRUE(gfx->BeginFrame());
        ASSERT_TRUE(gfx->BeginScene());
        // Grey gives red 0x7F, so bright text above 0xC0 and dark shadow below 0x40 are both told
        // apart from the background.
        gfx->Clear(kGfxServer2::AllBuffers, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 0);
        draw();
        gfx->EndScene();
        gfx->PresentScene();
        gfx->EndFrame();
    }
    /// The box of the pixels in the area whose red channel passes test.
    template <class TEST> gfx::Rect Box(int left, int top, int right, int bottom, TEST test)
    {
        // The box starts inverted, left at right and top at bottom, so the first passing pixel
        // sets it and a box with no passing pixel stays inverted; it spans [left, right) by [top,
        // bottom) and tests only the red channel.
        gfx::Rect box = { right, bottom, left, top };
        std::vector<uint32_t> pixels = this->Pixels();
        for (int y = top; y < bottom; y++) {
            for (int x = left; x < right; x++) {
                if (test(int((pixels[size_t(y) * 640 + x] >> 16) & 0xFF))) {
                    box = { std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                            std::max(box.bottom, y + 1) };
                }
            }
        }
        return box;
    }
    std::vector<uint32_t> Pixels()
    {
        gfx::Device* device = gfx->GetD3D9Device();
        gfx::Surface* back = nullptr;
        // The back buffer is copied to a system-memory surface and read row by row, since a row's
        // pitch can be wider than 640 * 4 bytes; 4 bytes a pixel are assumed.
        device->GetBackBuffer(0, 0, gfx::BACKBUFFER_TYPE_MONO, &back);
        gfx::Surface* copy = nullptr;
        device->CreateOffscreenPlainSurface(640, 480, back->Desc().format, gfx::POOL_SYSTEMMEM, &copy);
        device->GetRenderTargetData(back, copy);
        std::vector<uint32_t> pixels(640 * 480);
        gfx::LockedRect locked = {};
        copy->LockRect(locked, nullptr, gfx::LOCK_READONLY);
        for (int y = 0; y < 480; y++) {
            memcpy(&pixels[size_t(y) * 640], static_cast<uint8_t*>(locked.bits) + y * locked.pitch, 640 * 4);
        }
        copy->UnlockRect();
        copy->Release();
        back->Release();
        return pixels;
    }
    const gfx::Glyph* Glyph(char c)
    {
        // The glyph of c in the default font, whose offsets are compared with where the ink lands.
        return static_cast<kD3D9Font*>(gfx->GetDefaultFont())->GetD3DFont()->GetGlyph(uint8_t(c));
    }
};

bool Bright(int red)
{
    return red > 0xC0;
}

bool Dark(int red)
{
    return red < 0x40;
}

TEST_F(kD3D9TextGlTest, QueuedTextsSitAtTheirCornerWithAShadowBelowRight)
{
    Frame([this] {
        // Text takes coordinates from -1 to 1: (-1, -1) is pixel (0, 0) and (0, 0) the centre,
        // (320, 240).
        gfx->Text("I", vector4(1, 1, 1, 1), -1.0f, -1.0f);
        gfx->Text("I", vector4(1, 1, 1, 1), 0.0f, 0.0f);
        gfx->DrawTextBuffer();
    });
    const gfx::Glyph* g = Glyph('I');
    struct Corner
    {
        int x, y;
    };
    for (const Corner& c : { Corner{ 0, 0 }, Corner{ 320, 240 } }) {
        const gfx::Rect text = Box(c.x, c.y, c.x + 40, c.y + 40, Bright);
        const gfx::Rect shadow = Box(c.x, c.y, c.x + 40, c.y + 40, Dark);
        // The ink starts at the corner plus the glyph's offsets.
        EXPECT_NEAR(c.x + g->offsetX, text.left, 1) << c.x;
        EXPECT_NEAR(c.y + g->offsetY, text.top, 1) << c.x;
        // The shadow shows right and below the text.
        EXPECT_EQ(text.right + 1, shadow.right) << c.x;
        EXPECT_EQ(text.bottom + 1, shadow.bottom) << c.x;
    }
}

TEST_F(kD3D9TextGlTest, WordBreakPutsWordsThatDoNotFitOnLinesOfTheirOwn)
{
    // DrawText takes a rectangle from 0 to 1: left 0.5 is pixel 320 and the width 40 / 640 is 40
    // pixels.
    const vector4 narrow(0.5f, 0.5f, 0.5f + 40.0f / 640.0f, 0.9f);
    Frame([&] { gfx->DrawText("MMM MMM", vector4(1, 1, 1, 1), narrow, kGfxServer2::WordBreak); });
    const gfx::Rect broken = Box(320, 240, 640, 480, Bright);
    Frame([&] { gfx->DrawText("MMM MMM", vector4(1, 1, 1, 1), narrow, kGfxServer2::NoClip); });
    const gfx::Rect whole = Box(320, 240, 640, 480, Bright);
    // Word break puts the second word on a line of its own, one 16-pixel line taller and within
    // the 40 pixels; NoClip draws one line that runs past pixel 360.
    EXPECT_NEAR(16, (broken.bottom - broken.top) - (whole.bottom - whole.top), 1);
    EXPECT_LE(broken.right, 360);
    EXPECT_GT(whole.right, 360);
}

} // namespace
