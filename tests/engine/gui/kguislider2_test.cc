/*
 * Tests kGuiSlider2 laid out horizontally and vertically: where it places its knob, arrow buttons
 * and page areas; how clicks step its value; knob dragging with snapping and right-click cancel;
 * degenerate sizes; and removing its parts on Hide. MakeSlider adds a slider through the widget
 * fixture, sets its range, visible size and value, shows it and runs one frame so the child
 * rectangles exist. Positions in the checks are local to the slider, and clicks are given in
 * screen units.
 */
#include "guitestkit.h"
#include "gui/kguislider2.h"

#include <cmath>

namespace
{

class kGuiSliderTest : public kGuiWidgetFixture
{
protected:
    /// A horizontal slider 0.5 wide at (0.1, 0.3); its arrows are 0.05 wide.
    kGuiSlider2* MakeSlider(float range, float visible, float value)
    {
        kGuiSlider2* s = Add<kGuiSlider2>("kguislider2", "slider",
                                          rectangle(0.1f, 0.3f, 0.6f, 0.35f));
        s->SetHorizontal(true);
        s->SetRangeSize(range);
        s->SetVisibleRangeSize(visible);
        s->SetValue(value);
        s->Show();
        Frame();
        return s;
    }

    // The rectangle is local to the slider. For example, the knob's 0.21 is 0.31 on screen.
    const rectangle& ChildRect(kGuiSlider2* s, const char* name)
    {
        return static_cast<kGuiWidget*>(s->Find(name))->GetRect();
    }

    void RightPress(float x, float y)
    {
        PushButton(true, 1, x, y);
        Trigger();
    }
};

} // namespace

TEST_F(kGuiSliderTest, KnobShowsTheVisiblePartBetweenTheArrows)
{
    kGuiSlider2* s = MakeSlider(10.0f, 2.0f, 4.0f);
    EXPECT_STREQ("sliderhori_bg", s->GetDefaultBrush());
    // a = 0.1, t = 0.8: the knob spans 0.42 to 0.58 of the width.
    ExpectRectNear(rectangle(0.21f, 0.0f, 0.29f, 0.05f), ChildRect(s, "Knob"), "knob");
    ExpectRectNear(rectangle(0.0f, 0.0f, 0.05f, 0.05f), ChildRect(s, "NegButton"), "neg");
    ExpectRectNear(rectangle(0.45f, 0.0f, 0.5f, 0.05f), ChildRect(s, "PosButton"), "pos");
    ExpectRectNear(rectangle(0.05f, 0.0f, 0.21f, 0.05f), ChildRect(s, "NegArea"), "neg area");
    ExpectRectNear(rectangle(0.29f, 0.0f, 0.45f, 0.05f), ChildRect(s, "PosArea"), "pos area");
    EXPECT_FALSE(listener->Of(kGuiEvent::SliderChanged).empty());

    // Past the end the knob stops there and the value follows.
    s->SetValue(9.0f);
    Frame();
    EXPECT_FLOAT_EQ(8.0f, s->GetValue());
    ExpectRectNear(rectangle(0.37f, 0.0f, 0.45f, 0.05f), ChildRect(s, "Knob"), "knob at end");
}

TEST_F(kGuiSliderTest, ArrowsStepByTheIncrementAreasByAPageWithinTheRange)
{
    kGuiSlider2* s = MakeSlider(10.0f, 2.0f, 4.0f);
    struct Step
    {
        float x;
        float value;
    };
    const Step steps[] = {
        { 0.575f, 5.0f }, // positive arrow
        { 0.125f, 4.0f }, // negative arrow
        { 0.2f, 2.0f },   // negative page area, left of the knob
        { 0.5f, 4.0f },   // positive page area
        { 0.5f, 6.0f },
        { 0.5f, 8.0f },
        { 0.575f, 8.0f }, // the end
        { 0.2f, 6.0f },
    };
    for (const Step& step : steps) {
        // y 0.325 is the middle of the slider's height.
        Click(step.x, 0.325f);
        EXPECT_FLOAT_EQ(step.value, s->GetValue()) << step.x;
    }
    // From 6, the negative arrow gives 3.5, which snaps down to the increment multiple 2.5.
    s->SetIncrement(2.5f);
    s->SetSnapToIncrement(true);
    Click(0.125f, 0.325f);
    EXPECT_FLOAT_EQ(2.5f, s->GetValue()) << "3.5 snapped";
}

