/*
 * Shadow node for skinned characters. It works like kShadowNode, but the caster comes from the
 * skinned shadow server and needs a skeleton every frame. RenderShadow first drops casters at the
 * far distance or beyond. It then runs the named skin animator with this node as the current
 * kernel directory; that animator's Animate calls SetCharSkeleton on this node before the caster
 * is submitted. The mesh name and the animator path are written back as commands on save. No
 * command in this class sets groupIndex, so loading uses its constructor value of 0.
 */
#include "scene/kshadowskinshapenode.h"
#include "gfx2/kgfxserver2.h"
#include "kernel/karg.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "kernel/kpersistserver.h"
#include "scene/kskinanimator.h"
#include "shadow2/kshadowserver2.h"
#include "shadow2/kskinnedshadowcaster2.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kShadowSkinShapeNode");
    cl->SetInstanceSize(int(sizeof(kShadowSkinShapeNode)));
    ks->AddClass("ktransformnode", cl);
    kShadowSkinShapeNode::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kShadowSkinShapeNode);
}

kShadowSkinShapeNode* Self(kRoot* obj)
{
    return static_cast<kShadowSkinShapeNode*>(obj);
}

void n_setmesh(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetMesh(cmd->In()->GetS());
}

void n_getmesh(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetS(Self(obj)->GetMesh());
}

void n_setskinanimator(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetSkinAnimator(cmd->In()->GetS());
}

void n_getskinanimator(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetS(Self(obj)->GetSkinAnimator());
}

/// Characters this far from the viewer cast nothing.
const float FarDistance = 30.0f;

} // namespace

const kClassModule kShadowSkinShapeNode::Module = {"kshadowskinshapenode", InitClass, NewObject};

void kShadowSkinShapeNode::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setmesh_s", K_FOURCC('S', 'S', 'H', 'M'), n_setmesh);
    cl->AddCmd("s_getmesh_v", K_FOURCC('G', 'S', 'H', 'M'), n_getmesh);
    // The animator is given as a path. RenderShadow resolves it with this node pushed as the
    // current directory, so a relative path is taken from this node.
    cl->AddCmd("v_setskinanimator_s", K_FOURCC('S', 'S', 'K', 'A'), n_setskinanimator);
    cl->AddCmd("s_getskinanimator_v", K_FOURCC('G', 'S', 'K', 'A'), n_getskinanimator);
    cl->EndCmds();
}

kShadowSkinShapeNode::kShadowSkinShapeNode() :
    groupIndex(0),
    missingAnimatorLogged(false)
{
}

void kShadowSkinShapeNode::SetMesh(const char* name)
{
    this->shadowCaster.SetMeshName(name);
}

const char* kShadowSkinShapeNode::GetMesh() const
{
    return this->shadowCaster.GetMeshName();
}

void kShadowSkinShapeNode::SetSkinAnimator(const char* path)
{
    k_assert(path);
    this->refSkinAnimator.SetPath(path);
}

const char* kShadowSkinShapeNode::GetSkinAnimator() const
{
    return this->refSkinAnimator.GetPath();
}

kShadowCaster2* kShadowSkinShapeNode::GetShadowCaster() const
{
    return this->shadowCaster.Get();
}

kSkinnedShadowCaster2* kShadowSkinShapeNode::Caster() const
{
    // The static_cast relies on LoadResources having loaded the caster from
    // kShadowServer2::Skinned.
    return static_cast<kSkinnedShadowCaster2*>(this->shadowCaster.Get());
}

void kShadowSkinShapeNode::SetCharSkeleton(const kCharSkeleton* charSkeleton)
{
    k_assert(charSkeleton);
    // Without a loaded caster the skeleton is dropped without any message.
    if (this->shadowCaster.Get()) {
        this->Caster()->SetCharSkeleton(charSkeleton);
    }
}

bool kShadowSkinShapeNode::HasShadow() const
{
    return true;
}

bool kShadowSkinShapeNode::LoadResources()
{
    // Valid even when the mesh cannot cast: the node is not retried.
    kSceneNode::LoadResources();
    return this->shadowCaster.Load(kShadowServer2::Skinned, this->groupIndex, this->GetName());
}

void kShadowSkinShapeNode::UnloadResources()
{
    this->shadowCaster.Unload();
    kSceneNode::UnloadResources();
}

bool kShadowSkinShapeNode::CastsAt(float viewerDistance)
{
    // The test is strict, so a character at exactly 30 casts no shadow, while kShadowNode still
    // casts at that distance.
    return viewerDistance < FarDistance;
}

bool kShadowSkinShapeNode::RenderShadow(kSceneServer* sceneServer, kRenderContext* renderContext,
                                        const matrix44& modelMatrix)
{
    const vector3 eye = kGfxServer2::Instance()->GetTransform(kGfxServer2::InvView).GetTranslation();
    // The distance test runs before the asserts and the caster check, so far nodes do no work and
    // report success.
    if (!CastsAt((modelMatrix.GetTranslation() - eye).Len())) {
        return true;
    }
    k_assert(sceneServer);
    k_assert(renderContext);
    if (!this->shadowCaster.Get()) {
        // A missing caster returns false here, whereas kShadowNode returns true in the same case.
        return false;
    }
    kKernelServer* ks = kKernelServer::Instance();
    // The push makes a relative animator path resolve from this node. PopCwd runs whether or not
    // the animator was found, before any return.
    ks->PushCwd(this);
    kSkinAnimator* animator = this->refSkinAnimator.Resolve();
    if (animator) {
        // kSkinAnimator::Animate evaluates the character for this context and hands its skeleton
        // back to this node through SetCharSkeleton.
        animator->Animate(this, renderContext);
    }
    ks->PopCwd();
    if (!animator) {
        // The flag keeps the message to one per node.
        if (!this->missingAnimatorLogged) {
            kPrintf("kShadowSkinShapeNode: object '%s' has no skin animator '%s' to give it a "
                    "skeleton, no shadow\n",
                    this->GetName(), this->refSkinAnimator.GetPath());
            this->missingAnimatorLogged = true;
        }
        return false;
    }
    kShadowServer2::Instance()->RenderShadowCaster(this->shadowCaster.Get(), modelMatrix);
    return true;
}

bool kShadowSkinShapeNode::SaveCmds(kPersistServer* ps)
{
    if (!kTransformNode::SaveCmds(ps)) {
        return false;
    }
    kCmd* cmd = ps->GetCmd(this, K_FOURCC('S', 'S', 'H', 'M'));
    cmd->In()->SetS(this->shadowCaster.GetMeshName() ? this->shadowCaster.GetMeshName() : "");
    ps->PutCmd(cmd);
    // The animator path is saved only when GetPath returns one.
    if (const char* path = this->GetSkinAnimator()) {
        cmd = ps->GetCmd(this, K_FOURCC('S', 'S', 'K', 'A'));
        cmd->In()->SetS(path);
        ps->PutCmd(cmd);
    }
    return true;
}
