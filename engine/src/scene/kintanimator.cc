/*
 * Registers a shader animator for integer keys: its key commands take and return a float time and
 * an int value, and each sampled value is written to the target shader node's param through
 * SetInt.
 */
#include "scene/kintanimator.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "scene/kabstractshadernode.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kIntAnimator");
    cl->SetInstanceSize(int(sizeof(kIntAnimator)));
    ks->AddClass("kshaderanimator", cl);
    kIntAnimator::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kIntAnimator);
}

} // namespace

const kClassModule kIntAnimator::Module = {"kintanimator", InitClass, NewObject};

void kIntAnimator::InitCmds(kClass* cl)
{
    InitKeyCmds(cl, "v_addkey_fi", "fi_getkeyat_i");
}

void kIntAnimator::SetValue(kSceneNode* sceneNode, const int& value)
{
    // Only shader nodes run shader animators.
    static_cast<kAbstractShaderNode*>(sceneNode)->SetInt(this->param, value);
}
