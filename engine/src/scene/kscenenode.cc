/*
 * Base class of the scene nodes. It owns the animator list, the local bounding box, the render
 * priority and the hint bits, saves them as script commands, and supplies do-nothing defaults for
 * the transform, geometry, shader, light, shadow and camera hooks that the scene server calls. A
 * subclass declares its roles through the Has... queries and overrides the matching Apply and
 * Render methods. FirstChild and NextChild walk the children and skip any child that is not a
 * scene node; Attach, render-context notices, preloading and instance stream declarations pass
 * down that way. resourcesValid records whether LoadResources has run since the last
 * UnloadResources.
 */
#include "scene/kscenenode.h"
#include "kernel/karg.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "kernel/kpersistserver.h"
#include "scene/kanimator.h"
#include "scene/krendercontext.h"
#include <cmath>

namespace
{

// Gives each node an increasing number in construction order. The scene server sorts by it so that
// a node's instances stay together in an order that is the same on every run. The unsigned counter
// wraps to 0 after its largest value.
uint NextCreationOrder()
{
    static uint next = 0;
    return next++;
}

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kSceneNode");
    cl->SetInstanceSize(int(sizeof(kSceneNode)));
    // Registered as a subclass of kroot.
    ks->AddClass("kroot", cl);
    kSceneNode::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kSceneNode);
}

kSceneNode* Self(kRoot* obj)
{
    return static_cast<kSceneNode*>(obj);
}

void n_addanimator(kRoot* obj, kCmd* cmd)
{
    Self(obj)->AddAnimator(cmd->In()->GetS());
}

void n_getnumanimators(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetI(Self(obj)->GetNumAnimators());
}

void n_getanimatorat(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetS(Self(obj)->GetAnimatorAt(cmd->In()->GetI()));
}

void n_loadresources(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetB(Self(obj)->LoadResources());
}

// Reads the centre and then the extents as six floats, the same order that SaveCmds writes and
// getlocalbox returns.
void n_setlocalbox(kRoot* obj, kCmd* cmd)
{
    vector3 center;
    vector3 extents;
    center.x = cmd->In()->GetF();
    center.y = cmd->In()->GetF();
    center.z = cmd->In()->GetF();
    extents.x = cmd->In()->GetF();
    extents.y = cmd->In()->GetF();
    extents.z = cmd->In()->GetF();
    Self(obj)->SetLocalBox(bbox3(center, extents));
}

void n_getlocalbox(kRoot* obj, kCmd* cmd)
{
    const bbox3& box = Self(obj)->GetLocalBox();
    const vector3 center = box.Center();
    const vector3 extents = box.Extents();
    cmd->Out()->SetF(center.x);
    cmd->Out()->SetF(center.y);
    cmd->Out()->SetF(center.z);
    cmd->Out()->SetF(extents.x);
    cmd->Out()->SetF(extents.y);
    cmd->Out()->SetF(extents.z);
}

void n_setrenderpri(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetRenderPri(cmd->In()->GetI());
}

void n_getrenderpri(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetI(Self(obj)->GetRenderPri());
}

void n_addhints(kRoot* obj, kCmd* cmd)
{
    // The int argument is narrowed to ushort, so only its low 16 bits count; the same holds for
    // clearhints and hashints.
    Self(obj)->AddHints(ushort(cmd->In()->GetI()));
}

void n_clearhints(kRoot* obj, kCmd* cmd)
{
    Self(obj)->ClearHints(ushort(cmd->In()->GetI()));
}

void n_gethints(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetI(Self(obj)->GetHints());
}

void n_hashints(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetB(Self(obj)->HasHints(ushort(cmd->In()->GetI())));
}

bool IsNearZero(const vector3& v)
{
    // An absolute tolerance per component. SaveCmds treats a box with both corners this close to
    // the origin as unset.
    const float tol = 0.000001f;
    return std::fabs(v.x) <= tol && std::fabs(v.y) <= tol && std::fabs(v.z) <= tol;
}

} // namespace

const kClassModule kSceneNode::Module = {"kscenenode", InitClass, NewObject};

void kSceneNode::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_addanimator_s", K_FOURCC('A', 'D', 'D', 'A'), n_addanimator);
    cl->AddCmd("i_getnumanimators_v", K_FOURCC('G', 'N', 'M', 'A'), n_getnumanimators);
    cl->AddCmd("s_getanimatorat_i", K_FOURCC('G', 'A', 'A', 'T'), n_getanimatorat);
    cl->AddCmd("b_loadresources_v", K_FOURCC('L', 'O', 'R', 'E'), n_loadresources);
    cl->AddCmd("v_setlocalbox_ffffff", K_FOURCC('S', 'L', 'C', 'B'), n_setlocalbox);
    cl->AddCmd("ffffff_getlocalbox_v", K_FOURCC('G', 'L', 'C', 'B'), n_getlocalbox);
    cl->AddCmd("v_setrenderpri_i", K_FOURCC('S', 'R', 'P', 'R'), n_setrenderpri);
    cl->AddCmd("i_getrenderpri_v", K_FOURCC('G', 'R', 'P', 'R'), n_getrenderpri);
    cl->AddCmd("v_addhints_i", K_FOURCC('A', 'D', 'D', 'H'), n_addhints);
    cl->AddCmd("v_clearhints_i", K_FOURCC('C', 'L', 'R', 'H'), n_clearhints);
    cl->AddCmd("i_gethints_v", K_FOURCC('G', 'E', 'T', 'H'), n_gethints);
    cl->AddCmd("b_hashints_i", K_FOURCC('H', 'A', 'S', 'H'), n_hashints);
    cl->EndCmds();
}

