/*
 * Tests for the base GUI widget's input, visibility, hit tests, script commands, blinking and
 * tooltip rules. Each test gets a fresh fixture: an open GUI, a root window named RootWindow, a
 * listener that records posted events by kind and widget name, and a widget "w" on the root. Tests
 * drive the widget either by direct calls such as OnButtonDown and OnFrame or by script commands
 * on its path /res/gui/RootWindow/w. They then check the recorded events, the script results and
 * object lookups. GUI time is set by hand through gui->SetTime, so the double-click and blinking
 * limits are exact.
 */
#include "guitestkit.h"
#include "gui/kguibutton.h"
#include "gui/kguitextlabel.h"
#include "gui/kguiwindow.h"
#include "kernel/kkernelserver.h"
#include "common/ktestcall.h"
#include "kernel/ktimeserver.h"

namespace
{

class kGuiWidgetTest : public kGuiFixture
{
protected:
    kGuiWidgetTest()
    {
        OpenGui();
        this->root = MakeRootWindow();
        this->listener = MakeListener();
        this->widget = NewChild<kGuiWidget>(this->root, "kguiwidget", "w");
        // The rectangle is given as corners. Later tests rely on it: a child at 0.1 inside w lands
        // at 0.3 on screen.
        this->widget->SetRect(rectangle(0.2f, 0.2f, 0.6f, 0.6f));
    }

    kGuiWindow* root = nullptr;
    kGuiTestListener* listener = nullptr;
    kGuiWidget* widget = nullptr;
};

} // namespace

TEST_F(kGuiWidgetTest, DoubleClickNeedsASecondPressWithinAFifthOfASecondOfGuiTime)
{
    struct Case
    {
        double gap;
        int doubleClicks;
    };
    // A gap of 0.1 gives a double click, while 0.2 does not, so the limit is strictly below 0.2. A
    // zero gap does not count either.
    const Case cases[] = { { 0.1, 1 }, { 0.2, 0 }, { 0.0, 0 }, { 0.5, 0 } };
    for (const Case& c : cases) {
        // Each case uses a new widget so the first press of a case cannot pair with a press left
        // over from an earlier case.
        kGuiWidget* w = NewChild<kGuiWidget>(root, "kguiwidget", "fresh");
        listener->events.clear();
        gui->SetTime(0.0);
        w->OnButtonDown(vector2(0.5f, 0.5f));
        gui->SetTime(c.gap);
        w->OnButtonDown(vector2(0.5f, 0.5f));
        // Both presses always post ButtonDown; only the second can add a DoubleClick.
        EXPECT_EQ(2u, listener->Of(kGuiEvent::ButtonDown).size()) << c.gap;
        EXPECT_EQ(size_t(c.doubleClicks), listener->Of(kGuiEvent::DoubleClick).size()) << c.gap;
        // Released so the next case starts from a widget with no press history under the same
        // name.
        w->Release();
    }
}

TEST_F(kGuiWidgetTest, TopmostChildTakesThePressAndTheParentStillPostsItsOwn)
{
    kGuiButton* under = NewChild<kGuiButton>(widget, "kguibutton", "under");
    kGuiButton* over = NewChild<kGuiButton>(widget, "kguibutton", "over");
    // Buttons take presses only while their window has the focus.
    root->OnObtainFocus();
    under->SetRect(rectangle(0, 0, 0.2f, 0.2f));
    over->SetRect(rectangle(0.1f, 0.1f, 0.3f, 0.3f));
    // Inside both children (screen 0.35, 0.35): only the last child is asked.
    EXPECT_TRUE(widget->OnButtonDown(vector2(0.35f, 0.35f)));
    EXPECT_TRUE(over->IsPressed());
    EXPECT_FALSE(under->IsPressed());
    EXPECT_EQ((std::vector<std::string>{ "over", "w" }), listener->Of(kGuiEvent::ButtonDown));
    // Inside the parent only: its own event, but no child took the press.
    listener->events.clear();
    // At 0.55 the point is inside w (0.2 to 0.6) but past over's 0.5 edge. The false result
    // reports that no child took the press, even though w posts its own event.
    EXPECT_FALSE(widget->OnButtonDown(vector2(0.55f, 0.55f)));
    EXPECT_EQ(std::vector<std::string>{ "w" }, listener->Of(kGuiEvent::ButtonDown));
    // Outside everything: nothing is posted.
    listener->events.clear();
    // At 0.9 the point lies outside w, so neither w nor any child posts.
    EXPECT_FALSE(widget->OnButtonDown(vector2(0.9f, 0.9f)));
    EXPECT_TRUE(listener->Of(kGuiEvent::ButtonDown).empty());
}

