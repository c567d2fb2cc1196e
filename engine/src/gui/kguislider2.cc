/*
 * A slider widget laid out as a form with five child buttons: an arrow at each end, a knob, and
 * two brushless areas filling the track between the arrows and the knob. OnShow creates the
 * children and their attach rules and keeps the four rules that move along the axis; PlaceKnob
 * turns value, range size and visible range size into fractional offsets on those rules, and
 * Update follows that with a layout. The setters only mark the slider dirty and OnFrame applies
 * the change, while clicks and drags change the value at once. Pressing an area pages by the
 * visible range size, releasing an arrow steps by the increment, dragging the knob maps mouse
 * travel to value, and a right click during a drag restores the value it started from.
 */
#include "gui/kguislider2.h"
#include "kguichildren.h"
#include "gui/kguibutton.h"
#include "gui/kguiserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "mathlib/kmath.h"

#include <cmath>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiSlider2");
    cl->SetInstanceSize(sizeof(kGuiSlider2));
    ks->AddClass("kguiwidget", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiSlider2);
}

/// Brush names of one orientation: the background, then default, pressed
/// and highlight of the negative arrow, the positive arrow and the knob.
struct SliderLook
{
    const char* background;
    const char* neg[3];
    const char* pos[3];
    const char* knob[3];
};

const SliderLook HorizontalLook = {
    "sliderhori_bg",
    { "arrowleft_n", "arrowleft_p", "arrowleft_h" },
    { "arrowright_n", "arrowright_p", "arrowright_h" },
    { "sliderknobhori_n", "sliderknobhori_p", "sliderknobhori_h" },
};

const SliderLook VerticalLook = {
    "slidervert_bg",
    { "arrowup_n", "arrowup_p", "arrowup_h" },
    { "arrowdown_n", "arrowdown_p", "arrowdown_h" },
    { "sliderknobvert_n", "sliderknobvert_p", "sliderknobvert_h" },
};

// Passing null leaves the button with no brushes; the two track areas are built this way so they
// take clicks without drawing anything.
kGuiButton* NewButton(const char* name, const char* const brushes[3])
{
    kGuiButton* btn = static_cast<kGuiButton*>(kGuiNewWidget("kguibutton", name));
    if (brushes) {
        kGuiSetBrushes(btn, brushes[0], brushes[1], brushes[2]);
    }
    return btn;
}

void SetSizeLimits(kGuiWidget* w, const vector2& minSize, const vector2& maxSize)
{
    w->SetMinSize(minSize);
    w->SetMaxSize(maxSize);
}

} // namespace

const kClassModule kGuiSlider2::Module = { "kguislider2", InitClass, NewObject };

// The four rule handles stay 0 until OnShow attaches the children; dirty starts true so the first
// OnFrame after the children exist places the knob.
kGuiSlider2::kGuiSlider2() :
    rangeSize(10.0f),
    value(0.0f),
    visibleRangeSize(1.0f),
    increment(1.0f),
    dirty(true),
    knobStartRule(0),
    knobEndRule(0),
    negAreaRule(0),
    posAreaRule(0),
    dragging(false),
    horizontal(false),
    snapToIncrement(false),
    dragStartValue(0.0f)
{
}

kGuiSlider2::~kGuiSlider2()
{
}

//------------------------------------------------------------------------------
void kGuiSlider2::SetRangeSize(float s)
{
    if (s != this->rangeSize) {
        this->rangeSize = s;
        this->dirty = true;
    }
}

// A value past the end is pulled back by PlaceKnob; a negative one is drawn at the start but kept
// as stored.
void kGuiSlider2::SetValue(float v)
{
    if (v != this->value) {
        this->value = v;
        this->dirty = true;
    }
}

void kGuiSlider2::SetVisibleRangeSize(float s)
{
    if (s != this->visibleRangeSize) {
        this->visibleRangeSize = s;
        this->dirty = true;
    }
}

// The largest value the knob's start can reach, so its far end meets the end of the range: range
// 10 with visible 1 gives 9.
float kGuiSlider2::MaxValue() const
{
    // A visible part larger than the range leaves no room to move.
    const float m = this->rangeSize - this->visibleRangeSize;
    return m > 0.0f ? m : 0.0f;
}

