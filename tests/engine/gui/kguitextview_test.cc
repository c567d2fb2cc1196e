/*
 * Tests a text view four lines high with its slider. Fill appends numbered lines between
 * BeginAppend and EndAppend and runs a frame so the slider catches up. PressLine sets the GUI
 * clock before a press and release at a line's middle, so the tests decide whether two presses
 * count as a double click. Tests cover scrolling and the slider, word wrapping, selection by mouse
 * and keys, and script commands.
 */
#include "guitestkit.h"
#include "gui/kguislider2.h"
#include "gui/kguitextview.h"

#include <string>

namespace
{

const int KeyUp = 19;
const int KeyDown = 21;
/// The letters a to z are key codes 39 to 64.
int LetterKey(char c)
{
    // For example LetterKey('c') gives 39 + 2 = 41.
    return 39 + (c - 'a');
}

class kGuiTextViewTest : public kGuiWidgetFixture
{
protected:
    /// A view of four lines' height (0.08) and 0.4 wide.
    kGuiTextViewTest()
    {
        this->view = Add<kGuiTextView>("kguitextview", "view", rectangle(0.1f, 0.1f, 0.5f, 0.18f));
        this->view->SetHighlightBrush("list_selection");
        this->view->Show();
    }

    void Fill(int n)
    {
        view->BeginAppend();
        for (int i = 0; i < n; i++) {
            view->AppendLine(("line" + std::to_string(i)).c_str());
        }
        view->EndAppend();
        Frame();
    }

    /// A press at a line's middle at a GUI time.
    void PressLine(int row, double guiTime)
    {
        gui->SetTime(guiTime);
        // For row 2 the press lands at 0.1 + 2.5 line heights, the middle of the third line.
        const float y = 0.1f + (float(row) + 0.5f) * kRecordingGfxServer::LineHeight;
        Press(0.2f, y);
        Release(0.2f, y);
    }

    kGuiTextView* view = nullptr;
};

} // namespace

TEST_F(kGuiTextViewTest, ScrollingShowsTheLastLinesAndTheSliderOnlyWhenLinesDoNotFit)
{
    EXPECT_EQ(4, view->GetNumVisibleLines());
    Fill(10);
    kGuiSlider2* slider = view->GetSlider();
    ASSERT_NE(nullptr, slider);
    EXPECT_TRUE(slider->IsShown());
    view->ScrollForward(10);
    EXPECT_EQ(6, view->GetFirstVisibleLine());
    EXPECT_FLOAT_EQ(10.0f, slider->GetRangeSize());
    EXPECT_FLOAT_EQ(6.0f, slider->GetValue());
    EXPECT_FLOAT_EQ(4.0f, slider->GetVisibleRangeSize());
    RenderOnly();
    ASSERT_EQ(4u, gfx->texts.size());
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ("line" + std::to_string(6 + i), gfx->texts[i].text);
        const float y0 = 0.1f + float(i) * kRecordingGfxServer::LineHeight;
        EXPECT_NEAR(y0, gfx->texts[i].rect.y, 1e-6f);
        EXPECT_NEAR(0.105f, gfx->texts[i].rect.x, 1e-6f);
        EXPECT_EQ(uint(kGfxServer2::Left | kGfxServer2::ExpandTabs), gfx->texts[i].flags);
    }
    view->ScrollBack(4);
    // Scrolling back 4 goes from 6 to 2; the next 4 stop at 0 instead of going below it.
    EXPECT_EQ(2, view->GetFirstVisibleLine());
    view->ScrollBack(4);
    EXPECT_EQ(0, view->GetFirstVisibleLine());

    // Moving the slider moves the lines.
    slider->SetValue(3.0f);
    // The slider's new value reaches the view during the frame.
    Frame();
    EXPECT_EQ(3, view->GetFirstVisibleLine());

    Fill(3);
    // Three lines fit into the four visible ones, so the slider is hidden.
    EXPECT_FALSE(slider->IsShown());
}