//------------------------------------------------------------------------------
kSceneNode::kSceneNode() :
    animatorArray(1, 4),
    renderPri(0),
    resourcesValid(false),
    hints(0),
    creationOrder(NextCreationOrder())
{
}

kSceneNode::~kSceneNode()
{
}

bool kSceneNode::Release()
{
    // The destructor of a subclass can no longer reach its own unloading.
    if (1 == this->GetRefCount()) {
        this->UnloadResources();
    }
    // After any unloading, kRoot::Release handles the reference count, and its result is passed
    // through.
    return kRoot::Release();
}

bool kSceneNode::SaveCmds(kPersistServer* ps)
{
    if (!kRoot::SaveCmds(ps)) {
        return false;
    }
    // Only values that differ from the defaults are written: priority 0, an unset box and zero
    // hints produce no command.
    if (0 != this->renderPri) {
        kCmd* cmd = ps->GetCmd(this, K_FOURCC('S', 'R', 'P', 'R'));
        cmd->In()->SetI(this->renderPri);
        ps->PutCmd(cmd);
    }
    // If either corner is away from the origin, the box is saved as centre and extents, in
    // setlocalbox's argument order.
    if (!IsNearZero(this->localBox.vmin) || !IsNearZero(this->localBox.vmax)) {
        kCmd* cmd = ps->GetCmd(this, K_FOURCC('S', 'L', 'C', 'B'));
        const vector3 center = this->localBox.Center();
        const vector3 extents = this->localBox.Extents();
        cmd->In()->SetF(center.x);
        cmd->In()->SetF(center.y);
        cmd->In()->SetF(center.z);
        cmd->In()->SetF(extents.x);
        cmd->In()->SetF(extents.y);
        cmd->In()->SetF(extents.z);
        ps->PutCmd(cmd);
    }
    if (0 != this->hints) {
        kCmd* cmd = ps->GetCmd(this, K_FOURCC('A', 'D', 'D', 'H'));
        // All hint bits go into one addhints command, which adds them to the zero hints of a new
        // node when loaded.
        cmd->In()->SetI(this->hints);
        ps->PutCmd(cmd);
    }
    // One addanimator command per entry, in list order, so that InvokeAnimators runs the animators
    // in the same order after a reload.
    for (int i = 0; i < this->animatorArray.Size(); i++) {
        kCmd* cmd = ps->GetCmd(this, K_FOURCC('A', 'D', 'D', 'A'));
        cmd->In()->SetS(this->animatorArray[i].GetPath());
        ps->PutCmd(cmd);
    }
    return true;
}

//------------------------------------------------------------------------------
kSceneNode* kSceneNode::FirstChild(const kRoot* parent)
{
    // If the head is not a scene node, NextChild continues the search from it.
    kRoot* child = parent->GetHead();
    if (child && !child->IsA(kKernelServer::Instance()->FindClass("kscenenode"))) {
        return NextChild(child);
    }
    return static_cast<kSceneNode*>(child);
}

kSceneNode* kSceneNode::NextChild(const kRoot* child)
{
    // The class is looked up by name on every call.
    const kClass* nodeClass = kKernelServer::Instance()->FindClass("kscenenode");
    kRoot* next = child->GetSucc();
    // Siblings that are not scene nodes are stepped over; a null successor ends the walk.
    while (next && !next->IsA(nodeClass)) {
        next = next->GetSucc();
    }
    return static_cast<kSceneNode*>(next);
}

bool kSceneNode::LoadResources()
{
    // The base has nothing to load; it only marks itself loaded so that callers checking
    // resourcesValid stop calling.
    this->resourcesValid = true;
    return true;
}

void kSceneNode::UnloadResources()
{
    this->resourcesValid = false;
}

void kSceneNode::RenderContextCreated(kRenderContext* renderContext)
{
    k_assert(renderContext);
    // Passes the notice on to each scene-node child, which forwards it to its own children; the
    // base keeps nothing per context.
    for (kSceneNode* child = FirstChild(this); child; child = NextChild(child)) {
        child->RenderContextCreated(renderContext);
    }
}

void kSceneNode::RenderContextDestroyed(kRenderContext* renderContext)
{
    k_assert(renderContext);
    for (kSceneNode* child = FirstChild(this); child; child = NextChild(child)) {
        child->RenderContextDestroyed(renderContext);
    }
}

void kSceneNode::Attach(kSceneServer* sceneServer, kRenderContext* renderContext)
{
    k_assert(sceneServer);
    k_assert(renderContext);
    // The base forwards the attachment to its scene-node children and opens no group of its own.
    for (kSceneNode* child = FirstChild(this); child; child = NextChild(child)) {
        child->Attach(sceneServer, renderContext);
    }
}

