/*
 * Tests the message box. Open creates a box with text, a type and an optional icon brush, then
 * shows it. The type decides whether there are no buttons, Ok alone or Ok and Cancel, which the
 * form layout places under the text; an icon is a disabled button that the text and buttons start
 * beside. Without auto size the box keeps its brush size and wraps the text; with it, the box
 * widens to the text. Ok and Cancel request closing and send DialogOk or DialogCancel, and hiding
 * releases the form layout.
 */
#include "guitestkit.h"
#include "gui/kguibutton.h"
#include "gui/kguiformlayout.h"
#include "gui/kguimessagebox.h"
#include "gui/kguitextbutton.h"
#include "gui/kguitextlabel.h"

#include <string>

namespace
{

// The test skin: "bgmessagebox" is 0.2 x 0.2, "button_n" 63.5 x 15.5 pixels.
const float ButtonW = 63.5f / 1024.0f;
// Both sizes are in screen units of a 1024 x 768 screen.
const float ButtonH = 15.5f / 768.0f;

class kGuiMessageBoxTest : public kGuiWidgetFixture
{
protected:
    kGuiMessageBox* Open(kGuiMessageBox::Type type, const char* icon = nullptr)
    {
        kGuiMessageBox* box = static_cast<kGuiMessageBox*>(gui->NewWindow("kguimessagebox", false));
        box->SetText("Really?");
        box->SetType(type);
        if (icon) {
            box->SetIconBrush(icon);
        }
        box->Show();
        return box;
    }

    kGuiWidget* Child(kGuiMessageBox* box, const char* name)
    {
        return static_cast<kGuiWidget*>(box->GetFormLayout()->Find(name));
    }

    void ClickOn(kGuiWidget* w)
    {
        const vector2 mid = w->GetScreenSpaceRect().Midpoint();
        Click(mid.x, mid.y);
    }
};

} // namespace

TEST_F(kGuiMessageBoxTest, TheTypeDecidesTheButtonsAndTheirPlaces)
{
    kGuiMessageBox* none = Open(kGuiMessageBox::NoButtons);
    // The 0.2 square brush centred on the screen spans 0.4 to 0.6.
    ExpectRectNear(rectangle(0.4f, 0.4f, 0.6f, 0.6f), none->GetRect(), "centred");
    EXPECT_STREQ("bgmessagebox", none->GetDefaultBrush());
    EXPECT_NE(nullptr, Child(none, "TextLabel"));
    EXPECT_EQ(nullptr, Child(none, "OkButton"));
    EXPECT_EQ(nullptr, Child(none, "CancelButton"));
    EXPECT_FALSE(none->IsResizable());
    EXPECT_FALSE(none->HasCloseButton());

    // The layout is the box less the skin's border (0.01, 0.02, 0.03,
    // 0.04) and the title bar: 0.16 wide.
    const float width = 0.16f;
    kGuiMessageBox* one = Open(kGuiMessageBox::OkButton);
    kGuiWidget* ok = Child(one, "OkButton");
    ASSERT_NE(nullptr, ok);
    // A single button is centred in the 0.16 layout, at 0.08.
    EXPECT_NEAR(width / 2, ok->GetRect().Midpoint().x, 1e-5f);
    EXPECT_NEAR(ButtonW, ok->GetRect().Width(), 1e-5f);
    EXPECT_NEAR(ButtonH, ok->GetRect().Height(), 1e-5f);
    EXPECT_STREQ("Ok", static_cast<kGuiTextButton*>(ok)->GetText());
    // The text label ends 0.005 above the button.
    EXPECT_NEAR(ok->GetRect().v0.y - 0.005f, Child(one, "TextLabel")->GetRect().v1.y, 1e-5f);

    kGuiMessageBox* two = Open(kGuiMessageBox::OkCancelButtons);
    // Ok is inset 0.005 from the layout's left edge.
    EXPECT_NEAR(0.005f, Child(two, "OkButton")->GetRect().v0.x, 1e-5f);
    kGuiWidget* cancel = Child(two, "CancelButton");
    ASSERT_NE(nullptr, cancel);
    // Cancel ends 0.005 before the right edge, at 0.155.
    EXPECT_NEAR(width - 0.005f, cancel->GetRect().v1.x, 1e-5f);
    EXPECT_STREQ("Cancel", static_cast<kGuiTextButton*>(cancel)->GetText());

    // With an icon the text and the button start beside it.
    kGuiMessageBox* icon = Open(kGuiMessageBox::OkButton, "pic0");
    kGuiWidget* iconButton = Child(icon, "iconbutton");
    ASSERT_NE(nullptr, iconButton);
    // The icon is a disabled button, so it draws the icon through its disabled brush.
    EXPECT_FALSE(iconButton->IsEnabled());
    EXPECT_STREQ("pic0", iconButton->GetDisabledBrush());
    // The text label begins where the icon ends, and the Ok button 0.005 further right.
    EXPECT_NEAR(iconButton->GetRect().v1.x, Child(icon, "TextLabel")->GetRect().v0.x, 1e-5f);
    EXPECT_NEAR(iconButton->GetRect().v1.x + 0.005f, Child(icon, "OkButton")->GetRect().v0.x,
                1e-5f);
}

