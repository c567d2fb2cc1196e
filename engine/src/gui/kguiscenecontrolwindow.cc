/*
 * A client window that edits a scene light and, when a skin animator exists under /usr/scene, a
 * character's animation state and clip weights. OnShow reads the light's colours and Euler angles
 * through kGuiSceneLink, builds two angle sliders and three colour sliders in the form layout, and
 * in character mode adds a state list and weight-channel labels. OnEvent writes slider changes
 * back to the light or to the weight variables. A state selection is stored in the global
 * chnCharState variable and rebuilds one weight slider per clip of that state. OnFrame refills the
 * state list every frame and replaces the window when the animator disappears; OnHide releases
 * every child and the animator reference.
 */
#include "gui/kguiscenecontrolwindow.h"
#include "kguichildren.h"
#include "anim2/kanimstate.h"
#include "gui/kguicolorslidergroup.h"
#include "gui/kguiformlayout.h"
#include "gui/kguihorislidergroup.h"
#include "gui/kguiscenelink.h"
#include "gui/kguiserver.h"
#include "gui/kguitextlabel.h"
#include "gui/kguitextview.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "mathlib/kmath.h"
#include "variable/kvariablecontext.h"
#include "variable/kvariableserver.h"

namespace
{

// Registers the class under its proper name, with kguiclientwindow as the parent class.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiSceneControlWindow");
    cl->SetInstanceSize(sizeof(kGuiSceneControlWindow));
    ks->AddClass("kguiclientwindow", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiSceneControlWindow);
}

// Gap separates attached widgets and form edges; RowGap puts extra space between the colour
// sliders and the character rows.
const float Gap = 0.005f;
const float RowGap = 0.025f;
// Sliders show degrees and the light stores radians: 90 degrees becomes about 1.5708.
const float DegToRad = 3.14159265358979f / 180.0f;
// Global int variable that holds the selected state index. OnEvent writes it and OnFrame reads it
// back into the list.
const char* const CharStateVar = "chnCharState";

/// A weight's text: value x 0.01 as "%.6f" cut to four characters.
kString WeightText(float value)
{
    kString text;
    // The slider's 0 to 100 range is shown as a weight: 100 gives "1.000000" and then "1.00"; 55
    // gives "0.55".
    text.Format("%.6f", double(value) * 0.01);
    return text.ExtractRange(0, 4);
}

/// The global variable of a name, or null when it is not set.
const kVariable* FindGlobal(const char* name)
{
    kVariableServer* vs = kVariableServer::Instance();
    return vs->GetGlobalVariableContext().GetVariable(vs->GetVariableHandleByName(name));
}

} // namespace

const kClassModule kGuiSceneControlWindow::Module = { "kguiscenecontrolwindow", InitClass,
                                                      NewObject };

// Light paths default to the standard light. Colours start white and are replaced in OnShow if the
// light node has them.
kGuiSceneControlWindow::kGuiSceneControlWindow() :
    lightTransformPath("/usr/scene/default/stdlight"),
    lightPath("/usr/scene/default/stdlight/l"),
    lightTransform("/usr/scene/default/stdlight"),
    light("/usr/scene/default/stdlight/l"),
    lightAngles(0.0f, 0.0f, 0.0f),
    diffuse(1.0f, 1.0f, 1.0f, 1.0f),
    specular(1.0f, 1.0f, 1.0f, 1.0f),
    ambient(1.0f, 1.0f, 1.0f, 1.0f),
    numStates(0),
    characterMode(false)
{
}

kGuiSceneControlWindow::~kGuiSceneControlWindow()
{
}

kGuiHoriSliderGroup* kGuiSceneControlWindow::GetWeightSlider(int index) const
{
    // No bounds check on index; a slot whose widget has gone returns null.
    const kRef<kGuiHoriSliderGroup>& ref = this->weightSliders[index];
    return ref.IsValid() ? ref.Get() : nullptr;
}