// Rounds to the nearest multiple of the increment, halves going up: with increment 1, 2.5 becomes
// floor(3.0) = 3 and 2.4 becomes 2.
float kGuiSlider2::Snap(float v) const
{
    k_assert(this->snapToIncrement);
    k_assert(this->increment > 0.0f);
    return std::floor((v + this->increment * 0.5f) / this->increment) * this->increment;
}

// True only between OnShow storing the knob reference and ReleaseChildren dropping it; everything
// that touches the attach rules or the children checks this first.
bool kGuiSlider2::IsBuilt() const
{
    return this->refKnob.IsValid();
}

//------------------------------------------------------------------------------
void kGuiSlider2::OnShow()
{
    // The background brush is chosen before ReleaseChildren and the base OnShow run.
    const SliderLook& look = this->horizontal ? HorizontalLook : VerticalLook;
    this->defaultBrush.SetName(look.background);
    // Removes children and rules from an earlier show, so showing twice does not stack a second
    // set of buttons.
    this->ReleaseChildren();
    kGuiFormLayout::OnShow();
    kGuiServer* gui = kGuiServer::Instance();
    // Both arrows are sized from the default brush of the negative arrow, so the two arrow brushes
    // are taken to be the same size.
    this->arrowSize = gui->ComputeScreenSpaceBrushSize(look.neg[0]);
    const float aw = this->arrowSize.x;
    const float ah = this->arrowSize.y;
    // Across the axis the knob and areas keep the arrow's thickness; along it they may range from
    // 0 to 1.
    const vector2 knobMin = this->horizontal ? vector2(0.0f, ah) : vector2(aw, 0.0f);
    const vector2 knobMax = this->horizontal ? vector2(1.0f, ah) : vector2(aw, 1.0f);
    if (this->horizontal) {
        // Along the axis the slider must fit both arrows; across it is fixed to the arrow
        // thickness.
        SetSizeLimits(this, vector2(2.0f * aw, ah), vector2(1.0f, ah));
    } else {
        SetSizeLimits(this, vector2(aw, 2.0f * ah), vector2(aw, 1.0f));
    }
    {
        // Inside this scope new widgets are made with the slider as the working object, which is
        // how the five buttons become its children.
        kGuiWorkingObject cwd(this);
        kGuiButton* neg = NewButton("NegButton", look.neg);
        kGuiButton* pos = NewButton("PosButton", look.pos);
        kGuiButton* knob = NewButton("Knob", look.knob);
        kGuiButton* negArea = NewButton("NegArea", nullptr);
        kGuiButton* posArea = NewButton("PosArea", nullptr);
        SetSizeLimits(neg, this->arrowSize, this->arrowSize);
        SetSizeLimits(pos, this->arrowSize, this->arrowSize);
        SetSizeLimits(knob, knobMin, knobMax);
        SetSizeLimits(negArea, knobMin, knobMax);
        SetSizeLimits(posArea, knobMin, knobMax);

        // Along the axis: the arrows at the ends, the knob and the areas at
        // positions that the value moves; across it: the whole slider.
        const Edge start = this->horizontal ? Left : Top;
        const Edge end = this->horizontal ? Right : Bottom;
        const Edge side0 = this->horizontal ? Top : Left;
        const Edge side1 = this->horizontal ? Bottom : Right;
        this->AttachForm(neg, side0, 0.0f);
        this->AttachForm(neg, start, 0.0f);
        this->AttachForm(pos, side0, 0.0f);
        this->AttachForm(pos, end, 0.0f);
        // These four handles are the only rules that change after creation; PlaceKnob rewrites
        // their offsets to move the knob and resize both areas.
        this->knobStartRule = this->AttachPos(knob, start, 0.0f);
        this->knobEndRule = this->AttachPos(knob, end, 0.0f);
        // The negative area runs from the negative arrow to the knob's start, and the positive
        // area from the knob's end to the positive arrow.
        this->AttachWidget(negArea, start, neg, 0.0f);
        this->negAreaRule = this->AttachPos(negArea, end, 0.0f);
        this->posAreaRule = this->AttachPos(posArea, start, 0.0f);
        this->AttachWidget(posArea, end, pos, 0.0f);
        kGuiWidget* const across[] = { knob, negArea, posArea };
        for (kGuiWidget* w : across) {
            this->AttachForm(w, side0, 0.0f);
            this->AttachForm(w, side1, 0.0f);
        }
        kGuiWidget* const all[] = { neg, pos, knob, negArea, posArea };
        for (kGuiWidget* w : all) {
            w->OnShow();
        }
        // The references are stored last, so IsBuilt turns true only once every child is attached
        // and shown.
        this->refNegButton = neg;
        this->refPosButton = pos;
        this->refKnob = knob;
        this->refNegArea = negArea;
        this->refPosArea = posArea;
    }
    // The knob rules were created at offset 0; marking dirty makes the next OnFrame run PlaceKnob
    // before the layout is right.
    this->dirty = true;
    this->Layout(this->rect);
    // Registration is what routes the children's button events to OnEvent; ReleaseChildren removes
    // it.
    gui->RegisterEventListener(this);
}

