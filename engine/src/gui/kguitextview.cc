/*
 * Shows a list of text lines, each with its own color, in a scrolling form layout with a vertical
 * slider, and can let the user select a line by mouse or keys. Lines are added between BeginAppend
 * and EndAppend, either as given or word-wrapped to the width left of the slider. firstVisibleLine
 * and selectionIndex are the shared state: scrolling, the wheel, slider events and key presses
 * change them, and UpdateSlider copies them back into the slider. The slider and the event
 * listening exist only between OnShow and OnHide, so slider calls go through GetSlider, which may
 * return null.
 */
#include "gui/kguitextview.h"
#include "kguichildren.h"
#include "kguifont.h"
#include "kguikeys.h"
#include "gfx2/kfont2.h"
#include "gfx2/kgfxserver2.h"
#include "gui/kguiserver.h"
#include "gui/kguislider2.h"
#include "input/kinputserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

#include <cmath>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiTextView");
    cl->SetInstanceSize(sizeof(kGuiTextView));
    ks->AddClass("kguiwidget", cl);
    kGuiTextView::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiTextView);
}

/// Lines the mouse wheel scrolls per frame.
const int WheelLines = 3;
/// Letter keys jump to lines that start at or after the key's letter.
const int KeyToLowerCaseLetter = 58;

} // namespace

const kClassModule kGuiTextView::Module = { "kguitextview", InitClass, NewObject };

kGuiTextView::kGuiTextView() :
    refInputServer("/sys/servers/input"),
    fontName("GuiSmall"),
    lineHeight(0.0f),
    border(0.005f),
    textColor(0.0f, 0.0f, 0.0f, 1.0f),
    textArray(0, 32),
    colorArray(0, 32),
    selectionEnabled(false),
    letterJump(false),
    firstVisibleLine(0),
    selectionIndex(0)
{
}

kGuiTextView::~kGuiTextView()
{
}

//------------------------------------------------------------------------------
kFont2* kGuiTextView::ValidateFont()
{
    // The font is looked up through the cached reference. The line height is measured from "X"
    // only while it is zero, so the reset in SetFont makes the next call measure again. The
    // previous font is restored so drawing elsewhere is not affected.
    kFont2* font = kGuiFindFont(this->refFont, this->fontName, "kGuiTextView", this->GetName());
    if (0.0f == this->lineHeight) {
        kGfxServer2* gfx = kGfxServer2::Instance();
        kFont2* previous = gfx->GetFont();
        gfx->SetFont(font);
        this->lineHeight = gfx->GetTextExtent("X").y;
        gfx->SetFont(previous);
    }
    return font;
}

void kGuiTextView::SetFont(const char* name)
{
    k_assert(name);
    this->fontName = name;
    // Looked up and measured again with the new font.
    this->refFont.Invalidate();
    this->lineHeight = 0.0f;
}

int kGuiTextView::GetNumVisibleLines()
{
    this->ValidateFont();
    // With no measurable line height, no lines count as visible, which avoids a division by zero.
    if (this->lineHeight <= 0.0f) {
        return 0;
    }
    // A little slack, so that a height of exactly n lines holds n.
    return int(this->rect.Height() / this->lineHeight + 1e-4f);
}

kGuiSlider2* kGuiTextView::GetSlider() const
{
    return this->refSlider.IsValid() ? this->refSlider.Get() : nullptr;
}

//------------------------------------------------------------------------------
void kGuiTextView::BeginAppend()
{
    // Both arrays are cleared together and appended together, so index i of each describes the
    // same line, as Render asserts.
    this->textArray.Clear();
    this->colorArray.Clear();
}

void kGuiTextView::AppendLine(const char* text)
{
    this->AppendColoredLine(text, this->textColor);
}

void kGuiTextView::AppendColoredLine(const char* text, const vector4& color)
{
    k_assert(text);
    this->textArray.Append(kString(text));
    this->colorArray.Append(color);
}

void kGuiTextView::AppendEmptyLine()
{
    this->AppendColoredLine("", this->textColor);
}

