// The script commands of kguiclientwindow.
#include "gui/kguiclientwindow.h"
#include "kguicmdargs.h"
#include "kernel/kclass.h"

namespace
{

// The commands below are added only to kGuiClientWindow's class in InitCmds, so o is taken as that
// class.
kGuiClientWindow* Self(kRoot* o)
{
    return static_cast<kGuiClientWindow*>(o);
}

void n_setmovable(kRoot* o, kCmd* cmd)
{
    Self(o)->SetMovable(cmd->In()->GetB());
}

void n_ismovable(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->IsMovable());
}

void n_setresizable(kRoot* o, kCmd* cmd)
{
    Self(o)->SetResizable(cmd->In()->GetB());
}

void n_isresizable(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->IsResizable());
}

void n_setclosebutton(kRoot* o, kCmd* cmd)
{
    Self(o)->SetCloseButton(cmd->In()->GetB());
}

void n_hasclosebutton(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->HasCloseButton());
}

// A missing script string sets an empty title.
void n_settitle(kRoot* o, kCmd* cmd)
{
    Self(o)->SetTitle(kGuiTextArg(cmd));
}

// An empty title reaches the script as null, because GetTitle gives null for empty and kGuiTextOut
// turns an empty text into null as well.
void n_gettitle(kRoot* o, kCmd* cmd)
{
    kGuiTextOut(cmd, Self(o)->GetTitle());
}

} // namespace

// Each AddCmd pairs a signature of output type, name and input types (v nothing, b bool, s string)
// with a four-character code and its handler, and BeginCmds and EndCmds bracket the table.
void kGuiClientWindow::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setmovable_b", K_FOURCC('S', 'M', 'O', 'V'), n_setmovable);
    cl->AddCmd("b_ismovable_v", K_FOURCC('I', 'S', 'M', 'V'), n_ismovable);
    cl->AddCmd("v_setresizable_b", K_FOURCC('S', 'R', 'E', 'S'), n_setresizable);
    cl->AddCmd("b_isresizable_v", K_FOURCC('I', 'S', 'R', 'S'), n_isresizable);
    cl->AddCmd("v_setclosebutton_b", K_FOURCC('S', 'C', 'L', 'B'), n_setclosebutton);
    cl->AddCmd("b_hasclosebutton_v", K_FOURCC('G', 'C', 'L', 'B'), n_hasclosebutton);
    cl->AddCmd("v_settitle_s", K_FOURCC('S', 'T', 'I', 'T'), n_settitle);
    cl->AddCmd("s_gettitle_v", K_FOURCC('G', 'T', 'I', 'T'), n_gettitle);
    cl->EndCmds();
}
