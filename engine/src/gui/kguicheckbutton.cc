/*
 * A text label that toggles an on state when clicked while the mouse is over it. It draws the
 * button brush and text for that state. Hover is tracked on mouse moves unless a group has taken
 * over highlighting. Scripts can read and set the state through the setstate and getstate
 * commands.
 */
#include "gui/kguicheckbutton.h"
#include "kguibuttonlogic.h"
#include "gui/kguiserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiCheckButton");
    cl->SetInstanceSize(sizeof(kGuiCheckButton));
    ks->AddClass("kguitextlabel", cl);
    kGuiCheckButton::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiCheckButton);
}

void n_setstate(kRoot* o, kCmd* cmd)
{
    static_cast<kGuiCheckButton*>(o)->SetState(cmd->In()->GetB());
}

void n_getstate(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetB(static_cast<kGuiCheckButton*>(o)->GetState());
}

} // namespace

const kClassModule kGuiCheckButton::Module = { "kguicheckbutton", InitClass, NewObject };

void kGuiCheckButton::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setstate_b", K_FOURCC('S', 'T', 'S', 'T'), n_setstate);
    cl->AddCmd("b_getstate_v", K_FOURCC('G', 'T', 'S', 'T'), n_getstate);
    cl->EndCmds();
}

kGuiCheckButton::kGuiCheckButton() :
    on(false),
    highlightManagedByGroup(false)
{
}

kGuiCheckButton::~kGuiCheckButton()
{
}

bool kGuiCheckButton::OnMouseMoved(const vector2& mousePos)
{
    if (!this->highlightManagedByGroup) {
        // A modal top window belonging to another window clears hover, as for plain buttons.
        this->mouseOver = !kGuiBlockedByModal(this) && this->Inside(mousePos);
    }
    return kGuiWidget::OnMouseMoved(mousePos);
}

bool kGuiCheckButton::OnButtonDown(const vector2& mousePos)
{
    // A press is taken only when hover is already set, either by mouse moves or by the managing
    // group.
    if (!this->shown || !this->mouseOver) {
        return false;
    }
    kRef<kRoot> self(this);
    this->on = !this->on;
    this->OnAction();
    // OnAction may destroy this button. If it does, the sound and the base press handling are
    // skipped, but the press still counts as taken.
    if (!self.IsValid()) {
        return true;
    }
    kGuiServer::Instance()->PlaySound("ButtonClick");
    kGuiWidget::OnButtonDown(mousePos);
    return true;
}

bool kGuiCheckButton::Render()
{
    if (!this->shown) {
        return false;
    }
    kGuiServer::Instance()->DrawBrush(this->GetScreenSpaceRect(),
                                      this->GetButtonBrush(this->on, this->mouseOver));
    this->RenderText(this->on);
    return kGuiWidget::Render();
}
