/*
 * Tests the GUI server's drag box. The fixture adds its brush to the skin, creates the box under
 * /res/gui and registers it through the setdragbox script command. A left press on empty screen
 * followed by mouse moves starts a drag; a left release finishes it and a right press cancels it.
 * The listener records the box's Started, Updated, Finished and Cancelled events, which DragEvents
 * picks out. The tests check that the threshold must be crossed on both axes, clamping to the
 * screen, drawing with the brush's own colour, that a press over a window or while disabled starts
 * nothing, and the threshold script commands.
 */
#include "guitestkit.h"
#include "gui/kguidragbox.h"
#include "kernel/kkernelserver.h"

#include <string>
#include <vector>

namespace
{

class kGuiDragBoxTest : public kGuiFixture
{
protected:
    kGuiDragBoxTest()
    {
        // The "dragbox" brush has alpha 0.5, which the render test expects to see in the drawn
        // quad.
        OpenGui(std::string(TestSkinScript) + "$s.addbrush dragbox skin 64 120 32 32 1 1 1 0.5\n");
        MakeRootWindow();
        this->listener = MakeListener();
        this->box = NewChild<kGuiDragBox>(kernel->Lookup("/res/gui"), "kguidragbox", "box");
        Run("/sys/servers/gui.setdragbox /res/gui/box");
    }

    /// The drag box events so far, as their type numbers.
    std::vector<int> DragEvents()
    {
        // Collects, in order, every recorded event type that the filter below keeps.
        std::vector<int> types;
        for (const std::string& e : this->listener->events) {
            // Each listener entry is "name type"; the number after the first space is parsed as
            // the event type.
            const int type = std::stoi(e.substr(e.find(' ') + 1));
            // Keeps events from "box" with a type numbered DragBoxStarted or higher.
            if (0 == e.compare(0, 4, "box ") && type >= kGuiEvent::DragBoxStarted) {
                types.push_back(type);
            }
        }
        return types;
    }

    kGuiTestListener* listener = nullptr;
    kGuiDragBox* box = nullptr;
};

} // namespace

TEST_F(kGuiDragBoxTest, ABoxNeedsTheThresholdCrossedInBothDirections)
{
    const int S = kGuiEvent::DragBoxStarted;
    const int F = kGuiEvent::DragBoxFinished;
    const int C = kGuiEvent::DragBoxCancelled;
    const int U = kGuiEvent::DragBoxUpdated;
    struct Case
    {
        const char* what;
        std::vector<vector2> moves;
        bool cancel;
        std::vector<int> events;
        rectangle rect;
    };
    // Every drag starts at (0.5, 0.5). "along x only" moves 0.4 in x but at most 0.02 in y, so no
    // box starts. "diagonal" ends at (0.3, 0.8), giving the ordered rectangle (0.3, 0.5, 0.5,
    // 0.8). "off the screen" ends at (1.3, -0.2), clamped to (1, 0).
    const Case cases[] = {
        { "along x only", { vector2(0.6f, 0.51f), vector2(0.9f, 0.52f) }, false, {}, rectangle() },
        { "diagonal", { vector2(0.52f, 0.52f), vector2(0.6f, 0.7f), vector2(0.3f, 0.8f) }, false,
          { S, U, U, F }, rectangle(0.3f, 0.5f, 0.5f, 0.8f) },
        { "off the screen", { vector2(1.3f, -0.2f) }, false, { S, U, F },
          rectangle(0.5f, 0.0f, 1.0f, 0.5f) },
        { "cancelled", { vector2(0.7f, 0.7f) }, true, { S, U, C }, rectangle() },
    };
    for (const Case& c : cases) {
        listener->events.clear();
        PushMouseMove(0.5f, 0.5f);
        PushButton(true, 0, 0.5f, 0.5f);
        for (const vector2& m : c.moves) {
            PushMouseMove(m.x, m.y);
        }
        Trigger();
        // Dragging is reported from the press on, even when the threshold is never crossed.
        EXPECT_TRUE(gui->IsDragBoxDragging()) << c.what;
        const vector2 end = c.moves.back();
        // A cancel presses button 1; otherwise button 0 is released at the last position.
        PushButton(c.cancel, c.cancel ? 1 : 0, end.x, end.y);
        Trigger();
        EXPECT_FALSE(box->IsDragging()) << c.what;
        EXPECT_EQ(c.events, DragEvents()) << c.what;
        // A cancelled drag or one that never started has no rectangle to compare.
        if (!c.events.empty() && !c.cancel) {
            ExpectRectNear(c.rect, box->GetDragRect(), c.what);
            ExpectRectNear(c.rect, box->GetRect(), c.what);
        }
    }
}

TEST_F(kGuiDragBoxTest, DrawnOnlyWhileAValidBoxIsDraggedAndNeverOverTheGui)
{
    PushButton(true, 0, 0.2f, 0.2f);
    PushMouseMove(0.4f, 0.5f);
    Trigger();
    // Cleared so that only the quads of the next Render are counted.
    gfx->quads.clear();
    gui->SetGlobalColor(vector4(0.5f, 0.5f, 0.5f, 0.5f));
    gui->Render();
    ASSERT_EQ(1u, gfx->quads.size());
    ExpectRectNear(rectangle(0.2f, 0.2f, 0.4f, 0.5f), gfx->quads[0].rect, "box");
    // The quad takes the brush's colour (1, 1, 1, 0.5), not the global colour just set, and the
    // global colour stays as set.
    EXPECT_EQ(vector4(1, 1, 1, 0.5f), gfx->quads[0].color) << "the brush's own colour";
    EXPECT_EQ(vector4(0.5f, 0.5f, 0.5f, 0.5f), gui->GetGlobalColor());
    PushButton(false, 0, 0.4f, 0.5f);
    Trigger();
    gfx->quads.clear();
    gui->Render();
    // After the release nothing is drawn.
    EXPECT_TRUE(gfx->quads.empty());

    // A press over a window, or while disabled, starts nothing.
    kGuiWindow* w = gui->NewWindow("kguiwindow", true);
    // The window covers (0.2, 0.2), where the next press lands.
    w->SetRect(rectangle(0.0f, 0.0f, 0.3f, 0.3f));
    PushButton(true, 0, 0.2f, 0.2f);
    Trigger();
    EXPECT_FALSE(box->IsDragging());
    // Disabled through a script command; the next press at (0.6, 0.6) lies outside the window.
    Run("/res/gui/box.disable");
    PushButton(true, 0, 0.6f, 0.6f);
    Trigger();
    EXPECT_FALSE(box->IsDragging());

    Run("/res/gui/box.setdragthreshold 0.25");
    EXPECT_EQ("0.25", Run("/res/gui/box.getdragthreshold"));
}
