#ifndef K_GUICOLORSLIDERGROUP_H
#define K_GUICOLORSLIDERGROUP_H
//------------------------------------------------------------------------------
/**
    @class kGuiColorSliderGroup
    A colour with a text, an intensity slider (the colour's largest
    component, 0 .. the maximum intensity), the intensity as a number and a
    swatch. The slider scales the colour's hue, which a click on the swatch
    lets the user pick in a colour adjustment window. Every change posts
    SliderChanged. The children exist while the group is shown.
*/
#include "gui/kguiformlayout.h"
#include "mathlib/vector4.h"

class kGuiColorAdjustWindow;
class kGuiColorLabel;
class kGuiSlider2;
class kGuiTextLabel;

class kGuiColorSliderGroup : public kGuiFormLayout
{
public:
    kGuiColorSliderGroup();
    ~kGuiColorSliderGroup() override;

    void OnShow() override;
    void OnHide() override;
    void OnEvent(const kGuiEvent& event) override;

    /// The intensity is the largest of red, green and blue; the hue is kept
    /// as the colour divided by it.
    void SetColor(const vector4& c);
    const vector4& GetColor() const;
    const vector4& GetNormalizedColor() const;
    float GetIntensity() const;
    void SetFont(const char* name);
    void SetLabelText(const char* text);
    void SetLabelWidth(float w);
    void SetIntensityWidth(float w);
    void SetMaxIntensity(float m);
    void SetIncrement(float inc);
    kGuiSlider2* GetSlider() const;
    kGuiTextLabel* GetIntensityLabel() const;
    kGuiColorLabel* GetColorLabel() const;
    kGuiColorAdjustWindow* GetColorAdjustWindow() const;

    /// The class module of kguicolorslidergroup.
    static const kClassModule Module;

private:
    /// Slider, swatch and number follow the colour.
    void UpdateChildren();
    /// The colour from the hue and the intensity.
    void UpdateColor();
    kGuiTextLabel* NewLabel(const char* name, const char* text, int align);
    void ReleaseChildren();

    kString font;
    kString labelText;
    float labelWidth;
    float intensityWidth;
    float maxIntensity;
    float increment;
    float intensity;
    vector4 normalizedColor;
    vector4 color;
    kRef<kGuiTextLabel> refTextLabel;
    kRef<kGuiSlider2> refSlider;
    kRef<kGuiTextLabel> refIntensityLabel;
    kRef<kGuiColorLabel> refColorLabel;
    kRef<kGuiColorAdjustWindow> refColorAdjustWindow;
};

//------------------------------------------------------------------------------
inline const vector4& kGuiColorSliderGroup::GetColor() const
{
    return this->color;
}

inline const vector4& kGuiColorSliderGroup::GetNormalizedColor() const
{
    return this->normalizedColor;
}

inline float kGuiColorSliderGroup::GetIntensity() const
{
    return this->intensity;
}

inline void kGuiColorSliderGroup::SetLabelWidth(float w)
{
    this->labelWidth = w;
}

inline void kGuiColorSliderGroup::SetIntensityWidth(float w)
{
    this->intensityWidth = w;
}

inline void kGuiColorSliderGroup::SetMaxIntensity(float m)
{
    this->maxIntensity = m;
}

inline void kGuiColorSliderGroup::SetIncrement(float inc)
{
    this->increment = inc;
}

#endif
