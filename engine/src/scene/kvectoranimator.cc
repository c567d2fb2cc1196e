/*
 * Shader animator whose keys are vector4 values: InitCmds registers key commands through the
 * base's InitKeyCmds, and SetValue writes a value to the shader node under the parameter held in
 * param.
 */
#include "scene/kvectoranimator.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "scene/kabstractshadernode.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kVectorAnimator");
    cl->SetInstanceSize(int(sizeof(kVectorAnimator)));
    ks->AddClass("kshaderanimator", cl);
    kVectorAnimator::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kVectorAnimator);
}

} // namespace

const kClassModule kVectorAnimator::Module = {"kvectoranimator", InitClass, NewObject};

void kVectorAnimator::InitCmds(kClass* cl)
{
    // Both signatures carry five floats per key.
    InitKeyCmds(cl, "v_addkey_fffff", "fffff_getkeyat_i");
}

void kVectorAnimator::SetValue(kSceneNode* sceneNode, const vector4& value)
{
    // Only shader nodes run shader animators.
    static_cast<kAbstractShaderNode*>(sceneNode)->SetVector(this->param, value);
}
