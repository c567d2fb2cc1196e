/*
 * A kernel object holding one kArg value. Its class module "kenv" registers the class under
 * "kroot" and adds its commands. SaveCmds writes the base class's commands first, then one setter
 * command chosen by the value's type: int, float, string, bool and object values each have their
 * own setter, and four floats use one command with four inputs.
 */
#include "kernel/kenv.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "kernel/kpersistserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kEnv");
    cl->SetInstanceSize(sizeof(kEnv));
    ks->AddClass("kroot", cl);
    kEnv::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kEnv);
}

} // namespace

// Module name, class init function and object factory, in that order.
const kClassModule kEnv::Module = { "kenv", InitClass, NewObject };

kEnv::kEnv()
{
}

bool kEnv::SaveCmds(kPersistServer* ps)
{
    // If the base class fails to save, nothing of this object's own is written.
    if (!kRoot::SaveCmds(ps)) {
        return false;
    }
    kCmd* cmd = nullptr;
    switch (this->value.GetType()) {
        case kArg::Int:
            cmd = ps->GetCmd(this, K_FOURCC('S', 'E', 'T', 'I'));
            cmd->In()->SetI(this->value.GetI());
            break;
        case kArg::Float:
            cmd = ps->GetCmd(this, K_FOURCC('S', 'E', 'T', 'F'));
            cmd->In()->SetF(this->value.GetF());
            break;
        case kArg::String:
            cmd = ps->GetCmd(this, K_FOURCC('S', 'E', 'T', 'S'));
            cmd->In()->SetS(this->value.GetS());
            break;
        case kArg::Bool:
            cmd = ps->GetCmd(this, K_FOURCC('S', 'E', 'T', 'B'));
            cmd->In()->SetB(this->value.GetB());
            break;
        case kArg::Object:
            cmd = ps->GetCmd(this, K_FOURCC('S', 'E', 'T', 'O'));
            cmd->In()->SetO(this->value.GetO());
            break;
        case kArg::Float4: {
            cmd = ps->GetCmd(this, K_FOURCC('S', 'T', 'V', '4'));
            const vector4 v = this->value.GetF4();
            cmd->In()->SetF(v.x);
            cmd->In()->SetF(v.y);
            cmd->In()->SetF(v.z);
            cmd->In()->SetF(v.w);
            break;
        }
        default:
            // Void, lists and matrices are not saved.
            break;
    }
    // Types that are not saved produce no command.
    if (cmd) {
        ps->PutCmd(cmd);
    }
    return true;
}
