/*
 * Tests for window stacking, focus, modality, background windows, escape commands, fade-in,
 * fade-out and skin colours. The fixture opens the GUI with a root window and an event listener.
 * Windows are made through gui->NewWindow, and each new shown window becomes the root's top window
 * and takes the focus. Time advances either by Trigger or by setting the time server's clock, and
 * gui->Render updates each window's colour.
 */
#include "guitestkit.h"
#include "gui/kguiskin.h"
#include "gui/kguiwindow.h"
#include "kernel/kkernelserver.h"
#include "kernel/ktimeserver.h"

namespace
{

const int EscapeKey = 12;

class kGuiWindowTest : public kGuiFixture
{
protected:
    kGuiWindowTest()
    {
        OpenGui();
        this->root = MakeRootWindow();
        this->listener = MakeListener();
    }

    /// A shown window made through the GUI server, at a rectangle.
    kGuiWindow* Window(const rectangle& r)
    {
        kGuiWindow* w = gui->NewWindow("kguiwindow", true);
        w->SetRect(r);
        return w;
    }

    double Now()
    {
        return kernel->GetTimeServer()->GetTime();
    }

    kGuiWindow* root = nullptr;
    kGuiTestListener* listener = nullptr;
};

} // namespace

TEST_F(kGuiWindowTest, PressOnAWindowBehindBringsItToTheFrontWithTheFocus)
{
    kGuiWindow* back = Window(rectangle(0.0f, 0.0f, 0.5f, 0.5f));
    kGuiWindow* front = Window(rectangle(0.4f, 0.4f, 0.9f, 0.9f));
    EXPECT_EQ(front, root->GetTopWindow());
    EXPECT_TRUE(front->HasFocus());
    EXPECT_FALSE(back->HasFocus());

    // The point 0.1 lies inside back only. The press is consumed, raises back to the top and moves
    // the focus to it, and only back posts ButtonDown.
    EXPECT_TRUE(root->OnButtonDown(vector2(0.1f, 0.1f)));
    EXPECT_EQ(back, root->GetTopWindow());
    EXPECT_TRUE(back->HasFocus());
    EXPECT_FALSE(front->HasFocus());
    EXPECT_EQ(std::vector<std::string>{ back->GetName() }, listener->Of(kGuiEvent::ButtonDown));

    // The overlap belongs to the top window.
    listener->events.clear();
    // The point 0.45 lies in the overlap, which now goes to back as the top window, so the order
    // does not change.
    root->OnButtonDown(vector2(0.45f, 0.45f));
    EXPECT_EQ(back, root->GetTopWindow());
    EXPECT_EQ(std::vector<std::string>{ back->GetName() }, listener->Of(kGuiEvent::ButtonDown));
}

TEST_F(kGuiWindowTest, ModalTopWindowSwallowsPressesOutsideIt)
{
    kGuiWindow* back = Window(rectangle(0.0f, 0.0f, 0.3f, 0.3f));
    kGuiWindow* dialog = Window(rectangle(0.5f, 0.5f, 0.9f, 0.9f));
    Run(std::string(dialog->GetFullName().Get()) + ".setmodal true");
    // With a modal window up, the GUI reports the mouse as over it.
    EXPECT_TRUE(gui->IsMouseOverGui());
    // A press outside the modal dialog is consumed but posts nothing and raises no window.
    EXPECT_TRUE(root->OnButtonDown(vector2(0.1f, 0.1f)));
    EXPECT_EQ(dialog, root->GetTopWindow());
    EXPECT_TRUE(listener->Of(kGuiEvent::ButtonDown).empty());
    dialog->SetModal(false);
    // Once the dialog is not modal, the same press raises back.
    root->OnButtonDown(vector2(0.1f, 0.1f));
    EXPECT_EQ(back, root->GetTopWindow());
}

TEST_F(kGuiWindowTest, BackgroundWindowStaysBehindAndIsNeverHit)
{
    kGuiWindow* normal = Window(rectangle(0.5f, 0.5f, 0.9f, 0.9f));
    kGuiWindow* bg = gui->NewWindow("kguitestbgwindow", true);
    // A background window sits at the head of the root's list, behind the others.
    EXPECT_EQ(static_cast<kRoot*>(bg), root->GetHead());
    EXPECT_EQ(normal, root->GetTopWindow());
    root->BringToFront(bg);
    // BringToFront leaves it at the head.
    EXPECT_EQ(static_cast<kRoot*>(bg), root->GetHead());
    EXPECT_FALSE(bg->HasFocus());
    PushMouseMove(0.1f, 0.1f);
    PushButton(true, 0, 0.1f, 0.1f);
    Trigger();
    // A mouse over nothing but the background window does not count as over the GUI, and the press
    // changes neither stacking nor focus.
    EXPECT_FALSE(gui->IsMouseOverGui());
    EXPECT_EQ(normal, root->GetTopWindow());
    EXPECT_FALSE(bg->HasFocus());
    // The frame gives the top window back the focus a new window took.
    EXPECT_TRUE(normal->HasFocus());
}

