#ifndef K_GUICOLORADJUST_H
#define K_GUICOLORADJUST_H
//------------------------------------------------------------------------------
/**
    @class kGuiColorAdjust
    A form to pick a colour with: the colour picker, a swatch of the colour
    and five slider groups for brightness (the largest of red, green and
    blue), red, green, blue and alpha. Every change posts SliderChanged.
    A slider group set from code reports back once; the echo flags absorb
    that report, so that a brightness change does not come back as a
    component change and the other way round.
*/
#include "gui/kguiformlayout.h"
#include "mathlib/vector4.h"

class kGuiColorLabel;
class kGuiColorPicker;
class kGuiHoriSliderGroup;

class kGuiColorAdjust : public kGuiFormLayout
{
public:
    /// Which children an update sets.
    enum UpdateMask
    {
        UpdateBrightness = 1,
        UpdateRed = 2,
        UpdateGreen = 4,
        UpdateBlue = 8,
        UpdateAlpha = 16,
        UpdateAll = 31,
    };

    kGuiColorAdjust();
    ~kGuiColorAdjust() override;

    void OnShow() override;
    void OnHide() override;
    void OnEvent(const kGuiEvent& event) override;

    void SetColor(const vector4& c);
    const vector4& GetColor() const;
    float GetIntensity() const;

    /// The class module of kguicoloradjust.
    static const kClassModule Module;

private:
    /// The picker, the swatch and the groups the mask names.
    void UpdateChildren(int mask);
    /// The intensity is the largest component; the brightness group's
    /// next report is its echo.
    void IntensityFromColor();
    /// The components scaled to the intensity; the component groups' next
    /// reports are echoes.
    void ColorFromIntensity();
    /// A group's report of a colour component; true when it changed it.
    bool TakeComponent(int index, bool& ignoreEcho, int mask);
    kGuiHoriSliderGroup* NewGroup(const char* name, const char* label);
    void ReleaseChildren();

    vector4 color;
    float intensity;
    bool ignoreIntensityEcho;
    bool ignoreRedEcho;
    bool ignoreGreenEcho;
    bool ignoreBlueEcho;
    kRef<kGuiColorPicker> refColorPicker;
    kRef<kGuiHoriSliderGroup> refBrightnessSlider;
    kRef<kGuiColorLabel> refActiveColor;
    kRef<kGuiHoriSliderGroup> refRedSlider;
    kRef<kGuiHoriSliderGroup> refGreenSlider;
    kRef<kGuiHoriSliderGroup> refBlueSlider;
    kRef<kGuiHoriSliderGroup> refAlphaSlider;
};

//------------------------------------------------------------------------------
inline const vector4& kGuiColorAdjust::GetColor() const
{
    return this->color;
}

inline float kGuiColorAdjust::GetIntensity() const
{
    return this->intensity;
}

#endif
