/*
 * Registers a light node under the abstract shader node class. Script commands set the light type
 * by name and whether it casts shadows, and SaveCmds writes both after the base commands.
 * ApplyLight fills the node's light from its transform and shader parameters, using a default
 * light's values for unset ones, and adds it to the graphics server. RenderLight sets the light
 * transform and, when the current shader uses it, the light position or direction in model space.
 */
#include "scene/klightnode.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/kshader2.h"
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
    cl->SetProperName("kLightNode");
    cl->SetInstanceSize(int(sizeof(kLightNode)));
    ks->AddClass("kabstractshadernode", cl);
    kLightNode::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kLightNode);
}

kLightNode* Self(kRoot* obj)
{
    return static_cast<kLightNode*>(obj);
}

void n_settype(kRoot* obj, kCmd* cmd)
{
    // The type travels as its name, converted by kLight in both directions.
    Self(obj)->SetType(kLight::StringToType(cmd->In()->GetS()));
}

void n_gettype(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetS(kLight::TypeToString(Self(obj)->GetType()));
}

void n_setcastshadows(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetCastShadows(cmd->In()->GetB());
}

void n_getcastshadows(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetB(Self(obj)->GetCastShadows());
}

} // namespace

const kClassModule kLightNode::Module = {"klightnode", InitClass, NewObject};

void kLightNode::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_settype_s", K_FOURCC('S', 'T', 'Y', 'P'), n_settype);
    cl->AddCmd("s_gettype_v", K_FOURCC('G', 'T', 'Y', 'P'), n_gettype);
    cl->AddCmd("v_setcastshadows_b", K_FOURCC('S', 'T', 'C', 'S'), n_setcastshadows);
    cl->AddCmd("b_getcastshadows_v", K_FOURCC('G', 'T', 'C', 'S'), n_getcastshadows);
    cl->EndCmds();
}

//------------------------------------------------------------------------------
kLightNode::kLightNode()
{
}

bool kLightNode::SaveCmds(kPersistServer* ps)
{
    if (!kAbstractShaderNode::SaveCmds(ps)) {
        return false;
    }
    // The ids match those in InitCmds, so a saved node reloads through the same handlers.
    kCmd* cmd = ps->GetCmd(this, K_FOURCC('S', 'T', 'Y', 'P'));
    cmd->In()->SetS(kLight::TypeToString(this->light.GetType()));
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, K_FOURCC('S', 'T', 'C', 'S'));
    cmd->In()->SetB(this->light.GetCastShadows());
    ps->PutCmd(cmd);
    return true;
}

bool kLightNode::HasLight() const
{
    return true;
}

// The pointer refers to the node's own light, so it lives as long as the node.
const kLight* kLightNode::GetSceneLight() const
{
    return &this->light;
}

const kLight& kLightNode::ApplyLight(kSceneServer* /*sceneServer*/, kRenderContext* /*renderContext*/,
                                     const matrix44& lightTransform,
                                     const vector4& shadowLightIndex)
{
    // Every call rewrites the whole light, so a parameter removed since the last call falls back
    // to its default.
    this->light.SetTransform(lightTransform);
    // Light data comes from files and entities: a parameter that was never
    // set keeps the light's default instead of stopping the program.
    const kLight defaults;
    this->light.SetRange(this->HasParam(kShaderState::LightRange) ? this->GetFloat(kShaderState::LightRange)
                                                                  : defaults.GetRange());
    this->light.SetDiffuse(this->HasParam(kShaderState::LightDiffuse) ? this->GetVector(kShaderState::LightDiffuse)
                                                                      : defaults.GetDiffuse());
    this->light.SetSpecular(this->HasParam(kShaderState::LightSpecular)
                                ? this->GetVector(kShaderState::LightSpecular)
                                : defaults.GetSpecular());
    this->light.SetAmbient(this->HasParam(kShaderState::LightAmbient) ? this->GetVector(kShaderState::LightAmbient)
                                                                      : defaults.GetAmbient());
    this->light.SetShadowLightIndex(shadowLightIndex);
    // The light is added on each call with its current values.
    kGfxServer2::Instance()->AddLight(this->light);
    return this->light;
}

const kLight& kLightNode::RenderLight(kSceneServer* /*sceneServer*/, kRenderContext* /*renderContext*/,
                                      const matrix44& lightTransform)
{
    kGfxServer2* gfx = kGfxServer2::Instance();
    gfx->SetTransform(kGfxServer2::Light, lightTransform);
    kShader2* shader = gfx->GetShader();
    // With no shader, or one that ignores ModelLightPos, only the transform is set.
    if (shader && shader->IsParameterUsed(kShaderState::ModelLightPos)) {
        const matrix44& invModelLight = gfx->GetTransform(kGfxServer2::InvModelLight);
        // A directional light's z axis is its direction; other lights use their position.
        const int row = (kLight::Directional == this->light.GetType()) ? 2 : 3;
        // Only x, y and z of the row are sent; w is dropped.
        const vector4 v = invModelLight.GetRow(row);
        shader->SetVector3(kShaderState::ModelLightPos, vector3(v.x, v.y, v.z));
    }
    return this->light;
}
