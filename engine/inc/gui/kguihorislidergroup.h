#ifndef K_GUIHORISLIDERGROUP_H
#define K_GUIHORISLIDERGROUP_H
//------------------------------------------------------------------------------
/**
    @class kGuiHoriSliderGroup
    A horizontal slider between two labels that show its value, from min
    to max in steps of the increment. The labels' texts are formats of the
    value (at most one conversion, see kGuiFormatValue), passed truncated
    to an integer unless displayFloat is set. The group passes its slider's
    SliderChanged on as its own. The children exist while it is shown.
*/
#include "gui/kguiformlayout.h"

class kGuiSlider2;
class kGuiTextLabel;

class kGuiHoriSliderGroup : public kGuiFormLayout
{
public:
    kGuiHoriSliderGroup();
    ~kGuiHoriSliderGroup() override;

    /// kGuiTextLabel's 0 left, 1 center, 2 right.
    virtual void SetLeftAlignment(int align);
    virtual void SetRightAlignment(int align);

    void OnShow() override;
    void OnHide() override;
    void OnFrame() override;
    void OnEvent(const kGuiEvent& event) override;

    void SetFont(const char* name);
    const char* GetFont() const;
    void SetLeftText(const char* format);
    const char* GetLeftText() const;
    void SetRightText(const char* format);
    const char* GetRightText() const;
    void SetDisplayFloat(int b);
    int GetDisplayFloat() const;
    void SetLeftWidth(float w);
    float GetLeftWidth() const;
    void SetRightWidth(float w);
    float GetRightWidth() const;
    void SetMinValue(float v);
    float GetMinValue() const;
    void SetMaxValue(float v);
    float GetMaxValue() const;
    /// Moves the slider while shown.
    void SetValue(float v);
    /// The slider's value while shown.
    float GetValue() const;
    void SetKnobSize(float s);
    float GetKnobSize() const;
    void SetIncrement(float inc);
    float GetIncrement() const;
    int GetLeftAlignment() const;
    int GetRightAlignment() const;
    kGuiSlider2* GetSlider() const;
    kGuiTextLabel* GetLeftLabel() const;
    kGuiTextLabel* GetRightLabel() const;

    /// The class module of kguihorislidergroup.
    static const kClassModule Module;

private:
    /// A label beside the slider.
    kGuiTextLabel* NewLabel(const char* name, const kString& text, int align);
    void ReleaseChildren();

    kString font;
    kString leftText;
    kString rightText;
    int displayFloat;
    float leftWidth;
    float rightWidth;
    float minValue;
    float maxValue;
    float value;
    float knobSize;
    float increment;
    int leftAlign;
    int rightAlign;
    kRef<kGuiTextLabel> refLeftLabel;
    kRef<kGuiTextLabel> refRightLabel;
    kRef<kGuiSlider2> refSlider;
};

//------------------------------------------------------------------------------
inline const char* kGuiHoriSliderGroup::GetFont() const
{
    return this->font.Get();
}

inline const char* kGuiHoriSliderGroup::GetLeftText() const
{
    return this->leftText.Get();
}

inline const char* kGuiHoriSliderGroup::GetRightText() const
{
    return this->rightText.Get();
}

inline void kGuiHoriSliderGroup::SetDisplayFloat(int b)
{
    this->displayFloat = b;
}

inline int kGuiHoriSliderGroup::GetDisplayFloat() const
{
    return this->displayFloat;
}

inline void kGuiHoriSliderGroup::SetLeftWidth(float w)
{
    this->leftWidth = w;
}

inline float kGuiHoriSliderGroup::GetLeftWidth() const
{
    return this->leftWidth;
}

inline void kGuiHoriSliderGroup::SetRightWidth(float w)
{
    this->rightWidth = w;
}

inline float kGuiHoriSliderGroup::GetRightWidth() const
{
    return this->rightWidth;
}

inline void kGuiHoriSliderGroup::SetMinValue(float v)
{
    this->minValue = v;
}

inline float kGuiHoriSliderGroup::GetMinValue() const
{
    return this->minValue;
}

inline void kGuiHoriSliderGroup::SetMaxValue(float v)
{
    this->maxValue = v;
}

inline float kGuiHoriSliderGroup::GetMaxValue() const
{
    return this->maxValue;
}

inline void kGuiHoriSliderGroup::SetKnobSize(float s)
{
    this->knobSize = s;
}

inline float kGuiHoriSliderGroup::GetKnobSize() const
{
    return this->knobSize;
}

inline void kGuiHoriSliderGroup::SetIncrement(float inc)
{
    this->increment = inc;
}

inline float kGuiHoriSliderGroup::GetIncrement() const
{
    return this->increment;
}

inline int kGuiHoriSliderGroup::GetLeftAlignment() const
{
    return this->leftAlign;
}

inline int kGuiHoriSliderGroup::GetRightAlignment() const
{
    return this->rightAlign;
}

#endif
