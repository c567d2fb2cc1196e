#ifndef K_GUITEXTBUTTON_H
#define K_GUITEXTBUTTON_H
//------------------------------------------------------------------------------
/**
    @class kGuiTextButton
    A button with a text: the behaviour of kGuiButton on a text label; the
    text shifts by the pressed offset while the button is pressed.
*/
#include "gui/kguitextlabel.h"

class kGuiTextButton : public kGuiTextLabel
{
public:
    kGuiTextButton();
    ~kGuiTextButton() override;

    bool Render() override;
    bool OnButtonDown(const vector2& mousePos) override;
    bool OnButtonUp(const vector2& mousePos) override;
    void OnFrame() override;

    bool IsPressed() const;

    /// The class module of kguitextbutton.
    static const kClassModule Module;

protected:
    bool pressed;
};

//------------------------------------------------------------------------------
inline bool kGuiTextButton::IsPressed() const
{
    return this->pressed;
}

#endif
