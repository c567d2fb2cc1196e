/*
 * Tests how kGuiBar draws in a screen-wide window of the widget fixture. The bar has the "empty"
 * brush as its disabled brush and the "fill" brush as its default one. Each render must give two
 * quads: one over the whole bar, then the fill, cut from the side its direction starts at in both
 * screen and uv. A second test shows that a bar without brushes draws no quads.
 */
#include "guitestkit.h"
#include "gui/kguibar.h"

namespace
{

class kGuiBarTest : public kGuiWidgetFixture
{
protected:
    kGuiBarTest()
    {
        // The bar spans x 0.1..0.5 and y 0.1..0.2: 0.4 wide and 0.1 high, the sizes the fill
        // rectangles below are scaled by.
        this->bar = Add<kGuiBar>("kguibar", "bar", rectangle(0.1f, 0.1f, 0.5f, 0.2f));
        this->bar->SetDisabledBrush("empty");
        this->bar->SetDefaultBrush("fill");
    }

    kGuiBar* bar = nullptr;
};

} // namespace

TEST_F(kGuiBarTest, FillIsCutFromItsStartSideInScreenAndImage)
{
    // The "fill" brush: pixels (0, 32)-(128, 64) of a 128 x 64 image, so
    // its uv rectangle is (0.5/128, 0, 1, 1 - 32.5/64) with y upwards.
    const float u0 = 0.5f / 128.0f;
    // v1 is the top of the fill's uv rectangle with y upwards, 1 - 32.5/64, about 0.492. uw is the
    // uv width from u0 to 1.
    const float v1 = 1.0f - 32.5f / 64.0f;
    const float uw = 1.0f - u0;
    struct Case
    {
        float fill;
        int segments;
        kGuiBar::FillDirection dir;
        rectangle rect;
        rectangle uv;
    };
    // Worked numbers: 0.37 with 4 segments shows whole segments only, 1 of 4, so the right edge is
    // 0.1 + 0.25 * 0.4 = 0.2. Without segments it is 0.1 + 0.37 * 0.4 = 0.248. With -0.5 and 3
    // segments the width is zero.
    const Case cases[] = {
        { 0.37f, 4, kGuiBar::LeftToRight, rectangle(0.1f, 0.1f, 0.2f, 0.2f),
          rectangle(u0, 0.0f, u0 + 0.25f * uw, v1) },
        { 0.37f, 0, kGuiBar::LeftToRight, rectangle(0.1f, 0.1f, 0.248f, 0.2f),
          rectangle(u0, 0.0f, u0 + 0.37f * uw, v1) },
        { 0.5f, 0, kGuiBar::RightToLeft, rectangle(0.3f, 0.1f, 0.5f, 0.2f),
          rectangle(1.0f - 0.5f * uw, 0.0f, 1.0f, v1) },
        // Top to bottom shows the upper half of the image in the upper half.
        { 0.5f, 0, kGuiBar::TopToBottom, rectangle(0.1f, 0.1f, 0.5f, 0.15f),
          rectangle(u0, 0.5f * v1, 1.0f, v1) },
        { 0.25f, 0, kGuiBar::BottomToTop, rectangle(0.1f, 0.175f, 0.5f, 0.2f),
          rectangle(u0, 0.0f, 1.0f, 0.25f * v1) },
        // Fill states beyond the range are held to it.
        { 1.7f, 0, kGuiBar::LeftToRight, rectangle(0.1f, 0.1f, 0.5f, 0.2f),
          rectangle(u0, 0.0f, 1.0f, v1) },
        { -0.5f, 3, kGuiBar::LeftToRight, rectangle(0.1f, 0.1f, 0.1f, 0.2f),
          rectangle(u0, 0.0f, u0, v1) },
    };
    // The same bar serves every case, so fill, segments and direction are all set anew each time.
    for (const Case& c : cases) {
        bar->SetFillState(c.fill);
        bar->SetSegments(c.segments);
        bar->SetFillDirection(c.dir);
        RenderOnly();
        ASSERT_EQ(2u, gfx->quads.size());
        ExpectRectNear(rectangle(0.1f, 0.1f, 0.5f, 0.2f), gfx->quads[0].rect, "background");
        EXPECT_EQ(vector4(1, 1, 1, 1), gfx->quads[0].color);
        ExpectRectNear(c.rect, gfx->quads[1].rect, "fill");
        ExpectRectNear(c.uv, gfx->quads[1].uv, "fill uv");
        EXPECT_EQ(vector4(1, 0.5f, 0.5f, 1), gfx->quads[1].color);
    }
    // After the last case, which set -0.5, the stored fill state reads 0, so SetFillState itself
    // holds the value to the range.
    EXPECT_FLOAT_EQ(0.0f, bar->GetFillState());
}

TEST_F(kGuiBarTest, ABarWithoutImagesDrawsNothing)
{
    // This bar has no brushes, and the textured bar is hidden, so any quad would have to come from
    // the plain one.
    kGuiBar* plain = Add<kGuiBar>("kguibar", "plain", rectangle(0.1f, 0.5f, 0.5f, 0.6f));
    plain->SetFillState(0.5f);
    bar->Hide();
    RenderOnly();
    EXPECT_TRUE(gfx->quads.empty());
}
