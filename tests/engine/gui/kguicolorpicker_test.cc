/*
 * Tests the colour picker, a hexagonal field whose colour comes from the point pressed, and the
 * colour label, which fills its rectangle with a flat colour. The fixture sizes the picker to its
 * brush's 127.5-pixel size. At maps field coordinates (u, v) to screen points, and Stretched maps
 * the coordinates the colours are given in onto (u, v). Tests check which points count as inside,
 * the colours at the corners and the centre, and how intensity and alpha scale them. They also
 * check picking by press and drag, the single quad drawn for a label, and the death when its
 * texture is missing.
 */
#include "guitestkit.h"
#include "gui/kguicolorlabel.h"
#include "gui/kguicolorpicker.h"
#include "gui/kguiskin.h"

namespace
{

class kGuiColorPickerTest : public kGuiWidgetFixture
{
protected:
    kGuiColorPickerTest()
    {
        this->picker = Add<kGuiColorPicker>("kguicolorpicker", "picker",
                                            rectangle(0.2f, 0.2f, 0.4f, 0.4f));
        this->picker->Show();
        // The brush's size: 127.5 pixels of the reference display.
        this->size = vector2(127.5f / 1024.0f, 127.5f / 768.0f);
        // The rectangle is set after Show so that the field covers exactly the brush's size.
        this->picker->SetRect(rectangle(vector2(0.2f, 0.2f), vector2(0.2f, 0.2f) + this->size));
    }

    /// The screen point at (u, v) of the field.
    vector2 At(float u, float v) const
    {
        return vector2(0.2f + u * this->size.x, 0.2f + v * this->size.y);
    }

    /// (u, v) of a point (x, y) of the stretched field, where the colours
    /// are given: x = u * 1.1 - 0.05.
    vector2 Stretched(float x, float y) const
    {
        // This inverts x = u * 1.1 - 0.05; for example x = 1.0 gives u = 1.05 / 1.1, about 0.955.
        return this->At((x + 0.05f) / 1.1f, (y + 0.05f) / 1.1f);
    }

    kGuiColorPicker* picker = nullptr;
    vector2 size;
};

} // namespace

TEST_F(kGuiColorPickerTest, TheFieldIsAHexagonRedRightGreenUpperLeftBlueLowerLeft)
{
    EXPECT_STREQ("colorhex", picker->GetDefaultBrush());
    EXPECT_NEAR(size.x, picker->GetMaxSize().x, 1e-6f);
    struct Point
    {
        float u;
        float v;
        bool inside;
    };
    // The left and right tips, (0, 0.5) and (1, 0.5), and the square's corners are outside the
    // hexagon. Points just in from the left edge, at the top middle and at the centre are inside.
    const Point points[] = {
        { 0.0f, 0.5f, false }, { 0.5f, 0.5f, true }, { 0.03f, 0.5f, true },
        { 0.05f, 0.05f, false }, { 0.95f, 0.95f, false }, { 0.5f, 0.01f, true },
        { 1.0f, 0.5f, false },
    };
    for (const Point& p : points) {
        EXPECT_EQ(p.inside, picker->Inside(At(p.u, p.v))) << p.u << " " << p.v;
    }

    // Half a turn's third away from red at (1, 0.5), in the space where the
    // hexagon is regular (y scaled by 141/170).
    const float dy = 0.4330127f / (141.0f / 170.0f);
    struct Colour
    {
        vector2 at;
        vector4 color;
    };
    const Colour colours[] = {
        { Stretched(1.0f, 0.5f), vector4(1, 0, 0, 1) },
        { Stretched(0.25f, 0.5f - dy), vector4(0, 1, 0, 1) },
        { Stretched(0.25f, 0.5f + dy), vector4(0, 0, 1, 1) },
        { At(0.5f, 0.5f), vector4(1, 1, 1, 1) },
    };
    for (const Colour& c : colours) {
        const vector4 got = picker->ColorAt(c.at);
        EXPECT_TRUE(c.color.IsEqual(got, 0.02f)) << got.x << " " << got.y << " " << got.z;
    }
    // Intensity scales red, green and blue, and alpha is set on its own, so red becomes (0.5, 0,
    // 0, 0.25).
    picker->SetIntensity(0.5f);
    picker->SetAlpha(0.25f);
    EXPECT_TRUE(vector4(0.5f, 0, 0, 0.25f).IsEqual(picker->ColorAt(Stretched(1.0f, 0.5f)), 0.02f));
    RenderOnly();
    ASSERT_EQ(1u, gfx->quads.size());
    // The field is drawn as one quad, tinted grey by the intensity and carrying the alpha.
    EXPECT_EQ(vector4(0.5f, 0.5f, 0.5f, 0.25f), gfx->quads[0].color);
}