// Every direct child is checked before any descent, so an animator at this level wins over a
// nested one. The descent itself goes child by child, depth first. Returns null when no match is
// found.
kRoot* kGuiSceneControlWindow::FindSkinAnimator(kRoot* parent, const kClass* animatorClass)
{
    for (kRoot* o = parent->GetHead(); o; o = o->GetSucc()) {
        if (o->IsA(animatorClass)) {
            return o;
        }
    }
    for (kRoot* o = parent->GetHead(); o; o = o->GetSucc()) {
        if (kRoot* found = FindSkinAnimator(o, animatorClass)) {
            return found;
        }
    }
    return nullptr;
}

//------------------------------------------------------------------------------
kGuiHoriSliderGroup* kGuiSceneControlWindow::NewAngleSlider(const char* name, const char* text,
                                                            float minValue, float maxValue,
                                                            float value, float knob)
{
    // Made under the working object of the caller's kGuiWorkingObject scope, which OnShow sets to
    // the form layout.
    kGuiHoriSliderGroup* g = static_cast<kGuiHoriSliderGroup*>(
        kGuiNewWidget("kguihorislidergroup", name));
    g->SetLeftText(text);
    g->SetRightText("%d");
    g->SetMinValue(minValue);
    g->SetMaxValue(maxValue);
    g->SetValue(value);
    g->SetIncrement(1.0f);
    g->SetKnobSize(knob);
    g->SetLeftWidth(0.3f);
    g->SetRightWidth(0.15f);
    return g;
}

kGuiColorSliderGroup* kGuiSceneControlWindow::NewColorSlider(const char* name,
                                                             const vector4& color)
{
    kGuiColorSliderGroup* g = static_cast<kGuiColorSliderGroup*>(
        kGuiNewWidget("kguicolorslidergroup", name));
    // The widget name doubles as its visible label.
    g->SetLabelText(name);
    g->SetMaxIntensity(10.0f);
    g->SetLabelWidth(0.3f);
    g->SetColor(color);
    return g;
}

kGuiTextLabel* kGuiSceneControlWindow::NewStateLabel(const char* name, const char* text)
{
    kGuiTextLabel* label = static_cast<kGuiTextLabel*>(kGuiNewWidget("kguitextlabel", name));
    label->SetText(text);
    label->SetAlignment(kGuiTextLabel::Left);
    label->SetColor(vector4(0.0f, 0.0f, 0.0f, 1.0f));
    // Height is fixed at 1.25 times the text height: min and max share it, so the layout cannot
    // stretch the label vertically.
    const float h = 1.25f * label->GetTextExtent().y;
    label->SetMinSize(vector2(0.0f, h));
    label->SetMaxSize(vector2(1.0f, h));
    return label;
}

