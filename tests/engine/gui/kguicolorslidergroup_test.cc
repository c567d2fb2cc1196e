/*
 * Tests a colour slider group, which splits a colour into an intensity (shown on the slider and a
 * text label) and a normalized hue, and rebuilds the colour as hue times intensity when the slider
 * moves. A slider change also updates the swatch label and is reported as a SliderChanged event
 * under the group's name. Clicking the swatch opens a single adjust window seeded with the hue; a
 * hue sent back from it keeps the current intensity. Hiding the group destroys that window and the
 * group's child widgets.
 */
#include "guitestkit.h"
#include "gui/kguicoloradjustwindow.h"
#include "gui/kguicolorlabel.h"
#include "gui/kguicolorslidergroup.h"
#include "gui/kguislider2.h"
#include "gui/kguitextlabel.h"

namespace
{

class kGuiColorSliderGroupTest : public kGuiWidgetFixture
{
protected:
    kGuiColorSliderGroupTest()
    {
        this->group = Add<kGuiColorSliderGroup>("kguicolorslidergroup", "group",
                                                rectangle(0.1f, 0.3f, 0.6f, 0.4f));
        this->group->SetLabelText("Ambient");
        this->group->Show();
    }

    void ExpectColor(const vector4& expected, const vector4& actual)
    {
        EXPECT_TRUE(expected.IsEqual(actual, 1e-4f))
            << actual.x << " " << actual.y << " " << actual.z << " " << actual.w;
    }

    kGuiColorSliderGroup* group = nullptr;
};

} // namespace

TEST_F(kGuiColorSliderGroupTest, TheSliderScalesTheHueOfTheColour)
{
    // For (0.5, 0.25, 0, 1) the test expects the largest colour channel, 0.5, as the intensity,
    // and (1, 0.5, 0, 1) as the hue once divided by it; alpha is not scaled.
    group->SetColor(vector4(0.5f, 0.25f, 0.0f, 1.0f));
    EXPECT_STREQ("0.50", group->GetIntensityLabel()->GetText());
    ExpectColor(vector4(1.0f, 0.5f, 0.0f, 1.0f), group->GetNormalizedColor());
    EXPECT_FLOAT_EQ(0.5f, group->GetSlider()->GetValue());
    // The value runs from 0 to the maximum intensity.
    EXPECT_FLOAT_EQ(1.1f, group->GetSlider()->GetRangeSize());
    EXPECT_FLOAT_EQ(0.1f, group->GetSlider()->GetVisibleRangeSize());

    group->GetSlider()->SetValue(1.0f);
    Frame();
    // Intensity 1.0 times the hue (1, 0.5, 0) gives (1, 0.5, 0, 1).
    ExpectColor(vector4(1.0f, 0.5f, 0.0f, 1.0f), group->GetColor());
    ExpectColor(group->GetColor(), group->GetColorLabel()->GetColor());
    EXPECT_STREQ("1.00", group->GetIntensityLabel()->GetText());
    bool reported = false;
    // The listener may record several SliderChanged entries; one carrying the group's name is
    // enough.
    for (const std::string& name : listener->Of(kGuiEvent::SliderChanged)) {
        reported |= name == "group";
    }
    EXPECT_TRUE(reported);

    // Black has no hue; raising it gives grey.
    group->SetColor(vector4(0.0f, 0.0f, 0.0f, 0.5f));
    // With no channel to divide by, the hue is white and alpha 0.5 is kept.
    ExpectColor(vector4(1.0f, 1.0f, 1.0f, 0.5f), group->GetNormalizedColor());
    group->GetSlider()->SetValue(0.5f);
    Frame();
    // Intensity 0.5 times the white hue gives grey 0.5; alpha stays 0.5.
    ExpectColor(vector4(0.5f, 0.5f, 0.5f, 0.5f), group->GetColor());
}

TEST_F(kGuiColorSliderGroupTest, TheSwatchOpensOneAdjustmentWindowForTheHue)
{
    group->SetColor(vector4(0.5f, 0.25f, 0.0f, 1.0f));
    const vector2 swatch = group->GetColorLabel()->GetScreenSpaceRect().Midpoint();
    Click(swatch.x, swatch.y);
    kGuiColorAdjustWindow* window = group->GetColorAdjustWindow();
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(window->IsShown());
    ExpectColor(vector4(1.0f, 0.5f, 0.0f, 1.0f), window->GetColor());
    // A second click while it is open opens no other.
    window->SetModal(false);
    window->SetRect(rectangle(0.7f, 0.7f, 0.95f, 0.95f));
    Click(swatch.x, swatch.y);
    EXPECT_EQ(window, group->GetColorAdjustWindow());

    // A new hue from the window keeps the intensity.
    window->SetColor(vector4(0.0f, 1.0f, 0.0f, 1.0f));
    gui->PutEvent(kGuiEvent(window, kGuiEvent::SliderChanged));
    // The green hue (0, 1, 0) times the kept intensity 0.5 gives (0, 0.5, 0, 1).
    ExpectColor(vector4(0.0f, 0.5f, 0.0f, 1.0f), group->GetColor());

    // The reference outlives the window, so IsValid tells whether Hide destroyed it.
    kRef<kGuiColorAdjustWindow> ref(window);
    group->Hide();
    EXPECT_FALSE(ref.IsValid());
    EXPECT_EQ(nullptr, group->Find("IntensityLabel"));
}
