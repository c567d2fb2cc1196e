#ifndef K_GUICOLORPICKER_H
#define K_GUICOLORPICKER_H
//------------------------------------------------------------------------------
/**
    @class kGuiColorPicker
    A hexagonal colour field (the brush "colorhex"): red at its right
    point, green towards the upper left, blue towards the lower left and
    white in the middle. Pressing and dragging inside the hexagon picks the
    colour there, scaled by the intensity and with the picker's alpha, and
    posts SliderChanged.
*/
#include "gui/kguiwidget.h"
#include "mathlib/vector4.h"

class kGuiColorPicker : public kGuiWidget
{
public:
    kGuiColorPicker();
    ~kGuiColorPicker() override;

    bool Render() override;
    bool OnMouseMoved(const vector2& mousePos) override;
    bool OnButtonDown(const vector2& mousePos) override;
    bool OnButtonUp(const vector2& mousePos) override;
    void OnShow() override;
    /// Inside the hexagon only.
    bool Inside(const vector2& p) override;

    /// The colour of the field at a screen point, scaled and with alpha.
    vector4 ColorAt(const vector2& p);
    const vector4& GetColor() const;
    void SetIntensity(float i);
    float GetIntensity() const;
    void SetAlpha(float a);
    float GetAlpha() const;

    /// The class module of kguicolorpicker.
    static const kClassModule Module;

private:
    /// The point's place in the field, 0..1 from the top left.
    vector2 FieldPos(const vector2& p);
    void Pick(const vector2& p);

    vector4 color;
    float intensity;
    float alpha;
    bool dragging;
    float aspect;
};

//------------------------------------------------------------------------------
inline const vector4& kGuiColorPicker::GetColor() const
{
    return this->color;
}

inline void kGuiColorPicker::SetIntensity(float i)
{
    this->intensity = i;
}

inline float kGuiColorPicker::GetIntensity() const
{
    return this->intensity;
}

inline void kGuiColorPicker::SetAlpha(float a)
{
    this->alpha = a;
}

inline float kGuiColorPicker::GetAlpha() const
{
    return this->alpha;
}

#endif
