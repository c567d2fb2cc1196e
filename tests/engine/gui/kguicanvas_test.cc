/*
 * Tests kGuiCanvas and kGuiDiagramCanvas in the widget fixture's window. Canvas curves take points
 * from 0 to 1 across the canvas, and the recording server gets them as screen polylines. For
 * example, (0, 0) and (1, 1) map to the corners (0.1, 0.2) and (0.5, 0.6) of the canvas here. The
 * diagram tests check the value and axis labels, the frame curves and how the canvas sits. They
 * also check that Hide removes the child canvas, the labels and the attach rules that Show
 * creates.
 */
#include "guitestkit.h"
#include "gui/kguicanvas.h"
#include "gui/kguidiagramcanvas.h"
#include "gui/kguitextlabel.h"

#include <string>

namespace
{

class kGuiCanvasTest : public kGuiWidgetFixture
{
protected:
    kGuiCanvasTest()
    {
        // A 0.4 x 0.4 canvas at (0.1, 0.2), so a point (x, y) lands on screen at (0.1 + 0.4x, 0.2
        // + 0.4y).
        this->canvas = Add<kGuiCanvas>("kguicanvas", "canvas", rectangle(0.1f, 0.2f, 0.5f, 0.6f));
    }

    // Adds one whole curve: every given line between one BeginCurve and its EndCurve.
    void Curve(const vector4& color, std::initializer_list<line2> lines)
    {
        canvas->BeginCurve(color);
        for (const line2& l : lines) {
            canvas->AddLine(l);
        }
        canvas->EndCurve();
    }

    // Compares both coordinates within 1e-5, naming the point on failure.
    void ExpectPoint(const vector2& expected, const vector2& actual, const char* what)
    {
        EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
        EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    }

    kGuiCanvas* canvas = nullptr;
};

} // namespace

TEST_F(kGuiCanvasTest, ACurveIsOnePolylineThroughTheStartsAndTheLastEnd)
{
    // The second line does not join the first: its start is used, the first's end is not.
    Curve(vector4(1, 0, 0, 0.5f), { line2(vector2(0, 0), vector2(0.5f, 0.5f)),
                                    line2(vector2(1, 0), vector2(1, 1)) });
    RenderOnly();
    ASSERT_EQ(1u, gfx->polylines.size());
    const std::vector<vector2>& p = gfx->polylines[0];
    ASSERT_EQ(3u, p.size());
    // Mapped through the canvas rectangle: (0, 0) to (0.1, 0.2), (1, 0) to (0.5, 0.2), and (1, 1)
    // to (0.5, 0.6).
    ExpectPoint(vector2(0.1f, 0.2f), p[0], "first start");
    ExpectPoint(vector2(0.5f, 0.2f), p[1], "second start");
    ExpectPoint(vector2(0.5f, 0.6f), p[2], "last end");
    // Colour from the curve, alpha from the window.
    EXPECT_TRUE(vector4(1, 0, 0, window->GetWindowColor().w).IsEqual(gfx->polylineColors[0], 1e-6f));
}

TEST_F(kGuiCanvasTest, AnEmptyCurveLeavesNothingAndItsIndexIsTakenAgain)
{
    // A curve with no lines is not kept, but the canvas is still marked dirty.
    canvas->BeginCurve(vector4(1, 1, 1, 1));
    canvas->EndCurve();
    EXPECT_EQ(0, canvas->GetNumCurves());
    EXPECT_TRUE(canvas->IsDirty());
    Curve(vector4(0, 1, 0, 1), { line2(vector2(0, 0), vector2(1, 1)) });
    ASSERT_EQ(1, canvas->GetNumCurves());
    // The next curve gets id 0, the index the empty curve would have had.
    EXPECT_EQ(0, canvas->GetCurveAt(0).id);
}

