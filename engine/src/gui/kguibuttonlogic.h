#ifndef K_GUIBUTTONLOGIC_H
#define K_GUIBUTTONLOGIC_H
//------------------------------------------------------------------------------
/**
    The press, release and frame rules that picture and text buttons share.
    A button acts for the window it lives in (the nearest window among it
    and its ancestors): it takes presses only while that window has the
    focus, and shows the mouse over it only while no other window is the
    root window's modal top window. A button without a window is never
    blocked.
*/
#include "mathlib/vector2.h"

class kGuiWidget;

/// Hover and press of a button for this frame, before the widget frame.
void kGuiButtonFrame(kGuiWidget* button, bool& mouseOver, bool& pressed);
/// A left press: false unless inside and the window has the focus; else
/// pressed, "ButtonClick", the widget's own press handling; true.
bool kGuiButtonPress(kGuiWidget* button, const vector2& mousePos, bool& mouseOver, bool& pressed);
/// A left release: when it ends a press, the widget's release handling and
/// then its action; true.
bool kGuiButtonRelease(kGuiWidget* button, const vector2& mousePos, bool& mouseOver,
                       bool& pressed);
/// True when the root window's top window is modal and not the button's.
bool kGuiBlockedByModal(const kGuiWidget* button);

#endif