TEST_F(kGuiColorPickerTest, PressingAndDraggingInsidePicksAndReports)
{
    const vector2 red = Stretched(1.0f, 0.5f);
    // A press picks a colour and reports one SliderChanged event.
    Press(red.x, red.y);
    EXPECT_TRUE(picker->GetColor().IsEqual(vector4(1, 0, 0, 1), 0.05f));
    EXPECT_EQ(1u, listener->Of(kGuiEvent::SliderChanged).size());
    const vector2 centre = At(0.5f, 0.5f);
    // Moving the mouse with the button still held picks again, here white at the centre, and
    // reports again.
    PushMouseMove(centre.x, centre.y);
    Trigger();
    EXPECT_TRUE(picker->GetColor().IsEqual(vector4(1, 1, 1, 1), 0.02f));
    EXPECT_EQ(2u, listener->Of(kGuiEvent::SliderChanged).size());
    PushButton(false, 0, centre.x, centre.y);
    Trigger();
    EXPECT_EQ(2u, listener->Of(kGuiEvent::SliderChanged).size()) << "the release reports nothing";
    // Outside the hexagon nothing is picked.
    const vector2 corner = At(0.02f, 0.02f);
    // A press outside the hexagon starts no pick, so dragging into the red corner afterwards still
    // leaves white.
    Press(corner.x, corner.y);
    PushMouseMove(red.x, red.y);
    Trigger();
    EXPECT_TRUE(picker->GetColor().IsEqual(vector4(1, 1, 1, 1), 0.02f));
}

TEST_F(kGuiWidgetFixture, ColourLabelFillsItsRectangleWithTheSkinsWhiteTexture)
{
    kGuiColorLabel* label = Add<kGuiColorLabel>("kguicolorlabel", "swatch",
                                                rectangle(0.1f, 0.1f, 0.2f, 0.15f));
    label->SetColor(vector4(0.2f, 0.4f, 0.6f, 1.0f));
    label->Show();
    RenderOnly();
    ASSERT_EQ(1u, gfx->quads.size());
    // The quad uses the skin's white texture with full uv, so the label's colour alone gives the
    // tint.
    ExpectQuad(gfx->quads[0], "textures:gui/white.tga", rectangle(0.1f, 0.1f, 0.2f, 0.15f),
               rectangle(0, 0, 1, 1), vector4(0.2f, 0.4f, 0.6f, 1.0f), "swatch");
}

using kGuiColorLabelDeathTest = kGuiWidgetFixture;

TEST_F(kGuiColorLabelDeathTest, AMissingWhiteTextureIsFatal)
{
    // With the prefix changed, the label looks for missing/white.tga when it is shown.
    gui->GetSkin()->SetTexturePrefix("missing/");
    kGuiColorLabel* label = Add<kGuiColorLabel>("kguicolorlabel", "swatch", rectangle(0, 0, 1, 1));
    EXPECT_DEATH(label->Show(), "kGuiColorLabel: failed to load texture 'missing/white.tga'!");
}