TEST_F(kGuiWidgetTest, HiddenWidgetKeepsItsChildrenShownButPassesNothingOn)
{
    kGuiWidget* child = NewChild<kGuiWidget>(widget, "kguiwidget", "child");
    Run("/res/gui/RootWindow/w.hide");
    EXPECT_FALSE(widget->IsShown());
    EXPECT_TRUE(child->IsShown());
    // Render returns false for a hidden widget.
    EXPECT_FALSE(widget->Render());
    widget->OnRButtonDown(vector2(0.3f, 0.3f));
    widget->OnKeyDown(12);
    widget->OnChar('a');
    // Hiding w stops input for the still-shown child as well, so nothing at all is recorded.
    EXPECT_TRUE(listener->events.empty());
    Run("/res/gui/RootWindow/w.show");
    // Show is posted for w first and then for its child.
    EXPECT_EQ((std::vector<std::string>{ "w", "child" }), listener->Of(kGuiEvent::Show));
    widget->OnRButtonDown(vector2(0.3f, 0.3f));
    EXPECT_EQ((std::vector<std::string>{ "w", "child" }), listener->Of(kGuiEvent::RButtonDown));
    // Disabled children get no input either.
    listener->events.clear();
    Run("/res/gui/RootWindow/w/child.disable");
    widget->OnKeyUp(12);
    EXPECT_EQ(std::vector<std::string>{ "child" }, listener->Of(kGuiEvent::Disable));
    // KeyUp still reaches w but skips the disabled child.
    EXPECT_EQ(std::vector<std::string>{ "w" }, listener->Of(kGuiEvent::KeyUp));
}

TEST_F(kGuiWidgetTest, InsideCountsEdgesInScreenSpaceAndNeverABackgroundWidget)
{
    kGuiWidget* child = NewChild<kGuiWidget>(widget, "kguiwidget", "child");
    child->SetRect(rectangle(0.1f, 0.1f, 0.2f, 0.2f));
    // The child's corners are offset by w's screen origin: 0.2 + 0.1 = 0.3 and 0.2 + 0.2 = 0.4.
    EXPECT_EQ(rectangle(0.3f, 0.3f, 0.4f, 0.4f), child->GetScreenSpaceRect());
    // A point on the left edge (x 0.3) counts as inside, while 0.29 does not.
    EXPECT_TRUE(child->Inside(vector2(0.3f, 0.4f)));
    EXPECT_FALSE(child->Inside(vector2(0.29f, 0.35f)));
    // ToScreenSpace adds the child's origin: -0.05 + 0.3 = 0.25, and 0 + 0.3 = 0.3.
    EXPECT_EQ(rectangle(0.25f, 0.25f, 0.3f, 0.3f),
              child->ToScreenSpace(rectangle(-0.05f, -0.05f, 0.0f, 0.0f)));
    child->SetBackground(true);
    // A background widget fails the test even at its centre.
    EXPECT_FALSE(child->Inside(vector2(0.35f, 0.35f)));
}

TEST_F(kGuiWidgetTest, ScriptCommandsSetAndGetTheWidgetsValues)
{
    EXPECT_EQ("0.10 0.50 0.20 0.60", Run("set w /res/gui/RootWindow/w\n"
                                         "$w.setrect 0.1 0.5 0.2 0.6\n"
                                         "format {%.2f %.2f %.2f %.2f} {*}[$w.getrect]"));
    // The script takes the values in the order first, third, second, fourth of the rectangle
    // constructor: setrect 0.1 0.5 0.2 0.6 becomes rectangle(0.1, 0.2, 0.5, 0.6).
    EXPECT_EQ(rectangle(0.1f, 0.2f, 0.5f, 0.6f), widget->GetRect());
    const char* const texts[] = {
        "command", "showcommand", "hidecommand", "framecommand", "buttondowncommand", "tooltip",
        "defaultbrush", "pressedbrush", "highlightbrush", "disabledbrush",
    };
    for (const char* name : texts) {
        // An unset text value reads back as ":null:".
        EXPECT_EQ(":null:", Run(std::string("/res/gui/RootWindow/w.get") + name)) << name;
        // The braces pass "x y" as a single argument.
        Run(std::string("/res/gui/RootWindow/w.set") + name + " {x y}");
        EXPECT_EQ("x y", Run(std::string("/res/gui/RootWindow/w.get") + name)) << name;
    }
    // A new widget is shown and enabled but has no focus.
    EXPECT_EQ("true true false", Run("set w /res/gui/RootWindow/w\n"
                           "list [$w.isshown] [$w.isenabled] [$w.hasfocus]"));
}