TEST_F(kGuiTextViewTest, WrappedTextFitsBesideTheSliderInItsColour)
{
    // Eight words of eight letters: 0.26 for three with their blanks, and
    // the room is 0.4 less the slider (0.05) and two borders: 0.34.
    std::string text;
    for (int i = 0; i < 8; i++) {
        text += (i ? " word000" : "word000") + std::to_string(i);
    }
    const vector4 red(1, 0, 0, 1);
    // Three words with blanks take 0.26 and fit into 0.34, four would not, so the eight words wrap
    // into lines of 3, 3 and 2 words, all red; the empty wrapped text adds one empty line in the
    // view's text colour.
    view->AppendWrappedColoredText(text.c_str(), red);
    view->AppendWrappedText("");
    ASSERT_EQ(4, view->GetNumLines());
    EXPECT_STREQ("word0000 word0001 word0002", view->GetLine(0));
    EXPECT_STREQ("word0006 word0007", view->GetLine(2));
    EXPECT_STREQ("", view->GetLine(3));
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(red, view->GetLineColor(i));
    }
    EXPECT_EQ(view->GetTextColor(), view->GetLineColor(3));
    // Wrapping shows the slider while measuring and hides it again when the lines fit.
    EXPECT_FALSE(view->GetSlider()->IsShown()) << "hidden again after measuring";
}

TEST_F(kGuiTextViewTest, ClicksSelectLinesAndADoubleClickOnTheSelectionIsReportedOnce)
{
    Fill(10);
    view->SetSelectionEnabled(true);
    PressLine(2, 1.0);
    EXPECT_EQ(2, view->GetSelectionIndex());
    EXPECT_EQ(std::vector<std::string>{ "view" }, listener->Of(kGuiEvent::SelectionChanged));
    RenderOnly();
    // The selection brush spans the third line's whole width.
    ASSERT_FALSE(gfx->quads.empty());
    ExpectRectNear(rectangle(0.1f, 0.14f, 0.5f, 0.16f), gfx->quads[0].rect, "selection");

    PressLine(2, 1.1);
    EXPECT_EQ(std::vector<std::string>{ "view" }, listener->Of(kGuiEvent::SelectionDblClicked));
    // Presses too far apart are no double click.
    PressLine(1, 1.5);
    PressLine(1, 1.8);
    EXPECT_EQ(1u, listener->Of(kGuiEvent::SelectionDblClicked).size());
    EXPECT_EQ(1, view->GetSelectionIndex());
}

TEST_F(kGuiTextViewTest, KeysMoveTheSelectionWhileTheMouseIsOverTheView)
{
    view->BeginAppend();
    for (const char* name : { "apple", "", "banana", "cherry", "Date" }) {
        view->AppendLine(name);
    }
    view->EndAppend();
    view->SetSelectionEnabled(true);
    view->SetLetterJump(true);
    view->SetSelectionIndex(0);
    // Keys are handled only while the mouse is over the view, so the mouse is moved inside first.
    PushMouseMove(0.2f, 0.12f);
    Trigger();
    struct Step
    {
        int key;
        int selection;
        bool reported;
    };
    const Step steps[] = {
        { KeyDown, 1, true },
        { KeyDown, 2, true },
        { KeyUp, 1, true },
        { LetterKey('c'), 3, true },
        { LetterKey('a'), 0, true },
        { KeyUp, 0, false },
        // Upper-case 'D' is below 'd': no line qualifies.
        { LetterKey('d'), 0, false },
        { 30, 0, true },
    };
    for (const Step& s : steps) {
        listener->events.clear();
        // While the mouse is over the view each of these keys is taken, even when the selection
        // does not change.
        EXPECT_TRUE(view->OnKeyDown(s.key)) << s.key;
        EXPECT_EQ(s.selection, view->GetSelectionIndex()) << s.key;
        EXPECT_EQ(s.reported, !listener->Of(kGuiEvent::SelectionChanged).empty()) << s.key;
    }
    PushMouseMove(0.8f, 0.8f);
    Trigger();
    // With the mouse outside the view the key is not taken.
    EXPECT_FALSE(view->OnKeyDown(KeyDown));
}

TEST_F(kGuiTextViewTest, CommandsTakeTheBorderAsTextAndGiveTheFlagAsNumber)
{
    const std::string v = view->GetFullName().Get();
    Run(v + ".setborder 0.02\n" + v + ".setselectionenabled true\n" + v + ".beginappend\n" + v
        + ".appendline hello\n" + v + ".endappend");
    // The border answers as the text "0.02" and the selection flag as 1.
    EXPECT_EQ("0.02 1 4", Run("list [" + v + ".getborder] [" + v + ".getselectionenabled] ["
                              + v + ".getnumvisiblelines]"));
    Run(v + ".setborder wide");
    EXPECT_TRUE(kernel.log.Contains("setborder: 'wide' is not a number"));
    // A border that is not a number is logged and the old border stays.
    EXPECT_FLOAT_EQ(0.02f, view->GetBorder());
    EXPECT_EQ(1, view->GetNumLines());
}
