/*
 * Tests the colour adjustment form: a hex colour picker, a brightness slider group, a colour
 * swatch, and red, green, blue and alpha slider groups, all kept in step. The fixture adds the
 * form, shows it and runs one frame so the children exist. Drag moves a slider over four frames to
 * simulate a drag. ExpectColor compares the form's colour within 1e-3. The last test checks the
 * window that wraps one form and passes its slider events on under its own name.
 */
#include "guitestkit.h"
#include "gui/kguicoloradjust.h"
#include "gui/kguicoloradjustwindow.h"
#include "gui/kguicolorlabel.h"
#include "gui/kguicolorpicker.h"
#include "gui/kguihorislidergroup.h"
#include "gui/kguitextlabel.h"

#include <string>

namespace
{

class kGuiColorAdjustTest : public kGuiWidgetFixture
{
protected:
    kGuiColorAdjustTest()
    {
        this->adjust = Add<kGuiColorAdjust>("kguicoloradjust", "adjust",
                                            rectangle(0.1f, 0.1f, 0.5f, 0.7f));
        this->adjust->Show();
        Frame();
    }

    kGuiHoriSliderGroup* Group(const char* name)
    {
        return static_cast<kGuiHoriSliderGroup*>(this->adjust->Find(name));
    }

    /// Moves a group's slider to a value in a few steps, a frame each, as a
    /// drag does.
    void Drag(const char* name, float to)
    {
        kGuiHoriSliderGroup* g = Group(name);
        // The slider moves in quarter steps, so going from 0.5 to 1.0 sets 0.625, 0.75, 0.875 and
        // 1.0, with a frame after each.
        const float from = g->GetValue();
        for (int i = 1; i <= 4; i++) {
            g->SetValue(from + (to - from) * float(i) / 4.0f);
            Frame();
        }
    }

    void ExpectColor(const vector4& expected)
    {
        const vector4& c = adjust->GetColor();
        EXPECT_TRUE(expected.IsEqual(c, 1e-3f)) << c.x << " " << c.y << " " << c.z << " " << c.w;
    }

    kGuiColorAdjust* adjust = nullptr;
};

} // namespace

TEST_F(kGuiColorAdjustTest, BuildsThePickerTheSwatchAndFiveGroups)
{
    // The names are looked up exactly as the form creates them, including "BrignessSlider".
    for (const char* name : { "ColorPicker", "BrignessSlider", "ActiveColor", "RedSlider",
                              "GreenSlider", "BlueSlider", "AlphaSlider" }) {
        EXPECT_NE(nullptr, adjust->Find(name)) << name;
    }
    adjust->SetColor(vector4(0.5f, 0.25f, 0.0f, 1.0f));
    Frame();
    const struct
    {
        const char* group;
        const char* left;
        const char* right;
    } rows[] = {
        { "BrignessSlider", "Brightness", "0.50" }, { "RedSlider", "Red", "0.50" },
        { "GreenSlider", "Green", "0.25" },         { "BlueSlider", "Blue", "0.00" },
        { "AlphaSlider", "Alpha", "1.00" },
    };
    // Each row has a fixed caption on the left and the value with two decimals on the right.
    for (const auto& row : rows) {
        EXPECT_STREQ(row.left, Group(row.group)->GetLeftLabel()->GetText()) << row.group;
        EXPECT_STREQ(row.right, Group(row.group)->GetRightLabel()->GetText()) << row.group;
    }
    // For (0.5, 0.25, 0) the brightness is 0.5, the largest of red, green and blue. The later test
    // with red 0.4 fits the same rule.
    EXPECT_FLOAT_EQ(0.5f, adjust->GetIntensity());
    const kGuiColorLabel* swatch = static_cast<kGuiColorLabel*>(adjust->Find("ActiveColor"));
    EXPECT_TRUE(vector4(0.5f, 0.25f, 0.0f, 1.0f).IsEqual(swatch->GetColor(), 1e-6f));
    // Each group sits under the one before it.
    EXPECT_LT(Group("BrignessSlider")->GetRect().v1.y, Group("RedSlider")->GetRect().v0.y);
    EXPECT_LT(Group("BlueSlider")->GetRect().v1.y, Group("AlphaSlider")->GetRect().v0.y);
}