void kGuiTextView::AppendWrappedText(const char* text)
{
    this->AppendWrappedColoredText(text, this->textColor);
}

void kGuiTextView::AppendWrappedColoredText(const char* text, const vector4& color)
{
    k_assert(text);
    // An empty text still yields one empty line rather than none.
    if (!text[0]) {
        this->AppendEmptyLine();
        return;
    }
    kFont2* font = this->ValidateFont();
    // Without a loaded font the text cannot be measured, so it goes in as one unwrapped line.
    if (!font->IsLoaded() && !font->Load()) {
        kPrintf("kGuiTextView %s: font '%s' did not load, text not wrapped\n", this->GetName(),
                this->fontName.Get());
        this->AppendColoredLine(text, color);
        return;
    }
    const float left = this->border;
    float right = this->rect.Width() - this->border;
    if (kGuiSlider2* slider = this->GetSlider()) {
        // The slider is placed only while it is visible.
        const bool wasShown = slider->IsShown();
        if (!wasShown) {
            slider->SetShown(true);
            // Re-running SetRect lays out the briefly shown slider so its position can be read.
            // The slider is hidden again afterwards, keeping its earlier state.
            this->SetRect(this->rect);
        }
        right = slider->GetRect().v0.x - this->border;
        // Clamped so that a slider reaching past the border leaves a zero-width wrap area rather
        // than a negative one.
        right = right > left ? right : left;
        if (!wasShown) {
            slider->SetShown(false);
        }
    }
    kGfxServer2* gfx = kGfxServer2::Instance();
    kFont2* previous = gfx->GetFont();
    gfx->SetFont(font);
    kString broken;
    gfx->BreakLines(kString(text), vector4(left, 0.0f, right, 0.0f), broken);
    gfx->SetFont(previous);
    int start = 0;
    // Splits at each '\n' and at the end of the text. "ab\ncd" gives "ab" and "cd", and "ab\n"
    // gives "ab" plus an empty last line, because i reaches the length once more.
    for (int i = 0; i <= broken.Length(); i++) {
        if (i == broken.Length() || '\n' == broken[i]) {
            this->AppendColoredLine(broken.ExtractRange(start, i - start).Get(), color);
            start = i + 1;
        }
    }
}

int kGuiTextView::GetNumLines() const
{
    return this->textArray.Size();
}

void kGuiTextView::EndAppend()
{
    this->UpdateSlider();
}

const char* kGuiTextView::GetLine(int index) const
{
    return this->textArray[index].Get();
}

const vector4& kGuiTextView::GetLineColor(int index) const
{
    return this->colorArray[index];
}

void kGuiTextView::SetSelectionIndex(int index)
{
    this->selectionIndex = index;
}

//------------------------------------------------------------------------------
void kGuiTextView::ScrollForward(int n)
{
    k_assert(n > 0);
    int first = this->firstVisibleLine + n;
    // This is the last start that still fills the view. Example: with 10 lines, 4 visible, a first
    // line of 5 and n = 3, the start of 8 is clamped to 6. With fewer lines than fit, the value is
    // negative and the next line clamps it to 0.
    const int last = this->GetNumLines() - this->GetNumVisibleLines();
    first = first < last ? first : last;
    this->firstVisibleLine = first > 0 ? first : 0;
    this->UpdateSlider();
}

void kGuiTextView::ScrollBack(int n)
{
    k_assert(n > 0);
    const int first = this->firstVisibleLine - n;
    this->firstVisibleLine = first > 0 ? first : 0;
    this->UpdateSlider();
}

void kGuiTextView::UpdateSlider()
{
    if (kGuiSlider2* slider = this->GetSlider()) {
        // The slider works in lines: its total is the line count, its value is the first shown
        // line and its window is the number of lines that fit.
        slider->SetRangeSize(float(this->GetNumLines()));
        slider->SetValue(float(this->firstVisibleLine));
        slider->SetVisibleRangeSize(float(this->GetNumVisibleLines()));
    }
}

