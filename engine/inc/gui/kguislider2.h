#ifndef K_GUISLIDER2_H
#define K_GUISLIDER2_H
//------------------------------------------------------------------------------
/**
    @class kGuiSlider2
    A horizontal or vertical scroll bar: two arrow buttons, a knob and two
    invisible page areas, built on show and released on hide. The value is
    the start of the visible part of a range, 0 .. range size - visible
    range size; the knob shows the visible part. The arrows step by the
    increment, the page areas by the visible range size, and the knob can
    be dragged (a right click during the drag puts it back). Whenever the
    knob is placed the slider posts SliderChanged.
*/
#include "gui/kguiformlayout.h"

class kGuiButton;

class kGuiSlider2 : public kGuiFormLayout
{
public:
    kGuiSlider2();
    ~kGuiSlider2() override;

    bool Render() override;
    bool OnMouseMoved(const vector2& mousePos) override;
    void OnShow() override;
    void OnHide() override;
    void OnFrame() override;
    void SetRect(const rectangle& r) override;
    void OnEvent(const kGuiEvent& event) override;

    /// The three setters mark the knob for placing when the number changes.
    void SetRangeSize(float s);
    float GetRangeSize() const;
    void SetValue(float v);
    float GetValue() const;
    void SetVisibleRangeSize(float s);
    float GetVisibleRangeSize() const;
    void SetIncrement(float inc);
    float GetIncrement() const;
    void SetSnapToIncrement(bool b);
    void SetHorizontal(bool b);
    bool IsHorizontal() const;
    bool IsDragging() const;

    /// The class module of kguislider2.
    static const kClassModule Module;

private:
    /// The largest value: range size - visible range size, at least 0.
    float MaxValue() const;
    /// The value rounded to the nearest multiple of the increment.
    float Snap(float v) const;
    /// Moves the knob's and areas' position rules for a slider rectangle
    /// and posts SliderChanged.
    void PlaceKnob(const rectangle& r);
    /// Knob placement and the layout pass over the own rectangle.
    void Update();
    void Increase(float x);
    void Decrease(float x);
    /// The children are there (between show and hide).
    bool IsBuilt() const;
    /// Unregisters, drops the rules and releases the children.
    void ReleaseChildren();

    float rangeSize;
    float value;
    float visibleRangeSize;
    float increment;
    bool dirty;
    kRef<kGuiButton> refNegButton;
    kRef<kGuiButton> refPosButton;
    kRef<kGuiButton> refNegArea;
    kRef<kGuiButton> refPosArea;
    kRef<kGuiButton> refKnob;
    vector2 arrowSize;
    int knobStartRule;
    int knobEndRule;
    int negAreaRule;
    int posAreaRule;
    bool dragging;
    bool horizontal;
    bool snapToIncrement;
    vector2 dragStartMousePos;
    float dragStartValue;
};

//------------------------------------------------------------------------------
inline float kGuiSlider2::GetRangeSize() const
{
    return this->rangeSize;
}

inline float kGuiSlider2::GetValue() const
{
    return this->value;
}

inline float kGuiSlider2::GetVisibleRangeSize() const
{
    return this->visibleRangeSize;
}

inline void kGuiSlider2::SetIncrement(float inc)
{
    this->increment = inc;
}

inline float kGuiSlider2::GetIncrement() const
{
    return this->increment;
}

inline void kGuiSlider2::SetSnapToIncrement(bool b)
{
    this->snapToIncrement = b;
}

inline void kGuiSlider2::SetHorizontal(bool b)
{
    this->horizontal = b;
}

inline bool kGuiSlider2::IsHorizontal() const
{
    return this->horizontal;
}

inline bool kGuiSlider2::IsDragging() const
{
    return this->dragging;
}

#endif
