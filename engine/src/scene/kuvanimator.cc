/*
 * Animates the texture coordinates of a shader node per texture stage: each Layer holds vector2
 * key arrays for position, Euler rotation and scale, filled by script commands whose first
 * argument is the layer. Animate samples every layer at the channel time and writes each sampled
 * value to the node's uv position, rotation or scale for that layer. Euler values are degrees in
 * scripts and radians in the arrays, and SaveCmds writes each layer's keys back with the add-key
 * ids that InitCmds registers.
 */
#include "scene/kuvanimator.h"
#include "kanimkeycmds.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "kscriptangle.h"
#include "scene/kabstractshadernode.h"

namespace
{

// Indexed by KeyKind, so entry k must be the add-key id of the kind with value k.
const kFourCC SaveIds[kUvAnimator::NumKeyKinds] = {
    K_FOURCC('A', 'D', 'P', 'K'),
    K_FOURCC('A', 'D', 'E', 'K'),
    K_FOURCC('A', 'D', 'S', 'K'),
};

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kUvAnimator");
    cl->SetInstanceSize(int(sizeof(kUvAnimator)));
    ks->AddClass("kanimator", cl);
    kUvAnimator::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kUvAnimator);
}

kUvAnimator* Self(kRoot* obj)
{
    return static_cast<kUvAnimator*>(obj);
}

typedef vector2 (*ToScriptFn)(const vector2&);

/// Euler values are degrees in scripts.
ToScriptFn ToScript(kUvAnimator::KeyKind kind)
{
    if (kUvAnimator::EulerKeys == kind) {
        return kScriptRadToDeg;
    }
    return nullptr;
}

template<kUvAnimator::KeyKind KIND>
void n_addkey(kRoot* obj, kCmd* cmd)
{
    // Arguments arrive as layer, time, then the two value floats that Read takes, matching "ifff".
    const int texLayer = cmd->In()->GetI();
    const float time = cmd->In()->GetF();
    vector2 value;
    kAnimKeyCmds::Read(cmd, value);
    if (kUvAnimator::EulerKeys == KIND) {
        value = kScriptDegToRad(value);
    }
    Self(obj)->GetKeys(KIND, texLayer).Append(kAnimKey<vector2>(time, value));
}

template<kUvAnimator::KeyKind KIND>
void n_getnumkeys(kRoot* obj, kCmd* cmd)
{
    // The layer index is the command's only input; GetKeys asserts its range.
    cmd->Out()->SetI(Self(obj)->GetKeys(KIND, cmd->In()->GetI()).Size());
}

template<kUvAnimator::KeyKind KIND>
void n_getkeyat(kRoot* obj, kCmd* cmd)
{
    const int texLayer = cmd->In()->GetI();
    // Layer comes before key index, matching the "ii" signature.
    const int index = cmd->In()->GetI();
    kAnimKeyCmds::WriteKey(cmd, Self(obj)->GetKeys(KIND, texLayer)[index], ToScript(KIND));
}

} // namespace

const kClassModule kUvAnimator::Module = {"kuvanimator", InitClass, NewObject};

void kUvAnimator::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_addposkey_ifff", K_FOURCC('A', 'D', 'P', 'K'), n_addkey<PosKeys>);
    cl->AddCmd("v_addeulerkey_ifff", K_FOURCC('A', 'D', 'E', 'K'), n_addkey<EulerKeys>);
    cl->AddCmd("v_addscalekey_ifff", K_FOURCC('A', 'D', 'S', 'K'), n_addkey<ScaleKeys>);
    cl->AddCmd("i_getnumposkeys_i", K_FOURCC('G', 'N', 'P', 'K'), n_getnumkeys<PosKeys>);
    cl->AddCmd("i_getnumeulerkeys_i", K_FOURCC('G', 'N', 'E', 'K'), n_getnumkeys<EulerKeys>);
    cl->AddCmd("i_getnumscalekeys_i", K_FOURCC('G', 'N', 'S', 'K'), n_getnumkeys<ScaleKeys>);
    cl->AddCmd("fff_getposkeyat_ii", K_FOURCC('G', 'P', 'K', 'A'), n_getkeyat<PosKeys>);
    cl->AddCmd("fff_geteulerkeyat_ii", K_FOURCC('G', 'E', 'K', 'A'), n_getkeyat<EulerKeys>);
    cl->AddCmd("fff_getscalekeyat_ii", K_FOURCC('G', 'S', 'K', 'A'), n_getkeyat<ScaleKeys>);
    cl->EndCmds();
}

kUvAnimator::Layer::Layer() :
    keys{kAnimKeyArray<vector2>(16), kAnimKeyArray<vector2>(16), kAnimKeyArray<vector2>(16)}
{
}

kUvAnimator::kUvAnimator()
{
}

bool kUvAnimator::SaveCmds(kPersistServer* ps)
{
    if (!kAnimator::SaveCmds(ps)) {
        return false;
    }
    for (int texLayer = 0; texLayer < kGfxServer2::MaxTextureStages; texLayer++) {
        for (int kind = 0; kind < NumKeyKinds; kind++) {
            // Every stage and kind is visited; the layer is passed along because these add-key
            // commands take it as their first argument.
            kAnimKeyCmds::SaveKeys(ps, this, SaveIds[kind], this->layers[texLayer].keys[kind],
                                   texLayer, ToScript(KeyKind(kind)));
        }
    }
    return true;
}

kAnimator::Type kUvAnimator::GetAnimatorType() const
{
    return Shader;
}

void kUvAnimator::Animate(kSceneNode* sceneNode, kRenderContext* renderContext)
{
    k_assert(sceneNode);
    k_assert(renderContext);
    const float time = this->GetChannelTime(renderContext);
    // Only shader nodes run shader animators.
    kAbstractShaderNode* node = static_cast<kAbstractShaderNode*>(sceneNode);
    // Every stage is sampled on each call, including those without keys; a value is set only when
    // Sample returns true.
    for (int texLayer = 0; texLayer < kGfxServer2::MaxTextureStages; texLayer++) {
        const Layer& layer = this->layers[texLayer];
        float sampledTime = 0.0f;
        vector2 value;
        if (layer.keys[PosKeys].Sample(time, this->loopType, sampledTime, value)) {
            node->SetUvPos(texLayer, value);
        }
        if (layer.keys[EulerKeys].Sample(time, this->loopType, sampledTime, value)) {
            node->SetUvEuler(texLayer, value);
        }
        if (layer.keys[ScaleKeys].Sample(time, this->loopType, sampledTime, value)) {
            node->SetUvScale(texLayer, value);
        }
    }
}

kAnimKeyArray<vector2>& kUvAnimator::GetKeys(KeyKind kind, int texLayer)
{
    // A layer outside 0 to MaxTextureStages - 1 fails the assertion; kind is not checked.
    k_assert((texLayer >= 0) && (texLayer < kGfxServer2::MaxTextureStages));
    return this->layers[texLayer].keys[kind];
}

const kAnimKeyArray<vector2>& kUvAnimator::GetKeys(KeyKind kind, int texLayer) const
{
    k_assert((texLayer >= 0) && (texLayer < kGfxServer2::MaxTextureStages));
    return this->layers[texLayer].keys[kind];
}
