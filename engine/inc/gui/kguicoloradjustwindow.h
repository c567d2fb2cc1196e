#ifndef K_GUICOLORADJUSTWINDOW_H
#define K_GUICOLORADJUSTWINDOW_H
//------------------------------------------------------------------------------
/**
    @class kGuiColorAdjustWindow
    The window "Color Adjustment" holding one colour adjust form; it posts
    the form's SliderChanged as its own.
*/
#include "gui/kguiclientwindow.h"
#include "mathlib/vector4.h"

class kGuiColorAdjust;

class kGuiColorAdjustWindow : public kGuiClientWindow
{
public:
    kGuiColorAdjustWindow();
    ~kGuiColorAdjustWindow() override;

    void OnShow() override;
    void OnHide() override;
    void OnEvent(const kGuiEvent& event) override;

    void SetColor(const vector4& c);
    /// The form's colour while shown.
    const vector4& GetColor() const;
    kGuiColorAdjust* GetColorAdjust() const;

    /// The class module of kguicoloradjustwindow.
    static const kClassModule Module;

private:
    kRef<kGuiColorAdjust> refColorAdjust;
    vector4 color;
};

#endif
