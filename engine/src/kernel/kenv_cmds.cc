// The script commands of kenv.
#include "kernel/kenv.h"
#include "kernel/kclass.h"
#include "kernel/kcmd.h"

namespace
{

kEnv* Self(kRoot* o)
{
    return static_cast<kEnv*>(o);
}

// Answers with the stored value's type as a word; any type not listed here, including an unset
// value, answers "void".
void n_gettype(kRoot* o, kCmd* cmd)
{
    const char* typeName;
    switch (Self(o)->GetType()) {
        case kArg::Int: typeName = "int"; break;
        case kArg::Float: typeName = "float"; break;
        case kArg::String: typeName = "string"; break;
        case kArg::Bool: typeName = "bool"; break;
        case kArg::Object: typeName = "object"; break;
        case kArg::Float4: typeName = "float4"; break;
        default: typeName = "void"; break;
    }
    cmd->Out()->SetS(typeName);
}

void n_geti(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetI());
}

void n_getf(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetF(Self(o)->GetF());
}

void n_getb(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->GetB());
}

void n_gets(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetS());
}

void n_geto(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetO(Self(o)->GetO());
}

// Writes the four components as separate floats in x, y, z, w order, which the "ffff" output of
// its signature in InitCmds announces.
void n_getf4(kRoot* o, kCmd* cmd)
{
    const vector4 v = Self(o)->GetF4();
    cmd->Out()->SetF(v.x);
    cmd->Out()->SetF(v.y);
    cmd->Out()->SetF(v.z);
    cmd->Out()->SetF(v.w);
}

void n_seti(kRoot* o, kCmd* cmd)
{
    Self(o)->SetI(cmd->In()->GetI());
}

void n_setf(kRoot* o, kCmd* cmd)
{
    Self(o)->SetF(cmd->In()->GetF());
}

void n_setb(kRoot* o, kCmd* cmd)
{
    Self(o)->SetB(cmd->In()->GetB());
}

void n_sets(kRoot* o, kCmd* cmd)
{
    Self(o)->SetS(cmd->In()->GetS());
}

void n_seto(kRoot* o, kCmd* cmd)
{
    Self(o)->SetO(cmd->In()->GetO());
}

// Reads the components in the same x, y, z, w order that n_getf4 writes them, so a value got by
// one can be handed straight to the other.
void n_setf4(kRoot* o, kCmd* cmd)
{
    vector4 v;
    v.x = cmd->In()->GetF();
    v.y = cmd->In()->GetF();
    v.z = cmd->In()->GetF();
    v.w = cmd->In()->GetF();
    Self(o)->SetF4(v);
}

} // namespace

void kEnv::InitCmds(kClass* cl)
{
    // Every handler is registered between BeginCmds and EndCmds. In each signature the letters
    // before the first underscore match what the handler writes to Out, and those after the last
    // underscore match what it reads from In: "v_setf4_ffff" reads four floats and writes nothing,
    // while "s_gettype_v" writes one string and reads nothing.
    cl->BeginCmds();
    cl->AddCmd("s_gettype_v", K_FOURCC('G', 'T', 'Y', 'P'), n_gettype);
    cl->AddCmd("i_geti_v", K_FOURCC('G', 'E', 'T', 'I'), n_geti);
    cl->AddCmd("f_getf_v", K_FOURCC('G', 'E', 'T', 'F'), n_getf);
    cl->AddCmd("b_getb_v", K_FOURCC('G', 'E', 'T', 'B'), n_getb);
    cl->AddCmd("s_gets_v", K_FOURCC('G', 'E', 'T', 'S'), n_gets);
    cl->AddCmd("o_geto_v", K_FOURCC('G', 'E', 'T', 'O'), n_geto);
    cl->AddCmd("ffff_getf4_v", K_FOURCC('G', 'T', 'V', '4'), n_getf4);
    cl->AddCmd("v_seti_i", K_FOURCC('S', 'E', 'T', 'I'), n_seti);
    cl->AddCmd("v_setf_f", K_FOURCC('S', 'E', 'T', 'F'), n_setf);
    cl->AddCmd("v_setb_b", K_FOURCC('S', 'E', 'T', 'B'), n_setb);
    cl->AddCmd("v_sets_s", K_FOURCC('S', 'E', 'T', 'S'), n_sets);
    cl->AddCmd("v_seto_o", K_FOURCC('S', 'E', 'T', 'O'), n_seto);
    cl->AddCmd("v_setf4_ffff", K_FOURCC('S', 'T', 'V', '4'), n_setf4);
    cl->EndCmds();
}
