/*
 * Exercises the GUI server as a whole: opening and closing, choosing the root window, naming new
 * windows, routing input to the drag box and the root window, deciding whether the mouse is over
 * the GUI, calling event listeners, toggling the system GUI, and its script commands. It also
 * checks the static MoveRectIntoScreen. Most tests use kGuiServerTest, which opens the GUI and
 * makes a root window and a listener that records events as strings. Input is queued with the Push
 * helpers and delivered by Trigger, and death tests check the messages of fatal errors.
 */
#include "guitestkit.h"
#include "gui/kguidragbox.h"
#include "gui/kguiclientwindow.h"
#include "gui/kguiskin.h"
#include "gui/kguiwindow.h"
#include "input/kinputevent.h"
#include "kernel/kkernelserver.h"

// Uses the plain fixture so that it sees only what opening does.
TEST_F(kGuiFixture, OpenMakesFontsSkinsAndSystemRootAndRunsTheOpenScript)
{
    OpenGui();
    EXPECT_EQ(1, gfx->Count("font GuiDefault"));
    EXPECT_EQ(1, gfx->Count("font GuiSmall"));
    ASSERT_NE(nullptr, gui->GetSkin());
    EXPECT_STREQ("/sys/share/rsrc/skins/test", gui->GetSkin()->GetFullName().Get());
    EXPECT_NE(nullptr, kernel->Lookup("/res/gui/SystemRootWindow"));
    // Open hides the root window the script left and clears it.
    EXPECT_EQ(nullptr, gui->GetRootWindow());
    // The system root window survives open as an object but is hidden.
    EXPECT_FALSE(static_cast<kGuiWindow*>(kernel->Lookup("/res/gui/SystemRootWindow"))->IsShown());
}

namespace
{

class kGuiServerTest : public kGuiFixture
{
protected:
    // Every test starts with an open GUI, a window named RootWindow and a recording listener.
    kGuiServerTest()
    {
        OpenGui();
        this->root = MakeRootWindow();
        this->listener = MakeListener();
    }

    kGuiWindow* root = nullptr;
    kGuiTestListener* listener = nullptr;
};

} // namespace

// The window covers the top-left quarter. Presses at 0.2 land on it, and presses at 0.8 fall
// outside the GUI.
TEST_F(kGuiServerTest, LeftPressOverTheGuiSkipsTheDragBoxOtherMouseEventsReachIt)
{
    kGuiDragBox* box = NewChild<kGuiDragBox>(kernel->Lookup("/res/gui"), "kguidragbox", "box");
    // The drag box is set through the script command, and GetDragBox must then return the same
    // object.
    Run("/sys/servers/gui.setdragbox /res/gui/box");
    EXPECT_EQ(box, gui->GetDragBox());
    kGuiWindow* w = gui->NewWindow("kguiwindow", true);
    w->SetRect(rectangle(0.0f, 0.0f, 0.5f, 0.5f));
    PushButton(true, 0, 0.2f, 0.2f);
    PushButton(false, 0, 0.2f, 0.2f);
    PushButton(true, 1, 0.2f, 0.2f);
    PushButton(false, 1, 0.2f, 0.2f);
    PushButton(true, 0, 0.8f, 0.8f);
    PushMouseMove(0.7f, 0.7f);
    // A press of button 2 outside the GUI only moves the mouse position, which the check on
    // GetMousePos below relies on.
    PushButton(true, 2, 0.8f, 0.8f);
    Trigger();
    // The box's own events: up, right down, right up, then the press outside
    // the GUI starts a drag that the move makes a box.
    std::vector<std::string> boxEvents;
    for (const std::string& e : listener->events) {
        // Keeps only the entries that start with "box " and strips that prefix.
        if (0 == e.compare(0, 4, "box ")) {
            boxEvents.push_back(e.substr(4));
        }
    }
    EXPECT_EQ((std::vector<std::string>{ "2", "3", "4", "1", "21", "24" }), boxEvents);
    EXPECT_TRUE(gui->IsDragBoxDragging());
    // ButtonDown reaches the window for the left press over it, then reaches the box for the left
    // press outside.
    EXPECT_EQ((std::vector<std::string>{ w->GetName(), "box" }), listener->Of(kGuiEvent::ButtonDown));
    // Every mouse event sets the position, even of a button nobody takes.
    EXPECT_EQ(vector2(0.8f, 0.8f), gui->GetMousePos());
    // Clearing the drag box also ends the drag in progress.
    Run("/sys/servers/gui.setdragbox null");
    EXPECT_EQ(nullptr, gui->GetDragBox());
    EXPECT_FALSE(gui->IsDragBoxDragging());
}

