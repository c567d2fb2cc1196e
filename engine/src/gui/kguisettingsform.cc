/*
 * Builds a settings dialog from choice and slider rows added with AddChoice and AddSlider, keeping
 * the values in the preference store. OnShow creates the widgets: a right-aligned label for each
 * row with a check button group or slider beside it, and Ok and Cancel buttons at the bottom
 * corners. It then lays out the form, registers for events and loads stored values into the
 * widgets. OnHide releases all of these. Pressing Ok writes the widget values back and posts
 * DialogOk; Cancel posts DialogCancel. Rows must be added before OnShow, because widgets exist
 * only between OnShow and OnHide.
 */
#include "gui/kguisettingsform.h"
#include "kguichildren.h"
#include "gui/kguicheckbuttongroup2.h"
#include "gui/kguihorislidergroup.h"
#include "gui/kguiserver.h"
#include "gui/kguiskin.h"
#include "gui/kguitextbutton.h"
#include "gui/kguitextlabel.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "misc/kprefserver.h"

namespace
{

// Registers the class with the kernel server under "kguiformlayout". No script commands are added
// here.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiSettingsForm");
    cl->SetInstanceSize(sizeof(kGuiSettingsForm));
    ks->AddClass("kguiformlayout", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiSettingsForm);
}

// Gap is the buttons' margin from the form edges and RowGap the vertical space between rows.
// ControlPos is the fraction of the width where labels end and controls begin.
const float Gap = 0.005f;
const float RowGap = 0.01f;
const float ControlPos = 0.4f;

// Builds unique child names per row: Numbered("Slider", 2) gives "Slider2".
kString Numbered(const char* name, int i)
{
    kString s(name);
    s.AppendInt(i);
    return s;
}

} // namespace

const kClassModule kGuiSettingsForm::Module = { "kguisettingsform", InitClass, NewObject };

// saved becomes true only in SaveValues and is reset on every OnShow.
kGuiSettingsForm::kGuiSettingsForm() :
    okText("Ok"),
    cancelText("Cancel"),
    saved(false)
{
}

kGuiSettingsForm::~kGuiSettingsForm()
{
}

// Only the description is stored here. defaultValue is an index into options and is used when the
// key is absent from the store. Duplicate keys are not checked.
void kGuiSettingsForm::AddChoice(const char* key, const char* label,
                                 const kArray<kString>& options, int defaultValue)
{
    Choice c;
    c.key = key;
    c.label = label;
    c.options = options;
    c.defaultValue = defaultValue;
    this->choices.Append(c);
}

// Values are stored as ints, but the default is a float passed unchanged to the slider.
void kGuiSettingsForm::AddSlider(const char* key, const char* label, int minValue, int maxValue,
                                 float defaultValue)
{
    Slider s;
    s.key = key;
    s.label = label;
    s.minValue = minValue;
    s.maxValue = maxValue;
    s.defaultValue = defaultValue;
    this->sliders.Append(s);
}

void kGuiSettingsForm::SetCompanyName(const char* name)
{
    this->companyName = name;
}

void kGuiSettingsForm::SetApplicationName(const char* name)
{
    this->applicationName = name;
}

void kGuiSettingsForm::SetOkText(const char* text)
{
    this->okText = text;
}

void kGuiSettingsForm::SetCancelText(const char* text)
{
    this->cancelText = text;
}

// The index is not range-checked. The result is nullptr while the reference is invalid, for
// example before the first OnShow.
kGuiCheckButtonGroup2* kGuiSettingsForm::GetChoiceGroup(int index) const
{
    const kRef<kGuiCheckButtonGroup2>& ref = this->choices[index].refGroup;
    return ref.IsValid() ? ref.Get() : nullptr;
}

kGuiHoriSliderGroup* kGuiSettingsForm::GetSliderGroup(int index) const
{
    const kRef<kGuiHoriSliderGroup>& ref = this->sliders[index].refGroup;
    return ref.IsValid() ? ref.Get() : nullptr;
}

