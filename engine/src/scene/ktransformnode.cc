/*
 * Places its children in space: script commands set position, Euler or quaternion rotation, scale
 * and pivots on the transform member, and RenderTransform first runs the node's transform
 * animators, then multiplies the local matrix by the parent's and hands the result to the scene
 * server. Attach skips an inactive node together with its children and otherwise wraps them in a
 * scene server group. Scripts give Euler angles in degrees, which are stored as radians. SaveCmds
 * writes only values that differ from the defaults it checks for.
 */
#include "scene/ktransformnode.h"
#include "gfx2/kgfxserver2.h"
#include "kernel/karg.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "kernel/kpersistserver.h"
#include "scene/kanimator.h"
#include "scene/krendercontext.h"
#include "scene/ksceneserver.h"
#include "kscriptangle.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kTransformNode");
    cl->SetInstanceSize(int(sizeof(kTransformNode)));
    ks->AddClass("kscenenode", cl);
    kTransformNode::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kTransformNode);
}

kTransformNode* Self(kRoot* obj)
{
    return static_cast<kTransformNode*>(obj);
}

vector3 GetVector3(kCmd* cmd)
{
    vector3 v;
    // Floats are read in x, y, z order, the order the "fff" arguments arrive in.
    v.x = cmd->In()->GetF();
    v.y = cmd->In()->GetF();
    v.z = cmd->In()->GetF();
    return v;
}

void PutVector3(kCmd* cmd, const vector3& v)
{
    cmd->Out()->SetF(v.x);
    cmd->Out()->SetF(v.y);
    cmd->Out()->SetF(v.z);
}

void n_setactive(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetActive(cmd->In()->GetB());
}

void n_getactive(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetB(Self(obj)->GetActive());
}

void n_setlockviewer(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetLockViewer(cmd->In()->GetB());
}

void n_getlockviewer(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetB(Self(obj)->GetLockViewer());
}

void n_setposition(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetPosition(GetVector3(cmd));
}

void SetPosComponent(kRoot* obj, kCmd* cmd, int component)
{
    // The current position is read first so setting one axis keeps the other two; component 0, 1
    // or 2 picks x, y or z. With position (1, 2, 3), setposy 5 gives (1, 5, 3).
    vector3 v = Self(obj)->GetPosition();
    (&v.x)[component] = cmd->In()->GetF();
    Self(obj)->SetPosition(v);
}

void n_setposx(kRoot* obj, kCmd* cmd)
{
    SetPosComponent(obj, cmd, 0);
}

void n_setposy(kRoot* obj, kCmd* cmd)
{
    SetPosComponent(obj, cmd, 1);
}

void n_setposz(kRoot* obj, kCmd* cmd)
{
    SetPosComponent(obj, cmd, 2);
}

void n_getposition(kRoot* obj, kCmd* cmd)
{
    PutVector3(cmd, Self(obj)->GetPosition());
}

void n_seteuler(kRoot* obj, kCmd* cmd)
{
    const vector3 deg = GetVector3(cmd);
    Self(obj)->SetEuler(kScriptDegToRad(deg));
}

void SetEulerComponent(kRoot* obj, kCmd* cmd, int component)
{
    vector3 v = Self(obj)->GetEuler();
    (&v.x)[component] = kScriptDegToRad(cmd->In()->GetF());
    Self(obj)->SetEuler(v);
}

void n_seteulerx(kRoot* obj, kCmd* cmd)
{
    SetEulerComponent(obj, cmd, 0);
}

void n_seteulery(kRoot* obj, kCmd* cmd)
{
    SetEulerComponent(obj, cmd, 1);
}

void n_seteulerz(kRoot* obj, kCmd* cmd)
{
    SetEulerComponent(obj, cmd, 2);
}

void n_geteuler(kRoot* obj, kCmd* cmd)
{
    const vector3& rad = Self(obj)->GetEuler();
    // Reported in degrees, matching what n_seteuler takes.
    PutVector3(cmd, kScriptRadToDeg(rad));
}

void n_setquat(kRoot* obj, kCmd* cmd)
{
    quaternion q;
    q.x = cmd->In()->GetF();
    q.y = cmd->In()->GetF();
    q.z = cmd->In()->GetF();
    q.w = cmd->In()->GetF();
    Self(obj)->SetQuat(q);
}

void n_getquat(kRoot* obj, kCmd* cmd)
{
    const quaternion& q = Self(obj)->GetQuat();
    cmd->Out()->SetF(q.x);
    cmd->Out()->SetF(q.y);
    cmd->Out()->SetF(q.z);
    cmd->Out()->SetF(q.w);
}

