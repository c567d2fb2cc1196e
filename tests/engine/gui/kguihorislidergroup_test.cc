/*
 * Tests the horizontal slider group: a slider between two text labels, the left one showing the
 * value through a printf-style format and the right one fixed text. The fixture sets the value 4
 * and both texts, then shows the group. The tests check the slider range and value, the layout of
 * the three children, that changes are reported under the group's name, that hiding removes the
 * children, and how the format is filled when it has one, several or unsupported conversions.
 */
#include "guitestkit.h"
#include "gui/kguihorislidergroup.h"
#include "gui/kguislider2.h"
#include "gui/kguitextlabel.h"

#include <string>

namespace
{

class kGuiHoriSliderGroupTest : public kGuiWidgetFixture
{
protected:
    kGuiHoriSliderGroupTest()
    {
        this->group = Add<kGuiHoriSliderGroup>("kguihorislidergroup", "group",
                                               rectangle(0.1f, 0.3f, 0.6f, 0.4f));
        // The value is set before Show; the slider created later must start at it.
        this->group->SetValue(4.0f);
        this->group->SetLeftText("%d");
        this->group->SetRightText("of 10");
        this->group->Show();
    }

    kGuiHoriSliderGroup* group = nullptr;
};

} // namespace

TEST_F(kGuiHoriSliderGroupTest, TheSliderSpansTheRangeAndTheLabelsShowTheValue)
{
    kGuiSlider2* slider = group->GetSlider();
    ASSERT_NE(nullptr, slider);
    EXPECT_FLOAT_EQ(11.0f, slider->GetRangeSize());
    EXPECT_FLOAT_EQ(1.0f, slider->GetVisibleRangeSize());
    EXPECT_FLOAT_EQ(4.0f, slider->GetValue());
    // Between 0.2 and 0.9 of the group, as high as the slider.
    ExpectRectNear(rectangle(0.1f, 0.0f, 0.45f, 0.05f), slider->GetRect(), "slider");
    // The group is 0.5 wide: the slider runs from 0.2 × 0.5 = 0.1 to 0.9 × 0.5 = 0.45, with the
    // labels on either side.
    ExpectRectNear(rectangle(0.0f, 0.0f, 0.1f, 0.05f), group->GetLeftLabel()->GetRect(), "left");
    ExpectRectNear(rectangle(0.45f, 0.0f, 0.5f, 0.05f), group->GetRightLabel()->GetRect(),
                   "right");
    // The group's largest height is the slider's 0.05.
    EXPECT_NEAR(0.05f, group->GetMaxSize().y, 1e-5f);
    EXPECT_EQ(kGuiTextLabel::Right, group->GetLeftLabel()->GetAlignment());
    Frame();
    EXPECT_STREQ("4", group->GetLeftLabel()->GetText());
    EXPECT_STREQ("of 10", group->GetRightLabel()->GetText());
    EXPECT_NE(0u, listener->Of(kGuiEvent::SliderChanged).size());
    bool groupReported = false;
    for (const std::string& name : listener->Of(kGuiEvent::SliderChanged)) {
        groupReported |= name == "group";
    }
    EXPECT_TRUE(groupReported) << "the slider's changes are the group's";

    // Hiding releases the children: the slider is gone and both labels are no longer found.
    group->Hide();
    EXPECT_EQ(nullptr, group->GetSlider());
    EXPECT_EQ(nullptr, group->Find("LeftLabel"));
    EXPECT_EQ(nullptr, group->Find("RightLabel"));
}

TEST_F(kGuiHoriSliderGroupTest, FormatsTakeTheValueAsTheirOneConversionAsks)
{
    struct Case
    {
        const char* format;
        int displayFloat;
        const char* text;
    };
    // The value 4.7 fills an integer conversion as 4; with display float 0 a float conversion also
    // shows 4.00, and only with 1 does it show 4.70. Only the first conversion is filled, "%%"
    // prints "%", and "%s", "%n" and "%*d" are left as written.
    const Case cases[] = {
        { "%d", 0, "4" },
        { "%.2f", 0, "4.00" },
        { "%.2f", 1, "4.70" },
        { "%d", 1, "4" },
        { "Level %03d", 0, "Level 004" },
        { "%ld items", 0, "4 items" },
        { "%d%%", 0, "4%" },
        { "100%%", 0, "100%" },
        { "plain", 1, "plain" },
        { "%d and %d", 0, "4 and %d" },
        { "%s", 0, "%s" },
        { "%n%d", 0, "%n4" },
        { "%*d", 0, "%*d" },
    };
    group->SetValue(4.7f);
    for (const Case& c : cases) {
        group->SetLeftText(c.format);
        group->SetDisplayFloat(c.displayFloat);
        Frame();
        EXPECT_STREQ(c.text, group->GetLeftLabel()->GetText()) << c.format;
    }
    group->SetLeftText(std::string(2000, 'x').c_str());
    Frame();
    // A 2000-character text is cut to 1023 characters.
    EXPECT_EQ(1023u, std::string(group->GetLeftLabel()->GetText()).size());
}