TEST_F(kGuiSliderTest, DraggingTheKnobMovesTheValueAndARightClickPutsItBack)
{
    kGuiSlider2* s = MakeSlider(10.0f, 2.0f, 4.0f);
    // x 0.35 is local 0.25, which lies inside the knob at 0.21 to 0.29.
    Press(0.35f, 0.325f);
    ASSERT_TRUE(s->IsDragging());
    // The track is 0.5 less the two arrows: moving by all of it covers the range.
    PushMouseMove(0.75f, 0.325f);
    Trigger();
    EXPECT_FLOAT_EQ(8.0f, s->GetValue());
    // Worked numbers: moving 0.05 right of the press covers 0.05 / 0.4 of the range of 10, which
    // is 1.25, so the value is 5.25. The change in y is ignored.
    PushMouseMove(0.4f, 0.4f);
    Trigger();
    EXPECT_FLOAT_EQ(5.25f, s->GetValue());
    // A right press during a drag ends it and restores the value it had when the drag started.
    RightPress(0.4f, 0.4f);
    EXPECT_FALSE(s->IsDragging());
    EXPECT_FLOAT_EQ(4.0f, s->GetValue());
    ExpectRectNear(rectangle(0.21f, 0.0f, 0.29f, 0.05f), ChildRect(s, "Knob"), "knob back");

    s->SetIncrement(1.0f);
    s->SetSnapToIncrement(true);
    Press(0.35f, 0.325f);
    PushMouseMove(0.5f, 0.325f);
    Trigger();
    EXPECT_FLOAT_EQ(8.0f, s->GetValue()) << "7.75 snapped";
    PushMouseMove(0.46f, 0.325f);
    Trigger();
    EXPECT_FLOAT_EQ(7.0f, s->GetValue()) << "6.75 snapped";
    // Releasing keeps the snapped value and ends the drag.
    Release(0.46f, 0.325f);
    EXPECT_FALSE(s->IsDragging());
    EXPECT_FLOAT_EQ(7.0f, s->GetValue());
}

TEST_F(kGuiSliderTest, DegenerateSizesKeepTheKnobInPlace)
{
    // A visible part larger than the range leaves the value at 0.
    kGuiSlider2* s = MakeSlider(2.0f, 5.0f, 0.0f);
    // The positive arrow cannot move the value from 0 here.
    Click(0.575f, 0.325f);
    EXPECT_FLOAT_EQ(0.0f, s->GetValue());
    // A slider squeezed to nothing places its knob without dividing by zero.
    s->SetRect(rectangle(0.1f, 0.3f, 0.1f, 0.35f));
    const rectangle& knob = ChildRect(s, "Knob");
    EXPECT_FALSE(std::isnan(knob.v0.x) || std::isnan(knob.v1.x));
}

TEST_F(kGuiSliderTest, VerticalSliderRunsDownwardsAndHideReleasesItsParts)
{
    // The slider is not set horizontal, so it lays out vertically, with the knob and arrows
    // spanning along y where the horizontal slider spans along x.
    kGuiSlider2* s = Add<kGuiSlider2>("kguislider2", "slider", rectangle(0.8f, 0.1f, 0.85f, 0.6f));
    s->SetValue(4.0f);
    s->SetVisibleRangeSize(2.0f);
    s->Show();
    Frame();
    EXPECT_STREQ("slidervert_bg", s->GetDefaultBrush());
    ExpectRectNear(rectangle(0.0f, 0.21f, 0.05f, 0.29f), ChildRect(s, "Knob"), "knob");
    ExpectRectNear(rectangle(0.0f, 0.45f, 0.05f, 0.5f), ChildRect(s, "PosButton"), "pos");
    // Hide removes all five parts and the rules that attach them.
    s->Hide();
    for (const char* name : { "NegButton", "PosButton", "Knob", "NegArea", "PosArea" }) {
        EXPECT_EQ(nullptr, s->Find(name)) << name;
    }
    EXPECT_EQ(0, s->GetNumAttachRules());
}
