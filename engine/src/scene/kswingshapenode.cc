/*
 * Bends a shape in the wind by giving its vertex shader a rotation matrix that swings over time.
 * LoadResources looks up handles to the "time" and "wind" variables, and RenderShader reads both
 * through the render context, so resources must be loaded before rendering; UnloadResources clears
 * the handles again. ApplyShader passes the local bounding box, and RenderShader passes the swing
 * matrix and the wind vector, each only when the current shader uses that parameter. The swing
 * angle is kept in radians but set, read and saved in degrees through the script commands, while
 * the swing time is kept as given.
 */
#include "scene/kswingshapenode.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/kshader2.h"
#include "kernel/karg.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "kernel/kpersistserver.h"
#include "scene/krendercontext.h"
#include "variable/kvariableserver.h"
#include <cmath>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kSwingShapeNode");
    cl->SetInstanceSize(int(sizeof(kSwingShapeNode)));
    ks->AddClass("kshapenode", cl);
    kSwingShapeNode::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kSwingShapeNode);
}

kSwingShapeNode* Self(kRoot* obj)
{
    return static_cast<kSwingShapeNode*>(obj);
}

void n_setswingangle(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetSwingAngle(cmd->In()->GetF());
}

void n_getswingangle(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetF(Self(obj)->GetSwingAngle());
}

void n_setswingtime(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetSwingTime(cmd->In()->GetF());
}

void n_getswingtime(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetF(Self(obj)->GetSwingTime());
}

} // namespace

const kClassModule kSwingShapeNode::Module = {"kswingshapenode", InitClass, NewObject};

void kSwingShapeNode::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    // The ids given here are the ones SaveCmds writes, so a saved node replays through these same
    // handlers.
    cl->AddCmd("v_setswingangle_f", K_FOURCC('S', 'S', 'W', 'A'), n_setswingangle);
    cl->AddCmd("f_getswingangle_v", K_FOURCC('G', 'S', 'W', 'A'), n_getswingangle);
    cl->AddCmd("v_setswingtime_f", K_FOURCC('S', 'S', 'W', 'T'), n_setswingtime);
    cl->AddCmd("f_getswingtime_v", K_FOURCC('G', 'S', 'W', 'T'), n_getswingtime);
    cl->EndCmds();
}

//------------------------------------------------------------------------------
kSwingShapeNode::kSwingShapeNode() :
    timeVarHandle(kVariable::InvalidHandle),
    windVarHandle(kVariable::InvalidHandle),
    swingAngle(0.7853982f),
    swingTime(5.0f)
{
}

bool kSwingShapeNode::SaveCmds(kPersistServer* ps)
{
    // The base commands are written first; a failure there stops saving and returns false.
    if (!kShapeNode::SaveCmds(ps)) {
        return false;
    }
    kCmd* cmd = ps->GetCmd(this, K_FOURCC('S', 'S', 'W', 'A'));
    // Saved through GetSwingAngle so the file holds degrees, which n_setswingangle converts back
    // on load; the default of 0.7853982 radians is saved as 45.
    cmd->In()->SetF(this->GetSwingAngle());
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, K_FOURCC('S', 'S', 'W', 'T'));
    cmd->In()->SetF(this->swingTime);
    ps->PutCmd(cmd);
    return true;
}

bool kSwingShapeNode::LoadResources()
{
    if (!kShapeNode::LoadResources()) {
        return false;
    }
    kVariableServer* vs = kVariableServer::Instance();
    // Handles are looked up once here and then used on every RenderShader call.
    this->timeVarHandle = vs->GetVariableHandleByName("time");
    this->windVarHandle = vs->GetVariableHandleByName("wind");
    return true;
}

void kSwingShapeNode::UnloadResources()
{
    this->timeVarHandle = kVariable::InvalidHandle;
    this->windVarHandle = kVariable::InvalidHandle;
    kShapeNode::UnloadResources();
}