void kGuiSceneControlWindow::OnShow()
{
    kGuiClientWindow::OnShow();
    this->SetTitle("Scene Control");
    kGuiSceneLink* scene = kGuiSceneLink::Instance();
    // GetShaderVector leaves a field untouched when the node is missing or lacks the parameter, so
    // earlier values stay.
    if (kRoot* l = this->light.Resolve()) {
        scene->GetShaderVector(l, DiffuseParam, this->diffuse);
        scene->GetShaderVector(l, SpecularParam, this->specular);
        scene->GetShaderVector(l, AmbientParam, this->ambient);
    }
    if (kRoot* t = this->lightTransform.Resolve()) {
        scene->GetEulerRotation(t, this->lightAngles);
    }
    kKernelServer* ks = kKernelServer::Instance();
    // The search runs only when no animator is held. OnHide drops the reference, so each show
    // searches again. FindClass yields null when the class is not registered, and then character
    // mode is skipped.
    if (!this->refSkinAnimator.IsValid()) {
        const kClass* animatorClass = ks->FindClass("kskinanimator");
        kRoot* usrScene = ks->Lookup("/usr/scene");
        if (animatorClass && usrScene) {
            this->refSkinAnimator = FindSkinAnimator(usrScene, animatorClass);
        }
    }

    kGuiFormLayout* layout = this->refFormLayout.Get();
    {
        kGuiWorkingObject cwd(layout);
        // Initial slider positions convert back to degrees: yaw from y, pitch from x, so y = pi/2
        // shows 90.
        kGuiHoriSliderGroup* hori = this->NewAngleSlider(
            "LightHori", "Light Hori", 0.0f, 360.0f, this->lightAngles.y / DegToRad, 36.0f);
        layout->AttachForm(hori, kGuiFormLayout::Top, Gap);
        layout->AttachForm(hori, kGuiFormLayout::Left, Gap);
        layout->AttachForm(hori, kGuiFormLayout::Right, Gap);
        this->refLightHori = hori;

        kGuiHoriSliderGroup* vert = this->NewAngleSlider(
            "LightVert", "Light Vert", -90.0f, 90.0f, this->lightAngles.x / DegToRad, 20.0f);
        layout->AttachWidget(vert, kGuiFormLayout::Top, hori, Gap);
        layout->AttachForm(vert, kGuiFormLayout::Left, Gap);
        layout->AttachForm(vert, kGuiFormLayout::Right, Gap);
        this->refLightVert = vert;

        // Each colour slider hangs below the previous one, starting under the vertical angle
        // slider.
        kGuiWidget* prev = vert;
        kRef<kGuiColorSliderGroup>* refs[] = { &this->refDiffuse, &this->refSpecular,
                                               &this->refAmbient };
        const char* names[] = { "Diffuse", "Specular", "Ambient" };
        const vector4* colors[] = { &this->diffuse, &this->specular, &this->ambient };
        for (int i = 0; i < 3; i++) {
            kGuiColorSliderGroup* g = this->NewColorSlider(names[i], *colors[i]);
            layout->AttachWidget(g, kGuiFormLayout::Top, prev, Gap);
            layout->AttachForm(g, kGuiFormLayout::Left, Gap);
            layout->AttachForm(g, kGuiFormLayout::Right, Gap);
            *refs[i] = g;
            prev = g;
        }
        if (this->refSkinAnimator.IsValid()) {
            this->BuildCharacterRows();
        }
    }
    // The layout is shown after all children are attached. Weight sliders come after it because
    // BuildWeightSliders shows each one itself.
    layout->OnShow();
    if (this->characterMode) {
        this->BuildWeightSliders();
    }
    // Width 0.4 at the origin; height is 0.5 with the character rows and 0.3 without.
    const rectangle r(0.0f, 0.0f, 0.4f, this->characterMode ? 0.5f : 0.3f);
    this->SetRect(r);
    this->UpdateLayout(r);
}

void kGuiSceneControlWindow::BuildCharacterRows()
{
    // numStates is read once here; OnFrame and BuildWeightSliders use this cached count rather
    // than asking the animator again.
    this->characterMode = true;
    this->numStates = kGuiSceneLink::Instance()->GetNumAnimStates(this->refSkinAnimator.Get());
    kGuiFormLayout* layout = this->refFormLayout.Get();
    kGuiTextLabel* states = this->NewStateLabel("StatesLabel", "AnimStates:");
    // Row of the character controls: RowGap below the Ambient slider, with the label ending at 45
    // percent of the form width.
    layout->AttachWidget(states, kGuiFormLayout::Top, this->refAmbient.Get(), RowGap);
    layout->AttachForm(states, kGuiFormLayout::Left, Gap);
    layout->AttachPos(states, kGuiFormLayout::Right, 0.45f);
    this->refStatesLabel = states;

    // The state list fills down to the bottom edge and stops at 40 percent; the weight sliders
    // attach to its right side.
    kGuiTextView* view = static_cast<kGuiTextView*>(kGuiNewWidget("kguitextview", "AnimStates"));
    view->SetSelectionEnabled(true);
    view->SetDefaultBrush("list_background");
    view->SetHighlightBrush("list_selection");
    layout->AttachWidget(view, kGuiFormLayout::Top, states, Gap);
    layout->AttachForm(view, kGuiFormLayout::Left, Gap);
    layout->AttachPos(view, kGuiFormLayout::Right, 0.4f);
    layout->AttachForm(view, kGuiFormLayout::Bottom, Gap);
    this->refAnimStates = view;

    // Placed to the right of the states label on the same row, as the head of the weight-slider
    // column.
    kGuiTextLabel* chn = this->NewStateLabel("ChnLabel", "WeightChannels:");
    layout->AttachWidget(chn, kGuiFormLayout::Left, states, Gap);
    layout->AttachWidget(chn, kGuiFormLayout::Top, this->refAmbient.Get(), RowGap);
    layout->AttachForm(chn, kGuiFormLayout::Right, Gap);
    this->refChnLabel = chn;
}