TEST_F(kGuiMessageBoxTest, TextIsWrappedInTheBrushOrTheBoxGrowsToIt)
{
    const std::string text(40, 'x');
    kGuiMessageBox* fixed = static_cast<kGuiMessageBox*>(gui->NewWindow("kguimessagebox", false));
    fixed->SetText(text.c_str());
    fixed->Show();
    kGuiTextLabel* label = static_cast<kGuiTextLabel*>(fixed->GetFormLayout()->Find("TextLabel"));
    // Without auto size the label wraps words and does not clip.
    EXPECT_TRUE(label->GetWordBreak());
    EXPECT_FALSE(label->GetClipping());
    // The width stays the brush's 0.2.
    EXPECT_NEAR(0.2f, fixed->GetRect().Width(), 1e-5f);

    kGuiMessageBox* grown = static_cast<kGuiMessageBox*>(gui->NewWindow("kguimessagebox", false));
    grown->SetText(text.c_str());
    grown->SetAutoSize(true);
    grown->Show();
    // 0.4 of text and 1.2 times that; the height stays the brush's.
    ExpectRectNear(rectangle(0.26f, 0.4f, 0.74f, 0.6f), grown->GetRect(), "grown");
    // 0.4 of text times 1.2 is 0.48, centred on 0.5: 0.26 to 0.74, and that width is also the
    // box's minimum.
    EXPECT_NEAR(0.48f, grown->GetMinSize().x, 1e-5f);
}

TEST_F(kGuiMessageBoxTest, ButtonsCloseTheBoxAndAnswer)
{
    kGuiMessageBox* box = Open(kGuiMessageBox::OkCancelButtons);
    ClickOn(Child(box, "CancelButton"));
    EXPECT_TRUE(box->IsCloseRequested());
    // Cancel sends only DialogCancel, under the box's name.
    EXPECT_EQ(std::vector<std::string>{ box->GetName() }, listener->Of(kGuiEvent::DialogCancel));
    EXPECT_TRUE(listener->Of(kGuiEvent::DialogOk).empty());

    kGuiMessageBox* other = Open(kGuiMessageBox::OkButton);
    ClickOn(Child(other, "OkButton"));
    EXPECT_TRUE(other->IsCloseRequested());
    EXPECT_EQ(std::vector<std::string>{ other->GetName() }, listener->Of(kGuiEvent::DialogOk));
    other->Hide();
    // After Hide the form layout is gone, so GetFormLayout returns null.
    EXPECT_EQ(nullptr, other->GetFormLayout());
}
