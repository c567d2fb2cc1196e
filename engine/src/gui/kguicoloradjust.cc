/*
 * A form that edits one RGBA colour through a colour picker, a brightness slider, a swatch and
 * red, green, blue and alpha sliders, all built as children on show and released on hide. The
 * colour and its intensity, the largest of red, green and blue, are kept consistent: a component
 * change recomputes the intensity, and a brightness change rescales the components. Slider-changed
 * events from the children update this state, and UpdateChildren pushes it back out. One-shot
 * ignore flags skip the next event from a slider whose value was just set from the other side, and
 * any change by the user is reposted as this widget's own SliderChanged event.
 */
#include "gui/kguicoloradjust.h"
#include "kguichildren.h"
#include "kguiformat.h"
#include "gui/kguicolorlabel.h"
#include "gui/kguicolorpicker.h"
#include "gui/kguihorislidergroup.h"
#include "gui/kguiserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

#include <cmath>

namespace
{

// Registered under kguiformlayout, whose layout and handlers this class chains to.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiColorAdjust");
    cl->SetInstanceSize(sizeof(kGuiColorAdjust));
    ks->AddClass("kguiformlayout", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiColorAdjust);
}

/// Black becomes this grey when its brightness is raised, so it has a hue.
const float MinComponent = 0.003921569f;

/// The form's measures for a reference display, scaled from 640 x 480.
struct Measures
{
    explicit Measures(const vector2& display) :
        gapX(0.01f * 640.0f / display.x),
        gapY(0.01f * 480.0f / display.y)
    {
        // The label and value columns widen with display width; e.g. 1280 wide gives a = 1.25,
        // shares of 0.3125 and 0.15, and gapX 0.005, while 640 wide gives a = 1.
        const float a = (display.x * 0.0015625f - 1.0f) * 0.25f + 1.0f;
        this->labelShare = 0.25f * a;
        this->valueShare = 0.12f * a;
    }

    float gapX;
    float gapY;
    float labelShare;
    float valueShare;
};

float MaxComponent(const vector4& c)
{
    return std::fmax(c.x, std::fmax(c.y, c.z));
}

// Index 0 is red, 1 is green and any other value is blue.
float& Component(vector4& c, int index)
{
    return 0 == index ? c.x : (1 == index ? c.y : c.z);
}

} // namespace

const kClassModule kGuiColorAdjust::Module = { "kguicoloradjust", InitClass, NewObject };

kGuiColorAdjust::kGuiColorAdjust() :
    color(1.0f, 1.0f, 1.0f, 1.0f),
    intensity(1.0f),
    ignoreIntensityEcho(false),
    ignoreRedEcho(false),
    ignoreGreenEcho(false),
    ignoreBlueEcho(false)
{
}

kGuiColorAdjust::~kGuiColorAdjust()
{
}

//------------------------------------------------------------------------------
kGuiHoriSliderGroup* kGuiColorAdjust::NewGroup(const char* name, const char* label)
{
    // Every slider group spans 0 to 1 in steps of 0.01, starts at 1, and is pinned to both sides
    // of the form.
    const Measures m(kGuiServer::Instance()->GetDisplaySize());
    kGuiHoriSliderGroup* group = static_cast<kGuiHoriSliderGroup*>(
        kGuiNewWidget("kguihorislidergroup", name));
    group->SetMinValue(0.0f);
    group->SetMaxValue(1.0f);
    group->SetValue(1.0f);
    group->SetLeftWidth(m.labelShare);
    group->SetRightWidth(m.valueShare);
    group->SetKnobSize(0.1f);
    group->SetIncrement(0.01f);
    group->SetDisplayFloat(1);
    group->SetLeftText(label);
    group->SetRightText("%d");
    this->AttachForm(group, Left, m.gapX);
    this->AttachForm(group, Right, m.gapX);
    return group;
}