bool kSceneNode::HasTransform() const
{
    // All the Has... queries answer false here. A subclass returns true for each role it
    // implements, and SplitNodes uses these answers to fill the buckets and the light, shadow and
    // camera lists.
    return false;
}

bool kSceneNode::HasGeometry() const
{
    return false;
}

bool kSceneNode::HasShader() const
{
    return false;
}

bool kSceneNode::HasLight() const
{
    return false;
}

bool kSceneNode::HasShadow() const
{
    return false;
}

bool kSceneNode::HasCamera() const
{
    return false;
}

bool kSceneNode::RenderTransform(kSceneServer* /*sceneServer*/, kRenderContext* /*renderContext*/,
                                 const matrix44& /*parentMatrix*/)
{
    // The Apply and Render defaults do nothing and return false; BeginGroup passes
    // RenderTransform's result to its caller.
    return false;
}

bool kSceneNode::ApplyGeometry(kSceneServer* /*sceneServer*/)
{
    return false;
}

bool kSceneNode::RenderGeometry(kSceneServer* /*sceneServer*/, kRenderContext* /*renderContext*/)
{
    return false;
}

bool kSceneNode::ApplyShader(kSceneServer* /*sceneServer*/)
{
    return false;
}

bool kSceneNode::RenderShader(kSceneServer* /*sceneServer*/, kRenderContext* /*renderContext*/)
{
    return false;
}

const kLight& kSceneNode::ApplyLight(kSceneServer* /*sceneServer*/, kRenderContext* /*renderContext*/,
                                     const matrix44& /*lightTransform*/,
                                     const vector4& /*shadowLightIndex*/)
{
    // A static default light, so that callers always receive a valid reference; RenderLight does
    // the same.
    static const kLight defaultLight;
    return defaultLight;
}

const kLight& kSceneNode::RenderLight(kSceneServer* /*sceneServer*/, kRenderContext* /*renderContext*/,
                                      const matrix44& /*lightTransform*/)
{
    static const kLight defaultLight;
    return defaultLight;
}

bool kSceneNode::ApplyShadow(kSceneServer* /*sceneServer*/)
{
    return false;
}

bool kSceneNode::RenderShadow(kSceneServer* /*sceneServer*/, kRenderContext* /*renderContext*/,
                              const matrix44& /*modelMatrix*/)
{
    return false;
}

bool kSceneNode::RenderCamera(const matrix44& /*modelMatrix*/, const matrix44& /*viewMatrix*/,
                              const matrix44& /*projectionMatrix*/)
{
    return false;
}

void kSceneNode::UpdateInstStreamDecl(kInstanceStream::Declaration& decl)
{
    for (kSceneNode* child = FirstChild(this); child; child = NextChild(child)) {
        child->UpdateInstStreamDecl(decl);
    }
}

const kLight* kSceneNode::GetSceneLight() const
{
    return nullptr;
}

const kString& kSceneNode::GetCameraSection() const
{
    // Static objects keep the returned references valid after the call; the camera matrices below
    // are default-constructed.
    static const kString noSection;
    return noSection;
}

const matrix44& kSceneNode::GetCameraView() const
{
    static const matrix44 identity;
    return identity;
}

const matrix44& kSceneNode::GetCameraProjection() const
{
    static const matrix44 identity;
    return identity;
}

//------------------------------------------------------------------------------
void kSceneNode::AddAnimator(const char* relPath)
{
    k_assert(relPath);
    // The path is stored as given. InvokeAnimators makes this node the working object before
    // reaching the animators, because the paths are relative to it.
    this->animatorArray.Append(kAutoRef<kAnimator>(relPath));
}

void kSceneNode::InvokeAnimators(int animatorType, kRenderContext* renderContext)
{
    // With no animators the method returns before the assertion, so a null render context is
    // accepted in that case.
    if (0 == this->animatorArray.Size()) {
        return;
    }
    k_assert(renderContext);
    kKernelServer* ks = kKernelServer::Instance();
    // The animator paths are relative to this node.
    ks->PushCwd(this);
    for (int i = 0; i < this->animatorArray.Size(); i++) {
        kAnimator* animator = this->animatorArray[i].Get();
        // Only animators of the requested kind run, for example kAnimator::Shader from a material
        // node's RenderShader.
        if (animator->GetAnimatorType() == animatorType) {
            animator->Animate(this, renderContext);
        }
    }
    // Pairs with the PushCwd above; any return between the two would leave this node as the
    // working object.
    ks->PopCwd();
}

void kSceneNode::SetRenderPri(int pri)
{
    // The priority must lie in -127..127.
    k_assert((pri >= -127) && (pri <= 127));
    this->renderPri = pri;
}

void kSceneNode::PreloadResources()
{
    // Loads this node only if needed, then recurses into each scene-node child whether or not this
    // node's load succeeded.
    if (!this->resourcesValid) {
        this->LoadResources();
    }
    for (kSceneNode* child = FirstChild(this); child; child = NextChild(child)) {
        child->PreloadResources();
    }
}