TEST_F(kGuiCanvasTest, VerticesFollowResizesAndFocusWithOneEntryPerCurve)
{
    // The first curve runs from the middle to the bottom right, and the second starts at the
    // bottom left (0, 1), y growing downwards.
    Curve(vector4(1, 1, 1, 1), { line2(vector2(0.5f, 0.5f), vector2(1, 1)) });
    Curve(vector4(1, 1, 1, 1), { line2(vector2(0, 1), vector2(1, 0)) });
    RenderOnly();
    const struct
    {
        rectangle rect;
        bool focus;
    } steps[] = {
        { rectangle(0.0f, 0.0f, 1.0f, 1.0f), false },
        { rectangle(0.2f, 0.4f, 0.4f, 0.5f), true },
        { rectangle(0.3f, 0.3f, 0.9f, 0.6f), false },
    };
    // The curves are added once, yet after every resize, and after a focus change, the polylines
    // must follow the new rectangle. The draw list must still hold exactly one entry per curve.
    for (const auto& step : steps) {
        canvas->SetRect(step.rect);
        if (step.focus) {
            canvas->OnObtainFocus();
        }
        RenderOnly();
        EXPECT_EQ(2, canvas->GetDrawList().Size());
        ASSERT_EQ(2u, gfx->polylines.size());
        const rectangle& r = step.rect;
        // For the step (0.2, 0.4)-(0.4, 0.5), the middle is (0.2 + 0.1, 0.4 + 0.05) = (0.3, 0.45).
        ExpectPoint(vector2(r.v0.x + 0.5f * r.Width(), r.v0.y + 0.5f * r.Height()),
                    gfx->polylines[0][0], "middle");
        ExpectPoint(r.v1, gfx->polylines[0][1], "bottom right");
        ExpectPoint(vector2(r.v0.x, r.v1.y), gfx->polylines[1][0], "bottom left");
    }
}

TEST_F(kGuiCanvasTest, DrawsBrushTextsThenLinesOverThemAndNothingWhenHidden)
{
    canvas->SetDefaultBrush("list_background");
    kGuiCanvas::Text t;
    t.text = "hi";
    t.position = vector2(0.01f, 0.02f);
    canvas->AddText(t);
    RenderOnly();
    // Without curves the lines are still begun and ended, after the quads are drawn.
    const std::vector<std::string>& log = gfx->log;
    // Index of the first log entry equal to e, or -1 if none.
    auto at = [&log](const std::string& e) {
        for (size_t i = 0; i < log.size(); i++) {
            if (log[i] == e) {
                return int(i);
            }
        }
        return -1;
    };
    ASSERT_GE(at("text hi"), 0);
    ASSERT_GE(at("beginlines"), 0);
    EXPECT_LT(at("text hi"), at("beginlines"));
    EXPECT_EQ(at("beginlines") + 1, at("endlines"));
    ASSERT_FALSE(gfx->texts.empty());
    const kRecordingGfxServer::Text& text = gfx->texts.back();
    // The text position is added unscaled to the canvas corner: 0.1 + 0.01 = 0.11 and 0.2 + 0.02 =
    // 0.22. The right edge adds the extent of the two characters.
    EXPECT_NEAR(0.11f, text.rect.x, 1e-6f);
    EXPECT_NEAR(0.22f, text.rect.y, 1e-6f);
    EXPECT_NEAR(0.11f + 2 * kRecordingGfxServer::CharWidth, text.rect.z, 1e-6f);
    EXPECT_EQ(uint(kGfxServer2::Left | kGfxServer2::ExpandTabs), text.flags);

    // A hidden canvas does not even begin and end its lines.
    canvas->Hide();
    RenderOnly();
    EXPECT_EQ(0, gfx->Count("beginlines"));
}

//------------------------------------------------------------------------------
namespace
{

class kGuiDiagramTest : public kGuiWidgetFixture
{
protected:
    kGuiDiagramTest()
    {
        // The diagram spans (0.1, 0.1)-(0.7, 0.6), and its child canvas and labels exist only
        // while it is shown.
        this->diagram = Add<kGuiDiagramCanvas>("kguidiagramcanvas", "diagram",
                                               rectangle(0.1f, 0.1f, 0.7f, 0.6f));
    }

    // The text of one of the diagram's labels; the label exists only while the diagram is shown.
    std::string Text(kGuiDiagramCanvas::Label l)
    {
        return diagram->GetLabel(l)->GetText();
    }

    kGuiDiagramCanvas* diagram = nullptr;
};

} // namespace

