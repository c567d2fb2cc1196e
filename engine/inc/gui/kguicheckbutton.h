#ifndef K_GUICHECKBUTTON_H
#define K_GUICHECKBUTTON_H
//------------------------------------------------------------------------------
/**
    @class kGuiCheckButton
    A toggle with a text: a left press while the mouse is over it flips its
    on state, runs its action and plays "ButtonClick". It shows its pressed
    brush while on and its highlight brush under the mouse. A group that
    owns the button may manage its highlight (kGuiCheckButtonGroup2).
*/
#include "gui/kguitextlabel.h"

class kGuiCheckButton : public kGuiTextLabel
{
public:
    kGuiCheckButton();
    ~kGuiCheckButton() override;

    bool Render() override;
    bool OnMouseMoved(const vector2& mousePos) override;
    bool OnButtonDown(const vector2& mousePos) override;

    void SetState(bool on);
    bool GetState() const;
    /// The group sets the mouse-over flag itself while this is set.
    void SetHighlightManagedByGroup(bool b);
    void SetMouseOver(bool b);

    /// The class module of kguicheckbutton.
    static const kClassModule Module;
    /// The script commands of kguicheckbutton.
    static void InitCmds(kClass* cl);

protected:
    bool on;
    bool highlightManagedByGroup;
};

//------------------------------------------------------------------------------
inline void kGuiCheckButton::SetState(bool b)
{
    this->on = b;
}

inline bool kGuiCheckButton::GetState() const
{
    return this->on;
}

inline void kGuiCheckButton::SetHighlightManagedByGroup(bool b)
{
    this->highlightManagedByGroup = b;
}

inline void kGuiCheckButton::SetMouseOver(bool b)
{
    this->mouseOver = b;
}

#endif
