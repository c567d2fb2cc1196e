/*
 * Animates a transform node from keyframes: three arrays of vector3 keys, for position, Euler
 * rotation and scale, are filled by script commands and sampled in Animate at the time taken from
 * the channel variable. Euler keys are stored in radians and converted from and to degrees at the
 * script boundary, both in single commands and in SaveCmds. SaveCmds writes each array back with
 * the same add-key command ids that InitCmds registers, so a saved animator reloads through
 * n_addkey.
 */
#include "scene/ktransformanimator.h"
#include "kanimkeycmds.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "kscriptangle.h"
#include "scene/krendercontext.h"
#include "scene/ktransformnode.h"

namespace
{

// Indexed by KeyKind, so entry k must be the add-key id of the kind with value k.
const kFourCC SaveIds[kTransformAnimator::NumKeyKinds] = {
    K_FOURCC('A', 'D', 'P', 'K'),
    K_FOURCC('A', 'D', 'E', 'K'),
    K_FOURCC('A', 'D', 'S', 'K'),
};

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kTransformAnimator");
    cl->SetInstanceSize(int(sizeof(kTransformAnimator)));
    ks->AddClass("kanimator", cl);
    kTransformAnimator::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kTransformAnimator);
}

kTransformAnimator* Self(kRoot* obj)
{
    return static_cast<kTransformAnimator*>(obj);
}

typedef vector3 (*ToScriptFn)(const vector3&);

/// Euler values are degrees in scripts.
ToScriptFn ToScript(kTransformAnimator::KeyKind kind)
{
    // Only Euler keys get a converter; position and scale keys are passed on with null.
    if (kTransformAnimator::EulerKeys == kind) {
        return kScriptRadToDeg;
    }
    return nullptr;
}

template<kTransformAnimator::KeyKind KIND>
void n_addkey(kRoot* obj, kCmd* cmd)
{
    const float time = cmd->In()->GetF();
    vector3 value;
    // The time has already been taken, so Read consumes the remaining three floats of "ffff" as
    // the value.
    kAnimKeyCmds::Read(cmd, value);
    if (kTransformAnimator::EulerKeys == KIND) {
        value = kScriptDegToRad(value);
    }
    Self(obj)->GetKeys(KIND).Append(kAnimKey<vector3>(time, value));
}

template<kTransformAnimator::KeyKind KIND>
void n_getnumkeys(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetI(Self(obj)->GetKeys(KIND).Size());
}

template<kTransformAnimator::KeyKind KIND>
void n_getkeyat(kRoot* obj, kCmd* cmd)
{
    // The index comes straight from the script; Euler keys go out in degrees.
    kAnimKeyCmds::WriteKey(cmd, Self(obj)->GetKeys(KIND)[cmd->In()->GetI()], ToScript(KIND));
}

} // namespace

const kClassModule kTransformAnimator::Module = {"ktransformanimator", InitClass, NewObject};

void kTransformAnimator::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_addposkey_ffff", K_FOURCC('A', 'D', 'P', 'K'), n_addkey<PosKeys>);
    cl->AddCmd("v_addeulerkey_ffff", K_FOURCC('A', 'D', 'E', 'K'), n_addkey<EulerKeys>);
    cl->AddCmd("v_addscalekey_ffff", K_FOURCC('A', 'D', 'S', 'K'), n_addkey<ScaleKeys>);
    cl->AddCmd("i_getnumposkeys_v", K_FOURCC('G', 'N', 'P', 'K'), n_getnumkeys<PosKeys>);
    cl->AddCmd("i_getnumeulerkeys_v", K_FOURCC('G', 'N', 'E', 'K'), n_getnumkeys<EulerKeys>);
    cl->AddCmd("i_getnumscalekeys_v", K_FOURCC('G', 'N', 'S', 'K'), n_getnumkeys<ScaleKeys>);
    cl->AddCmd("ffff_getposkeyat_i", K_FOURCC('G', 'P', 'K', 'A'), n_getkeyat<PosKeys>);
    cl->AddCmd("ffff_geteulerkeyat_i", K_FOURCC('G', 'E', 'K', 'A'), n_getkeyat<EulerKeys>);
    cl->AddCmd("ffff_getscalekeyat_i", K_FOURCC('G', 'S', 'K', 'A'), n_getkeyat<ScaleKeys>);
    cl->EndCmds();
}

kTransformAnimator::kTransformAnimator() :
    keys{kAnimKeyArray<vector3>(4), kAnimKeyArray<vector3>(4), kAnimKeyArray<vector3>(4)}
{
}

bool kTransformAnimator::SaveCmds(kPersistServer* ps)
{
    if (!kAnimator::SaveCmds(ps)) {
        return false;
    }
    for (int kind = 0; kind < NumKeyKinds; kind++) {
        // Where kUvAnimator passes a texture layer, this passes -1.
        kAnimKeyCmds::SaveKeys(ps, this, SaveIds[kind], this->keys[kind], -1,
                               ToScript(KeyKind(kind)));
    }
    return true;
}

kAnimator::Type kTransformAnimator::GetAnimatorType() const
{
    return Transform;
}

void kTransformAnimator::Animate(kSceneNode* sceneNode, kRenderContext* renderContext)
{
    k_assert(sceneNode);
    k_assert(renderContext);
    // The channel handle must have been resolved before the first Animate.
    k_assert(kVariable::InvalidHandle != this->channelVarHandle);
    float time = 0.0f;
    // Without the variable the warning is printed and sampling goes on at time 0.
    if (const kVariable* var = renderContext->GetVariable(this->channelVarHandle)) {
        time = var->GetFloat();
    } else {
        kPrintf("Warning: kTransformAnimator::Animate() ChannelVariable '%s' not found!\n",
                this->GetChannel());
    }
    // Only transform nodes run transform animators.
    kTransformNode* node = static_cast<kTransformNode*>(sceneNode);
    float sampledTime = 0.0f;
    vector3 value;
    // Each property is set only when Sample returns true; otherwise the node keeps its current
    // value. sampledTime is overwritten by each call.
    if (this->keys[PosKeys].Sample(time, this->loopType, sampledTime, value)) {
        node->SetPosition(value);
    }
    if (this->keys[EulerKeys].Sample(time, this->loopType, sampledTime, value)) {
        node->SetEuler(value);
    }
    if (this->keys[ScaleKeys].Sample(time, this->loopType, sampledTime, value)) {
        node->SetScale(value);
    }
}