TEST_F(kGuiColorAdjustTest, BrightnessScalesTheColourAndComponentsSetTheBrightness)
{
    adjust->SetColor(vector4(0.5f, 0.25f, 0.0f, 1.0f));
    Frame();
    // Raising the brightness from 0.5 to 1.0 scales red and green by 2, giving (1, 0.5, 0), and
    // the component sliders follow.
    Drag("BrignessSlider", 1.0f);
    ExpectColor(vector4(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_NEAR(1.0f, Group("RedSlider")->GetValue(), 1e-4f);
    EXPECT_NEAR(0.5f, Group("GreenSlider")->GetValue(), 1e-4f);

    // A component slider changes only its own channel: green 0.2 leaves red at 1.
    Drag("GreenSlider", 0.2f);
    ExpectColor(vector4(1.0f, 0.2f, 0.0f, 1.0f));
    // With red lowered to 0.4, the largest component is 0.4, so both brightness and its slider
    // drop to it.
    Drag("RedSlider", 0.4f);
    EXPECT_NEAR(0.4f, adjust->GetIntensity(), 1e-3f);
    EXPECT_NEAR(0.4f, Group("BrignessSlider")->GetValue(), 1e-3f);
    Drag("AlphaSlider", 0.5f);
    EXPECT_NEAR(0.5f, adjust->GetColor().w, 1e-3f);
    EXPECT_FALSE(listener->Of(kGuiEvent::SliderChanged).empty());

    // Black has no hue: raising its brightness gives grey.
    adjust->SetColor(vector4(0.0f, 0.0f, 0.0f, 1.0f));
    Frame();
    Drag("BrignessSlider", 0.5f);
    ExpectColor(vector4(0.5f, 0.5f, 0.5f, 1.0f));
}

TEST_F(kGuiColorAdjustTest, ThePickersColourTakesOverEverything)
{
    kGuiColorPicker* picker = static_cast<kGuiColorPicker*>(adjust->Find("ColorPicker"));
    const rectangle r = picker->GetScreenSpaceRect();
    // The right point of the field is red.
    const vector2 red(r.v0.x + r.Width() * 1.05f / 1.1f, r.Midpoint().y);
    Press(red.x, red.y);
    ExpectColor(vector4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_NEAR(1.0f, Group("RedSlider")->GetValue(), 1e-4f);
    EXPECT_NEAR(0.0f, Group("GreenSlider")->GetValue(), 1e-4f);
    bool reported = false;
    // The picker's change must also be reported under the form's own name "adjust".
    for (const std::string& name : listener->Of(kGuiEvent::SliderChanged)) {
        reported |= name == "adjust";
    }
    EXPECT_TRUE(reported);
}

TEST_F(kGuiWidgetFixture, AdjustmentWindowHoldsOneFormAndPassesItsChangesOn)
{
    kGuiColorAdjustWindow* w = static_cast<kGuiColorAdjustWindow*>(
        gui->NewWindow("kguicoloradjustwindow", false));
    w->SetColor(vector4(0.2f, 0.4f, 0.8f, 1.0f));
    w->Show();
    EXPECT_STREQ("Color Adjustment", w->GetTitle());
    EXPECT_FALSE(w->IsResizable());
    // The window sits at the origin, 0.25 wide and 0.65 * 0.625 high.
    ExpectRectNear(rectangle(0.0f, 0.0f, 0.25f, 0.65f * 0.625f), w->GetRect(), "window");
    kGuiColorAdjust* adjust = w->GetColorAdjust();
    ASSERT_NE(nullptr, adjust);
    EXPECT_TRUE(vector4(0.2f, 0.4f, 0.8f, 1.0f).IsEqual(w->GetColor(), 1e-6f));
    listener->events.clear();
    // One SliderChanged from the form comes out twice: once for the form and once for the window.
    gui->PutEvent(kGuiEvent(adjust, kGuiEvent::SliderChanged));
    EXPECT_EQ((std::vector<std::string>{ "ColorAdjust", w->GetName() }),
              listener->Of(kGuiEvent::SliderChanged));
    // Hiding drops the form, but the window keeps its colour.
    w->Hide();
    EXPECT_EQ(nullptr, w->GetColorAdjust());
    EXPECT_TRUE(vector4(0.2f, 0.4f, 0.8f, 1.0f).IsEqual(w->GetColor(), 1e-6f));
}
