/*
 * Tests client windows, which frame their content with a title bar, a close button, a size button
 * and a form layout taken from the skin. The fixture opens the GUI with its own root window and
 * listener. Tests create windows by class name and check the frame children and their rectangles.
 * Drag and frame helpers feed mouse input one frame at a time, which covers moving, resizing with
 * screen clamping, closing after a fade, and dismissing other windows of the same class.
 */
#include "guitestkit.h"
#include "gui/kguibutton.h"
#include "gui/kguiclientwindow.h"
#include "gui/kguiformlayout.h"
#include "gui/kguiskin.h"
#include "gui/kguitextbutton.h"
#include "kernel/kkernelserver.h"

namespace
{

// The frame brushes of the test skin, on the 1024 x 768 reference display
// (each brush loses half a pixel to the uv offset).
const float TitleHeight = 24.0f / 768.0f;
// 16 / 1024 = 0.015625 of the screen width, and 16 / 768 is about 0.0208 of its height.
const float CloseW = 16.0f / 1024.0f;
const float CloseH = 16.0f / 768.0f;

// This fixture builds the GUI, root window and listener itself instead of using the widget
// fixture.
class kGuiClientWindowTest : public kGuiFixture
{
protected:
    kGuiClientWindowTest()
    {
        OpenGui();
        this->root = MakeRootWindow();
        this->listener = MakeListener();
    }

    kGuiClientWindow* NewClient(bool show = true)
    {
        // The window is made through the GUI by class name and then cast down. With show set to
        // false the frame is not built until Show is called.
        return static_cast<kGuiClientWindow*>(gui->NewWindow("kguiclientwindow", show));
    }

    kGuiWidget* Child(kGuiClientWindow* w, const char* name)
    {
        // Returns nullptr when the window has no child of that name, as the tests of missing frame
        // children expect.
        return static_cast<kGuiWidget*>(w->Find(name));
    }

    /// A press and release at a point, each in its own frame, with a move
    /// between when to differs.
    void Drag(const vector2& from, const vector2& to)
    {
        // The first Trigger handles the move and the press. Later Triggers handle the move to the
        // target and the release, each in its own frame, so the press is held across a frame
        // before the mouse moves.
        PushMouseMove(from.x, from.y);
        PushButton(true, 0, from.x, from.y);
        Trigger();
        PushMouseMove(to.x, to.y);
        Trigger();
        PushButton(false, 0, to.x, to.y);
        Trigger();
    }

    kGuiWindow* root = nullptr;
    kGuiTestListener* listener = nullptr;
};

} // namespace

TEST_F(kGuiClientWindowTest, ShowingBuildsAndLaysOutTheFrameFromTheSkin)
{
    kGuiClientWindow* w = NewClient();
    ExpectRectNear(rectangle(0.1f, 0.1f, 0.6f, 0.6f), w->GetRect(), "window");
    EXPECT_STREQ("window", w->GetDefaultBrush());
    // The minimum size is 5 title heights wide (about 0.156) and 2 title heights tall (about
    // 0.0625).
    EXPECT_NEAR(5 * TitleHeight, w->GetMinSize().x, 1e-6f);
    EXPECT_NEAR(2 * TitleHeight, w->GetMinSize().y, 1e-6f);
    kGuiTextButton* title = static_cast<kGuiTextButton*>(Child(w, "TitleBar"));
    ASSERT_NE(nullptr, title);
    EXPECT_STREQ("NoTitle", title->GetText());
    EXPECT_TRUE(title->IsSticky());
    EXPECT_EQ(vector2(0, 0), title->GetPressedOffset());
    EXPECT_STREQ("titlebar", title->GetPressedBrush());
    ASSERT_NE(nullptr, Child(w, "CloseButton"));
    EXPECT_STREQ("close_h", Child(w, "CloseButton")->GetHighlightBrush());
    EXPECT_TRUE(Child(w, "SizeButton")->IsSticky());

    // Laid out at once, in the window's own coordinates.
    ExpectRectNear(rectangle(0, 0, 0.5f, TitleHeight), title->GetRect(), "title");
    // The close button is centred vertically in the title bar: (0.03125 - 0.0208) / 2 is about
    // 0.0052. It is inset 0.005 from the right edge.
    const float y0 = (TitleHeight - CloseH) / 2;
    ExpectRectNear(rectangle(0.5f - CloseW - 0.005f, y0, 0.5f - 0.005f, y0 + CloseH),
               Child(w, "CloseButton")->GetRect(), "close");
    // The size button fills the bottom right corner of the window.
    ExpectRectNear(rectangle(0.5f - CloseW, 0.5f - CloseH, 0.5f, 0.5f),
               Child(w, "SizeButton")->GetRect(), "size");
    // Border (0.01, 0.02, 0.03, 0.04) inside title bar and size button.
    ExpectRectNear(rectangle(0.01f, TitleHeight + 0.02f, 0.47f, 0.5f - CloseH - 0.04f),
               w->GetFormLayout()->GetRect(), "layout");

    w->SetTitle("Hello");
    EXPECT_STREQ("Hello", title->GetText());
    EXPECT_EQ("Hello", Run(std::string(w->GetFullName().Get()) + ".gettitle"));
}

// Holding kRefs lets the test see that hiding destroys both the frame child and the content added
// to the form layout.
TEST_F(kGuiClientWindowTest, HidingReleasesTheFrameAndShowingAgainBuildsANewOne)
{
    kGuiClientWindow* w = NewClient();
    kRef<kGuiWidget> title(Child(w, "TitleBar"));
    kRef<kGuiWidget> content(NewChild<kGuiWidget>(w->GetFormLayout(), "kguiwidget", "content"));
    w->Hide();
    EXPECT_FALSE(title.IsValid());
    EXPECT_FALSE(content.IsValid());
    EXPECT_EQ(nullptr, w->GetFormLayout());
    w->Show();
    ASSERT_NE(nullptr, Child(w, "TitleBar"));
    // The new form layout starts empty: content added before the hide does not come back.
    EXPECT_EQ(nullptr, w->GetFormLayout()->GetHead());
}

