/*
 * Registers a shader animator for float keys: its key commands take and return a time and one
 * float, and each sampled value is written to the target shader node's param through SetFloat.
 */
#include "scene/kfloatanimator.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "scene/kabstractshadernode.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kFloatAnimator");
    cl->SetInstanceSize(int(sizeof(kFloatAnimator)));
    ks->AddClass("kshaderanimator", cl);
    kFloatAnimator::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kFloatAnimator);
}

} // namespace

const kClassModule kFloatAnimator::Module = {"kfloatanimator", InitClass, NewObject};

void kFloatAnimator::InitCmds(kClass* cl)
{
    InitKeyCmds(cl, "v_addkey_ff", "ff_getkeyat_i");
}

void kFloatAnimator::SetValue(kSceneNode* sceneNode, const float& value)
{
    // Only shader nodes run shader animators.
    static_cast<kAbstractShaderNode*>(sceneNode)->SetFloat(this->param, value);
}