void kGuiSceneControlWindow::ReleaseWeightSliders()
{
    // Both arrays are cleared together so that slider i and channel i stay index-aligned.
    for (int i = 0; i < this->weightSliders.Size(); i++) {
        kGuiReleaseChild(this->weightSliders[i]);
    }
    this->weightSliders.Clear();
    this->weightChannels.Clear();
}

void kGuiSceneControlWindow::BuildWeightSliders()
{
    // Always clears first, so repeated calls never stack sliders. With no animator or list it
    // leaves none.
    this->ReleaseWeightSliders();
    if (!this->refSkinAnimator.IsValid() || !this->refAnimStates.IsValid()) {
        return;
    }
    const int index = this->refAnimStates->GetSelectionIndex();
    // The selection is checked against the cached numStates. A negative or too-large index leaves
    // state null, so no sliders are built.
    const kAnimState* state = (index >= 0 && index < this->numStates)
                                  ? kGuiSceneLink::Instance()->GetAnimStateAt(
                                        this->refSkinAnimator.Get(), index)
                                  : nullptr;
    if (state) {
        for (int i = 0; i < state->GetNumClips(); i++) {
            // One channel handle per clip, in clip order; OnEvent relies on slider i driving
            // channel i.
            this->weightChannels.Append(state->GetClipAt(i).GetWeightChannelHandle());
        }
    }
    kGuiFormLayout* layout = this->refFormLayout.Get();
    kVariableServer* vs = kVariableServer::Instance();
    kGuiWidget* prev = this->refChnLabel.Get();
    {
        kGuiWorkingObject cwd(layout);
        for (int i = 0; i < this->weightChannels.Size(); i++) {
            const char* name = vs->GetVariableName(this->weightChannels[i]);
            kGuiHoriSliderGroup* g = static_cast<kGuiHoriSliderGroup*>(
                kGuiNewWidget("kguihorislidergroup", name));
            g->SetLeftText(name);
            g->SetMinValue(0.0f);
            g->SetMaxValue(100.0f);
            g->SetValue(100.0f);
            g->SetRightText(WeightText(100.0f).Get());
            g->SetKnobSize(60.0f);
            g->SetLeftWidth(0.25f);
            g->SetRightWidth(0.25f);
            layout->AttachWidget(g, kGuiFormLayout::Top, prev, Gap);
            // The left edge follows the state list, so the sliders stack in the right column under
            // the channel label.
            layout->AttachWidget(g, kGuiFormLayout::Left, this->refAnimStates.Get(), Gap);
            layout->AttachForm(g, kGuiFormLayout::Right, Gap);
            // Shown one by one because the layout's own OnShow has already run.
            g->OnShow();
            this->weightSliders.Append(kRef<kGuiHoriSliderGroup>(g));
            prev = g;
        }
    }
    // A new layout pass with the current rect gives the new sliders their places.
    this->UpdateLayout(this->rect);
}

void kGuiSceneControlWindow::OnHide()
{
    // Every child is released so that the next OnShow builds fresh widgets; the animator reference
    // is dropped so that OnShow searches again.
    kGuiReleaseChild(this->refLightHori);
    kGuiReleaseChild(this->refLightVert);
    kGuiReleaseChild(this->refDiffuse);
    kGuiReleaseChild(this->refSpecular);
    kGuiReleaseChild(this->refAmbient);
    kGuiReleaseChild(this->refStatesLabel);
    kGuiReleaseChild(this->refAnimStates);
    kGuiReleaseChild(this->refChnLabel);
    this->ReleaseWeightSliders();
    this->refSkinAnimator.Invalidate();
    kGuiClientWindow::OnHide();
}

