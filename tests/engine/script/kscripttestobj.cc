/*
 * Defines ktestobj for the script tests. InitClass registers it under kroot with a command table;
 * each prototype string names the outputs, the command and the inputs, and each four-character id
 * is what binary files store. Each handler reads or writes one field through kCmd's In and Out.
 * SaveCmds writes the base class's commands and then one setter per saved field, so a saved file
 * replays as commands that rebuild the object.
 */
#include "kscripttestobj.h"
#include "kernel/kclass.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "kernel/kpersistserver.h"

namespace
{

kTestObj* Self(kRoot* o)
{
    return static_cast<kTestObj*>(o);
}

void n_seti(kRoot* o, kCmd* cmd) { Self(o)->i = cmd->In()->GetI(); }
void n_geti(kRoot* o, kCmd* cmd) { cmd->Out()->SetI(Self(o)->i); }
void n_setf(kRoot* o, kCmd* cmd) { Self(o)->f = cmd->In()->GetF(); }
void n_getf(kRoot* o, kCmd* cmd) { cmd->Out()->SetF(Self(o)->f); }
void n_setb(kRoot* o, kCmd* cmd) { Self(o)->b = cmd->In()->GetB(); }
void n_getb(kRoot* o, kCmd* cmd) { cmd->Out()->SetB(Self(o)->b); }
void n_seto(kRoot* o, kCmd* cmd) { Self(o)->o = cmd->In()->GetO(); }
void n_geto(kRoot* o, kCmd* cmd) { cmd->Out()->SetO(Self(o)->o); }

void n_sets(kRoot* o, kCmd* cmd)
{
    const char* s = cmd->In()->GetS();
    // The flag keeps a null input apart from an empty one, so n_gets and SaveCmds can give null
    // back.
    Self(o)->sIsNull = (nullptr == s);
    Self(o)->s = s;
}

void n_gets(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->sIsNull ? nullptr : Self(o)->s.Get());
}

void n_setall(kRoot* o, kCmd* cmd)
{
    // Each handler takes the next input, so the call order must match "ifsb" in the prototype;
    // another order would read the wrong types.
    n_seti(o, cmd);
    n_setf(o, cmd);
    n_sets(o, cmd);
    n_setb(o, cmd);
}

void n_getf4(kRoot*, kCmd* cmd)
{
    for (int i = 1; i <= 4; i++) {
        // Four Out() calls fill the four float outputs of "ffff_getf4_v", in order 1 to 4.
        cmd->Out()->SetF(float(i));
    }
}

void n_getlist(kRoot*, kCmd* cmd)
{
    // The two-element inner list becomes the third element of the outer list, which Tcl shows as
    // "1 {two words} {true null}".
    kArg* inner = kNewArray(kArg, 2);
    inner[0].SetB(true);
    inner[1].SetO(nullptr);
    kArg* list = kNewArray(kArg, 3);
    list[0].SetI(1);
    list[1].SetS("two words");
    list[2].SetL(inner, 2);
    cmd->Out()->SetL(list, 3);
}

void n_takelist(kRoot*, kCmd* cmd)
{
    // Reads nothing; the Tcl tests expect list input to be rejected before this runs.
    cmd->In();
}

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kTestObj");
    cl->SetInstanceSize(sizeof(kTestObj));
    ks->AddClass("kroot", cl);
    cl->BeginCmds();
    cl->AddCmd("v_seti_i", K_FOURCC('S', 'E', 'T', 'I'), n_seti);
    cl->AddCmd("i_geti_v", K_FOURCC('G', 'E', 'T', 'I'), n_geti);
    cl->AddCmd("v_setf_f", K_FOURCC('S', 'E', 'T', 'F'), n_setf);
    cl->AddCmd("f_getf_v", K_FOURCC('G', 'E', 'T', 'F'), n_getf);
    cl->AddCmd("v_sets_s", K_FOURCC('S', 'E', 'T', 'S'), n_sets);
    cl->AddCmd("s_gets_v", K_FOURCC('G', 'E', 'T', 'S'), n_gets);
    cl->AddCmd("v_setb_b", K_FOURCC('S', 'E', 'T', 'B'), n_setb);
    cl->AddCmd("b_getb_v", K_FOURCC('G', 'E', 'T', 'B'), n_getb);
    cl->AddCmd("v_seto_o", K_FOURCC('S', 'E', 'T', 'O'), n_seto);
    cl->AddCmd("o_geto_v", K_FOURCC('G', 'E', 'T', 'O'), n_geto);
    cl->AddCmd("v_setall_ifsb", K_FOURCC('S', 'A', 'L', 'L'), n_setall);
    cl->AddCmd("ffff_getf4_v", K_FOURCC('G', 'F', '4', '_'), n_getf4);
    cl->AddCmd("l_getlist_v", K_FOURCC('G', 'L', 'S', 'T'), n_getlist);
    cl->AddCmd("v_takelist_l", K_FOURCC('T', 'L', 'S', 'T'), n_takelist);
    cl->EndCmds();
    return true;
}

kRoot* NewObject()
{
    return kNew(kTestObj);
}

} // namespace

const kClassModule kTestObj::Module = { "ktestobj", InitClass, NewObject };

const kClassModule* const kScriptTestClasses[] = {
    &kTestObj::Module,
    nullptr,
};

bool kTestObj::SaveCmds(kPersistServer* ps)
{
    // The base commands are written first; if they fail, nothing more is written.
    if (!kRoot::SaveCmds(ps)) {
        return false;
    }
    kCmd* cmd = ps->GetCmd(this, K_FOURCC('S', 'E', 'T', 'I'));
    cmd->In()->SetI(this->i);
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, K_FOURCC('S', 'E', 'T', 'F'));
    cmd->In()->SetF(this->f);
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, K_FOURCC('S', 'E', 'T', 'S'));
    // A null string is saved as null, which Tcl text writes as :null: and a KOB0 round trip brings
    // back empty.
    cmd->In()->SetS(this->sIsNull ? nullptr : this->s.Get());
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, K_FOURCC('S', 'E', 'T', 'B'));
    cmd->In()->SetB(this->b);
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, K_FOURCC('S', 'E', 'T', 'O'));
    cmd->In()->SetO(this->o);
    ps->PutCmd(cmd);
    return true;
}