//------------------------------------------------------------------------------
kGuiTextLabel* kGuiSettingsForm::NewRowLabel(const char* name, const kString& text,
                                             kGuiWidget* above)
{
    // Each label spans from the form's left edge to ControlPos, and its height is capped at its
    // text extent. The first row hangs from the form top; later rows sit RowGap below the previous
    // label.
    const kGuiSkin* skin = kGuiServer::Instance()->GetSkin();
    kGuiTextLabel* label = static_cast<kGuiTextLabel*>(kGuiNewWidget("kguitextlabel", name));
    label->SetText(text.Get());
    label->SetFont(skin->GetLabelFont().Get());
    label->SetMinSize(vector2(0.0f, 0.0f));
    label->SetMaxSize(vector2(1.0f, label->GetTextExtent().y));
    label->SetAlignment(kGuiTextLabel::Right);
    label->SetColor(skin->GetLabelTextColor());
    this->AttachForm(label, Left, 0.0f);
    this->AttachPos(label, Right, ControlPos);
    if (above) {
        this->AttachWidget(label, Top, above, RowGap);
    } else {
        this->AttachForm(label, Top, 0.0f);
    }
    label->OnShow();
    return label;
}

void kGuiSettingsForm::PlaceBeside(kGuiWidget* control, kGuiWidget* label, kGuiWidget* above,
                                   float labelTop)
{
    // Centred on the label: its top moved by half the difference in height.
    const float shift = (label->GetMaxSize().y - control->GetMinSize().y) * 0.5f;
    // labelTop is the offset the label itself was given, so the control's top matches the label's
    // before centring. For example, a label 0.04 high and a control 0.02 high give a shift of
    // 0.01; in a later row the control then sits 0.02 below the row above.
    if (above) {
        this->AttachWidget(control, Top, above, labelTop + shift);
    } else {
        this->AttachForm(control, Top, labelTop + shift);
    }
    this->AttachPos(control, Left, ControlPos);
}

void kGuiSettingsForm::OnShow()
{
    // The base class is shown first. A skin must be set, since fonts and colours come from it.
    kGuiFormLayout::OnShow();
    const kGuiSkin* skin = kGuiServer::Instance()->GetSkin();
    k_assert(skin);
    {
        // The braces bound cwd's lifetime, so it ends before Layout runs.
        kGuiWorkingObject cwd(this);
        kGuiWidget* above = nullptr;
        for (int i = 0; i < this->choices.Size(); i++) {
            Choice& c = this->choices[i];
            kGuiTextLabel* label = this->NewRowLabel(Numbered("ChoiceLabel", i).Get(), c.label,
                                                     above);
            kGuiCheckButtonGroup2* group = static_cast<kGuiCheckButtonGroup2*>(
                kGuiNewWidget("kguicheckbuttongroup2", Numbered("CheckButton", i).Get()));
            group->SetOptions(c.options);
            group->OnShow();
            this->PlaceBeside(group, label, above, above ? RowGap : 0.0f);
            c.refLabel = label;
            c.refGroup = group;
            // Rows chain on the label, not the control, so each next row is placed below this
            // label.
            above = label;
        }
        // Slider rows always follow all choice rows.
        for (int i = 0; i < this->sliders.Size(); i++) {
            Slider& s = this->sliders[i];
            kGuiTextLabel* label = this->NewRowLabel(Numbered("SliderLabel", i).Get(), s.label,
                                                     above);
            kGuiHoriSliderGroup* group = static_cast<kGuiHoriSliderGroup*>(
                kGuiNewWidget("kguihorislidergroup", Numbered("Slider", i).Get()));
            group->SetLeftText("");
            // The right text shows the value through "%d". The value starts at the minimum until
            // LoadValues runs. The knob is a tenth of the range, so 0..100 gives 10.
            group->SetRightText("%d");
            group->SetLeftWidth(0.0f);
            group->SetRightWidth(0.1f);
            group->SetMinValue(float(s.minValue));
            group->SetMaxValue(float(s.maxValue));
            group->SetValue(float(s.minValue));
            group->SetKnobSize(float(s.maxValue - s.minValue) * 0.1f);
            group->SetFont(skin->GetLabelFont().Get());
            group->OnShow();
            this->PlaceBeside(group, label, above, above ? RowGap : 0.0f);
            // Unlike check groups, sliders also stretch to the form's right edge.
            this->AttachForm(group, Right, 0.0f);
            s.refLabel = label;
            s.refGroup = group;
            above = label;
        }
        const char* font = skin->GetButtonFont().Get();
        kGuiTextButton* ok = kGuiNewDialogButton("OkButton", this->okText.Get(), font);
        this->AttachForm(ok, Left, Gap);
        this->AttachForm(ok, Bottom, Gap);
        ok->OnShow();
        this->refOkButton = ok;
        kGuiTextButton* cancel = kGuiNewDialogButton("CancelButton", this->cancelText.Get(), font);
        this->AttachForm(cancel, Right, Gap);
        this->AttachForm(cancel, Bottom, Gap);
        cancel->OnShow();
        this->refCancelButton = cancel;
    }
    // Layout runs only after every attach rule exists. Values load last, because LoadValues only
    // fills widgets whose references are valid.
    this->Layout(this->rect);
    kGuiServer::Instance()->RegisterEventListener(this);
    this->LoadValues();
    this->saved = false;
}