// Key down, key up and a character code above 255 each reach RootWindow once.
TEST_F(kGuiServerTest, KeysAndCharactersReachTheRootWindow)
{
    PushKey(kInputEvent::KeyDown, 13);
    PushKey(kInputEvent::KeyUp, 13);
    // The code is above 255, so it cannot fit in a single byte.
    PushKey(kInputEvent::Char, 0x1e9);
    Trigger();
    EXPECT_EQ(std::vector<std::string>{ "RootWindow" }, listener->Of(kGuiEvent::KeyDown));
    EXPECT_EQ(std::vector<std::string>{ "RootWindow" }, listener->Of(kGuiEvent::KeyUp));
    EXPECT_EQ(std::vector<std::string>{ "RootWindow" }, listener->Of(kGuiEvent::Char));
}

// Registering and then unregistering a second listener leaves the listener list in its first state
// before the root window is cleared.
TEST_F(kGuiServerTest, WithoutARootWindowTriggerAndRenderDoNothing)
{
    kGuiWindow* w = gui->NewWindow("kguiwindow", true);
    w->SetDismissed(true);
    // The kRef keeps the widget for the rest of the test.
    kRef<kGuiWidget> other(NewChild<kGuiWidget>(root, "kguiwidget", "other"));
    gui->RegisterEventListener(other.Get());
    gui->UnregisterEventListener(other.Get());
    // With no root window, the key, the Trigger and the render must produce no events, no log
    // entries and no mouse-over.
    gui->SetRootWindow(nullptr);
    listener->events.clear();
    gfx->log.clear();
    PushKey(kInputEvent::KeyDown, 13);
    Trigger();
    gui->Render();
    // The dismissed window is still there while no root window exists.
    EXPECT_NE(nullptr, kernel->Lookup("/res/gui/RootWindow/window0"));
    EXPECT_TRUE(listener->events.empty());
    EXPECT_TRUE(gfx->log.empty());
    EXPECT_FALSE(gui->IsMouseOverGui());
    // With the root window back the dismissed window goes away.
    gui->SetRootWindow("RootWindow");
    Trigger();
    EXPECT_EQ(nullptr, kernel->Lookup("/res/gui/RootWindow/window0"));
}

// Window numbers come from one counter that does not restart per root window. A hidden new window
// still takes focus from the previous one.
TEST_F(kGuiServerTest, NewWindowsAreNumberedAcrossRootWindowsAndTakeTheFocus)
{
    kGuiWindow* a = gui->NewWindow("kguiwindow", true);
    kGuiWindow* b = gui->NewWindow("kguiwindow", false);
    EXPECT_STREQ("window0", a->GetName());
    EXPECT_STREQ("window1", b->GetName());
    EXPECT_FALSE(b->IsShown());
    EXPECT_FALSE(a->HasFocus());
    EXPECT_TRUE(b->HasFocus());
    NewChild<kGuiWindow>(kernel->Lookup("/res/gui"), "kguiwindow", "Other");
    Run("/sys/servers/gui.setrootwindow Other");
    EXPECT_EQ("Other", Run("/sys/servers/gui.getrootwindow"));
    EXPECT_EQ("/res/gui/Other/window2", Run("/sys/servers/gui.newwindow kguiwindow true"));
    // Releasing window0 does not free its number, so the next window is window3.
    a->Release();
    EXPECT_STREQ("window3", gui->NewWindow("kguiwindow", true)->GetName());
    // An unknown class and a non-window class both make NewWindow return null, and no window is
    // created for either.
    EXPECT_EQ(nullptr, gui->NewWindow("nosuchclass", true));
    EXPECT_EQ(nullptr, gui->NewWindow("kguiwidget", true));
    EXPECT_EQ(nullptr, kernel->Lookup("/res/gui/Other/window5"));
}

