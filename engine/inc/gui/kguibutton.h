#ifndef K_GUIBUTTON_H
#define K_GUIBUTTON_H
//------------------------------------------------------------------------------
/**
    @class kGuiButton
    A picture button with default, highlight, pressed and disabled brushes.
    It takes a press only inside itself and while its window has the focus,
    plays the skin's "ButtonClick", and acts (command and Action event) on
    the release that ends a press on it. A button that is not sticky drops
    the press when the mouse leaves it; a foreign modal window clears it.
*/
#include "gui/kguiwidget.h"

class kGuiButton : public kGuiWidget
{
public:
    kGuiButton();
    ~kGuiButton() override;

    bool Render() override;
    bool OnButtonDown(const vector2& mousePos) override;
    bool OnButtonUp(const vector2& mousePos) override;
    void OnFrame() override;

    bool IsMouseOver() const;
    bool IsPressed() const;

    /// The class module of kguibutton.
    static const kClassModule Module;

protected:
    bool mouseOver;
    bool pressed;
};

//------------------------------------------------------------------------------
inline bool kGuiButton::IsMouseOver() const
{
    return this->mouseOver;
}

inline bool kGuiButton::IsPressed() const
{
    return this->pressed;
}

#endif