void kGuiSettingsForm::OnHide()
{
    // Reverses OnShow: events stop, attach rules are dropped and every created child is released
    // before the base class hides.
    kGuiServer::Instance()->UnregisterEventListener(this);
    this->ClearAttachRules();
    for (int i = 0; i < this->choices.Size(); i++) {
        kGuiReleaseChild(this->choices[i].refLabel);
        kGuiReleaseChild(this->choices[i].refGroup);
    }
    for (int i = 0; i < this->sliders.Size(); i++) {
        kGuiReleaseChild(this->sliders[i].refLabel);
        kGuiReleaseChild(this->sliders[i].refGroup);
    }
    kGuiReleaseChild(this->refOkButton);
    kGuiReleaseChild(this->refCancelButton);
    kGuiFormLayout::OnHide();
}

//------------------------------------------------------------------------------
bool kGuiSettingsForm::OpenStore()
{
    // Both names are set on the shared preference server before each Open.
    kPrefServer* prefs = kPrefServer::Instance();
    prefs->SetCompanyName(this->companyName);
    prefs->SetApplicationName(this->applicationName);
    return prefs->Open();
}

void kGuiSettingsForm::LoadValues()
{
    if (!this->OpenStore()) {
        return;
    }
    const kPrefServer* prefs = kPrefServer::Instance();
    for (int i = 0; i < this->choices.Size(); i++) {
        const Choice& c = this->choices[i];
        // A missing key falls back to the default. An index outside 0..options-1, such as -1,
        // leaves the group's selection as it is.
        const int v = prefs->KeyExists(c.key) ? prefs->ReadInt(c.key) : c.defaultValue;
        if (c.refGroup.IsValid() && v >= 0 && v < c.options.Size()) {
            c.refGroup->SetSelectedIndex(v);
        }
    }
    for (int i = 0; i < this->sliders.Size(); i++) {
        const Slider& s = this->sliders[i];
        // Stored ints are converted to float; neither stored nor default values are clamped here.
        const float v = prefs->KeyExists(s.key) ? float(prefs->ReadInt(s.key)) : s.defaultValue;
        if (s.refGroup.IsValid()) {
            s.refGroup->SetValue(v);
        }
    }
    kPrefServer::Instance()->Close();
}

void kGuiSettingsForm::SaveValues()
{
    if (!this->OpenStore()) {
        return;
    }
    // saved is set only once the store opened.
    this->saved = true;
    kPrefServer* prefs = kPrefServer::Instance();
    for (int i = 0; i < this->choices.Size(); i++) {
        const Choice& c = this->choices[i];
        if (c.refGroup.IsValid()) {
            prefs->WriteInt(c.key, c.refGroup->GetSelectedIndex());
        }
    }
    for (int i = 0; i < this->sliders.Size(); i++) {
        const Slider& s = this->sliders[i];
        if (s.refGroup.IsValid()) {
            // int() truncates, so a slider at 42.7 is stored as 42.
            prefs->WriteInt(s.key, int(s.refGroup->GetValue()));
        }
    }
    prefs->Close();
}

void kGuiSettingsForm::OnEvent(const kGuiEvent& event)
{
    const kGuiWidget* w = event.GetWidget();
    if (kGuiEvent::Action == event.GetType() && w) {
        // Posting the dialog event may lead to this form being destroyed. The reference lets the
        // code detect that and return without touching the form.
        kRef<kRoot> self(this);
        if (kGuiIsRef(w, this->refOkButton)) {
            this->SaveValues();
            this->PostEvent(kGuiEvent::DialogOk);
        } else if (kGuiIsRef(w, this->refCancelButton)) {
            this->PostEvent(kGuiEvent::DialogCancel);
        }
        if (!self.IsValid()) {
            return;
        }
    }
    // Other events, and actions from other widgets, go to the base layout.
    kGuiFormLayout::OnEvent(event);
}