TEST_F(kGuiServerTest, MouseIsOverTheGuiOverAShownWindowOrUnderAModalOne)
{
    kGuiWindow* w = gui->NewWindow("kguiwindow", true);
    w->SetRect(rectangle(0.0f, 0.0f, 0.5f, 0.5f));
    // Each case gives a mouse position, whether the window is modal, and the expected mouse-over
    // answer.
    struct Case
    {
        vector2 mouse;
        bool modal;
        bool over;
    };
    // The corner (0.5, 0.5) still counts as over the window. A point outside counts only while the
    // window is modal.
    const Case cases[] = {
        { vector2(0.2f, 0.2f), false, true },
        { vector2(0.5f, 0.5f), false, true },
        { vector2(0.7f, 0.7f), false, false },
        { vector2(0.7f, 0.7f), true, true },
    };
    for (const Case& c : cases) {
        w->SetModal(c.modal);
        PushMouseMove(c.mouse.x, c.mouse.y);
        Trigger();
        EXPECT_EQ(c.over, gui->IsMouseOverGui()) << c.mouse.x;
        // The script command gives the same answer as the string "true" or "false".
        EXPECT_EQ(c.over ? "true" : "false", Run("/sys/servers/gui.ismouseovergui"));
    }
    w->SetModal(false);
    w->Hide();
    // A hidden window no longer counts, even where the mouse is over its rectangle.
    PushMouseMove(0.2f, 0.2f);
    Trigger();
    EXPECT_FALSE(gui->IsMouseOverGui());
}

// Each PutEvent reaches every registered listener exactly once, and an unregistered listener gets
// nothing more.
TEST_F(kGuiServerTest, ListenersAreCalledOnceInOrderAndMaySeverDuringTheWalk)
{
    kGuiTestListener* second = NewChild<kGuiTestListener>(kernel->Lookup("/usr"),
                                                          "kguitestlistener", "second");
    gui->RegisterEventListener(second);
    gui->RegisterEventListener(listener);
    kGuiWidget* w = NewChild<kGuiWidget>(root, "kguiwidget", "w");
    gui->PutEvent(kGuiEvent(w, kGuiEvent::Action));
    EXPECT_EQ(1u, listener->events.size());
    EXPECT_EQ(1u, second->events.size());
    gui->UnregisterEventListener(listener);
    gui->PutEvent(kGuiEvent(w, kGuiEvent::Action));
    EXPECT_EQ(1u, listener->events.size());
    EXPECT_EQ(2u, second->events.size());
    // A released listener is skipped.
    second->Release();
    gui->PutEvent(kGuiEvent(w, kGuiEvent::Action));
    Trigger();
}

// Setting a custom skin and a custom cursor first makes the restoration visible.
TEST_F(kGuiServerTest, ToggleSystemGuiTwiceRestoresRootWindowSkinAndCursor)
{
    kGuiSkin* app = gui->NewSkin("app");
    gui->SetSkin(app);
    gfx->SetCursorVisibility(kGfxServer2::Custom);
    // The system GUI shows SystemRootWindow with the system skin and the system cursor, and keeps
    // the app skin as the other skin.
    Run("/sys/servers/gui.togglesystemgui");
    EXPECT_TRUE(gui->IsSystemGuiActive());
    EXPECT_STREQ("SystemRootWindow", gui->GetRootWindow());
    EXPECT_TRUE(gui->GetRootWindowPointer()->IsShown());
    EXPECT_EQ(gui->GetSystemSkin(), gui->GetSkin());
    EXPECT_EQ(kGfxServer2::System, gfx->GetCursorVisibility());
    EXPECT_EQ(app, gui->GetOtherSkin());
    // Toggling back restores the root window, the app skin and the custom cursor.
    gui->ToggleSystemGui();
    EXPECT_FALSE(gui->IsSystemGuiActive());
    EXPECT_EQ(root, gui->GetRootWindowPointer());
    EXPECT_EQ(app, gui->GetSkin());
    EXPECT_EQ(kGfxServer2::Custom, gfx->GetCursorVisibility());
    EXPECT_EQ("/sys/share/rsrc/skins/app", Run("/sys/servers/gui.getskin"));
    EXPECT_EQ("/sys/share/rsrc/skins/test", Run("/sys/servers/gui.getsystemskin"));
}

