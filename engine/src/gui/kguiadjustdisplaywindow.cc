/*
 * Registers a GUI client window that edits global display variables through slider and colour
 * rows. OnShow looks up a handle per variable, builds one widget per Rows entry stacked in the
 * form layout, loads current values with ReadValues and sizes the window. A slider change writes
 * every row back through WriteValues, and the Reset button writes the values captured when they
 * were last read and reloads the rows. Vars follows the order of W::Var and Rows the row order;
 * OnEvent takes the last row as the Reset button.
 */
#include "gui/kguiadjustdisplaywindow.h"
#include "kguichildren.h"
#include "gui/kguicolorslidergroup.h"
#include "gui/kguiformlayout.h"
#include "gui/kguihorislidergroup.h"
#include "gui/kguiserver.h"
#include "gui/kguitextbutton.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "variable/kvariablecontext.h"
#include "variable/kvariableserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiAdjustDisplayWindow");
    cl->SetInstanceSize(sizeof(kGuiAdjustDisplayWindow));
    ks->AddClass("kguiclientwindow", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiAdjustDisplayWindow);
}

typedef kGuiAdjustDisplayWindow W;

// Used both as the attach offset between rows and form edges and in the window height sum in
// OnShow.
const float Gap = 0.005f;

struct VarDef
{
    const char* name;
    bool isVector;
    /// The value a variable that is not set starts from.
    vector4 defaultValue;
};

// Indexed by W::Var, so the entries must keep that enum's order; scalars use only x of
// defaultValue.
const VarDef Vars[W::NumVars] = {
    { "Saturation", false, vector4(1.0f, 0.0f, 0.0f, 0.0f) },
    { "Balance", true, vector4(1.0f, 1.0f, 1.0f, 1.0f) },
    { "HdrBloomScale", false, vector4(1.0f, 0.0f, 0.0f, 0.0f) },
    { "HdrBrightPassThreshold", false, vector4(1.0f, 0.0f, 0.0f, 0.0f) },
    { "HdrBrightPassOffset", false, vector4(1.0f, 0.0f, 0.0f, 0.0f) },
    { "FogDistances", true, vector4(0.0f, 0.0f, 0.0f, 0.0f) },
    { "FogColor", true, vector4(0.0f, 0.0f, 0.0f, 0.0f) },
    { "CameraFocus", true, vector4(0.0f, 0.0f, 0.0f, 0.0f) },
    { "NoiseIntensity", false, vector4(0.0f, 0.0f, 0.0f, 0.0f) },
    { "NoiseScale", false, vector4(100.0f, 0.0f, 0.0f, 0.0f) },
    { "NoiseFrequency", false, vector4(100.0f, 0.0f, 0.0f, 0.0f) },
};

// Picks which widget NewRow builds and how ReadValues and WriteValues treat the row.
enum RowKind
{
    SliderRow,
    ColorRow,
    ButtonRow,
};

struct RowDef
{
    RowKind kind;
    const char* name;
    const char* text;
    const char* format;
    float minValue;
    float maxValue;
    float knob;
    float increment;
    // The button row uses NumVars here; ReadValues and WriteValues skip button rows, so it is
    // never used as an index.
    W::Var var;
    /// The component of a vector variable a slider row edits (0 x, 1 y).
    int component;
};

/// Colour rows keep their maximum intensity in maxValue.
const RowDef Rows[W::NumRows] = {
    { SliderRow, "Saturate", "Saturate", "%.2f", 0, 5, 0.5f, 0.01f, W::Saturation, 0 },
    { ColorRow, "Balance", "Balance", "", 0, 5, 0, 0, W::Balance, 0 },
    { SliderRow, "HdrBloomIntensity", "HDR Intensity", "%.1f", 0, 10, 1, 0.1f, W::HdrBloomScale,
      0 },
    { SliderRow, "HdrBrightPassThresholdSlider", "HDR Threshold", "%.1f", 0, 5, 1, 0.1f,
      W::HdrBrightPassThreshold, 0 },
    { SliderRow, "HdrBrightPassOffsetSlider", "HDR Offset", "%.1f", 0, 5, 1, 0.1f,
      W::HdrBrightPassOffset, 0 },
    { ColorRow, "FogColor", "Fog Color", "", 0, 1, 0, 0, W::FogColor, 0 },
    { SliderRow, "FogNearSlider", "Fog Near", "%.1f", 0.1f, 1000, 100, 0.1f, W::FogDistances, 0 },
    { SliderRow, "FogFarSlider", "Fog Far", "%.1f", 0.1f, 1000, 100, 0.1f, W::FogDistances, 1 },
    { SliderRow, "FocusDistSlider", "Focus Dist", "%.2f", 0, 100, 10, 0.01f, W::CameraFocus, 0 },
    { SliderRow, "FocusLengthSlider", "Focus Length", "%.2f", 0.01f, 1000, 100, 1,
      W::CameraFocus, 1 },
    { SliderRow, "NoiseIntensitySlider", "Noise Intensity", "%.2f", 0, 1, 0.1f, 0.01f,
      W::NoiseIntensity, 0 },
    { SliderRow, "NoiseScaleSlider", "Noise Scale", "%.2f", 1, 100, 10, 0.01f, W::NoiseScale, 0 },
    { SliderRow, "NoiseFreqSlider", "Noise Freq", "%.2f", 0, 100, 10, 0.01f, W::NoiseFrequency,
      0 },
    { ButtonRow, "ResetButton", "Reset", "", 0, 0, 0, 0, W::NumVars, 0 },
};

