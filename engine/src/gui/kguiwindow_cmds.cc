// The script commands of kguiwindow.
#include "gui/kguiwindow.h"
#include "kguicmdargs.h"
#include "kernel/kclass.h"

namespace
{

// The commands are registered on kguiwindow, so the object is taken to be a kGuiWindow without a
// check.
kGuiWindow* Self(kRoot* o)
{
    return static_cast<kGuiWindow*>(o);
}

void n_setescapecommand(kRoot* o, kCmd* cmd)
{
    // kGuiTextArg supplies the text. Reading it back gives null when it is empty.
    Self(o)->SetEscapeCommand(kGuiTextArg(cmd));
}

void n_getescapecommand(kRoot* o, kCmd* cmd)
{
    kGuiTextOut(cmd, Self(o)->GetEscapeCommand());
}

void n_setmodal(kRoot* o, kCmd* cmd)
{
    Self(o)->SetModal(cmd->In()->GetB());
}

void n_ismodal(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->IsModal());
}

// Lets scripts set or clear the dismissed flag directly, in addition to OnFrame setting it after a
// fade-out.
void n_setdismissed(kRoot* o, kCmd* cmd)
{
    Self(o)->SetDismissed(cmd->In()->GetB());
}

void n_isdismissed(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->IsDismissed());
}

} // namespace

void kGuiWindow::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setescapecommand_s", K_FOURCC('S', 'E', 'S', 'H'), n_setescapecommand);
    cl->AddCmd("s_getescapecommand_v", K_FOURCC('G', 'E', 'S', 'H'), n_getescapecommand);
    cl->AddCmd("v_setmodal_b", K_FOURCC('S', 'M', 'O', 'D'), n_setmodal);
    cl->AddCmd("b_ismodal_v", K_FOURCC('I', 'S', 'M', 'D'), n_ismodal);
    cl->AddCmd("v_setdismissed_b", K_FOURCC('S', 'D', 'I', 'S'), n_setdismissed);
    cl->AddCmd("b_isdismissed_v", K_FOURCC('I', 'S', 'D', 'S'), n_isdismissed);
    cl->EndCmds();
}