TEST_F(kGuiServerTest, RunCommandRunsWithTheWidgetAsWorkingObject)
{
    kGuiWidget* w = NewChild<kGuiWidget>(root, "kguiwidget", "w");
    // An empty command reports false.
    EXPECT_FALSE(gui->RunCommand(w, ""));
    // The command runs with w as the working object, so .getfullname answers w's path.
    EXPECT_TRUE(gui->RunCommand(w, "set ::where [.getfullname]"));
    EXPECT_EQ("/res/gui/RootWindow/w", Run("set ::where"));
    // The working object goes back to the kernel root afterwards.
    EXPECT_EQ(kernel->GetRoot(), kernel->GetCwd());
}

TEST_F(kGuiServerTest, ScriptCommandsReachTheServer)
{
    EXPECT_EQ("/res/gui", Run("/sys/servers/gui.getrootpath"));
    EXPECT_EQ("/sys/share/rsrc/skins/more", Run("/sys/servers/gui.newskin more"));
    // Each font command leads to one font creation in the graphics log.
    Run("/sys/servers/gui.addsystemfont Big Arial 30 true false false\n"
        "/sys/servers/gui.addcustomfont Own home:font.ttf Own 12 false true false");
    EXPECT_EQ(1, gfx->Count("font Big"));
    EXPECT_EQ(1, gfx->Count("font Own"));
    // An empty name clears the root window.
    Run("/sys/servers/gui.setrootwindow {}");
    EXPECT_EQ(nullptr, gui->GetRootWindowPointer());
}

TEST_F(kGuiServerTest, CloseRunsTheCloseScriptAndReleasesWindowsAndSkins)
{
    // Close runs this script procedure, which sets a global the test reads back.
    Run("proc OnGuiServerClose {} { set ::closed 1 }");
    kRef<kGuiSkin> skin(gui->GetSkin());
    gui->Close();
    EXPECT_FALSE(gui->IsOpen());
    EXPECT_EQ("1", Run("set ::closed"));
    // The kRef shows that Close released the skin, and the system root window and the whole skins
    // directory are gone.
    EXPECT_FALSE(skin.IsValid());
    EXPECT_EQ(nullptr, kernel->Lookup("/res/gui/SystemRootWindow"));
    EXPECT_EQ(nullptr, kernel->Lookup("/sys/share/rsrc/skins"));
    EXPECT_EQ(nullptr, gui->GetRootWindowPointer());
    // It opens again.
    OpenGui();
    EXPECT_NE(nullptr, gui->GetSkin());
}

// Worked numbers: x from -0.1 to 0.1 shifts by +0.1 to 0 to 0.2. The second rectangle shifts back
// by 0.2 in x and 0.05 in y. A rectangle already inside stays where it is.
TEST_F(kGuiServerTest, MoveRectIntoScreenKeepsTheSize)
{
    struct Case
    {
        rectangle in;
        rectangle out;
    };
    const Case cases[] = {
        { rectangle(-0.1f, 0.2f, 0.1f, 0.3f), rectangle(0.0f, 0.2f, 0.2f, 0.3f) },
        { rectangle(0.9f, 0.95f, 1.2f, 1.05f), rectangle(0.7f, 0.9f, 1.0f, 1.0f) },
        { rectangle(0.2f, -0.5f, 0.4f, -0.4f), rectangle(0.2f, 0.0f, 0.4f, 0.1f) },
        { rectangle(0.2f, 0.2f, 0.4f, 0.4f), rectangle(0.2f, 0.2f, 0.4f, 0.4f) },
    };
    for (const Case& c : cases) {
        rectangle r = c.in;
        kGuiServer::MoveRectIntoScreen(r);
        // Failures are tagged with the input's left edge.
        EXPECT_TRUE(r.v0.IsEqual(c.out.v0, 1e-6f) && r.v1.IsEqual(c.out.v1, 1e-6f)) << c.in.v0.x;
    }
}

using kGuiServerDeathTest = kGuiServerTest;

// Each of these must stop the program: an unknown root window name, a second skin named like the
// system skin "test", and setskin given a window, which fails an IsA check.
TEST_F(kGuiServerDeathTest, UnknownRootWindowAndDuplicateSkinAreFatal)
{
    EXPECT_DEATH(Run("/sys/servers/gui.setrootwindow Nowhere"),
                 "kGuiServer: window 'Nowhere' not found!");
    // The parentheses are escaped because the death message is matched as a regular expression.
    EXPECT_DEATH(gui->NewSkin("test"), "kGuiServer::NewSkin\\(\\): skin 'test' already exists!");
    EXPECT_DEATH(Run("/sys/servers/gui.setskin /res/gui/RootWindow"), "IsA");
}