//------------------------------------------------------------------------------
void kGuiSceneControlWindow::OnFrame()
{
    // The list is rebuilt every frame from the animator. A state that returns null gives an empty
    // line, so line i stays state i.
    if (this->characterMode && this->refSkinAnimator.IsValid() && this->refAnimStates.IsValid()) {
        kGuiSceneLink* scene = kGuiSceneLink::Instance();
        kGuiTextView* view = this->refAnimStates.Get();
        view->BeginAppend();
        for (int i = 0; i < this->numStates; i++) {
            const kAnimState* state = scene->GetAnimStateAt(this->refSkinAnimator.Get(), i);
            view->AppendLine(state ? state->GetName().Get() : "");
        }
        view->EndAppend();
        // The selection follows the global variable each frame, so a value written to chnCharState
        // elsewhere shows up in the list.
        if (const kVariable* var = FindGlobal(CharStateVar)) {
            view->SetSelectionIndex(var->GetInt());
        }
    } else if (this->characterMode && !this->refSkinAnimator.IsValid()) {
        // The character went away: a new window without its rows takes over.
        this->characterMode = false;
        // characterMode is cleared first so this branch runs only once; the replacement window is
        // made before this one closes.
        kGuiServer::Instance()->NewWindow("kguiscenecontrolwindow", true);
        this->Close();
    }
    kGuiClientWindow::OnFrame();
}

void kGuiSceneControlWindow::OnLightChanged(const kGuiWidget* w)
{
    kGuiSceneLink* scene = kGuiSceneLink::Instance();
    if (kGuiIsRef(w, this->refLightHori) || kGuiIsRef(w, this->refLightVert)) {
        // Both sliders are read whichever one moved: x from the vertical slider, y from the
        // horizontal, z zero. Hori 180 and Vert -45 give (-0.785, 3.1416, 0).
        this->lightAngles = vector3(this->refLightVert->GetValue() * DegToRad,
                                    this->refLightHori->GetValue() * DegToRad, 0.0f);
        if (kRoot* t = this->lightTransform.Resolve()) {
            scene->SetEulerRotation(t, this->lightAngles);
        }
        return;
    }
    // Maps each colour slider to its field and shader parameter. The field is updated even when
    // the light path does not resolve.
    const struct
    {
        kRef<kGuiColorSliderGroup>* ref;
        vector4* color;
        int param;
    } colors[] = {
        { &this->refDiffuse, &this->diffuse, DiffuseParam },
        { &this->refSpecular, &this->specular, SpecularParam },
        { &this->refAmbient, &this->ambient, AmbientParam },
    };
    for (const auto& c : colors) {
        if (kGuiIsRef(w, *c.ref)) {
            *c.color = (*c.ref)->GetColor();
            if (kRoot* l = this->light.Resolve()) {
                scene->SetShaderVector(l, c.param, *c.color);
            }
        }
    }
}

void kGuiSceneControlWindow::OnEvent(const kGuiEvent& event)
{
    const kGuiWidget* w = event.GetWidget();
    const kGuiEvent::Type type = event.GetType();
    // OnLightChanged dereferences all five references, so it runs only while every one is valid.
    const bool allLight = this->refLightHori.IsValid() && this->refLightVert.IsValid()
                          && this->refDiffuse.IsValid() && this->refSpecular.IsValid()
                          && this->refAmbient.IsValid();
    if (w && kGuiEvent::SliderChanged == type && allLight) {
        this->OnLightChanged(w);
    }
    // A moved weight slider updates its label and sets its channel to value / 100: 37 shows "0.37"
    // and writes 0.37.
    if (w && kGuiEvent::SliderChanged == type && this->characterMode) {
        for (int i = 0; i < this->weightSliders.Size(); i++) {
            if (kGuiIsRef(w, this->weightSliders[i])) {
                kGuiHoriSliderGroup* g = this->weightSliders[i].Get();
                const float value = g->GetValue();
                g->SetRightText(WeightText(value).Get());
                kVariableServer::Instance()->SetFloatVariable(this->weightChannels[i],
                                                              value * 0.01f);
            }
        }
    }
    // A new state selection is stored globally and the weight sliders are rebuilt for that state's
    // clips.
    if (w && kGuiEvent::SelectionChanged == type && this->characterMode
        && kGuiIsRef(w, this->refAnimStates)) {
        kVariableServer* vs = kVariableServer::Instance();
        vs->SetIntVariable(vs->GetVariableHandleByName(CharStateVar),
                           this->refAnimStates->GetSelectionIndex());
        this->BuildWeightSliders();
    }
    // The base class always gets the event, after the handling above.
    kGuiClientWindow::OnEvent(event);
}
