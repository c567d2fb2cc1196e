/*
 * Tests check buttons, radio groups of check buttons and a row of option buttons that builds its
 * own buttons. Each test adds widgets through the widget fixture, then drives them with mouse
 * presses, direct setters or script commands sent through Run. It reads back button state, the
 * texture rows of the last drawn brush, and the Action events the listener recorded. The death
 * test expects a group index with no button behind it to abort with a message.
 */
#include "guitestkit.h"
#include "gui/kguicheckbutton.h"
#include "gui/kguicheckbuttongroup.h"
#include "gui/kguicheckbuttongroup2.h"

#include <string>

namespace
{

class kGuiCheckButtonTest : public kGuiWidgetFixture
{
protected:
    // Makes a 0.1 by 0.1 button from x0 to x0 + 0.1, at y 0.1 to 0.2, under the given parent. It
    // gets three different brushes so that DrawnBrushY can tell the states apart, and its name as
    // its text.
    kGuiCheckButton* Check(const char* name, float x0, kRoot* parent = nullptr)
    {
        kGuiCheckButton* b = Add<kGuiCheckButton>("kguicheckbutton", name,
                                                  rectangle(x0, 0.1f, x0 + 0.1f, 0.2f), parent);
        b->SetDefaultBrush("button_n");
        b->SetPressedBrush("button_p");
        b->SetHighlightBrush("button_h");
        b->SetText(name);
        return b;
    }

    /// The texture rows of the brush drawn last for the button.
    float DrawnBrushY()
    {
        // Renders without taking input, so reading the brush does not change any state. The test
        // relies on the button's quad being the last one queued.
        RenderOnly();
        return gfx->quads.back().uv.v1.y;
    }
};

} // namespace

// (0.15, 0.15) lies inside the button's rectangle from 0.1 to 0.2. Each toggle runs the command
// once, so ::toggles goes from 0 to 2, and each toggle also queues one Action event.
TEST_F(kGuiCheckButtonTest, PressUnderTheMouseTogglesActsAndShowsTheState)
{
    kGuiCheckButton* b = Check("b", 0.1f);
    b->SetCommand("incr ::toggles");
    Run("set ::toggles 0");
    const float normal = DrawnBrushY();
    Press(0.15f, 0.15f);
    EXPECT_TRUE(b->GetState());
    EXPECT_NE(normal, DrawnBrushY()) << "pressed brush while on";
    // The button is released between the two presses, as in a real second click.
    Release(0.15f, 0.15f);
    Press(0.15f, 0.15f);
    EXPECT_FALSE(b->GetState());
    EXPECT_EQ("2", Run("set ::toggles"));
    EXPECT_EQ(2u, listener->Of(kGuiEvent::Action).size());
    // Without the mouse over it a press does nothing.
    Press(0.5f, 0.5f);
    EXPECT_FALSE(b->GetState());
    // A modal window of someone else takes the hover away.
    kGuiWindow* modal = gui->NewWindow("kguiwindow", true);
    modal->SetModal(true);
    modal->SetRect(rectangle(0.6f, 0.6f, 0.9f, 0.9f));
    b->OnMouseMoved(vector2(0.15f, 0.15f));
    EXPECT_FALSE(b->IsMouseOver());
    // The same state can be set and read through the button's script commands; getstate returns
    // "true".
    const std::string path = b->GetFullName().Get();
    Run(path + ".setstate true");
    EXPECT_EQ("true", Run(path + ".getstate"));
}

// The buttons sit at x 0.1, 0.3 and 0.5. The point (0.25, 0.5) lies between b0 and b1 and below
// all of them. The group spans 0..1, yet Inside is false there, so Inside counts only the buttons'
// areas. A switch reports Action first for the button and then for the group.
TEST_F(kGuiCheckButtonTest, RadioGroupSwitchesOnTheButtonUnderTheMouseOnly)
{
    kGuiCheckButtonGroup* group = Add<kGuiCheckButtonGroup>("kguicheckbuttongroup", "group",
                                                            rectangle(0, 0, 1, 1));
    kGuiCheckButton* b[3] = { Check("b0", 0.1f, group), Check("b1", 0.3f, group),
                              Check("b2", 0.5f, group) };
    group->SetOnButtonIndex(0);
    EXPECT_EQ(0, group->GetOnButtonIndex());
    EXPECT_FALSE(group->Inside(vector2(0.25f, 0.5f)));
    EXPECT_TRUE(group->Inside(vector2(0.35f, 0.15f)));
    Press(0.35f, 0.15f);
    EXPECT_FALSE(b[0]->GetState());
    EXPECT_TRUE(b[1]->GetState());
    EXPECT_FALSE(b[2]->GetState());
    EXPECT_EQ((std::vector<std::string>{ "b1", "group" }), listener->Of(kGuiEvent::Action));
    // A press beside every button is not taken and changes nothing.
    Press(0.25f, 0.5f);
    EXPECT_EQ(1, group->GetOnButtonIndex());
    const std::string path = group->GetFullName().Get();
    Run(path + ".setonbuttonindex 2");
    EXPECT_EQ("2", Run(path + ".getonbuttonindex"));
    // With every button off, the group reports -1 as its on index.
    for (kGuiCheckButton* button : b) {
        button->SetState(false);
    }
    EXPECT_EQ(-1, group->GetOnButtonIndex());
}