void n_setscale(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetScale(GetVector3(cmd));
}

void n_getscale(kRoot* obj, kCmd* cmd)
{
    PutVector3(cmd, Self(obj)->GetScale());
}

void n_setscalepivot(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetScalePivot(GetVector3(cmd));
}

void n_getscalepivot(kRoot* obj, kCmd* cmd)
{
    PutVector3(cmd, Self(obj)->GetScalePivot());
}

void n_setrotatepivot(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetRotatePivot(GetVector3(cmd), false);
}

void n_getrotatepivot(kRoot* obj, kCmd* cmd)
{
    PutVector3(cmd, Self(obj)->GetRotatePivot());
}

void n_hasscalepivot(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetB(Self(obj)->HasScalePivot());
}

void n_hasrotatepivot(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetB(Self(obj)->HasRotatePivot());
}

void PutVector3Cmd(kPersistServer* ps, kRoot* obj, kFourCC id, const vector3& v)
{
    kCmd* cmd = ps->GetCmd(obj, id);
    // Written as input arguments, because the saved command is replayed as a set command on load.
    cmd->In()->SetF(v.x);
    cmd->In()->SetF(v.y);
    cmd->In()->SetF(v.z);
    ps->PutCmd(cmd);
}

bool IsZero(const vector3& v)
{
    // Exact comparison: any nonzero component, however small, counts as set.
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

} // namespace

const kClassModule kTransformNode::Module = {"ktransformnode", InitClass, NewObject};

void kTransformNode::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setactive_b", K_FOURCC('S', 'A', 'C', 'T'), n_setactive);
    cl->AddCmd("b_getactive_v", K_FOURCC('G', 'A', 'C', 'T'), n_getactive);
    cl->AddCmd("v_setlockviewer_b", K_FOURCC('S', 'L', 'K', 'V'), n_setlockviewer);
    cl->AddCmd("b_getlockviewer_v", K_FOURCC('G', 'L', 'K', 'V'), n_getlockviewer);
    cl->AddCmd("v_setposition_fff", K_FOURCC('S', 'P', 'O', 'S'), n_setposition);
    cl->AddCmd("v_setposx_f", K_FOURCC('S', 'P', 'O', 'X'), n_setposx);
    cl->AddCmd("v_setposy_f", K_FOURCC('S', 'P', 'O', 'Y'), n_setposy);
    cl->AddCmd("v_setposz_f", K_FOURCC('S', 'P', 'O', 'Z'), n_setposz);
    cl->AddCmd("fff_getposition_v", K_FOURCC('G', 'P', 'O', 'S'), n_getposition);
    cl->AddCmd("v_seteuler_fff", K_FOURCC('S', 'E', 'U', 'L'), n_seteuler);
    cl->AddCmd("v_seteulerx_f", K_FOURCC('S', 'E', 'U', 'X'), n_seteulerx);
    cl->AddCmd("v_seteulery_f", K_FOURCC('S', 'E', 'U', 'Y'), n_seteulery);
    cl->AddCmd("v_seteulerz_f", K_FOURCC('S', 'E', 'U', 'Z'), n_seteulerz);
    cl->AddCmd("fff_geteuler_v", K_FOURCC('G', 'E', 'U', 'L'), n_geteuler);
    cl->AddCmd("v_setquat_ffff", K_FOURCC('S', 'Q', 'U', 'T'), n_setquat);
    cl->AddCmd("ffff_getquat_v", K_FOURCC('G', 'Q', 'U', 'T'), n_getquat);
    cl->AddCmd("v_setscale_fff", K_FOURCC('S', 'S', 'C', 'L'), n_setscale);
    cl->AddCmd("fff_getscale_v", K_FOURCC('G', 'S', 'C', 'L'), n_getscale);
    cl->AddCmd("v_setscalepivot_fff", K_FOURCC('S', 'S', 'C', 'P'), n_setscalepivot);
    cl->AddCmd("fff_getscalepivot_v", K_FOURCC('G', 'S', 'C', 'P'), n_getscalepivot);
    cl->AddCmd("v_setrotatepivot_fff", K_FOURCC('S', 'R', 'T', 'P'), n_setrotatepivot);
    cl->AddCmd("fff_getrotatepivot_v", K_FOURCC('G', 'R', 'T', 'P'), n_getrotatepivot);
    cl->AddCmd("b_hasscalepivot_v", K_FOURCC('H', 'S', 'C', 'P'), n_hasscalepivot);
    cl->AddCmd("b_hasrotatepivot_v", K_FOURCC('H', 'R', 'T', 'P'), n_hasrotatepivot);
    cl->EndCmds();
}