bool kSwingShapeNode::ApplyShader(kSceneServer* sceneServer)
{
    if (!kMaterialNode::ApplyShader(sceneServer)) {
        return false;
    }
    kShader2* shader = kGfxServer2::Instance()->GetShader();
    k_assert(shader);
    if (shader->IsParameterUsed(kShaderState::BoxMinPos)) {
        shader->SetVector3(kShaderState::BoxMinPos, this->localBox.vmin);
    }
    if (shader->IsParameterUsed(kShaderState::BoxMaxPos)) {
        shader->SetVector3(kShaderState::BoxMaxPos, this->localBox.vmax);
    }
    if (shader->IsParameterUsed(kShaderState::BoxCenter)) {
        shader->SetVector3(kShaderState::BoxCenter, this->localBox.Center());
    }
    return true;
}

bool kSwingShapeNode::RenderShader(kSceneServer* sceneServer, kRenderContext* renderContext)
{
    if (!kMaterialNode::RenderShader(sceneServer, renderContext)) {
        return false;
    }
    const kVariable* timeVar = renderContext->GetVariable(this->timeVarHandle);
    const kVariable* windVar = renderContext->GetVariable(this->windVarHandle);
    k_assert(timeVar && windVar);
    // The framework declares "wind" as vector4, the node list as Float4.
    const vector4& wind =
        (kVariable::Vector4 == windVar->GetType()) ? windVar->GetVector4() : windVar->GetFloat4();
    kGfxServer2* gfx = kGfxServer2::Instance();
    // The node's position comes from the current model transform, so the model transform for this
    // node must already be set when the shader is rendered.
    const vector3 position = gfx->GetTransform(kGfxServer2::Model).GetTranslation();
    const matrix44 swing = ComputeSwingMatrix(wind, this->ComputeAngle(position, timeVar->GetFloat()));
    kShader2* shader = gfx->GetShader();
    k_assert(shader);
    if (shader->IsParameterUsed(kShaderState::Swing)) {
        shader->SetMatrix(kShaderState::Swing, swing);
    }
    if (shader->IsParameterUsed(kShaderState::Wind)) {
        shader->SetVector4(kShaderState::Wind, wind);
    }
    return true;
}

int kSwingShapeNode::GetMeshUsage() const
{
    return kMesh2::UsageStatic | kMesh2::UsageVertexShaderNeed;
}

void kSwingShapeNode::SetSwingAngle(float degrees)
{
    // Degrees to radians: 45 gives 45 × 3.1415927 / 180 ≈ 0.785.
    this->swingAngle = degrees * 3.1415927f * 0.0055555557f;
}

float kSwingShapeNode::GetSwingAngle() const
{
    return this->swingAngle * 180.0f * 0.31830987f;
}

float kSwingShapeNode::ComputeAngle(const vector3& position, float time) const
{
    // One full swing lasts swingTime units of the time variable, and adding x + y + z shifts the
    // phase so nodes at different places are out of step. With swingTime 5 and the node at the
    // origin, time 1.25 gives a phase of π/2.
    const float phase = (position.z + position.y + position.x + time) * 6.2831855f / this->swingTime;
    // The result moves between -0.4 and 1.0 times swingAngle, centred on 0.3 times it; with the
    // default 0.785 rad it ranges from about -0.314 to 0.785.
    return std::sin(phase) * this->swingAngle * 0.7f + this->swingAngle * 0.3f;
}

matrix44 kSwingShapeNode::ComputeSwingMatrix(const vector4& wind, float angle)
{
    // The horizontal axis across the wind: wind x up.
    vector3 axis = Cross(vector3(wind.x, wind.y, wind.z), vector3(0.0f, 1.0f, 0.0f));
    // Normalized so only the wind's direction, not its strength, sets the rotation axis.
    axis.Normalize();
    // A right-handed turn about wind x up tips the top against the wind;
    // the plant leans with it, so turn the other way.
    matrix44 m;
    m.Rotate(axis, -angle);
    return m;
}