// Builds one row's widget from its definition; slider and colour rows take their limits and labels
// from the table.
kGuiWidget* NewRow(const RowDef& def)
{
    if (SliderRow == def.kind) {
        kGuiHoriSliderGroup* g = static_cast<kGuiHoriSliderGroup*>(
            kGuiNewWidget("kguihorislidergroup", def.name));
        g->SetLeftText(def.text);
        g->SetRightText(def.format);
        g->SetMinValue(def.minValue);
        g->SetMaxValue(def.maxValue);
        g->SetKnobSize(def.knob);
        g->SetIncrement(def.increment);
        g->SetDisplayFloat(1);
        g->SetLeftWidth(0.3f);
        g->SetRightWidth(0.1f);
        return g;
    }
    if (ColorRow == def.kind) {
        kGuiColorSliderGroup* g = static_cast<kGuiColorSliderGroup*>(
            kGuiNewWidget("kguicolorslidergroup", def.name));
        g->SetLabelText(def.text);
        g->SetMaxIntensity(def.maxValue);
        g->SetLabelWidth(0.3f);
        return g;
    }
    // Any kind other than slider or colour becomes a dialog button.
    return kGuiNewDialogButton(def.name, def.text, "GuiSmall");
}

} // namespace

const kClassModule kGuiAdjustDisplayWindow::Module = { "kguiadjustdisplaywindow", InitClass,
                                                       NewObject };

// Handles stay invalid until OnShow looks them up by name.
kGuiAdjustDisplayWindow::kGuiAdjustDisplayWindow() :
    handles(NumVars),
    resetValues(NumVars),
    refRows(NumRows)
{
    for (int i = 0; i < NumVars; i++) {
        this->handles[i] = kVariable::InvalidHandle;
    }
}

kGuiAdjustDisplayWindow::~kGuiAdjustDisplayWindow()
{
}

const vector4& kGuiAdjustDisplayWindow::GetResetValue(Var v) const
{
    return this->resetValues[v];
}

kGuiWidget* kGuiAdjustDisplayWindow::GetRow(int index) const
{
    const kRef<kGuiWidget>& ref = this->refRows[index];
    // Gives nullptr for a row that is not built or was released by OnHide.
    return ref.IsValid() ? ref.Get() : nullptr;
}

// OnEvent checks this so events arriving while rows are missing never reach WriteValues or Reset.
bool kGuiAdjustDisplayWindow::AllRowsExist() const
{
    for (int i = 0; i < NumRows; i++) {
        if (!this->refRows[i].IsValid()) {
            return false;
        }
    }
    return true;
}

//------------------------------------------------------------------------------
void kGuiAdjustDisplayWindow::OnShow()
{
    kGuiClientWindow::OnShow();
    kVariableServer* vs = kVariableServer::Instance();
    for (int i = 0; i < NumVars; i++) {
        this->handles[i] = vs->GetVariableHandleByName(Vars[i].name);
    }
    this->SetTitle("Display Adjustments");
    kGuiFormLayout* layout = this->refFormLayout.Get();
    {
        kGuiWorkingObject cwd(layout);
        kGuiWidget* prev = nullptr;
        for (int i = 0; i < NumRows; i++) {
            kGuiWidget* row = NewRow(Rows[i]);
            if (prev) {
                // Each row hangs below the one before, the first below the form's top edge.
                layout->AttachWidget(row, kGuiFormLayout::Top, prev, Gap);
            } else {
                layout->AttachForm(row, kGuiFormLayout::Top, Gap);
            }
            layout->AttachForm(row, kGuiFormLayout::Left, Gap);
            // Button rows are not stretched to the right edge, so they keep their own width.
            if (ButtonRow != Rows[i].kind) {
                layout->AttachForm(row, kGuiFormLayout::Right, Gap);
            }
            this->refRows[i] = row;
            prev = row;
        }
    }
    layout->OnShow();
    // Runs after the rows exist, so the loaded values reach the widgets.
    this->ReadValues();
    // The first row's minimum height is taken for every row.
    const float rowHeight = this->refRows[0]->GetMinSize().y;
    const float buttonHeight = kGuiServer::Instance()->ComputeScreenSpaceBrushSize("button_n").y;
    // The 13 matches the rows in Rows other than the button, e.g. a row height of 0.03 gives 13
    // times 0.035, 0.455, plus two button heights and a margin of 0.02.
    const rectangle r(0.0f, 0.0f, 0.5f, 13.0f * (rowHeight + Gap) + 2.0f * buttonHeight + 0.02f);
    this->SetRect(r);
    this->UpdateLayout(r);
}

