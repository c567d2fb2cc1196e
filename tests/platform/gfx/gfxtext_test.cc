// Text drawing and measuring with a font's atlas: the classic rules for
// line breaks, tabs, alignment in the rectangle, clipping and measuring.
#include "helpertestkit.h"

#include "platform/gfx/helpers/gfxsprite.h"
#include "platform/gfx/helpers/gfxtext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace gfx;

namespace
{

// Null-device fixture holding a 16-pixel font and a sprite. Layout is checked through the
// rectangles the sprite queues, so no pixels are needed.
class TextNullTest : public gfxtest::NullFixture
{
protected:
    void SetUp() override
    {
        gfxtest::NullFixture::SetUp();
        this->font = gfxtest::MakeFont(this->device, "Arial", 16);
        ASSERT_NE(nullptr, this->font);
        ASSERT_EQ(OK, CreateSprite(this->device, &this->sprite));
    }
    void TearDown() override
    {
        // The sprite and the font are released before the base tear-down, which expects the device
        // to lose its last reference.
        SafeRelease(this->sprite);
        SafeRelease(this->font);
        gfxtest::NullFixture::TearDown();
    }
    int32_t Width(const std::string& text) const
    {
        return this->font->GetRunWidth(text.c_str(), text.size());
    }
    /// The rectangle measured from (0, 0).
    Rect Measure(const char* text, uint32_t format)
    {
        // DT_CALCRECT with a zero rectangle only measures and draws nothing. The returned height
        // must equal the grown bottom edge.
        Rect r = {0, 0, 0, 0};
        const int32_t height = DrawText(this->font, nullptr, text, -1, r, format | DT_CALCRECT, 0);
        EXPECT_EQ(r.bottom, height) << text;
        return r;
    }
    /// Lays the text out in the rectangle and returns what the sprite got.
    std::vector<Rect> Layout(const char* text, Rect rect, uint32_t format)
    {
        this->sprite->Begin(0);
        DrawText(this->font, this->sprite, text, -1, rect, format, 0xFFFFFFFF);
        std::vector<Rect> quads;
        // The queued rectangles are collected before End is called.
        for (size_t i = 0; i < this->sprite->NumQueued(); i++) {
            quads.push_back(this->sprite->QueuedRect(i));
        }
        // Nothing is drawn: no scene has begun.
        gfxtest::LogCapture quiet;
        // End runs while quiet is alive, so anything it logs goes to the capture and not to the
        // normal handler.
        this->sprite->End();
        return quads;
    }

