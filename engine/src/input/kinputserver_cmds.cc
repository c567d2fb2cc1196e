// The script commands of kinputserver.
#include "input/kinputserver.h"
#include "kernel/kclass.h"
#include "kernel/kcmd.h"

namespace
{

kInputServer* Self(kRoot* o)
{
    // Every command here is registered on this class, so o is the server.
    return static_cast<kInputServer*>(o);
}

/// A text argument; a missing text counts as empty.
const char* TextArg(kCmd* cmd)
{
    // Each call takes the next input argument, so two calls read two arguments in order.
    const char* s = cmd->In()->GetS();
    return s ? s : "";
}

void n_startlogging(kRoot* o, kCmd* /*cmd*/)
{
    Self(o)->StartLogging();
}

void n_stoplogging(kRoot* o, kCmd* /*cmd*/)
{
    Self(o)->StopLogging();
}

void n_islogging(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->IsLogging());
}

void n_beginmap(kRoot* o, kCmd* /*cmd*/)
{
    Self(o)->BeginMap();
}

void n_map(kRoot* o, kCmd* cmd)
{
    // The event string is read before the target, matching the order of the two strings in
    // b_map_ss.
    const char* eventString = TextArg(cmd);
    const char* target = TextArg(cmd);
    cmd->Out()->SetB(Self(o)->Map(eventString, target));
}

void n_endmap(kRoot* o, kCmd* /*cmd*/)
{
    Self(o)->EndMap();
}

void n_getslider(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetF(Self(o)->GetSlider(TextArg(cmd)));
}

void n_getbutton(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->GetButton(TextArg(cmd)));
}

void n_setlongpressedtime(kRoot* o, kCmd* cmd)
{
    Self(o)->SetLongPressedTime(cmd->In()->GetF());
}

void n_getlongpressedtime(kRoot* o, kCmd* cmd)
{
    // The time comes back as a double and is narrowed to float for the script.
    cmd->Out()->SetF(float(Self(o)->GetLongPressedTime()));
}

void n_setdoubleclicktime(kRoot* o, kCmd* cmd)
{
    Self(o)->SetDoubleClickTime(cmd->In()->GetF());
}

void n_getdoubleclicktime(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetF(float(Self(o)->GetDoubleClickTime()));
}

void n_setmousefactor(kRoot* o, kCmd* cmd)
{
    Self(o)->SetMouseFactor(cmd->In()->GetF());
}

void n_getmousefactor(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetF(Self(o)->GetMouseFactor());
}

void n_setmouseinvert(kRoot* o, kCmd* cmd)
{
    Self(o)->SetInvertMouse(cmd->In()->GetB());
}

void n_getmouseinvert(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->GetInvertMouse());
}

} // namespace

void kInputServer::InitCmds(kClass* cl)
{
    // Each prototype string gives the output type, the command name and the input types, so
    // b_map_ss returns a bool and takes two strings while v marks none; the four-character code
    // goes with each command.
    cl->BeginCmds();
    cl->AddCmd("v_startlogging_v", K_FOURCC('S', 'T', 'L', 'G'), n_startlogging);
    cl->AddCmd("v_stoplogging_v", K_FOURCC('S', 'P', 'L', 'G'), n_stoplogging);
    cl->AddCmd("b_islogging_v", K_FOURCC('I', 'S', 'L', 'G'), n_islogging);
    cl->AddCmd("v_beginmap_v", K_FOURCC('B', 'G', 'M', 'P'), n_beginmap);
    cl->AddCmd("b_map_ss", K_FOURCC('M', 'A', 'P', '_'), n_map);
    cl->AddCmd("v_endmap_v", K_FOURCC('E', 'D', 'M', 'P'), n_endmap);
    cl->AddCmd("f_getslider_s", K_FOURCC('G', 'S', 'L', 'D'), n_getslider);
    cl->AddCmd("b_getbutton_s", K_FOURCC('G', 'B', 'T', 'N'), n_getbutton);
    cl->AddCmd("v_setlongpressedtime_f", K_FOURCC('S', 'L', 'P', 'T'), n_setlongpressedtime);
    cl->AddCmd("f_getlongpressedtime_v", K_FOURCC('G', 'L', 'P', 'T'), n_getlongpressedtime);
    cl->AddCmd("v_setdoubleclicktime_f", K_FOURCC('S', 'D', 'C', 'T'), n_setdoubleclicktime);
    cl->AddCmd("f_getdoubleclicktime_v", K_FOURCC('G', 'D', 'C', 'T'), n_getdoubleclicktime);
    cl->AddCmd("v_setmousefactor_f", K_FOURCC('S', 'M', 'S', 'F'), n_setmousefactor);
    cl->AddCmd("f_getmousefactor_v", K_FOURCC('G', 'M', 'S', 'F'), n_getmousefactor);
    cl->AddCmd("v_setmouseinvert_b", K_FOURCC('S', 'M', 'I', 'V'), n_setmouseinvert);
    cl->AddCmd("b_getmouseinvert_v", K_FOURCC('G', 'M', 'I', 'V'), n_getmouseinvert);
    cl->EndCmds();
}
