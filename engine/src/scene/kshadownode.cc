/*
 * Shadow node for rigid geometry, registered under ktransformnode. It holds a shadow caster
 * reference, identified by a mesh name and a group index, and loads it from the static shadow
 * server together with the node's resources. RenderShadow submits the caster to the shadow server
 * for each model matrix unless the node is both small and far from the viewer. The mesh name and
 * the group index are written back as script commands on save.
 */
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

// Registered as i_getgroupindex_i, unlike the _v getter of kShapeNode.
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

void kShadowNode::SetMesh(const char* name)
{
    this->shadowCaster.SetMeshName(name);
}

const char* kShadowNode::GetMesh() const
{
    return this->shadowCaster.GetMeshName();
}

kShadowCaster2* kShadowNode::GetShadowCaster() const
{
    return this->shadowCaster.Get();
}

bool kShadowNode::HasShadow() const
{
    return true;
}

bool kShadowNode::LoadResources()
{
    // Valid even when the mesh cannot cast: the node is not retried.
    kSceneNode::LoadResources();
    // The caster is loaded from the static shadow server with the current group index, and the
    // node name is passed along.
    return this->shadowCaster.Load(kShadowServer2::Static, this->groupIndex, this->GetName());
}

void kShadowNode::UnloadResources()
{
    this->shadowCaster.Unload();
    // Unloading runs in the reverse order of loading: the caster is released before the base
    // resources.
    kSceneNode::UnloadResources();
}

bool kShadowNode::CastsAt(float boxDiagonal, float viewerDistance)
{
    // A caster is dropped only when both tests hold. A diagonal of 2 at distance 40 is dropped; a
    // diagonal of 2 at distance 20 casts; a diagonal of 5 casts at any distance. A diagonal of
    // exactly 3, or a distance of exactly 30, still casts.
    return !(boxDiagonal < SmallDiagonal && viewerDistance > FarDistance);
}

bool kShadowNode::RenderShadow(kSceneServer* /*sceneServer*/, kRenderContext* /*renderContext*/,
                               const matrix44& modelMatrix)
{
    // Having no caster, for example after a failed load, is not an error: the node reports success
    // and draws nothing.
    if (!this->shadowCaster.Get()) {
        return true;
    }
    // The translation of the inverse view matrix is the camera position in world space.
    const vector3 eye = kGfxServer2::Instance()->GetTransform(kGfxServer2::InvView).GetTranslation();
    // The diagonal comes from the local box, so scale in the model matrix does not change it.
    const float diagonal = (this->localBox.vmax - this->localBox.vmin).Len();
    // The distance is measured from the model matrix translation, which is the node origin and not
    // the center of the box.
    if (CastsAt(diagonal, (modelMatrix.GetTranslation() - eye).Len())) {
        kShadowServer2::Instance()->RenderShadowCaster(this->shadowCaster.Get(), modelMatrix);
    }
    return true;
}

bool kShadowNode::SaveCmds(kPersistServer* ps)
{
    if (!kTransformNode::SaveCmds(ps)) {
        return false;
    }
    kCmd* cmd = ps->GetCmd(this, K_FOURCC('S', 'S', 'H', 'M'));
    // A null mesh name is saved as an empty string, so SSHM is written in every case.
    cmd->In()->SetS(this->shadowCaster.GetMeshName() ? this->shadowCaster.GetMeshName() : "");
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, K_FOURCC('S', 'S', 'M', 'G'));
    cmd->In()->SetI(this->groupIndex);
    ps->PutCmd(cmd);
    return true;
}
