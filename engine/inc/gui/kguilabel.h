#ifndef K_GUILABEL_H
#define K_GUILABEL_H
//------------------------------------------------------------------------------
/**
    @class kGuiLabel
    A picture: draws its default brush (the highlight brush in the second
    half of each second while blinking), or its disabled brush while
    disabled, over its screen-space rectangle.
*/
#include "gui/kguiwidget.h"

class kGuiLabel : public kGuiWidget
{
public:
    kGuiLabel();
    ~kGuiLabel() override;

    bool Render() override;
    /// Notes whether the mouse is over the label, then forwards.
    bool OnMouseMoved(const vector2& mousePos) override;

    bool IsMouseOver() const;

    /// The class module of kguilabel.
    static const kClassModule Module;

protected:
    /// The brush the label shows now.
    kGuiBrush& CurrentBrush();

    bool mouseOver;
};

//------------------------------------------------------------------------------
inline bool kGuiLabel::IsMouseOver() const
{
    return this->mouseOver;
}

#endif
