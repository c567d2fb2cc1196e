/*
 * A widget grouping check buttons among its children, so that a click turns on the button under
 * the mouse and turns all others off. Mouse moves go to every enabled child, and hit tests span
 * the children's rects. The index commands count positions over every child in order, not only
 * check buttons. Children that are not check buttons are left alone.
 */
#include "gui/kguicheckbuttongroup.h"
#include "kguichildwalker.h"
#include "gui/kguicheckbutton.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

#include <vector>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiCheckButtonGroup");
    cl->SetInstanceSize(sizeof(kGuiCheckButtonGroup));
    ks->AddClass("kguiwidget", cl);
    kGuiCheckButtonGroup::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiCheckButtonGroup);
}

void n_setonbuttonindex(kRoot* o, kCmd* cmd)
{
    static_cast<kGuiCheckButtonGroup*>(o)->SetOnButtonIndex(cmd->In()->GetI());
}

void n_getonbuttonindex(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetI(static_cast<kGuiCheckButtonGroup*>(o)->GetOnButtonIndex());
}

} // namespace

const kClassModule kGuiCheckButtonGroup::Module = { "kguicheckbuttongroup", InitClass,
                                                    NewObject };

void kGuiCheckButtonGroup::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setonbuttonindex_i", K_FOURCC('S', 'B', 'T', 'I'), n_setonbuttonindex);
    cl->AddCmd("i_getonbuttonindex_v", K_FOURCC('G', 'B', 'T', 'I'), n_getonbuttonindex);
    cl->EndCmds();
}

kGuiCheckButtonGroup::kGuiCheckButtonGroup() :
    checkButtonClass(kKernelServer::Instance()->FindClass("kguicheckbutton"))
{
}

kGuiCheckButtonGroup::~kGuiCheckButtonGroup()
{
}

kGuiCheckButton* kGuiCheckButtonGroup::AsCheckButton(kRoot* o) const
{
    return (o && this->checkButtonClass && o->IsA(this->checkButtonClass))
               ? static_cast<kGuiCheckButton*>(o) : nullptr;
}

bool kGuiCheckButtonGroup::OnMouseMoved(const vector2& mousePos)
{
    if (!this->shown) {
        return false;
    }
    bool taken = false;
    kGuiChildWalker walk(this);
    while (kGuiWidget* child = walk.NextEnabled()) {
        // Every enabled child gets the move even after another has taken it, so all hover flags
        // stay current.
        taken |= child->OnMouseMoved(mousePos);
    }
    return taken;
}

bool kGuiCheckButtonGroup::OnButtonDown(const vector2& /*mousePos*/)
{
    if (!this->shown) {
        return false;
    }
    // The choice is made before any action runs: actions may change the tree.
    std::vector<kRef<kGuiCheckButton> > chosen;
    std::vector<kRef<kGuiCheckButton> > others;
    for (kRoot* o = this->GetHead(); o; o = o->GetSucc()) {
        if (kGuiCheckButton* btn = this->AsCheckButton(o)) {
            (btn->IsMouseOver() ? chosen : others).push_back(kRef<kGuiCheckButton>(btn));
        }
    }
    if (chosen.empty()) {
        return false;
    }
    kRef<kRoot> self(this);
    // The others go off first, so each chosen button's action sees the final states.
    for (kRef<kGuiCheckButton>& ref : others) {
        ref->SetState(false);
    }
    for (kRef<kGuiCheckButton>& ref : chosen) {
        if (ref.IsValid()) {
            ref->SetState(true);
            ref->OnAction();
        }
    }
    // The group's own action runs only if the buttons' actions left the group alive.
    if (self.IsValid()) {
        this->OnAction();
    }
    return true;
}

bool kGuiCheckButtonGroup::Inside(const vector2& p)
{
    if (!this->shown) {
        return false;
    }
    for (kRoot* o = this->GetHead(); o; o = o->GetSucc()) {
        if (this->IsWidget(o) && static_cast<kGuiWidget*>(o)->Inside(p)) {
            return true;
        }
    }
    return false;
}

void kGuiCheckButtonGroup::SetOnButtonIndex(int index)
{
    int i = 0;
    bool found = false;
    for (kRoot* o = this->GetHead(); o; o = o->GetSucc(), i++) {
        if (kGuiCheckButton* btn = this->AsCheckButton(o)) {
            // Example: with children label, check, check, index 1 turns the first check button on.
            // Index 0 names the label, so no button is turned on and an error is reported.
            btn->SetState(i == index);
            found |= i == index;
        }
    }
    if (!found) {
        kError("kGuiCheckButtonGroup: invalid check button index %d!", index);
    }
}

int kGuiCheckButtonGroup::GetOnButtonIndex() const
{
    int i = 0;
    for (kRoot* o = this->GetHead(); o; o = o->GetSucc(), i++) {
        const kGuiCheckButton* btn = this->AsCheckButton(o);
        if (btn && btn->GetState()) {
            return i;
        }
    }
    // No check button is on.
    return -1;
}
