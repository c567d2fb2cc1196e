/*
 * Base class for animators that drive one named shader parameter. Script commands set and read
 * that parameter, and SaveCmds writes it back after the base animator's commands. The parameter is
 * stored as a kShaderState value: names are converted by StringToParam when set and by
 * ParamToString when read or saved.
 */
#include "scene/kshaderanimator.h"
#include "kernel/karg.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "kernel/kpersistserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kShaderAnimator");
    cl->SetInstanceSize(int(sizeof(kShaderAnimator)));
    ks->AddClass("kanimator", cl);
    kShaderAnimator::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kShaderAnimator);
}

kShaderAnimator* Self(kRoot* obj)
{
    return static_cast<kShaderAnimator*>(obj);
}

void n_setparamname(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetParamName(cmd->In()->GetS());
}

void n_getparamname(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetS(Self(obj)->GetParamName());
}

} // namespace

const kClassModule kShaderAnimator::Module = {"kshaderanimator", InitClass, NewObject};

void kShaderAnimator::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setparamname_s", K_FOURCC('S', 'P', 'N', 'M'), n_setparamname);
    cl->AddCmd("s_getparamname_v", K_FOURCC('G', 'P', 'N', 'M'), n_getparamname);
    // setvectorname uses the same handler as setparamname, so both commands write the same field.
    // Only SPNM is saved, so a script that used setvectorname reloads as setparamname.
    cl->AddCmd("v_setvectorname_s", K_FOURCC('S', 'V', 'C', 'N'), n_setparamname);
    cl->EndCmds();
}

kShaderAnimator::kShaderAnimator() :
    param(kShaderState::InvalidParameter)
{
}

bool kShaderAnimator::SaveCmds(kPersistServer* ps)
{
    if (!kAnimator::SaveCmds(ps)) {
        return false;
    }
    // An unset parameter writes no command, so after reloading the animator keeps the
    // constructor's InvalidParameter.
    if (kShaderState::InvalidParameter != this->param) {
        kCmd* cmd = ps->GetCmd(this, K_FOURCC('S', 'P', 'N', 'M'));
        cmd->In()->SetS(kShaderState::ParamToString(this->param));
        ps->PutCmd(cmd);
    }
    return true;
}

kAnimator::Type kShaderAnimator::GetAnimatorType() const
{
    return Shader;
}

void kShaderAnimator::SetParamName(const char* paramName)
{
    k_assert(paramName);
    this->param = kShaderState::StringToParam(paramName);
}

const char* kShaderAnimator::GetParamName() const
{
    // An unset parameter gives null rather than a name, and n_getparamname passes that null to the
    // command output.
    if (kShaderState::InvalidParameter == this->param) {
        return nullptr;
    }
    return kShaderState::ParamToString(this->param);
}