void kGuiTextView::UpdateSliderVisibility()
{
    if (kGuiSlider2* slider = this->GetSlider()) {
        // The slider appears only when there are more lines than fit.
        slider->SetShown(this->GetNumLines() > this->GetNumVisibleLines());
    }
}

bool kGuiTextView::OverSlider(const vector2& pos)
{
    kGuiSlider2* slider = this->GetSlider();
    return slider && slider->IsShown() && slider->Inside(pos);
}

int kGuiTextView::LineAt(const vector2& pos)
{
    this->ValidateFont();
    if (this->lineHeight <= 0.0f) {
        return -1;
    }
    const float y = pos.y - this->GetScreenSpaceRect().v0.y;
    return int(y / this->lineHeight) + this->firstVisibleLine;
}

void kGuiTextView::MoveSelection(int index)
{
    // Scrolls by the same distance the selection moves, before storing the new index.
    const int d = index - this->selectionIndex;
    if (d > 0) {
        this->ScrollForward(d);
    } else if (d < 0) {
        this->ScrollBack(-d);
    }
    this->selectionIndex = index;
}

//------------------------------------------------------------------------------
void kGuiTextView::OnShow()
{
    kGuiFormLayout::OnShow();
    // Any slider left from before is released before a new one is made, so one exists per showing.
    kGuiReleaseChild(this->refSlider);
    {
        kGuiWorkingObject cwd(this);
        kGuiSlider2* slider = static_cast<kGuiSlider2*>(kGuiNewWidget("kguislider2", "Slider"));
        this->AttachForm(slider, Top, 0.0f);
        this->AttachForm(slider, Right, 0.0f);
        this->AttachForm(slider, Bottom, 0.0f);
        this->refSlider = slider;
        // The slider gets its range before its own OnShow, and its visibility is decided from that
        // range.
        this->UpdateSlider();
        slider->OnShow();
        this->UpdateSliderVisibility();
    }
    // Registering lets OnEvent hear slider changes and double clicks. OnHide unregisters first.
    kGuiServer::Instance()->RegisterEventListener(this);
    this->Layout(this->rect);
}

void kGuiTextView::OnHide()
{
    kGuiServer::Instance()->UnregisterEventListener(this);
    // The attach rules refer to the slider, so they are cleared before the slider is released.
    this->ClearAttachRules();
    kGuiReleaseChild(this->refSlider);
    kGuiFormLayout::OnHide();
}

void kGuiTextView::SetRect(const rectangle& r)
{
    kGuiFormLayout::SetRect(r);
    if (this->shown) {
        this->UpdateSlider();
    }
}

void kGuiTextView::HandleMouseWheel()
{
    kInputServer* input = this->refInputServer.Resolve();
    if (!input || !this->Inside(kGuiServer::Instance()->GetMousePos())) {
        return;
    }
    // Checked every frame while the mouse is inside the view, so a held button keeps scrolling
    // WheelLines per frame.
    if (input->GetButton("ScrollUp")) {
        this->ScrollForward(WheelLines);
    } else if (input->GetButton("ScrollDown")) {
        this->ScrollBack(WheelLines);
    }
}

void kGuiTextView::OnFrame()
{
    if (!this->shown) {
        return;
    }
    this->HandleMouseWheel();
    this->UpdateSliderVisibility();
    kGuiFormLayout::OnFrame();
}

bool kGuiTextView::Render()
{
    if (!this->shown) {
        return false;
    }
    k_assert(this->textArray.Size() == this->colorArray.Size());
    kGuiServer* gui = kGuiServer::Instance();
    const rectangle screen = this->GetScreenSpaceRect();
    gui->DrawBrush(screen, this->defaultBrush);
    kGfxServer2::Instance()->SetFont(this->ValidateFont());
    const int numLines = this->GetNumLines();
    int end = this->firstVisibleLine + this->GetNumVisibleLines();
    end = end < numLines ? end : numLines;
    for (int i = this->firstVisibleLine; i < end; i++) {
        const float y0 = screen.v0.y + float(i - this->firstVisibleLine) * this->lineHeight;
        const float y1 = y0 + this->lineHeight;
        // The highlight spans the full width and is drawn even for an empty line, beneath its
        // text.
        if (this->selectionEnabled && i == this->selectionIndex) {
            gui->DrawBrush(rectangle(screen.v0.x, y0, screen.v1.x, y1), this->highlightBrush);
        }
        if (!this->textArray[i].IsEmpty()) {
            gui->DrawText(this->textArray[i].Get(), this->colorArray[i],
                          rectangle(screen.v0.x + this->border, y0, screen.v1.x - this->border, y1),
                          kGfxServer2::Left | kGfxServer2::ExpandTabs);
        }
    }
    return kGuiFormLayout::Render();
}

