/*
 * Lays out an intensity slider, a caption, a numeric readout and a colour swatch in one row. The
 * colour is split into a hue, normalizedColor, and a scalar intensity, its largest channel; color
 * is always rebuilt as their product. SetColor splits a colour, UpdateColor recombines it, and
 * UpdateChildren pushes the result to whichever children exist. Clicking the swatch opens a
 * colour-adjust window that edits only the hue. Slider and window changes are re-posted as this
 * group's SliderChanged.
 */
#include "gui/kguicolorslidergroup.h"
#include "kguichildren.h"
#include "kguiformat.h"
#include "gui/kguicoloradjustwindow.h"
#include "gui/kguicolorlabel.h"
#include "gui/kguiserver.h"
#include "gui/kguiskin.h"
#include "gui/kguislider2.h"
#include "gui/kguitextlabel.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

#include <cmath>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiColorSliderGroup");
    cl->SetInstanceSize(sizeof(kGuiColorSliderGroup));
    ks->AddClass("kguiformlayout", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiColorSliderGroup);
}

/// Where the number ends and the swatch begins, along the group.
const float SwatchStart = 0.9f;

} // namespace

const kClassModule kGuiColorSliderGroup::Module = { "kguicolorslidergroup", InitClass,
                                                    NewObject };

kGuiColorSliderGroup::kGuiColorSliderGroup() :
    font("GuiSmall"),
    labelWidth(0.1f),
    intensityWidth(0.1f),
    maxIntensity(1.0f),
    increment(0.01f),
    intensity(1.0f),
    normalizedColor(1.0f, 1.0f, 1.0f, 1.0f),
    color(1.0f, 1.0f, 1.0f, 1.0f)
{
}

kGuiColorSliderGroup::~kGuiColorSliderGroup()
{
}

//------------------------------------------------------------------------------
void kGuiColorSliderGroup::SetFont(const char* name)
{
    k_assert(name);
    // The font is read when OnShow builds the labels, so a change takes effect on the next show.
    this->font = name;
}

void kGuiColorSliderGroup::SetLabelText(const char* text)
{
    k_assert(text);
    this->labelText = text;
}

kGuiSlider2* kGuiColorSliderGroup::GetSlider() const
{
    return this->refSlider.IsValid() ? this->refSlider.Get() : nullptr;
}

kGuiTextLabel* kGuiColorSliderGroup::GetIntensityLabel() const
{
    return this->refIntensityLabel.IsValid() ? this->refIntensityLabel.Get() : nullptr;
}

kGuiColorLabel* kGuiColorSliderGroup::GetColorLabel() const
{
    return this->refColorLabel.IsValid() ? this->refColorLabel.Get() : nullptr;
}

kGuiColorAdjustWindow* kGuiColorSliderGroup::GetColorAdjustWindow() const
{
    return this->refColorAdjustWindow.IsValid() ? this->refColorAdjustWindow.Get() : nullptr;
}

void kGuiColorSliderGroup::SetColor(const vector4& c)
{
    this->color = c;
    // Example: (0.5, 0.25, 0, 1) gives intensity 0.5 and hue (1, 0.5, 0, 1).
    this->intensity = std::fmax(c.x, std::fmax(c.y, c.z));
    if (this->intensity > 0.0f) {
        this->normalizedColor.Set(c.x / this->intensity, c.y / this->intensity,
                                  c.z / this->intensity, c.w);
    } else {
        // Black has no hue of its own: raising it gives grey.
        this->normalizedColor.Set(1.0f, 1.0f, 1.0f, c.w);
    }
    this->UpdateChildren();
}

void kGuiColorSliderGroup::UpdateColor()
{
    const vector4& n = this->normalizedColor;
    // Alpha comes from the hue unscaled; only the three colour channels are multiplied by
    // intensity.
    this->color.Set(n.x * this->intensity, n.y * this->intensity, n.z * this->intensity, n.w);
}

void kGuiColorSliderGroup::UpdateChildren()
{
    // Each child is checked separately, so this is safe before OnShow and after OnHide.
    if (this->refSlider.IsValid()) {
        this->refSlider->SetValue(this->intensity);
    }
    if (this->refColorLabel.IsValid()) {
        this->refColorLabel->SetColor(this->color);
    }
    if (this->refIntensityLabel.IsValid()) {
        this->refIntensityLabel->SetText(kGuiFormatValue("%.2f", this->intensity).Get());
    }
}

//------------------------------------------------------------------------------
kGuiTextLabel* kGuiColorSliderGroup::NewLabel(const char* name, const char* text, int align)
{
    // Labels are sized against the slider, so the slider must exist before NewLabel is called.
    kGuiTextLabel* label = kGuiNewSliderLabel(name, text, this->font.Get(), align,
                                              this->refSlider.Get());
    this->AttachForm(label, Top, 0.0f);
    return label;
}