void kGuiColorAdjust::OnShow()
{
    // Releasing first lets OnShow run again without an OnHide in between.
    this->ReleaseChildren();
    kGuiFormLayout::OnShow();
    kGuiServer* gui = kGuiServer::Instance();
    const vector2& display = gui->GetDisplaySize();
    const Measures m(display);
    // Kept from the first show for every colour adjust.
    static const vector2 swatchSize(0.06f * 640.0f / display.x, 0.292f * 480.0f / display.y);
    {
        kGuiWorkingObject cwd(this);
        kGuiColorPicker* picker = static_cast<kGuiColorPicker*>(
            kGuiNewWidget("kguicolorpicker", "ColorPicker"));
        picker->SetIntensity(this->intensity);
        this->AttachForm(picker, Top, 2.0f * m.gapY);
        this->AttachForm(picker, Right, 2.85f * m.gapX);
        picker->OnShow();
        this->refColorPicker = picker;

        kGuiHoriSliderGroup* brightness = this->NewGroup("BrignessSlider", "Brightness");
        this->AttachWidget(brightness, Top, picker, 3.0f * m.gapY);
        brightness->OnShow();
        this->refBrightnessSlider = brightness;

        kGuiColorLabel* active = static_cast<kGuiColorLabel*>(
            kGuiNewWidget("kguicolorlabel", "ActiveColor"));
        active->SetColor(this->color);
        active->SetMinSize(swatchSize);
        active->SetMaxSize(swatchSize);
        active->SetRect(rectangle(vector2(0.0f, 0.0f), swatchSize));
        // The swatch sits to the left of the picker and against the form's left side.
        this->AttachWidget(active, Right, picker, 0.5f * m.gapX);
        this->AttachForm(active, Left, m.gapX);
        this->AttachForm(active, Top, 2.75f * m.gapY);
        active->OnShow();
        this->refActiveColor = active;

        struct Row
        {
            const char* name;
            const char* label;
            float gap;
            kRef<kGuiHoriSliderGroup>* ref;
        };
        const Row rows[] = {
            { "RedSlider", "Red", 2.55f, &this->refRedSlider },
            { "GreenSlider", "Green", 1.5f, &this->refGreenSlider },
            { "BlueSlider", "Blue", 1.5f, &this->refBlueSlider },
            { "AlphaSlider", "Alpha", 1.5f, &this->refAlphaSlider },
        };
        // Brightness sits below the picker and each colour slider below the one before, so the
        // rows stack in table order.
        kGuiWidget* above = brightness;
        for (const Row& row : rows) {
            kGuiHoriSliderGroup* group = this->NewGroup(row.name, row.label);
            this->AttachWidget(group, Top, above, row.gap * m.gapY);
            group->OnShow();
            *row.ref = group;
            above = group;
        }
    }
    // Layout runs once every attachment is set, and UpdateChildren then fills all sliders from the
    // current colour.
    this->Layout(this->rect);
    gui->RegisterEventListener(this);
    this->UpdateChildren(UpdateAll);
}

void kGuiColorAdjust::OnHide()
{
    this->ReleaseChildren();
    kGuiFormLayout::OnHide();
}

// Shared by OnShow and OnHide; the attach rules are cleared before the children they name are
// released.
void kGuiColorAdjust::ReleaseChildren()
{
    kGuiServer::Instance()->UnregisterEventListener(this);
    this->ClearAttachRules();
    kGuiReleaseChild(this->refColorPicker);
    kGuiReleaseChild(this->refBrightnessSlider);
    kGuiReleaseChild(this->refActiveColor);
    kGuiReleaseChild(this->refRedSlider);
    kGuiReleaseChild(this->refGreenSlider);
    kGuiReleaseChild(this->refBlueSlider);
    kGuiReleaseChild(this->refAlphaSlider);
}

//------------------------------------------------------------------------------
void kGuiColorAdjust::SetColor(const vector4& c)
{
    // Setting the colour directly derives the intensity and refreshes every child.
    this->color = c;
    this->IntensityFromColor();
    this->UpdateChildren(UpdateAll);
}

void kGuiColorAdjust::IntensityFromColor()
{
    this->intensity = MaxComponent(this->color);
    // The brightness slider will get the new intensity, so its next change event is skipped once,
    // and the flags of the colour sliders are cleared.
    this->ignoreIntensityEcho = true;
    this->ignoreRedEcho = false;
    this->ignoreGreenEcho = false;
    this->ignoreBlueEcho = false;
}

void kGuiColorAdjust::ColorFromIntensity()
{
    float m = MaxComponent(this->color);
    // Black has no component to scale, so raising its brightness above MinComponent first turns it
    // into that grey; e.g. intensity 0.5 then gives 0.5 in all three.
    if (0.0f == m && this->intensity > MinComponent) {
        this->color.x = this->color.y = this->color.z = MinComponent;
        m = MinComponent;
    }
    // Example: (0.5, 0.25, 0) at intensity 0.8 scales by 1.6 to (0.8, 0.4, 0), and alpha is
    // untouched.
    const float scale = (0.0f == m) ? 0.0f : this->intensity / m;
    this->color.x *= scale;
    this->color.y *= scale;
    this->color.z *= scale;
    this->ignoreIntensityEcho = false;
    // All three colour sliders get new values, so the next change event from each is skipped once.
    this->ignoreRedEcho = true;
    this->ignoreGreenEcho = true;
    this->ignoreBlueEcho = true;
}

