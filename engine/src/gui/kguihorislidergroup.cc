/*
 * A form layout that holds a horizontal slider between two text labels; each frame the labels show
 * the slider's value through the formats given. The value is stored offset by minValue: the slider
 * runs from 0 to maxValue - minValue + knobSize and holds value - minValue, and GetValue adds
 * minValue back. OnShow makes the three children and their attach rules from the stored settings
 * and registers the group for GUI events. OnHide, and each new OnShow, release them again. A
 * change of the slider is posted on as the group's own SliderChanged event.
 */
#include "gui/kguihorislidergroup.h"
#include "kguichildren.h"
#include "kguiformat.h"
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
    cl->SetProperName("kGuiHoriSliderGroup");
    cl->SetInstanceSize(sizeof(kGuiHoriSliderGroup));
    ks->AddClass("kguiformlayout", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiHoriSliderGroup);
}

} // namespace

const kClassModule kGuiHoriSliderGroup::Module = { "kguihorislidergroup", InitClass,
                                                   NewObject };

kGuiHoriSliderGroup::kGuiHoriSliderGroup() :
    font("GuiSmall"),
    displayFloat(0),
    leftWidth(0.2f),
    rightWidth(0.1f),
    minValue(0.0f),
    maxValue(10.0f),
    value(0.0f),
    knobSize(1.0f),
    increment(1.0f),
    leftAlign(kGuiTextLabel::Right),
    rightAlign(kGuiTextLabel::Left)
{
}

kGuiHoriSliderGroup::~kGuiHoriSliderGroup()
{
}

//------------------------------------------------------------------------------
void kGuiHoriSliderGroup::SetLeftAlignment(int align)
{
    // The alignment is stored for the next OnShow and is also applied to the label already shown.
    this->leftAlign = align;
    if (this->refLeftLabel.IsValid()) {
        this->refLeftLabel->SetAlignment(kGuiTextLabel::Alignment(align));
    }
}

void kGuiHoriSliderGroup::SetRightAlignment(int align)
{
    this->rightAlign = align;
    if (this->refRightLabel.IsValid()) {
        this->refRightLabel->SetAlignment(kGuiTextLabel::Alignment(align));
    }
}

void kGuiHoriSliderGroup::SetFont(const char* name)
{
    k_assert(name);
    // The font is read only when OnShow makes the labels, so a change shows after the next OnShow.
    this->font = name;
}

void kGuiHoriSliderGroup::SetLeftText(const char* format)
{
    k_assert(format);
    // While the group is shown, the new format is used at the next OnFrame.
    this->leftText = format;
}

void kGuiHoriSliderGroup::SetRightText(const char* format)
{
    k_assert(format);
    this->rightText = format;
}

void kGuiHoriSliderGroup::SetValue(float v)
{
    // The value is kept for OnShow, and for GetValue while there is no slider. A live slider gets
    // the value less minValue: 5 with minValue 2 becomes 3.
    this->value = v;
    if (this->refSlider.IsValid()) {
        this->refSlider->SetValue(v - this->minValue);
    }
}

float kGuiHoriSliderGroup::GetValue() const
{
    return this->refSlider.IsValid() ? this->refSlider->GetValue() + this->minValue : this->value;
}

kGuiSlider2* kGuiHoriSliderGroup::GetSlider() const
{
    return this->refSlider.IsValid() ? this->refSlider.Get() : nullptr;
}

kGuiTextLabel* kGuiHoriSliderGroup::GetLeftLabel() const
{
    return this->refLeftLabel.IsValid() ? this->refLeftLabel.Get() : nullptr;
}

kGuiTextLabel* kGuiHoriSliderGroup::GetRightLabel() const
{
    return this->refRightLabel.IsValid() ? this->refRightLabel.Get() : nullptr;
}

//------------------------------------------------------------------------------
kGuiTextLabel* kGuiHoriSliderGroup::NewLabel(const char* name, const kString& text, int align)
{
    // Needs refSlider to be set already, as OnShow does before calling this. Each label is also
    // attached to the form's top.
    kGuiTextLabel* label = kGuiNewSliderLabel(name, text.Get(), this->font.Get(), align,
                                              this->refSlider.Get());
    this->AttachForm(label, Top, 0.0f);
    return label;
}

