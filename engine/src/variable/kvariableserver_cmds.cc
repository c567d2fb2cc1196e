// The script commands of kvariableserver. Names are declared on use.
#include "variable/kvariableserver.h"
#include "kernel/kclass.h"
#include "kernel/kcmd.h"

namespace
{

kVariableServer* Self(kRoot* o)
{
    // Each handler receives the server as its object; these commands are added only by
    // kVariableServer's class setup.
    return static_cast<kVariableServer*>(o);
}

/// The handle of a name argument (a null text counts as empty).
kVariable::Handle HandleOf(kRoot* o, kCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    return Self(o)->GetVariableHandleByName(name ? name : "");
}

void n_declarevariable(kRoot* o, kCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    const char* code = cmd->In()->GetS();
    // A missing code becomes "", which StringToFourCC packs to four spaces: a nonzero code that
    // passes DeclareVariable's check.
    Self(o)->DeclareVariable(name ? name : "", kVariableServer::StringToFourCC(code ? code : ""));
}

void n_getnumvariables(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetNumVariables());
}

void n_getvariableat(kRoot* o, kCmd* cmd)
{
    const char* name = nullptr;
    kFourCC code = 0;
    // The index goes straight to the registry, so it must lie between 0 and getnumvariables minus
    // one.
    Self(o)->GetVariableAt(cmd->In()->GetI(), name, code);
    char buf[5];
    // Outputs the name, then the code as text, matching the two strings of the ss prototype.
    cmd->Out()->SetS(name);
    cmd->Out()->SetS(kVariableServer::FourCCToString(code, buf, sizeof(buf)));
}

void n_getfloatvariable(kRoot* o, kCmd* cmd)
{
    // HandleOf declares an unknown name, so getting it fails in GetGlobal's missing-variable error
    // rather than on a bad handle.
    cmd->Out()->SetF(Self(o)->GetFloatVariable(HandleOf(o, cmd)));
}

void n_getintvariable(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetIntVariable(HandleOf(o, cmd)));
}

void n_getvectorvariable(kRoot* o, kCmd* cmd)
{
    const vector4& v = Self(o)->GetVectorVariable(HandleOf(o, cmd));
    cmd->Out()->SetF(v.x);
    cmd->Out()->SetF(v.y);
    cmd->Out()->SetF(v.z);
    cmd->Out()->SetF(v.w);
}

void n_getstringvariable(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetStringVariable(HandleOf(o, cmd)));
}

void n_setfloatvariable(kRoot* o, kCmd* cmd)
{
    // The name is read before the value because arguments come off In() in prototype order.
    const kVariable::Handle h = HandleOf(o, cmd);
    Self(o)->SetFloatVariable(h, cmd->In()->GetF());
}

void n_setintvariable(kRoot* o, kCmd* cmd)
{
    const kVariable::Handle h = HandleOf(o, cmd);
    Self(o)->SetIntVariable(h, cmd->In()->GetI());
}

void n_setvectorvariable(kRoot* o, kCmd* cmd)
{
    const kVariable::Handle h = HandleOf(o, cmd);
    vector4 v;
    v.x = cmd->In()->GetF();
    v.y = cmd->In()->GetF();
    v.z = cmd->In()->GetF();
    v.w = cmd->In()->GetF();
    Self(o)->SetVectorVariable(h, v);
}

void n_setstringvariable(kRoot* o, kCmd* cmd)
{
    const kVariable::Handle h = HandleOf(o, cmd);
    const char* val = cmd->In()->GetS();
    // A missing text is stored as an empty string, since kVariable::SetString asserts a non-null
    // argument.
    Self(o)->SetStringVariable(h, val ? val : "");
}

} // namespace

void kVariableServer::InitCmds(kClass* cl)
{
    // Each prototype lists the output types, the name and the input types, which must match what
    // the handler reads from In() and writes to Out().
    cl->BeginCmds();
    cl->AddCmd("v_declarevariable_ss", K_FOURCC('D', 'C', 'L', 'V'), n_declarevariable);
    cl->AddCmd("i_getnumvariables_v", K_FOURCC('G', 'N', 'M', 'V'), n_getnumvariables);
    cl->AddCmd("ss_getvariableat_i", K_FOURCC('G', 'V', 'A', 'T'), n_getvariableat);
    cl->AddCmd("f_getfloatvariable_s", K_FOURCC('G', 'F', 'L', 'V'), n_getfloatvariable);
    cl->AddCmd("i_getintvariable_s", K_FOURCC('G', 'I', 'N', 'V'), n_getintvariable);
    cl->AddCmd("ffff_getvectorvariable_s", K_FOURCC('G', 'V', 'C', 'V'), n_getvectorvariable);
    cl->AddCmd("s_getstringvariable_s", K_FOURCC('G', 'S', 'T', 'V'), n_getstringvariable);
    cl->AddCmd("v_setfloatvariable_sf", K_FOURCC('S', 'F', 'L', 'V'), n_setfloatvariable);
    cl->AddCmd("v_setintvariable_si", K_FOURCC('S', 'I', 'N', 'V'), n_setintvariable);
    cl->AddCmd("v_setvectorvariable_sffff", K_FOURCC('S', 'V', 'C', 'V'), n_setvectorvariable);
    cl->AddCmd("v_setstringvariable_ss", K_FOURCC('S', 'S', 'T', 'V'), n_setstringvariable);
    cl->EndCmds();
}