bool kGuiTextView::OnButtonDown(const vector2& mousePos)
{
    if (!this->shown || !this->Inside(mousePos)) {
        return false;
    }
    if (this->selectionEnabled && !this->OverSlider(mousePos)) {
        const int line = this->LineAt(mousePos);
        if (line >= 0 && line < this->GetNumLines()) {
            this->selectionIndex = line;
            // A listener of the posted event may destroy this view. The reference shows whether
            // the view still exists, and if it does not, nothing more of it is touched.
            kRef<kRoot> self(this);
            this->PostEvent(kGuiEvent::SelectionChanged);
            if (!self.IsValid()) {
                return true;
            }
        }
    }
    return kGuiFormLayout::OnButtonDown(mousePos);
}

void kGuiTextView::OnEvent(const kGuiEvent& event)
{
    const kGuiWidget* w = event.GetWidget();
    if (kGuiEvent::SliderChanged == event.GetType() && w && w == this->GetSlider()) {
        // The slider value may be fractional; flooring gives the first whole line, clamped at 0.
        const int first = int(std::floor(this->refSlider->GetValue()));
        this->firstVisibleLine = first > 0 ? first : 0;
    } else if (kGuiEvent::DoubleClick == event.GetType() && w == this) {
        // Only the view's own double click: the window and the layout
        // around it post one each for the same press.
        const vector2& mouse = kGuiServer::Instance()->GetMousePos();
        // The first click of a double click already selected a line, so the event fires only when
        // the second click lands on that same line.
        if (!this->OverSlider(mouse) && this->LineAt(mouse) == this->selectionIndex) {
            this->PostEvent(kGuiEvent::SelectionDblClicked);
        }
    }
    kGuiFormLayout::OnEvent(event);
}

bool kGuiTextView::OnKeyDown(int key)
{
    const vector2& mouse = kGuiServer::Instance()->GetMousePos();
    // Keys are claimed only while the mouse is over the shown view. Past this point every key
    // returns true, even when nothing changes.
    if (!this->shown || !this->Inside(mouse)) {
        return false;
    }
    if (!this->selectionEnabled || this->OverSlider(mouse)) {
        return true;
    }
    const int numLines = this->GetNumLines();
    int target = -1;
    // Up and Down scroll by one line and move the selection with it. They do nothing at the first
    // or last line.
    if (kGuiKeyUp == key) {
        if (this->selectionIndex >= 1) {
            this->ScrollBack(1);
            target = this->selectionIndex - 1;
        }
    } else if (kGuiKeyDown == key) {
        if (this->selectionIndex < numLines - 1) {
            this->ScrollForward(1);
            target = this->selectionIndex + 1;
        }
    } else if (this->letterJump && key >= kGuiKeyFirstDigit && key <= kGuiKeyLastLetter) {
        for (int i = 0; i < numLines && target < 0; i++) {
            const kString& line = this->textArray[i];
            if (key <= kGuiKeyLastDigit
                || (!line.IsEmpty() && uchar(line[0]) >= key + KeyToLowerCaseLetter)) {
                target = i;
            }
        }
        if (target >= 0) {
            this->MoveSelection(target);
        }
    }
    if (target >= 0) {
        // Set here as well, so Up and Down, which do not call MoveSelection, also update the index
        // before SelectionChanged is posted.
        this->selectionIndex = target;
        this->PostEvent(kGuiEvent::SelectionChanged);
    }
    return true;
}