TEST_F(kGuiWindowTest, EscapeRunsTheCommandOfTheWindowThatGotTheKeyUnhandled)
{
    kGuiWindow* w = Window(rectangle(0.1f, 0.1f, 0.5f, 0.5f));
    w->SetEscapeCommand("lappend ::esc inner");
    root->SetEscapeCommand("lappend ::esc root");
    Run("set ::esc {}");
    // Escape runs the command of the top window w and is reported as handled, while another key no
    // window handles returns false.
    EXPECT_TRUE(root->OnKeyDown(EscapeKey));
    EXPECT_FALSE(root->OnKeyDown(13));
    EXPECT_EQ("inner", Run("set ::esc"));
    w->SetEscapeCommand("");
    // With w's command empty, the unhandled escape reaches the root, which appends "root".
    EXPECT_TRUE(root->OnKeyDown(EscapeKey));
    EXPECT_EQ("inner root", Run("set ::esc"));
    EXPECT_EQ("", Run(std::string(w->GetFullName().Get()) + ".getescapecommand; set x {}"));
}

TEST_F(kGuiWindowTest, ClosedWindowFadesOutIsDismissedAndReleasedOneTriggerLater)
{
    kGuiWindow* w = Window(rectangle(0.1f, 0.1f, 0.5f, 0.5f));
    w->SetFadeOutTime(0.175);
    kRef<kGuiWindow> ref(w);
    const double closed = Now();
    w->Close();
    // Trigger steps the clock by 0.05 s and then runs the frame.
    for (int i = 0; i < 3; i++) {
        // After three triggers 0.15 s have passed, which is short of the 0.175 s fade.
        Trigger();
        if (1 == i) {
            // A second close in between changes nothing.
            w->Close();
        }
        EXPECT_FALSE(w->IsDismissed()) << Now() - closed;
    }
    gui->Render();
    // Alpha falls linearly: 1 - 0.15 / 0.175 is about 0.143.
    EXPECT_NEAR(1.0f - 0.15f / 0.175f, w->GetWindowColor().w, 1e-4f);
    // The fourth trigger passes 0.175 s, so the window is dismissed but still alive.
    Trigger();
    ASSERT_TRUE(ref.IsValid());
    EXPECT_TRUE(w->IsDismissed());
    EXPECT_EQ("true", Run(std::string(w->GetFullName().Get()) + ".isdismissed"));
    Trigger();
    // The trigger after dismissal releases the window, which leaves the reference invalid.
    EXPECT_FALSE(ref.IsValid());
}

TEST_F(kGuiWindowTest, ShownWindowDrawsTransparentFirstAndReachesFullAlphaAfterTheFadeIn)
{
    kGuiWindow* w = gui->NewWindow("kguiwindow", false);
    w->SetFadeInTime(0.2);
    w->Show();
    gui->Render();
    // The first render after Show draws the window fully transparent.
    EXPECT_FLOAT_EQ(0.0f, w->GetWindowColor().w);
    const double start = Now();
    struct Step
    {
        double after;
        float alpha;
    };
    // Alpha rises linearly over 0.2 s (0.05 / 0.2 = 0.25) and stays at 1 after the fade.
    const Step steps[] = { { 0.05, 0.25f }, { 0.1, 0.5f }, { 0.2, 1.0f }, { 1.0, 1.0f } };
    for (const Step& s : steps) {
        kernel->GetTimeServer()->SetTime(start + s.after);
        gui->Render();
        EXPECT_NEAR(s.alpha, w->GetWindowColor().w, 1e-4f) << s.after;
    }
}

TEST_F(kGuiWindowTest, WindowColourIsTheSkinsActiveOrInactiveColour)
{
    gui->GetSkin()->SetActiveWindowColor(vector4(1, 0, 0, 1));
    gui->GetSkin()->SetInactiveWindowColor(vector4(0, 0, 1, 0.5f));
    kGuiWindow* a = Window(rectangle(0.0f, 0.0f, 0.2f, 0.2f));
    kGuiWindow* b = Window(rectangle(0.5f, 0.5f, 0.9f, 0.9f));
    gui->Render();
    // a is behind b, so it gets the inactive colour, while the top window b and the root both get
    // the active colour.
    EXPECT_EQ(vector4(0, 0, 1, 0.5f), a->GetWindowColor());
    EXPECT_EQ(vector4(1, 0, 0, 1), b->GetWindowColor());
    EXPECT_EQ(vector4(1, 0, 0, 1), root->GetWindowColor());
}