void kGuiAdjustDisplayWindow::OnHide()
{
    for (int i = 0; i < NumRows; i++) {
        // Rows are released on hide and rebuilt on the next show, so refRows is invalid in
        // between.
        kGuiReleaseChild(this->refRows[i]);
    }
    kGuiClientWindow::OnHide();
}

void kGuiAdjustDisplayWindow::ReadValues()
{
    kVariableServer* vs = kVariableServer::Instance();
    const kVariableContext& globals = vs->GetGlobalVariableContext();
    for (int i = 0; i < NumVars; i++) {
        const kVariable* var = globals.GetVariable(this->handles[i]);
        // A variable the global context lacks falls back to its table default.
        if (!var) {
            // The row's own default, so that Reset never writes 0 for it.
            this->resetValues[i] = Vars[i].defaultValue;
        } else if (Vars[i].isVector) {
            this->resetValues[i] = vs->GetVectorVariable(this->handles[i]);
        } else {
            // Scalars are kept in x so that rows and writes can treat every variable as a vector.
            this->resetValues[i] = vector4(vs->GetFloatVariable(this->handles[i]), 0, 0, 0);
        }
    }
    for (int i = 0; i < NumRows; i++) {
        const RowDef& def = Rows[i];
        if (!this->refRows[i].IsValid() || ButtonRow == def.kind) {
            continue;
        }
        const vector4& v = this->resetValues[def.var];
        if (SliderRow == def.kind) {
            static_cast<kGuiHoriSliderGroup*>(this->refRows[i].Get())
                ->SetValue(0 == def.component ? v.x : v.y);
        } else {
            static_cast<kGuiColorSliderGroup*>(this->refRows[i].Get())->SetColor(v);
        }
    }
}

void kGuiAdjustDisplayWindow::WriteValues()
{
    // Each variable's vector is assembled from every row that edits it; components no row edits
    // keep the array's initial contents.
    kFixedArray<vector4> values(NumVars);
    for (int i = 0; i < NumRows; i++) {
        const RowDef& def = Rows[i];
        if (SliderRow == def.kind) {
            // Every row is dereferenced, so this needs all rows to exist.
            const float v = static_cast<kGuiHoriSliderGroup*>(this->refRows[i].Get())->GetValue();
            if (0 == def.component) {
                values[def.var].x = v;
            } else {
                values[def.var].y = v;
            }
        } else if (ColorRow == def.kind) {
            values[def.var] = static_cast<kGuiColorSliderGroup*>(this->refRows[i].Get())
                                  ->GetColor();
        }
    }
    kVariableServer* vs = kVariableServer::Instance();
    // All variables are written, not only the one whose slider moved.
    for (int i = 0; i < NumVars; i++) {
        if (Vars[i].isVector) {
            vs->SetVectorVariable(this->handles[i], values[i]);
        } else {
            vs->SetFloatVariable(this->handles[i], values[i].x);
        }
    }
}

void kGuiAdjustDisplayWindow::WriteResetValues()
{
    kVariableServer* vs = kVariableServer::Instance();
    for (int i = 0; i < NumVars; i++) {
        if (Vars[i].isVector) {
            vs->SetVectorVariable(this->handles[i], this->resetValues[i]);
        } else {
            vs->SetFloatVariable(this->handles[i], this->resetValues[i].x);
        }
    }
}

void kGuiAdjustDisplayWindow::Reset()
{
    // Writing before reading makes ReadValues capture the values just restored and show them in
    // the rows.
    this->WriteResetValues();
    this->ReadValues();
}

void kGuiAdjustDisplayWindow::OnEvent(const kGuiEvent& event)
{
    const kGuiWidget* w = event.GetWidget();
    // A slider event from one of the rows rewrites all values; button up on the last row resets;
    // every event still reaches the base window.
    if (w && this->AllRowsExist()) {
        if (kGuiEvent::SliderChanged == event.GetType()) {
            for (int i = 0; i < NumRows; i++) {
                if (w == this->refRows[i].Get()) {
                    this->WriteValues();
                    break;
                }
            }
        } else if (kGuiEvent::ButtonUp == event.GetType() && w == this->refRows[NumRows - 1].Get()) {
            this->Reset();
        }
    }
    kGuiClientWindow::OnEvent(event);
}
