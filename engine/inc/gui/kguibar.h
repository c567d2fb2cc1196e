#ifndef K_GUIBAR_H
#define K_GUIBAR_H
//------------------------------------------------------------------------------
/**
    @class kGuiBar
    A fill bar (a gauge): its disabled brush is the background image, its
    default brush the fill image, cut to the fill state (0..1) from the
    start side of one of four directions, optionally in whole segments.
*/
#include "gui/kguiwidget.h"

class kGuiBar : public kGuiWidget
{
public:
    enum FillDirection
    {
        LeftToRight = 0,
        RightToLeft = 1,
        TopToBottom = 2,
        BottomToTop = 3,
    };

    kGuiBar();
    ~kGuiBar() override;

    bool Render() override;

    /// Kept within 0..1: callers pass ratios such as fuel over its maximum.
    void SetFillState(float f);
    float GetFillState() const;
    void SetFillDirection(FillDirection d);
    FillDirection GetFillDirection() const;
    /// 0 fills continuously.
    void SetSegments(int n);
    int GetSegments() const;
    bool IsFillStateSegmented() const;
    /// The fill state, rounded down to whole segments when segmented.
    float GetShownFill() const;

    /// The class module of kguibar.
    static const kClassModule Module;

private:
    /// Draws the fraction of the brush's image from the start side over
    /// the same fraction of rect; a brush without a name draws nothing.
    void DrawPart(kGuiBrush& brush, const rectangle& rect, float fraction);

    FillDirection fillDirection;
    float fillState;
    int segments;
};

//------------------------------------------------------------------------------
inline float kGuiBar::GetFillState() const
{
    return this->fillState;
}

inline void kGuiBar::SetFillDirection(FillDirection d)
{
    this->fillDirection = d;
}

inline kGuiBar::FillDirection kGuiBar::GetFillDirection() const
{
    return this->fillDirection;
}

inline void kGuiBar::SetSegments(int n)
{
    this->segments = n;
}

inline int kGuiBar::GetSegments() const
{
    return this->segments;
}

inline bool kGuiBar::IsFillStateSegmented() const
{
    return this->segments >= 1;
}

#endif
