#ifndef K_GUICHECKBUTTONGROUP_H
#define K_GUICHECKBUTTONGROUP_H
//------------------------------------------------------------------------------
/**
    @class kGuiCheckButtonGroup
    A radio group over its child check buttons: a left press switches on
    the children under the mouse and off all others, and runs the actions
    of the chosen children and of the group. The children's own press
    handling is not used. Children that are not check buttons are ignored.
*/
#include "gui/kguiwidget.h"

class kGuiCheckButton;

class kGuiCheckButtonGroup : public kGuiWidget
{
public:
    kGuiCheckButtonGroup();
    ~kGuiCheckButtonGroup() override;

    /// The children's results, or-ed.
    bool OnMouseMoved(const vector2& mousePos) override;
    bool OnButtonDown(const vector2& mousePos) override;
    /// True when any child contains the point.
    bool Inside(const vector2& p) override;

    /// The i-th child (from 0) on, all others off; a bad index is fatal.
    void SetOnButtonIndex(int index);
    /// The first child that is on, -1 when none.
    int GetOnButtonIndex() const;

    /// The class module of kguicheckbuttongroup.
    static const kClassModule Module;
    /// The script commands of kguicheckbuttongroup.
    static void InitCmds(kClass* cl);

private:
    /// The child as a check button, or null.
    kGuiCheckButton* AsCheckButton(kRoot* o) const;

    kClass* checkButtonClass;
};

#endif