// Three buttons 0.1 wide with a 0.005 gap give a minimum width of 3 * 0.1 + 2 * 0.005 = 0.31, and
// button offsets of 0, 0.105 and 0.21 inside the row.
TEST_F(kGuiCheckButtonTest, OptionRowBuildsItsButtonsAndSelectsTheOneChosen)
{
    kGuiCheckButtonGroup2* row = Add<kGuiCheckButtonGroup2>("kguicheckbuttongroup2", "row",
                                                            rectangle(0.1f, 0.5f, 0.5f, 0.6f));
    kArray<kString> options;
    options.Append("a");
    options.Append("b");
    options.Append("c");
    kArray<kString> n, p, h;
    // One entry per option goes into each brush list, so the three lists match the three options
    // in length.
    for (const char* name : { "opt_n", "opt_n", "opt_n" }) {
        n.Append(name);
        p.Append("opt_p");
        h.Append("opt_h");
    }
    // Options, brushes and selection are set before Show, and the buttons are only checked after
    // it.
    row->SetOptions(options);
    row->SetBrushes(n, p, h);
    row->SetSelectedIndex(1);
    row->Show();
    EXPECT_NEAR(0.31f, row->GetMinSize().x, 1e-5f);
    EXPECT_NEAR(0.05f, row->GetMaxSize().y, 1e-5f);
    ASSERT_EQ(3, row->GetNumButtons());
    const float x0[] = { 0.0f, 0.105f, 0.21f };
    for (int i = 0; i < 3; i++) {
        kGuiCheckButton* btn = row->GetButton(i);
        EXPECT_EQ("Button" + std::to_string(i), btn->GetName());
        ExpectRectNear(rectangle(x0[i], 0.0f, x0[i] + 0.1f, 0.05f), btn->GetRect(), "button");
        EXPECT_EQ(i == 1, btn->GetState());
        EXPECT_STREQ("GuiSmall", btn->GetFont());
    }
    // Screen x 0.35 minus the row's left edge 0.1 gives 0.25, which falls inside Button2's span of
    // 0.21 to 0.31. Screen y 0.52 lies within the row's top 0.05.
    Press(0.1f + 0.25f, 0.52f);
    EXPECT_EQ(2, row->GetSelectedIndex());
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(i == 2, row->GetButton(i)->GetState());
    }
    EXPECT_EQ((std::vector<std::string>{ "Button2", "row" }), listener->Of(kGuiEvent::Action));
    // Pressing the selected button again keeps it selected.
    Release(0.35f, 0.52f);
    Press(0.35f, 0.52f);
    EXPECT_TRUE(row->GetButton(2)->GetState());

    // Hiding removes the buttons, and showing again rebuilds them with the earlier selection still
    // on.
    row->Hide();
    EXPECT_EQ(0, row->GetNumButtons());
    EXPECT_EQ(nullptr, row->Find("Button0"));
    row->Show();
    EXPECT_EQ(3, row->GetNumButtons());
    EXPECT_TRUE(row->GetButton(2)->GetState());
}

using kGuiCheckButtonDeathTest = kGuiCheckButtonTest;

// The group holds one button, so index 1 has no button behind it.
TEST_F(kGuiCheckButtonDeathTest, AnIndexWithoutAButtonIsFatal)
{
    kGuiCheckButtonGroup* group = Add<kGuiCheckButtonGroup>("kguicheckbuttongroup", "group",
                                                            rectangle(0, 0, 1, 1));
    Check("b0", 0.1f, group);
    EXPECT_DEATH(group->SetOnButtonIndex(1), "kGuiCheckButtonGroup: invalid check button index 1!");
}
