#include "scene/kshadownode.h"
#include "gfx2/kgfxserver2.h"
#include "kernel/karg.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "kernel/kpersistserver.h"
#include "shadow2/kshadowcaster2.h"
#include "shadow2/kshadowserver2.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kShadowNode");
    cl->SetInstanceSize(int(sizeof(kShadowNode)));
    ks->AddClass("ktransformnode", cl);
    kShadowNode::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kShadowNode);
}

kShadowNode* Self(kRoot* obj)
{
    return static_cast<kShadowNode*>(obj);
}

void n_setmesh(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetMesh(cmd->In()->GetS());
}

void n_getmesh(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetS(Self(obj)->GetMesh());
}

void n_setgroupindex(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetGroupIndex(cmd->In()->GetI());
}

void n_getgroupindex(kRoot* obj, kCmd* cmd)
{
    // The prototype's argument is not used.
    cmd->Out()->SetI(Self(obj)->GetGroupIndex());
}

/// Small casters far away are left out.
const float SmallDiagonal = 3.0f;
const float FarDistance = 30.0f;

} // namespace

const kClassModule kShadowNode::Module = {"kshadownode", InitClass, NewObject};

void kShadowNode::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setmesh_s", K_FOURCC('S', 'S', 'H', 'M'), n_setmesh);
    cl->AddCmd("s_getmesh_v", K_FOURCC('G', 'S', 'H', 'M'), n_getmesh);
    cl->AddCmd("v_setgroupindex_i", K_FOURCC('S', 'S', 'M', 'G'), n_setgroupindex);
    cl->AddCmd("i_getgroupindex_i", K_FOURCC('G', 'S', 'M', 'G'), n_getgroupindex);
    cl->EndCmds();
}

kShadowNode::kShadowNode() :
    groupIndex(0)
{
}

kShadowNode::~kShadowNode()
{
    if (this->refShadowCaster.IsValid()) {
        this->UnloadResources();
    }
}

void kShadowNode::SetMesh(const char* name)
{
    k_assert(name);
    this->meshName = name;
}

const char* kShadowNode::GetMesh() const
{
    return this->meshName.IsEmpty() ? nullptr : this->meshName.Get();
}

kShadowCaster2* kShadowNode::GetShadowCaster() const
{
    return this->refShadowCaster.IsValid() ? this->refShadowCaster.Get() : nullptr;
}

bool kShadowNode::HasShadow() const
{
    return true;
}

bool kShadowNode::LoadResources()
{
    // Valid even when the mesh cannot cast: the node is not retried.
    kSceneNode::LoadResources();
    if (this->refShadowCaster.IsValid()) {
        return true;
    }
    kShadowCaster2* caster = kShadowServer2::Instance()->LoadShadowCaster(
        kShadowServer2::Static, this->meshName.Get(), this->groupIndex, this->GetName());
    if (!caster) {
        return false;
    }
    this->refShadowCaster.Set(caster);
    return true;
}

void kShadowNode::UnloadResources()
{
    if (this->refShadowCaster.IsValid()) {
        this->refShadowCaster->Release();
        this->refShadowCaster.Invalidate();
    }
    kSceneNode::UnloadResources();
}

bool kShadowNode::CastsAt(float boxDiagonal, float viewerDistance)
{
    return !(boxDiagonal < SmallDiagonal && viewerDistance > FarDistance);
}

bool kShadowNode::RenderShadow(kSceneServer* /*sceneServer*/, kRenderContext* /*renderContext*/,
                               const matrix44& modelMatrix)
{
    if (!this->refShadowCaster.IsValid()) {
        return true;
    }
    const vector3 eye = kGfxServer2::Instance()->GetTransform(kGfxServer2::InvView).GetTranslation();
    const float diagonal = (this->localBox.vmax - this->localBox.vmin).Len();
    if (CastsAt(diagonal, (modelMatrix.GetTranslation() - eye).Len())) {
        kShadowServer2::Instance()->RenderShadowCaster(this->refShadowCaster.Get(), modelMatrix);
    }
    return true;
}

bool kShadowNode::SaveCmds(kPersistServer* ps)
{
    if (!kTransformNode::SaveCmds(ps)) {
        return false;
    }
    kCmd* cmd = ps->GetCmd(this, K_FOURCC('S', 'S', 'H', 'M'));
    cmd->In()->SetS(this->meshName.Get());
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, K_FOURCC('S', 'S', 'M', 'G'));
    cmd->In()->SetI(this->groupIndex);
    ps->PutCmd(cmd);
    return true;
}
