/*
 * Implements the shared button rules. Each function reads and writes hover and press flags that
 * the caller owns, so one set of rules serves several button classes.
 */
#include "kguibuttonlogic.h"
#include "gui/kguiserver.h"
#include "gui/kguiwindow.h"

bool kGuiBlockedByModal(const kGuiWidget* button)
{
    kGuiWindow* root = kGuiServer::Instance()->GetRootWindowPointer();
    kGuiWindow* top = root ? root->GetTopWindow() : nullptr;
    return top && top->IsModal() && top != button->GetParentWindow();
}

void kGuiButtonFrame(kGuiWidget* button, bool& mouseOver, bool& pressed)
{
    if (kGuiBlockedByModal(button)) {
        mouseOver = false;
        pressed = false;
    } else if (button->Inside(kGuiServer::Instance()->GetMousePos())) {
        mouseOver = true;
    } else if (!button->IsSticky()) {
        mouseOver = false;
        pressed = false;
    }
}

bool kGuiButtonPress(kGuiWidget* button, const vector2& mousePos, bool& mouseOver, bool& pressed)
{
    const kGuiWindow* window = button->GetParentWindow();
    if (!button->Inside(mousePos) || (window && !window->HasFocus())) {
        return false;
    }
    mouseOver = true;
    pressed = true;
    kGuiServer::Instance()->PlaySound("ButtonClick");
    // The qualified call runs the base handling, not the button's own override, which would come
    // back here.
    button->kGuiWidget::OnButtonDown(mousePos);
    return true;
}

bool kGuiButtonRelease(kGuiWidget* button, const vector2& mousePos, bool& mouseOver,
                       bool& pressed)
{
    if (pressed) {
        pressed = false;
        mouseOver = false;
        // The base release handling may destroy the button; the reference shows whether OnAction
        // may still be called.
        kRef<kRoot> self(button);
        button->kGuiWidget::OnButtonUp(mousePos);
        if (self.IsValid()) {
            button->OnAction();
        }
    }
    // Returns true even when no press was pending.
    return true;
}