void kGuiColorAdjust::UpdateChildren(int mask)
{
    if (this->refColorPicker.IsValid()) {
        this->refColorPicker->SetIntensity(this->intensity);
        this->refColorPicker->SetAlpha(this->color.w);
    }
    if (this->refActiveColor.IsValid()) {
        this->refActiveColor->SetColor(this->color);
    }
    kRef<kGuiHoriSliderGroup>* groups[] = { &this->refBrightnessSlider, &this->refRedSlider,
                                             &this->refGreenSlider, &this->refBlueSlider,
                                             &this->refAlphaSlider };
    const float values[] = { this->intensity, this->color.x, this->color.y, this->color.z,
                             this->color.w };
    // Bit i of mask selects groups[i] in the order brightness, red, green, blue, alpha. A cleared
    // bit leaves that slider's position alone, but the value text is rewritten for all five.
    for (int i = 0; i < 5; i++) {
        if (groups[i]->IsValid()) {
            kGuiHoriSliderGroup* group = groups[i]->Get();
            if (mask & (1 << i)) {
                group->SetValue(values[i]);
            }
            group->SetRightText(kGuiFormatValue("%.2f", values[i]).Get());
        }
    }
}

bool kGuiColorAdjust::TakeComponent(int index, bool& ignoreEcho, int mask)
{
    // A pending echo flag is consumed and the event is ignored.
    if (ignoreEcho) {
        ignoreEcho = false;
        return false;
    }
    const kRef<kGuiHoriSliderGroup>* groups[] = { &this->refRedSlider, &this->refGreenSlider,
                                                   &this->refBlueSlider };
    // index picks both the slider and the component, so 0, 1 and 2 must stay in red, green, blue
    // order in both places.
    Component(this->color, index) = (*groups[index])->GetValue();
    this->IntensityFromColor();
    this->UpdateChildren(mask);
    return true;
}

void kGuiColorAdjust::OnEvent(const kGuiEvent& event)
{
    const kGuiWidget* w = event.GetWidget();
    bool changed = false;
    if (kGuiEvent::SliderChanged == event.GetType() && w) {
        if (this->refColorPicker.IsValid() && w == this->refColorPicker.Get()) {
            this->color = this->refColorPicker->GetColor();
            this->UpdateChildren(UpdateAll);
            changed = true;
        } else if (this->refBrightnessSlider.IsValid() && w == this->refBrightnessSlider.Get()) {
            const float v = this->refBrightnessSlider->GetValue();
            if (this->ignoreIntensityEcho) {
                this->ignoreIntensityEcho = false;
            } else if (v != this->intensity) {
                this->intensity = v;
                this->ColorFromIntensity();
                this->UpdateChildren(UpdateAll & ~UpdateBrightness);
                changed = true;
            }
        } else if (this->refRedSlider.IsValid() && w == this->refRedSlider.Get()) {
            changed = this->TakeComponent(0, this->ignoreRedEcho, UpdateAll & ~UpdateRed);
        } else if (this->refGreenSlider.IsValid() && w == this->refGreenSlider.Get()) {
            changed = this->TakeComponent(1, this->ignoreGreenEcho, UpdateAll & ~UpdateGreen);
        } else if (this->refBlueSlider.IsValid() && w == this->refBlueSlider.Get()) {
            changed = this->TakeComponent(2, this->ignoreBlueEcho, UpdateAll & ~UpdateBlue);
        } else if (this->refAlphaSlider.IsValid() && w == this->refAlphaSlider.Get()) {
            this->color.w = this->refAlphaSlider->GetValue();
            this->UpdateChildren(UpdateAll & ~UpdateAlpha);
            changed = true;
        }
    }
    // Handlers of the posted event may release this form, so the base handler runs only if the
    // reference still holds.
    kRef<kRoot> self(this);
    if (changed) {
        this->PostEvent(kGuiEvent::SliderChanged);
    }
    if (self.IsValid()) {
        kGuiFormLayout::OnEvent(event);
    }
}