TEST_F(kGuiWidgetTest, BlinkingStopsAfterItsDurationOrRunsUntilSwitchedOff)
{
    gui->SetTime(1.0);
    // Blinking starts at time 1.0 and lasts 2 s, so it ends at 3.0.
    Run("/res/gui/RootWindow/w.setblinking 1 2");
    gui->SetTime(2.9);
    widget->OnFrame();
    // At 2.9 the elapsed time is 1.9, still below the duration.
    EXPECT_TRUE(widget->GetBlinking());
    gui->SetTime(3.0);
    widget->OnFrame();
    // At exactly 3.0 the elapsed time equals the duration, and the next frame switches blinking
    // off.
    EXPECT_EQ("false", Run("/res/gui/RootWindow/w.getblinking"));

    // A duration of 0 means no end: blinking is still on at time 100.
    widget->SetBlinking(true, 0.0);
    gui->SetTime(100.0);
    widget->OnFrame();
    EXPECT_TRUE(widget->GetBlinking());
}

TEST_F(kGuiWidgetTest, CommandsRunWithTheWidgetAsWorkingObject)
{
    widget->SetShowCommand("set ::shown [.getname]");
    widget->SetHideCommand("set ::hidden [.getname]");
    widget->SetCommand("set ::acted [.getname]");
    widget->SetFrameCommand("incr ::frames");
    widget->SetButtonDownCommand("set ::pressed [.getname]");
    Run("set ::frames 0");
    widget->OnShow();
    widget->OnHide();
    widget->OnAction();
    widget->OnFrame();
    widget->OnButtonDown(vector2(0.3f, 0.3f));
    // ".getname" resolves to w in each command, and the single OnFrame ran the frame command once.
    EXPECT_EQ("w w w 1 w", Run("list $::shown $::hidden $::acted $::frames $::pressed"));
    EXPECT_EQ(std::vector<std::string>{ "w" }, listener->Of(kGuiEvent::Action));
    // After the commands the kernel's working object is back at its root.
    EXPECT_EQ(kernel->GetRoot(), kernel->GetCwd());
}

TEST_F(kGuiWidgetTest, WidgetReleasedByItsOwnCommandEndsTheWalkSafely)
{
    kGuiWidget* first = NewChild<kGuiWidget>(widget, "kguiwidget", "first");
    kGuiWidget* second = NewChild<kGuiWidget>(widget, "kguiwidget", "second");
    first->SetButtonDownCommand("delete [.getfullname]");
    second->SetButtonDownCommand("delete /res/gui/RootWindow/w");
    // Tail to head: second releases the parent, so first is never reached.
    widget->OnButtonDown(vector2(0.3f, 0.3f));
    // The second child's command deleted w itself.
    EXPECT_EQ(nullptr, kernel->Lookup("/res/gui/RootWindow/w"));
    // Only "second" posted: the walk stopped once w was released, so neither first nor w posted.
    EXPECT_EQ(std::vector<std::string>{ "second" }, listener->Of(kGuiEvent::ButtonDown));

    // A frame command that releases its widget and its next sibling.
    kGuiWidget* a = NewChild<kGuiWidget>(root, "kguiwidget", "a");
    NewChild<kGuiWidget>(root, "kguiwidget", "b");
    // The command deletes the next sibling b first and then a itself.
    a->SetFrameCommand("delete /res/gui/RootWindow/b\ndelete [.getfullname]");
    // The root's frame walk must get past both releases without touching a or b.
    root->OnFrame();
    EXPECT_EQ(nullptr, kernel->Lookup("/res/gui/RootWindow/a"));
    EXPECT_EQ(nullptr, kernel->Lookup("/res/gui/RootWindow/b"));
}

TEST_F(kGuiWidgetTest, TooltipShowsAfterTheMouseRestedAndHidesWhenNobodyAsks)
{
    // The label the GUI shows as the tooltip is found by the name "Tooltip" under /res/gui.
    kGuiTextLabel* tip = NewChild<kGuiTextLabel>(kernel->Lookup("/res/gui"), "kguitextlabel",
                                                 "Tooltip");
    tip->Hide();
    widget->SetTooltip("Help");
    PushMouseMove(0.3f, 0.3f);
    Frame();
    // Rest time is counted from the frame that saw the move.
    const double hoverStart = kernel->GetTimeServer()->GetTime();
    double shownAt = 0.0;
    for (int i = 0; i < 20 && 0.0 == shownAt; i++) {
        Frame();
        if (tip->IsShown()) {
            shownAt = kernel->GetTimeServer()->GetTime();
        }
    }
    // More than 0.2 s of rest, plus the frame of the first request, which
    // only finds the tooltip.
    EXPECT_GT(shownAt - hoverStart, 0.2 + 0.05 - 1e-9);
    EXPECT_LE(shownAt - hoverStart, 0.2 + 0.1 + 1e-9);
    EXPECT_STREQ("Help", tip->GetText());
    // The shown tooltip is opaque black.
    EXPECT_EQ(vector4(0, 0, 0, 1), tip->GetColor());
    PushMouseMove(0.9f, 0.9f);
    Frame();
    // Moving off the widget leaves no widget asking for the tooltip, so the next frame hides it.
    EXPECT_FALSE(tip->IsShown());
}