    Font* font = nullptr;
    Sprite* sprite = nullptr;
};

TEST_F(TextNullTest, MeasuringFollowsLinesTabsAndBlanks)
{
    // A tab stop is eight average character widths. The asserts keep 'a' short of the first stop
    // and fix the line height at 16, so the expected values below are exact.
    const int32_t tab = 8 * this->font->Metrics().averageCharWidth;
    ASSERT_EQ(16, this->font->Metrics().height);
    ASSERT_LT(this->Width("a"), tab);
    struct Case
    {
        const char* text;
        uint32_t format;
        int32_t width;
        int32_t height;
    };
    // Expected widths come from the font's own run widths, so the cases hold for any glyph
    // metrics. The widest line sets the width, a trailing newline adds an empty 16-pixel line, a
    // tab adds nothing without DT_EXPANDTABS, trailing blanks count, and empty text measures 0 by
    // 0.
    const Case cases[] = {
        {"Hello", 0, this->Width("Hello"), 16},
        {"ab\ncdef", 0, this->Width("cdef"), 32},
        {"ab\ncdef", DT_SINGLELINE, this->Width("abcdef"), 16},
        {"a\n", 0, this->Width("a"), 32},
        {"a\tb", DT_EXPANDTABS, tab + this->Width("b"), 16},
        {"a\tb", 0, this->Width("ab"), 16},
        {"x  ", 0, this->Width("x") + 2 * this->Width(" "), 16},
        {"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const Rect r = this->Measure(c.text, c.format);
        EXPECT_EQ(c.width, r.right) << c.text;
        EXPECT_EQ(c.height, r.bottom) << c.text;
    }
    EXPECT_GT(this->Measure("x  ", 0).right, this->Measure("x", 0).right);
}

TEST_F(TextNullTest, LinesArePlacedInTheRectangleByTheFlags)
{
    // The box is 200 wide and 100 tall. DT_VCENTER puts the line top at 20 + (100 - 16) / 2 = 62,
    // and DT_BOTTOM puts it at 120 - 16 = 104.
    const Rect box = {10, 20, 210, 120};
    const int32_t w = this->Width("Hi");
    const Glyph* h = this->font->GetGlyph('H');
    struct Case
    {
        const char* text;
        uint32_t format;
        int32_t penX;
        int32_t lineTop;
    };
    const Case cases[] = {
        {"Hi", 0, 10, 20},
        {"Hi", DT_CENTER, 10 + (200 - w) / 2, 20},
        {"Hi", DT_RIGHT, 210 - w, 20},
        {"Hi", DT_VCENTER, 10, 20 + (100 - 16) / 2},
        {"Hi", DT_BOTTOM | DT_RIGHT, 210 - w, 104},
        // Vertical placement is for single lines only.
        {"Hi\nHi", DT_VCENTER, 10, 20},
        {"Hi\nHi", DT_BOTTOM, 10, 20},
    };
    for (const Case& c : cases) {
        // DT_NOCLIP keeps glyphs whole, so the first quad's corner is exactly the pen position
        // plus the glyph's offset.
        const std::vector<Rect> quads = this->Layout(c.text, box, c.format | DT_NOCLIP);
        ASSERT_FALSE(quads.empty()) << c.text << " " << c.format;
        EXPECT_EQ(c.penX + h->offsetX, quads[0].left) << c.text << " " << c.format;
        EXPECT_EQ(c.lineTop + h->offsetY, quads[0].top) << c.text << " " << c.format;
    }
    // Two lines give four quads. The second line's first glyph sits one line height (16) lower at
    // the same left edge.
    const std::vector<Rect> two = this->Layout("Hi\nHi", box, 0);
    ASSERT_EQ(4u, two.size());
    EXPECT_EQ(two[0].top + 16, two[2].top);
    EXPECT_EQ(two[0].left, two[2].left);
}

TEST_F(TextNullTest, GlyphsAreCutToTheRectangleUnlessNoClip)
{
    // The box is 20 by 7, shorter than one 16-pixel line, so clipped quads must lie inside it.
    // With DT_NOCLIP all four W quads come back, the last one past the right edge and the first
    // past the bottom.
    const Rect box = {5, 5, 25, 12};
    for (const Rect& q : this->Layout("WWWW", box, 0)) {
        EXPECT_GE(q.left, box.left);
        EXPECT_GE(q.top, box.top);
        EXPECT_LE(q.right, box.right);
        EXPECT_LE(q.bottom, box.bottom);
    }
    const std::vector<Rect> free = this->Layout("WWWW", box, DT_NOCLIP);
    ASSERT_EQ(4u, free.size());
    EXPECT_GT(free.back().right, box.right);
    EXPECT_GT(free.front().bottom, box.bottom);
}

TEST_F(TextNullTest, DrawingWithoutASpriteDrawsNothing)
{
    gfxtest::LogCapture log;
    Rect r = {0, 0, 100, 100};
    // A missing sprite and a missing font each return height 0 and log the same message.
    EXPECT_EQ(0, DrawText(this->font, nullptr, "abc", -1, r, 0, 0));
    EXPECT_EQ(0, DrawText(nullptr, this->sprite, "abc", -1, r, 0, 0));
    EXPECT_TRUE(log.Contains("no font, text or sprite"));
}

//--- pixels -------------------------------------------------------------------------

using TextGlTest = gfxtest::HelperGlTest;

// On OpenGL, the union of the queued quads is compared with the box of non-background pixels,
// allowing one pixel either way.
TEST_F(TextGlTest, TextIsDrawnWhereItWasLaidOut)
{
    Font* font = gfxtest::MakeFont(Dev(), "Arial", 16);
    Sprite* sprite = nullptr;
    ASSERT_EQ(OK, CreateSprite(Dev(), &sprite));
    Rect box = {4, 8, 60, 40};
    ASSERT_EQ(OK, Dev()->BeginScene());
    sprite->Begin(SPRITE_ALPHABLEND | SPRITE_SORT_TEXTURE);
    // The result is 16, the height of the single line.
    EXPECT_EQ(16, DrawText(font, sprite, "Tx", -1, box, 0, 0xFFFFFFFF));
    // What the layout queued is what is drawn.
    Rect expected = {Size, Size, 0, 0};
    for (size_t i = 0; i < sprite->NumQueued(); i++) {
        const Rect q = sprite->QueuedRect(i);
        expected = {std::min(expected.left, q.left), std::min(expected.top, q.top),
                    std::max(expected.right, q.right), std::max(expected.bottom, q.bottom)};
    }
    sprite->End();
    Dev()->EndScene();
    const Rect drawn = this->Drawn();
    EXPECT_NEAR(expected.left, drawn.left, 1);
    EXPECT_NEAR(expected.top, drawn.top, 1);
    EXPECT_NEAR(expected.right, drawn.right, 1);
    EXPECT_NEAR(expected.bottom, drawn.bottom, 1);
    // The drawn text never starts left of the layout box.
    EXPECT_GE(drawn.left, box.left);
    sprite->Release();
    font->Release();
}

} // namespace
