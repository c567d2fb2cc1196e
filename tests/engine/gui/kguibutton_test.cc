/*
 * Tests kGuiTextButton inside a focused window. It covers when a press and release give an Action
 * event, that a window without the focus ignores direct presses, and the text offset while
 * pressed. It also covers the kGuiTextLabel Tcl commands and fonts, and the fatal errors for an
 * unknown font or alignment. Input goes in through the fixture's queued mouse events and Trigger,
 * and the listener records the events.
 */
#include "guitestkit.h"
#include "gui/kguibutton.h"
#include "gui/kguitextbutton.h"
#include "gui/kguitextlabel.h"
#include "gui/kguiwindow.h"
#include "kernel/kkernelserver.h"

namespace
{

// The GUI is open with the test skin and has a root window and a listener. Window 0..0.5 holds
// text button "b" at 0.1..0.2 with normal, pressed and highlight brushes and the text "Go".
class kGuiButtonTest : public kGuiFixture
{
protected:
    kGuiButtonTest()
    {
        OpenGui();
        MakeRootWindow();
        this->listener = MakeListener();
        this->window = gui->NewWindow("kguiwindow", true);
        this->window->SetRect(rectangle(0.0f, 0.0f, 0.5f, 0.5f));
        this->button = NewChild<kGuiTextButton>(this->window, "kguitextbutton", "b");
        this->button->SetRect(rectangle(0.1f, 0.1f, 0.2f, 0.2f));
        this->button->SetDefaultBrush("button_n");
        this->button->SetPressedBrush("button_p");
        this->button->SetHighlightBrush("button_h");
        this->button->SetText("Go");
    }

    kGuiTestListener* listener = nullptr;
    kGuiWindow* window = nullptr;
    kGuiTextButton* button = nullptr;
};

} // namespace

TEST_F(kGuiButtonTest, ButtonActsOnTheReleaseThatEndsAPressOnIt)
{
    struct Case
    {
        bool sticky;
        bool leave;
        int actions;
    };
    // Without sticky, leaving the button before the release gives no action. A sticky button still
    // acts after the pointer has left.
    const Case cases[] = {
        { false, false, 1 },
        { false, true, 0 },
        { true, true, 1 },
    };
    for (const Case& c : cases) {
        // Events are cleared per case so the counts below belong to this press and release only.
        listener->events.clear();
        button->SetSticky(c.sticky);
        PushMouseMove(0.15f, 0.15f);
        PushButton(true, 0, 0.15f, 0.15f);
        Trigger();
        EXPECT_TRUE(button->IsPressed());
        if (c.leave) {
            PushMouseMove(0.4f, 0.4f);
            Trigger();
        }
        // The release always carries (0.4, 0.4), outside the button. In the first case it still
        // gives an action, so what decides is where the last mouse move left the pointer, not the
        // release's own position.
        PushButton(false, 0, 0.4f, 0.4f);
        Trigger();
        EXPECT_FALSE(button->IsPressed());
        // In every case exactly one more ButtonUp than Action is expected. In the non-sticky leave
        // case that is one ButtonUp with no action.
        EXPECT_EQ(size_t(c.actions), listener->Of(kGuiEvent::Action).size()) << c.sticky << c.leave;
        EXPECT_EQ(size_t(c.actions), listener->Of(kGuiEvent::ButtonUp).size() - 1)
            << c.sticky << c.leave;
    }
}

TEST_F(kGuiButtonTest, ButtonInAWindowWithoutTheFocusIgnoresPresses)
{
    // The newer window takes the focus from the button's window, as the next check confirms.
    kGuiWindow* other = gui->NewWindow("kguiwindow", true);
    other->SetRect(rectangle(0.6f, 0.6f, 0.9f, 0.9f));
    EXPECT_FALSE(window->HasFocus());
    // A direct OnButtonDown on the button is refused, returning false, while its window lacks the
    // focus.
    EXPECT_FALSE(button->OnButtonDown(vector2(0.15f, 0.15f)));
    // A press through the root brings the window to the front first.
    PushButton(true, 0, 0.15f, 0.15f);
    Trigger();
    EXPECT_TRUE(button->IsPressed());
}