void kGuiColorSliderGroup::OnShow()
{
    k_assert(kGuiServer::Instance()->GetSkin());
    // Releasing first unregisters the listener and clears the old rules and children, so a second
    // show builds no duplicates.
    this->ReleaseChildren();
    kGuiFormLayout::OnShow();
    {
        kGuiWorkingObject cwd(this);
        kGuiSlider2* slider = static_cast<kGuiSlider2*>(kGuiNewWidget("kguislider2", "Slider"));
        // The knob is a tenth of the maximum: the value runs 0 .. maximum.
        slider->SetRangeSize(this->maxIntensity * 1.1f);
        slider->SetValue(this->intensity);
        slider->SetVisibleRangeSize(this->maxIntensity * 0.1f);
        slider->SetHorizontal(true);
        slider->SetIncrement(this->increment);
        this->AttachForm(slider, Top, 0.0f);
        // With the defaults (labelWidth 0.1, intensityWidth 0.1) the row runs: caption 0 to 0.1,
        // slider 0.1 to 0.8, number 0.8 to 0.9, swatch 0.9 to 1.
        this->AttachPos(slider, Left, this->labelWidth);
        this->AttachPos(slider, Right, SwatchStart - this->intensityWidth);
        slider->OnShow();
        this->refSlider = slider;

        kGuiTextLabel* text = this->NewLabel("TextLabel", this->labelText.Get(),
                                             kGuiTextLabel::Right);
        this->AttachPos(text, Left, 0.0f);
        this->AttachPos(text, Right, this->labelWidth);
        text->OnShow();
        this->refTextLabel = text;

        kGuiTextLabel* number = this->NewLabel("IntensityLabel", "0.00", kGuiTextLabel::Left);
        this->AttachPos(number, Left, SwatchStart - this->intensityWidth);
        this->AttachPos(number, Right, SwatchStart);
        number->OnShow();
        this->refIntensityLabel = number;

        kGuiColorLabel* swatch = static_cast<kGuiColorLabel*>(
            kGuiNewWidget("kguicolorlabel", "ColorLabel"));
        swatch->SetColor(this->color);
        // The swatch takes the slider's height limits, so the row keeps one height.
        swatch->SetMinSize(vector2(0.0f, slider->GetMinSize().y));
        swatch->SetMaxSize(vector2(1.0f, slider->GetMaxSize().y));
        this->AttachForm(swatch, Top, 0.0f);
        this->AttachPos(swatch, Left, SwatchStart);
        this->AttachPos(swatch, Right, 1.0f);
        swatch->OnShow();
        this->refColorLabel = swatch;

        this->SetMinSize(slider->GetMinSize());
        this->SetMaxSize(slider->GetMaxSize());
    }
    this->UpdateChildren();
    this->Layout(this->rect);
    // Registration lets OnEvent see the children's events; ReleaseChildren undoes it.
    kGuiServer::Instance()->RegisterEventListener(this);
}

void kGuiColorSliderGroup::OnHide()
{
    this->ReleaseChildren();
    kGuiFormLayout::OnHide();
}

void kGuiColorSliderGroup::ReleaseChildren()
{
    kGuiServer::Instance()->UnregisterEventListener(this);
    this->ClearAttachRules();
    kGuiReleaseChild(this->refTextLabel);
    kGuiReleaseChild(this->refSlider);
    kGuiReleaseChild(this->refIntensityLabel);
    kGuiReleaseChild(this->refColorLabel);
    // The adjust window is released with the rest, so hiding the group also drops it.
    kGuiReleaseChild(this->refColorAdjustWindow);
}

void kGuiColorSliderGroup::OnEvent(const kGuiEvent& event)
{
    const kGuiWidget* w = event.GetWidget();
    const kGuiEvent::Type type = event.GetType();
    bool changed = false;
    if (w && kGuiEvent::SliderChanged == type && w == this->GetSlider()) {
        // Dereferencing the slider is valid here because w is non-null and equals it.
        this->intensity = this->refSlider->GetValue();
        this->UpdateColor();
        changed = true;
    } else if (w && kGuiEvent::ButtonDown == type && w == this->GetColorLabel()
               && !this->GetColorAdjustWindow()) {
        kGuiWindow* window = kGuiServer::Instance()->NewWindow("kguicoloradjustwindow", false);
        k_assert(window);
        kGuiColorAdjustWindow* adjust = static_cast<kGuiColorAdjustWindow*>(window);
        // Known as the group's window only once it holds the hue: its form
        // reports while it is laid out.
        adjust->Show();
        adjust->SetColor(this->normalizedColor);
        this->refColorAdjustWindow = adjust;
    } else if (w && kGuiEvent::SliderChanged == type && w == this->GetColorAdjustWindow()) {
        // Only the hue is replaced; the intensity from the slider is kept.
        this->normalizedColor = this->refColorAdjustWindow->GetColor();
        this->UpdateColor();
        changed = true;
    }
    if (changed) {
        kRef<kRoot> self(this);
        // Posting may destroy the group, so the children are refreshed only if it survived.
        this->PostEvent(kGuiEvent::SliderChanged);
        if (!self.IsValid()) {
            return;
        }
        this->UpdateChildren();
    }
    kGuiFormLayout::OnEvent(event);
}