//------------------------------------------------------------------------------
kTransformNode::kTransformNode() :
    flags(Active)
{
}

bool kTransformNode::SaveCmds(kPersistServer* ps)
{
    if (!kSceneNode::SaveCmds(ps)) {
        return false;
    }
    // Nodes start active, so only an inactive state needs saving; lock viewer is saved only when
    // on.
    if (!this->GetActive()) {
        kCmd* cmd = ps->GetCmd(this, K_FOURCC('S', 'A', 'C', 'T'));
        cmd->In()->SetB(false);
        ps->PutCmd(cmd);
    }
    if (this->GetLockViewer()) {
        kCmd* cmd = ps->GetCmd(this, K_FOURCC('S', 'L', 'K', 'V'));
        cmd->In()->SetB(true);
        ps->PutCmd(cmd);
    }
    if (!IsZero(this->GetPosition())) {
        PutVector3Cmd(ps, this, K_FOURCC('S', 'P', 'O', 'S'), this->GetPosition());
    }
    // Rotation is saved in whichever form the transform uses, Euler in degrees or the quaternion;
    // the quaternion (0, 0, 0, 1) is the identity and is skipped.
    if (this->UsesEuler()) {
        const vector3& rad = this->GetEuler();
        if (!IsZero(rad)) {
            PutVector3Cmd(ps, this, K_FOURCC('S', 'E', 'U', 'L'),
                          kScriptRadToDeg(rad));
        }
    } else {
        const quaternion& q = this->GetQuat();
        if (q.x != 0.0f || q.y != 0.0f || q.z != 0.0f || q.w != 1.0f) {
            kCmd* cmd = ps->GetCmd(this, K_FOURCC('S', 'Q', 'U', 'T'));
            cmd->In()->SetF(q.x);
            cmd->In()->SetF(q.y);
            cmd->In()->SetF(q.z);
            cmd->In()->SetF(q.w);
            ps->PutCmd(cmd);
        }
    }
    const vector3& s = this->GetScale();
    // A scale of (1, 1, 1) is the default and is not written.
    if (s.x != 1.0f || s.y != 1.0f || s.z != 1.0f) {
        PutVector3Cmd(ps, this, K_FOURCC('S', 'S', 'C', 'L'), s);
    }
    // Pivots are saved only when present and not at the origin.
    if (this->HasRotatePivot() && !IsZero(this->GetRotatePivot())) {
        PutVector3Cmd(ps, this, K_FOURCC('S', 'R', 'T', 'P'), this->GetRotatePivot());
    }
    if (this->HasScalePivot() && !IsZero(this->GetScalePivot())) {
        PutVector3Cmd(ps, this, K_FOURCC('S', 'S', 'C', 'P'), this->GetScalePivot());
    }
    return true;
}

void kTransformNode::Attach(kSceneServer* sceneServer, kRenderContext* renderContext)
{
    k_assert(sceneServer);
    // An inactive node attaches neither itself nor any child; BeginGroup comes before the base
    // Attach so the children are attached inside this node's group, which EndGroup then closes.
    if (this->GetActive()) {
        sceneServer->BeginGroup(this, renderContext);
        kSceneNode::Attach(sceneServer, renderContext);
        sceneServer->EndGroup();
    }
}

bool kTransformNode::HasTransform() const
{
    return true;
}

bool kTransformNode::RenderTransform(kSceneServer* sceneServer, kRenderContext* renderContext,
                                     const matrix44& parentMatrix)
{
    k_assert(sceneServer);
    k_assert(renderContext);
    // Animators run first so the matrix built below already holds this frame's animated values.
    this->InvokeAnimators(kAnimator::Transform, renderContext);
    // Local matrix times parent matrix: the local transform is applied first, then the parent's.
    matrix44 model = this->transform.GetMatrix() * parentMatrix;
    if (this->GetLockViewer()) {
        // Sits at the eye: rotation and scale stay, the translation is the viewer's.
        const matrix44& invView = kGfxServer2::Instance()->GetTransform(kGfxServer2::InvView);
        model.SetTranslation(invView.GetTranslation());
    }
    sceneServer->SetModelTransform(model);
    return true;
}

void kTransformNode::SetMatrix(const matrix44& m)
{
    this->transform.SetMatrix(m);
}

void kTransformNode::Unlock()
{
    this->transform.SetLocked(false);
    // Rebuild from the transform's own values on the next use.
    this->transform.SetTranslation(this->transform.GetTranslation());
}