TEST_F(kGuiButtonTest, PressedTextShiftsByThePressedOffset)
{
    // The pointer is moved over the button and triggered first, so the first recorded render shows
    // it unpressed. The texts are cleared so that only the two renders below count.
    PushMouseMove(0.15f, 0.15f);
    Trigger();
    gfx->texts.clear();
    gui->Render();
    PushButton(true, 0, 0.15f, 0.15f);
    Trigger();
    gui->Render();
    ASSERT_EQ(2u, gfx->texts.size());
    // All four edges of the text rectangle move by 0.0015 between the unpressed and the pressed
    // render.
    const vector4 d = gfx->texts[1].rect - gfx->texts[0].rect;
    EXPECT_TRUE(d.IsEqual(vector4(0.0015f, 0.0015f, 0.0015f, 0.0015f), 1e-6f));
    // Text rectangle: the screen rectangle inset by the border (0.005, 0).
    EXPECT_TRUE(gfx->texts[0].rect.IsEqual(vector4(0.105f, 0.1f, 0.195f, 0.2f), 1e-6f));
    EXPECT_EQ(uint(kGfxServer2::Center | kGfxServer2::VCenter), gfx->texts[0].flags);
    EXPECT_EQ(2, gfx->Count("DiffMap0"));
}

TEST_F(kGuiButtonTest, TextLabelCommandsKeepTheirValues)
{
    const std::string b = button->GetFullName().Get();
    // Tcl trace: setint -12 makes the text "-12". settext 42abc makes getint read 42 from the
    // leading digits. With "abc" getint reads 0.
    EXPECT_EQ("-12 42 0", Run("set b " + b + "\n$b.setint -12\nset x [$b.gettext]\n"
                              "$b.settext 42abc\nset y [$b.getint]\n"
                              "$b.settext abc\nlist $x $y [$b.getint]"));
    // These settings are read back through Tcl, and the border directly as a vector.
    Run(b + ".setalignment right\n" + b + ".setclipping false\n" + b + ".setborder 0.01 0.02");
    EXPECT_EQ("right false", Run("list [" + b + ".getalignment] [" + b + ".getclipping]"));
    EXPECT_EQ(vector2(0.01f, 0.02f), button->GetBorder());
    // A font set after the first draw is the one drawn with from then on.
    gui->Render();
    EXPECT_STREQ("GuiDefault", gfx->GetFont()->GetName());
    Run(b + ".setcolor 0.1 0.2 0.3 0.4\n" + b + ".setfont GuiSmall");
    EXPECT_EQ("GuiSmall", Run(b + ".getfont"));
    gui->Render();
    EXPECT_STREQ("GuiSmall", gfx->GetFont()->GetName());
    EXPECT_EQ(vector4(0.1f, 0.2f, 0.3f, 0.4f), button->GetColor());
    // The last text set is "abc", so its extent is 3 characters at CharWidth each.
    EXPECT_NEAR(3 * kRecordingGfxServer::CharWidth, button->GetTextExtent().x, 1e-6f);
}

using kGuiButtonDeathTest = kGuiButtonTest;

// An unknown font is only fatal when the label draws, not when it is set. An invalid alignment is
// fatal in the Tcl command itself.
TEST_F(kGuiButtonDeathTest, UnknownFontAndAlignmentAreFatal)
{
    button->SetFont("NoSuchFont");
    EXPECT_DEATH(gui->Render(), "kGuiTextLabel b: Unknown font 'NoSuchFont'!");
    EXPECT_DEATH(Run(std::string(button->GetFullName().Get()) + ".setalignment middle"),
                 "kguitextlabel.setalign: Invalid align string 'middle'");
}