// The expected half-way values fit min + (max - min) / 2 with integer division. For 10..20 that is
// 10 + 5 = 15. For 3..4 it is 3 + 0 = 3, which equals the minimum, so the label is blank. For
// -7..0 it is -7 + 3 = -4. A hidden axis shows " " on all three labels.
TEST_F(kGuiDiagramTest, ValueLabelsShowMinimumHalfAndMaximum)
{
    typedef kGuiDiagramCanvas D;
    const struct
    {
        int yMin, yMax, xMin, xMax;
        bool showX, showY;
        const char* yMinText;
        const char* y[3];
        const char* x[3];
    } cases[] = {
        { 0, 100, 10, 20, true, true, "", { "0", "50", "100" }, { "10", "15", "20" } },
        // The half-way text equals the minimum's: blank.
        { 3, 4, 0, 10, true, true, "", { "3", " ", "4" }, { "0", "5", "10" } },
        { 0, 100, 0, 10, true, false, "", { " ", " ", " " }, { "0", "5", "10" } },
        // A minimum text replaces the number and leaves the half-way label empty.
        { 0, 100, 0, 10, true, true, "low", { "low", "", "100" }, { "0", "5", "10" } },
        // Integer division truncates toward zero.
        { -7, 0, 0, 0, false, true, "", { "-7", "-4", "0" }, { " ", " ", " " } },
    };
    for (const auto& c : cases) {
        diagram->SetYRange(c.yMin, c.yMax);
        diagram->SetXRange(c.xMin, c.xMax);
        diagram->SetShowValues(c.showX, c.showY);
        // Only a minimum text is given; the empty maximum text leaves the maximum as its number.
        diagram->SetYValueTexts(c.yMinText, "");
        diagram->Show();
        const std::string what = std::to_string(c.yMin) + ".." + std::to_string(c.yMax);
        EXPECT_EQ(c.y[0], Text(D::YMinLabel)) << what;
        EXPECT_EQ(c.y[1], Text(D::YHalfLabel)) << what;
        EXPECT_EQ(c.y[2], Text(D::YMaxLabel)) << what;
        EXPECT_EQ(c.x[0], Text(D::XMinLabel)) << what;
        EXPECT_EQ(c.x[1], Text(D::XHalfLabel)) << what;
        EXPECT_EQ(c.x[2], Text(D::XMaxLabel)) << what;
        // After Hide, the canvas, the labels and the attach rules are all gone, so the next case's
        // Show builds them anew.
        diagram->Hide();
        EXPECT_EQ(nullptr, diagram->GetCanvas());
        EXPECT_EQ(nullptr, diagram->Find("yminlabel"));
        EXPECT_EQ(0, diagram->GetNumAttachRules());
    }
}

TEST_F(kGuiDiagramTest, FrameHasAxesArrowsAndTicksAndTheCanvasSitsBetweenTheLabels)
{
    const struct
    {
        int xTicks, yTicks, curves;
    } cases[] = { { 0, 0, 4 }, { 5, 5, 14 }, { 2, 3, 9 } };
    for (const auto& c : cases) {
        diagram->SetNumTicks(c.xTicks, c.yTicks);
        diagram->SetAxisNames(true, "time", "speed");
        diagram->Show();
        kGuiCanvas* canvas = diagram->GetCanvas();
        ASSERT_NE(nullptr, canvas);
        EXPECT_EQ(c.curves, canvas->GetNumCurves());
        EXPECT_EQ("speed", Text(kGuiDiagramCanvas::YAxisLabel));
        EXPECT_EQ("time", Text(kGuiDiagramCanvas::XAxisLabel));
        // The y axis runs from (mL, mT) to (mL, 1 - mB).
        const line2& yAxis = canvas->GetCurveAt(0).lines[0];
        EXPECT_NEAR(0.01f, yAxis.b.x, 1e-6f);
        EXPECT_NEAR(0.0f, yAxis.b.y, 1e-6f);
        EXPECT_NEAR(0.99f, yAxis.End().y, 1e-6f);
        const rectangle cr = canvas->GetRect();
        const rectangle yl = diagram->GetLabel(kGuiDiagramCanvas::YAxisLabel)->GetRect();
        const rectangle xl = diagram->GetLabel(kGuiDiagramCanvas::XAxisLabel)->GetRect();
        // The canvas top sits 0.005 below the y-axis label, and its right edge 0.005 left of the
        // x-axis label.
        EXPECT_NEAR(yl.v1.y + 0.005f, cr.v0.y, 1e-5f);
        EXPECT_NEAR(xl.v0.x - 0.005f, cr.v1.x, 1e-5f);
        diagram->Hide();
    }
}

TEST_F(kGuiDiagramTest, ShowingTwiceWithoutHidingIsAnError)
{
    diagram->Show();
    // A second OnShow while the canvas from the first Show still exists must die with a message
    // containing "refCanvas".
    EXPECT_DEATH(diagram->OnShow(), "refCanvas");
}