void kGuiSlider2::OnHide()
{
    this->ReleaseChildren();
    kGuiFormLayout::OnHide();
}

// Unregisters first, then clears the rules, then releases the children; dragging is reset so a
// later show does not resume a stale drag.
void kGuiSlider2::ReleaseChildren()
{
    kGuiServer::Instance()->UnregisterEventListener(this);
    this->ClearAttachRules();
    kGuiReleaseChild(this->refNegButton);
    kGuiReleaseChild(this->refPosButton);
    kGuiReleaseChild(this->refKnob);
    kGuiReleaseChild(this->refNegArea);
    kGuiReleaseChild(this->refPosArea);
    this->dragging = false;
}

//------------------------------------------------------------------------------
void kGuiSlider2::PlaceKnob(const rectangle& r)
{
    k_assert(this->shown);
    float v = 1.0f;
    float p = 0.0f;
    // With no positive range the knob fills the whole track: v stays 1 and p stays 0.
    if (this->rangeSize > 0.0f) {
        v = kSaturate(this->visibleRangeSize / this->rangeSize);
        p = kSaturate(this->value / this->rangeSize);
        if (p + v > 1.0f) {
            p = 1.0f - v;
            this->value = p * this->rangeSize;
        }
    }
    const float length = this->horizontal ? r.Width() : r.Height();
    const float arrow = this->horizontal ? this->arrowSize.x : this->arrowSize.y;
    // A slider without length has no room for arrows.
    const float a = length > 0.0f ? arrow / length : 0.0f;
    const float t = 1.0f - 2.0f * a;
    const float knobStart = a + p * t;
    const float knobEnd = a + (p + v) * t;
    this->SetAttachRuleOffset(this->knobStartRule, knobStart);
    this->SetAttachRuleOffset(this->knobEndRule, knobEnd);
    this->SetAttachRuleOffset(this->negAreaRule, knobStart);
    this->SetAttachRuleOffset(this->posAreaRule, knobEnd);
    // Posted on every call, whether or not anything moved; callers hold a kRef to the slider and
    // check it afterwards before touching members again.
    this->PostEvent(kGuiEvent::SliderChanged);
}

void kGuiSlider2::Update()
{
    kRef<kRoot> self(this);
    this->PlaceKnob(this->rect);
    // The layout is skipped if the slider went away, or lost its children, while the change event
    // was handled.
    if (self.IsValid() && this->IsBuilt()) {
        this->Layout(this->rect);
    }
}

// Unlike the setters, this applies at once. With increment 1 and snapping, 8.6 + 1 = 9.6 snaps to
// 10, which MaxValue 9 then caps at 9.
void kGuiSlider2::Increase(float x)
{
    k_assert(x >= 0.0f);
    float v = this->value + x;
    if (this->snapToIncrement) {
        v = this->Snap(v);
    }
    this->value = v < this->MaxValue() ? v : this->MaxValue();
    this->Update();
}