TEST_F(kGuiClientWindowTest, FlagsChooseTheFrameChildren)
{
    kGuiClientWindow* w = NewClient(false);
    // The flags are changed through script while the window is hidden, so the first Show builds
    // the frame with them already set.
    Run(std::string(w->GetFullName().Get()) + ".setresizable false");
    Run(std::string(w->GetFullName().Get()) + ".setclosebutton false");
    Run(std::string(w->GetFullName().Get()) + ".setmovable false");
    EXPECT_EQ("false false false", Run("set w " + std::string(w->GetFullName().Get())
                                       + "\nlist [$w.ismovable] [$w.isresizable] "
                                         "[$w.hasclosebutton]"));
    w->Show();
    EXPECT_EQ(nullptr, Child(w, "CloseButton"));
    EXPECT_EQ(nullptr, Child(w, "SizeButton"));
    // A title bar that cannot move the window is not sticky.
    EXPECT_FALSE(Child(w, "TitleBar")->IsSticky());
    // Without a size button the layout reaches down to 0.5 - 0.04 = 0.46, with no row kept for the
    // size button.
    ExpectRectNear(rectangle(0.01f, TitleHeight + 0.02f, 0.47f, 0.46f),
               w->GetFormLayout()->GetRect(), "layout");
}

TEST_F(kGuiClientWindowTest, DraggingTheTitleBarMovesTheWindowAndKeepsItOnTheScreen)
{
    kGuiClientWindow* w = NewClient();
    // Pressing the title bar at (0.3, 0.11) and releasing at (0.4, 0.21) moves the window by (0.1,
    // 0.1), from 0.1..0.6 to 0.2..0.7.
    Drag(vector2(0.3f, 0.11f), vector2(0.4f, 0.21f));
    ExpectRectNear(rectangle(0.2f, 0.2f, 0.7f, 0.7f), w->GetRect(), "moved");
    // A move of -0.3 would put the left edge at -0.1. The window is stopped at x 0 and keeps its
    // 0.5 width.
    Drag(vector2(0.3f, 0.21f), vector2(0.0f, 0.21f));
    ExpectRectNear(rectangle(0.0f, 0.2f, 0.5f, 0.7f), w->GetRect(), "left edge");
    // The release ended the drag: moving the mouse leaves the window.
    PushMouseMove(0.9f, 0.9f);
    Trigger();
    ExpectRectNear(rectangle(0.0f, 0.2f, 0.5f, 0.7f), w->GetRect(), "after release");
}

TEST_F(kGuiClientWindowTest, ResizingStopsAtTheMinimumSizeAndTheScreenEdge)
{
    kGuiClientWindow* w = NewClient();
    // The grip is the centre of the size button, half a button in from the bottom right corner.
    const vector2 grip(0.6f - CloseW / 2, 0.6f - CloseH / 2);
    // Dragging up past the top left corner would give a negative size, so the window stops at its
    // minimum size of 5 by 2 title heights.
    Drag(grip, vector2(0.1f, 0.1f));
    ExpectRectNear(rectangle(0.1f, 0.1f, 0.1f + 5 * TitleHeight, 0.1f + 2 * TitleHeight),
               w->GetRect(), "minimum");
    const rectangle small = w->GetRect();
    Drag(vector2(small.v1.x - CloseW / 2, small.v1.y - CloseH / 2), vector2(1.5f, 0.5f));
    // The right edge stops at the screen edge 1.0. The bottom follows the mouse at 0.5 plus the
    // grip's half-button offset.
    EXPECT_NEAR(1.0f, w->GetRect().v1.x, 1e-5f);
    EXPECT_NEAR(0.5f + CloseH / 2, w->GetRect().v1.y, 1e-5f);
}

TEST_F(kGuiClientWindowTest, CloseButtonClosesTheWindowAfterItsFadeOut)
{
    kGuiClientWindow* w = NewClient();
    kRef<kGuiWindow> ref(w);
    // The centre of the close button on screen: the right edge 0.6 minus the inset and half the
    // width, and the title bar's middle below the top 0.1.
    const vector2 close(0.6f - 0.005f - CloseW / 2, 0.1f + TitleHeight / 2);
    PushMouseMove(close.x, close.y);
    PushButton(true, 0, close.x, close.y);
    PushButton(false, 0, close.x, close.y);
    // The press and the release are handled in the same frame.
    Trigger();
    EXPECT_TRUE(w->IsCloseRequested());
    // The window only asks to be closed at first. It stays alive through its fade, and ten more
    // frames are enough for it to be destroyed.
    for (int i = 0; i < 10; i++) {
        Trigger();
    }
    EXPECT_FALSE(ref.IsValid());
}

// Only the other window of the same class is dismissed. Neither the caller nor the plain window
// is.
TEST_F(kGuiClientWindowTest, DismissSameClassWindowsLeavesOtherClassesAlone)
{
    kGuiClientWindow* a = NewClient();
    kGuiClientWindow* b = NewClient();
    kGuiWindow* plain = gui->NewWindow("kguiwindow", true);
    b->DismissSameClassWindows();
    EXPECT_TRUE(a->IsDismissed());
    EXPECT_FALSE(b->IsDismissed());
    EXPECT_FALSE(plain->IsDismissed());
}