void kGuiHoriSliderGroup::OnShow()
{
    k_assert(kGuiServer::Instance()->GetSkin());
    // Children and rules from an earlier OnShow are removed first, so showing twice does not add a
    // second set.
    this->ReleaseChildren();
    kGuiFormLayout::OnShow();
    {
        kGuiWorkingObject cwd(this);
        kGuiSlider2* slider = static_cast<kGuiSlider2*>(kGuiNewWidget("kguislider2", "Slider"));
        // With minValue 0, maxValue 10 and knobSize 1 the range is 11, so a knob of size 1 moves
        // over 10 units.
        slider->SetRangeSize(this->maxValue - this->minValue + this->knobSize);
        slider->SetValue(this->value - this->minValue);
        slider->SetVisibleRangeSize(this->knobSize);
        slider->SetHorizontal(true);
        slider->SetSnapToIncrement(false);
        slider->SetIncrement(this->increment);
        this->AttachForm(slider, Top, 0.0f);
        // With the defaults 0.2 and 0.1, the slider spans 0.2 to 0.9 of the group's width, the
        // left label 0 to 0.2 and the right label 0.9 to 1.
        this->AttachPos(slider, Left, this->leftWidth);
        this->AttachPos(slider, Right, 1.0f - this->rightWidth);
        slider->OnShow();
        this->refSlider = slider;

        kGuiTextLabel* left = this->NewLabel("LeftLabel", this->leftText, this->leftAlign);
        this->AttachForm(left, Left, 0.0f);
        this->AttachPos(left, Right, this->leftWidth);
        left->OnShow();
        this->refLeftLabel = left;

        kGuiTextLabel* right = this->NewLabel("RightLabel", this->rightText, this->rightAlign);
        this->AttachForm(right, Right, 0.0f);
        this->AttachPos(right, Left, 1.0f - this->rightWidth);
        right->OnShow();
        this->refRightLabel = right;

        // The height limits come from the slider; the width limits stay the group's own.
        this->SetMinSize(vector2(this->minSize.x, slider->GetMinSize().y));
        this->SetMaxSize(vector2(this->maxSize.x, slider->GetMaxSize().y));
    }
    // Layout is called directly because the rules were only added now.
    this->Layout(this->rect);
    kGuiServer::Instance()->RegisterEventListener(this);
}

void kGuiHoriSliderGroup::OnHide()
{
    this->ReleaseChildren();
    kGuiFormLayout::OnHide();
}

void kGuiHoriSliderGroup::ReleaseChildren()
{
    kGuiServer::Instance()->UnregisterEventListener(this);
    // Rules are cleared together with the children they refer to, so a later Layout finds none of
    // them.
    this->ClearAttachRules();
    kGuiReleaseChild(this->refSlider);
    kGuiReleaseChild(this->refLeftLabel);
    kGuiReleaseChild(this->refRightLabel);
}

void kGuiHoriSliderGroup::OnFrame()
{
    if (this->refSlider.IsValid()) {
        this->value = this->refSlider->GetValue() + this->minValue;
        // Without displayFloat the value is cut towards zero before formatting, so 3.7 prints as
        // 3.00 even with "%.2f".
        const double v = this->displayFloat ? double(this->value) : std::trunc(this->value);
        if (this->refLeftLabel.IsValid()) {
            this->refLeftLabel->SetText(kGuiFormatValue(this->leftText.Get(), v).Get());
        }
        if (this->refRightLabel.IsValid()) {
            this->refRightLabel->SetText(kGuiFormatValue(this->rightText.Get(), v).Get());
        }
    }
    kGuiFormLayout::OnFrame();
}

void kGuiHoriSliderGroup::OnEvent(const kGuiEvent& event)
{
    if (kGuiEvent::SliderChanged == event.GetType() && this->refSlider.IsValid()
        && event.GetWidget() == this->refSlider.Get()) {
        // Only a change of the group's own slider is forwarded, as an event from the group itself.
        this->PostEvent(kGuiEvent::SliderChanged);
    }
    kGuiFormLayout::OnEvent(event);
}
