#ifndef K_GUIADJUSTDISPLAYWINDOW_H
#define K_GUIADJUSTDISPLAYWINDOW_H
//------------------------------------------------------------------------------
/**
    @class kGuiAdjustDisplayWindow
    The window "Display Adjustments": one slider row per post-effect and
    fog setting of the variable server's global context (saturation,
    colour balance, HDR bloom, fog, camera focus, noise) and a Reset
    button. Moving a row writes every variable from the rows; Reset writes
    back the values read when the window was shown (or last reset), where
    a variable that was not set reads as its row's default.
*/
#include "gui/kguiclientwindow.h"
#include "mathlib/vector4.h"
#include "util/kfixedarray.h"
#include "variable/kvariable.h"

class kGuiWidget;

class kGuiAdjustDisplayWindow : public kGuiClientWindow
{
public:
    /// The variables, in the order of their handles.
    enum Var
    {
        Saturation = 0,
        Balance,
        HdrBloomScale,
        HdrBrightPassThreshold,
        HdrBrightPassOffset,
        FogDistances,
        FogColor,
        CameraFocus,
        NoiseIntensity,
        NoiseScale,
        NoiseFrequency,
        NumVars,
    };

    kGuiAdjustDisplayWindow();
    ~kGuiAdjustDisplayWindow() override;

    void OnShow() override;
    void OnHide() override;
    void OnEvent(const kGuiEvent& event) override;

    /// Writes the reset values, then reads the variables again.
    void Reset();
    /// A variable's reset value (floats in x).
    const vector4& GetResetValue(Var v) const;
    /// A row by its place in the table (the Reset button last), while shown.
    kGuiWidget* GetRow(int index) const;

    static const int NumRows = 14;

    /// The class module of kguiadjustdisplaywindow.
    static const kClassModule Module;

private:
    /// Reset values and rows from the variables.
    void ReadValues();
    /// Every variable from the rows.
    void WriteValues();
    /// The reset values into the variables.
    void WriteResetValues();
    bool AllRowsExist() const;

    kFixedArray<kVariable::Handle> handles;
    kFixedArray<vector4> resetValues;
    kFixedArray<kRef<kGuiWidget> > refRows;
};

#endif