void kGuiSlider2::Decrease(float x)
{
    float v = this->value - x;
    if (this->snapToIncrement) {
        v = this->Snap(v);
    }
    // Snapping can round below zero, so the floor check comes after it.
    this->value = v > 0.0f ? v : 0.0f;
    this->Update();
}

//------------------------------------------------------------------------------
void kGuiSlider2::SetRect(const rectangle& r)
{
    // The knob is placed against the incoming rectangle before the base class stores it, so the
    // offsets already fit the new length.
    if (this->shown && this->IsBuilt()) {
        kRef<kRoot> self(this);
        this->PlaceKnob(r);
        if (!self.IsValid()) {
            return;
        }
    }
    kGuiFormLayout::SetRect(r);
}

void kGuiSlider2::OnFrame()
{
    if (this->shown && this->dirty && this->IsBuilt()) {
        // dirty is cleared before Update, so a change posted from within the update is picked up
        // on the next frame.
        this->dirty = false;
        kRef<kRoot> self(this);
        this->Update();
        if (!self.IsValid()) {
            return;
        }
    }
    // The base frame work is skipped if the slider was released during Update.
    kGuiFormLayout::OnFrame();
}

void kGuiSlider2::OnEvent(const kGuiEvent& event)
{
    // Only events that name a widget and arrive while the children exist can start a drag or
    // change the value.
    const kGuiWidget* w = event.GetWidget();
    const kGuiEvent::Type type = event.GetType();
    if (w && this->IsBuilt()) {
        if (kGuiEvent::ButtonDown == type) {
            if (w == this->refKnob.Get()) {
                this->dragging = true;
                this->dragStartMousePos = kGuiServer::Instance()->GetMousePos();
                this->dragStartValue = this->value;
            } else if (w == this->refNegArea.Get()) {
                this->Decrease(this->visibleRangeSize);
            } else if (w == this->refPosArea.Get()) {
                this->Increase(this->visibleRangeSize);
            }
        } else if (kGuiEvent::ButtonUp == type) {
            if (w == this->refPosButton.Get()) {
                this->Increase(this->increment);
            } else if (w == this->refNegButton.Get()) {
                this->Decrease(this->increment);
            }
        }
    }
    // Any button release ends a drag, not only one on the knob; a right press instead cancels it
    // and restores the starting value.
    if (this->dragging && kGuiEvent::ButtonUp == type) {
        this->dragging = false;
    } else if (this->dragging && kGuiEvent::RButtonDown == type) {
        this->dragging = false;
        this->value = this->dragStartValue;
        this->Update();
    }
}

// The mouse offset along the axis, as a share of the track between the arrows, is scaled to the
// range: with length 0.5, arrow 0.05 and range 10, moving by 0.1 adds 0.1 / 0.4 * 10 = 2.5 to the
// value the drag started with. Without track length the move changes nothing.
bool kGuiSlider2::OnMouseMoved(const vector2& mousePos)
{
    if (this->dragging && this->IsBuilt()) {
        const float length = this->horizontal ? this->rect.Width() : this->rect.Height();
        const float arrow = this->horizontal ? this->arrowSize.x : this->arrowSize.y;
        const vector2 d = mousePos - this->dragStartMousePos;
        const float track = kSaturate(length - 2.0f * arrow);
        if (track > 0.0f) {
            float v = Clamp((this->horizontal ? d.x : d.y) / track * this->rangeSize
                                + this->dragStartValue,
                            0.0f, this->MaxValue());
            if (this->snapToIncrement) {
                // Clamped again because snapping can round past an end: with MaxValue 9.5 and
                // increment 1, 9.5 snaps to 10 and comes back to 9.5.
                v = Clamp(this->Snap(v), 0.0f, this->MaxValue());
            }
            this->value = v;
            kRef<kRoot> self(this);
            this->Update();
            if (!self.IsValid()) {
                return false;
            }
        }
    }
    return kGuiFormLayout::OnMouseMoved(mousePos);
}

bool kGuiSlider2::Render()
{
    if (!this->shown) {
        return false;
    }
    // The background brush covers the whole slider; the children are drawn over it by the base
    // class.
    kGuiServer::Instance()->DrawBrush(this->GetScreenSpaceRect(), this->defaultBrush);
    return kGuiFormLayout::Render();
}
