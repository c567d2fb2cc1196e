/*
 * Tests the menu state handler and the splash-text handler on the handler fixture. MenuTest opens
 * the GUI with a root window and an event listener, adds "Menu" and a plain "Other" handler, and
 * enters Menu; each test then calls Frame() and checks which state is current afterwards. The
 * splash tests write a locale table, enter the splash state and inspect the label that entering it
 * puts under the root window, and the label's removal on leaving.
 */
#include "handlerfixture.h"
#include "application/menuhandler.h"
#include "application/splashtexthandler.h"
#include "gui/kguitextlabel.h"
#include "gui/kguiwindow.h"
#include "input/kinputevent.h"
#include "content/kspreadsheetwriter.h"
#include "common/ktestmath.h"

namespace
{

class MenuTest : public HandlerFixture
{
protected:
    MenuTest()
    {
        OpenGui();
        this->root = MakeRootWindow();
        this->listener = MakeListener();
        this->Add(kNew(Application::MenuHandler), "Menu");
        this->Add(kNew(Application::StateHandler), "Other");
        this->app.SetState("Menu");
        // Clearing the log drops whatever entering Menu recorded, so Count("present") in a test
        // counts only the frames that test runs.
        gfx->log.clear();
    }

    kGuiWindow* root = nullptr;
    kGuiTestListener* listener = nullptr;
};

} // namespace

TEST_F(MenuTest, AFrameRunsTheGuiAndRendersOneScene)
{
    // Key code 13 is pushed before the frame; the expectations show the menu frame delivers it to
    // the GUI as a KeyDown on the root window and leaves the input queue empty.
    PushKey(kInputEvent::KeyDown, 13);
    EXPECT_EQ("Menu", this->Frame());
    EXPECT_EQ(std::vector<std::string>{ "RootWindow" }, this->listener->Of(kGuiEvent::KeyDown));
    // The GUI's and the audio server's clocks both follow the application's state time, so after
    // one step all three agree.
    EXPECT_DOUBLE_EQ(this->app.GetStateTime(), this->gui->GetTime());
    EXPECT_DOUBLE_EQ(this->app.GetStateTime(), this->audio->GetTime());
    EXPECT_FALSE(this->audio->InBeginScene());
    EXPECT_EQ(nullptr, this->input->FirstEvent());
    EXPECT_FALSE(this->scene->IsInBeginScene());
    EXPECT_EQ(1, gfx->Count("present"));
    // No game input reaches the entities in a menu.
    this->Tap("w");
    this->Frame();
    // Messages() drains the port, so an empty result means the tapped key led to no message during
    // that frame.
    EXPECT_TRUE(this->Messages().empty());
}

TEST_F(MenuTest, ItStaysUntilAnotherStateIsAskedFor)
{
    // Without a request the state never changes; a requested state is switched to within the same
    // Frame() call, which then reports it.
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ("Menu", this->Frame());
    }
    this->app.SetRequestedState("Other");
    EXPECT_EQ("Other", this->Frame());
}

TEST_F(MenuTest, AScriptQuitDoesNotEndAMenuButItsInputWaits)
{
    // With a script quit pending, the menu neither exits nor hands the key to the GUI, yet the key
    // is still gone from the input queue afterwards.
    this->tcl->SetQuitRequested(true);
    PushKey(kInputEvent::KeyDown, 13);
    EXPECT_EQ("Menu", this->Frame());
    EXPECT_TRUE(this->listener->Of(kGuiEvent::KeyDown).empty());
    EXPECT_EQ(nullptr, this->input->FirstEvent());
}

TEST_F(MenuTest, AClosedWindowEndsItAtOnce)
{
    // The fixture's Trigger returns windowOpen, so a closed window sends the frame straight to
    // "Exit".
    this->handlerGfx->windowOpen = false;
    EXPECT_EQ("Exit", this->Frame());
}

TEST_F(MenuTest, NoSceneWhileADialogOwnsTheDisplay)
{
    // While a dialog owns the display the frame presents nothing; after leaving dialog mode one
    // frame gives exactly one present in the cleared log.
    gfx->EnterDialogBoxMode();
    this->Frame();
    EXPECT_EQ(0, gfx->Count("present"));
    gfx->LeaveDialogBoxMode();
    this->Frame();
    EXPECT_EQ(1, gfx->Count("present"));
}

//------------------------------------------------------------------------------
TEST_F(HandlerFixture, ASplashShowsItsLocaleTextCentred)
{
    // One locale row maps the ID "shutdown" to "Bye now", the text the splash label must show.
    kSpreadsheetWriter table;
    table.Sheet("Locale").Row({ "ID", "Text" }).Row({ "shutdown", "Bye now" });
    ASSERT_TRUE(table.Save(this->dir / "locale.xml"));
    this->locale->AddLocaleTable("data:locale.xml");
    // The skin and the FontLarge font must exist before SetState, because the label is made and
    // sized when the state is entered, not in a frame.
    OpenGui(std::string(TestSkinScript));
    gui->AddSystemFont("FontLarge", "Arial", 24, false, false, false);
    kGuiWindow* root = MakeRootWindow();

    Ptr<Application::SplashTextHandler> splash = kNew(Application::SplashTextHandler);
    this->Add(splash.get(), "Shutdown");
    splash->SetText("shutdown");
    this->Add(kNew(Application::StateHandler), "Next");
    this->app.SetState("Shutdown");
    kGuiTextLabel* label = static_cast<kGuiTextLabel*>(root->Find("textLabel"));
    ASSERT_NE(nullptr, label);
    EXPECT_STREQ("Bye now", label->GetText());
    EXPECT_STREQ("FontLarge", label->GetFont());
    EXPECT_TRUE(Near(label->GetColor(), vector4(1.0f, 1.0f, 1.0f, 1.0f), 0.0f));
    EXPECT_TRUE(label->IsShown());
    // "Bye now" has 7 characters and the recording server sizes text at CharWidth per character
    // and LineHeight per line, so the label is a 7-character box centred on (0.5, 0.5), e.g. its
    // left edge is 0.5 - w/2.
    const float w = 7 * kRecordingGfxServer::CharWidth;
    const float h = kRecordingGfxServer::LineHeight;
    ExpectRectNear(rectangle(0.5f - w / 2, 0.5f - h / 2, 0.5f + w / 2, 0.5f + h / 2), label->GetRect(), "label");
    EXPECT_EQ("Shutdown", this->Frame());
    this->app.SetState("Next");
    // Leaving the splash state takes its label out of the root window.
    EXPECT_EQ(nullptr, root->Find("textLabel"));
}

TEST_F(HandlerFixture, ASplashWithoutTextOrRootWindowShowsNothing)
{
    Ptr<Application::SplashTextHandler> splash = kNew(Application::SplashTextHandler);
    this->Add(splash.get(), "Splash");
    this->Add(kNew(Application::StateHandler), "Next");
    splash->SetText("shutdown");
    // Clearing first means Contains sees only what entering Splash without a root window logs.
    this->kernel.log.Clear();
    this->app.SetState("Splash");
    EXPECT_TRUE(this->kernel.log.Contains("no GUI root window to show 'shutdown' in"));
    this->app.SetState("Next");

    OpenGui();
    kGuiWindow* root = MakeRootWindow();
    // An empty text with a root window present adds no label either.
    splash->SetText("");
    this->app.SetState("Splash");
    EXPECT_EQ(nullptr, root->Find("textLabel"));
}
