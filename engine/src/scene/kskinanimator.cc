/*
 * Skeletal animation driver. Script commands build a template kCharacter2: the joints of its
 * skeleton, animation states made of clips weighted by variable channels, and event tracks per
 * clip. SaveCmds writes these back in the order they must be replayed. Each render context gets
 * its own copy of the template, stored as a local object variable. Animate finds that copy,
 * evaluates it at most once per frame from the time, offset, state and restart variables, and
 * passes its skeleton to the skin or shadow skin shape node being drawn.
 */
#include "scene/kskinanimator.h"
#include "anim2/kanimationserver.h"
#include "kernel/karg.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "kernel/kpersistserver.h"
#include "scene/krendercontext.h"
#include "scene/kshadowskinshapenode.h"
#include "scene/kskinshapenode.h"
#include "variable/kvariableserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kSkinAnimator");
    cl->SetInstanceSize(int(sizeof(kSkinAnimator)));
    ks->AddClass("kanimator", cl);
    kSkinAnimator::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kSkinAnimator);
}

kSkinAnimator* Self(kRoot* obj)
{
    return static_cast<kSkinAnimator*>(obj);
}

// Reads x, y, z in that order, so the command prototype needs three f arguments at this point.
vector3 GetV3(kCmd* cmd)
{
    const float x = cmd->In()->GetF();
    const float y = cmd->In()->GetF();
    const float z = cmd->In()->GetF();
    return vector3(x, y, z);
}

// Reads w last, after x, y and z.
quaternion GetQuat(kCmd* cmd)
{
    const float x = cmd->In()->GetF();
    const float y = cmd->In()->GetF();
    const float z = cmd->In()->GetF();
    const float w = cmd->In()->GetF();
    return quaternion(x, y, z, w);
}

/// Writes floats as the command's inputs (out false) or outputs.
void PutFloats(kCmd* cmd, bool out, const float* f, int n)
{
    // Each call picks In() or Out() according to out, so one helper fills either side of the
    // command.
    for (int i = 0; i < n; i++) {
        (out ? cmd->Out() : cmd->In())->SetF(f[i]);
    }
}

void SetV3(kCmd* cmd, const vector3& v, bool out)
{
    const float f[3] = { v.x, v.y, v.z };
    PutFloats(cmd, out, f, 3);
}

void SetQuat(kCmd* cmd, const quaternion& q, bool out)
{
    const float f[4] = { q.x, q.y, q.z, q.w };
    PutFloats(cmd, out, f, 4);
}

void n_setanim(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetAnim(cmd->In()->GetS());
}

void n_getanim(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetS(Self(obj)->GetAnim());
}

void n_beginjoints(kRoot* obj, kCmd* cmd)
{
    Self(obj)->BeginJoints(cmd->In()->GetI());
}

void n_setjoint(kRoot* obj, kCmd* cmd)
{
    // Every argument is read into a local first because C++ leaves the order of evaluating
    // function arguments unspecified. The order is index, parent, 3 translation, 4 rotation and 3
    // scale floats, then the name, matching the 10 f of iiffffffffffs.
    const int index = cmd->In()->GetI();
    const int parent = cmd->In()->GetI();
    const vector3 t = GetV3(cmd);
    const quaternion q = GetQuat(cmd);
    const vector3 s = GetV3(cmd);
    Self(obj)->SetJoint(index, parent, t, q, s, cmd->In()->GetS());
}

void n_endjoints(kRoot* obj, kCmd* /*cmd*/)
{
    Self(obj)->EndJoints();
}

void n_getnumjoints(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetI(Self(obj)->GetNumJoints());
}

void n_getjoint(kRoot* obj, kCmd* cmd)
{
    int parent;
    vector3 t;
    quaternion q;
    vector3 s;
    kString name;
    // The joint name is fetched but not returned: the prototype lists only the parent and 10
    // floats.
    Self(obj)->GetJoint(cmd->In()->GetI(), parent, t, q, s, name);
    cmd->Out()->SetI(parent);
    SetV3(cmd, t, true);
    SetQuat(cmd, q, true);
    SetV3(cmd, s, true);
}

void n_setstatechannel(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetStateChannel(cmd->In()->GetS());
}

void n_getstatechannel(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetS(Self(obj)->GetStateChannel());
}

void n_beginstates(kRoot* obj, kCmd* cmd)
{
    Self(obj)->BeginStates(cmd->In()->GetI());
}

void n_setstate(kRoot* obj, kCmd* cmd)
{
    const int index = cmd->In()->GetI();
    const int group = cmd->In()->GetI();
    // The arguments are state index, animation group and fade-in time. The last one is read inside
    // the call, after the earlier ones have been read into locals.
    Self(obj)->SetState(index, group, cmd->In()->GetF());
}

void n_setstatename(kRoot* obj, kCmd* cmd)
{
    const int index = cmd->In()->GetI();
    Self(obj)->SetStateName(index, cmd->In()->GetS());
}

void n_endstates(kRoot* obj, kCmd* /*cmd*/)
{
    Self(obj)->EndStates();
}

void n_getnumstates(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetI(Self(obj)->GetNumStates());
}

void n_beginclips(kRoot* obj, kCmd* cmd)
{
    const int state = cmd->In()->GetI();
    // The state is read into a local before the count so that the two values cannot swap.
    Self(obj)->BeginClips(state, cmd->In()->GetI());
}

void n_setclip(kRoot* obj, kCmd* cmd)
{
    const int state = cmd->In()->GetI();
    const int clip = cmd->In()->GetI();
    Self(obj)->SetClip(state, clip, cmd->In()->GetS());
}

void n_endclips(kRoot* obj, kCmd* cmd)
{
    Self(obj)->EndClips(cmd->In()->GetI());
}

void n_getnumclips(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetI(Self(obj)->GetNumClips(cmd->In()->GetI()));
}

void n_getclipat(kRoot* obj, kCmd* cmd)
{
    const int state = cmd->In()->GetI();
    cmd->Out()->SetS(Self(obj)->GetClipAt(state, cmd->In()->GetI()));
}

void n_beginanimeventtracks(kRoot* obj, kCmd* cmd)
{
    const int state = cmd->In()->GetI();
    const int clip = cmd->In()->GetI();
    Self(obj)->BeginAnimEventTracks(state, clip, cmd->In()->GetI());
}

void n_beginanimeventtrack(kRoot* obj, kCmd* cmd)
{
    const int state = cmd->In()->GetI();
    const int clip = cmd->In()->GetI();
    const int track = cmd->In()->GetI();
    // The name is copied into a kString before the event count is read.
    const kString name = cmd->In()->GetS();
    Self(obj)->BeginAnimEventTrack(state, clip, track, name, cmd->In()->GetI());
}

void n_setanimeevent(kRoot* obj, kCmd* cmd)
{
    const int state = cmd->In()->GetI();
    const int clip = cmd->In()->GetI();
    const int track = cmd->In()->GetI();
    const int index = cmd->In()->GetI();
    kAnimEvent event;
    // The event reads time, translation, rotation and scale: 11 floats after 4 ints, matching
    // iiiifffffffffff.
    event.SetTime(cmd->In()->GetF());
    event.SetTranslation(GetV3(cmd));
    event.SetRotation(GetQuat(cmd));
    event.SetScale(GetV3(cmd));
    Self(obj)->SetAnimEvent(state, clip, track, index, event);
}

void n_endanimeventtrack(kRoot* obj, kCmd* cmd)
{
    const int state = cmd->In()->GetI();
    const int clip = cmd->In()->GetI();
    Self(obj)->EndAnimEventTrack(state, clip, cmd->In()->GetI());
}

void n_endanimeventtracks(kRoot* obj, kCmd* cmd)
{
    const int state = cmd->In()->GetI();
    Self(obj)->EndAnimEventTracks(state, cmd->In()->GetI());
}

void n_setanimenabled(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetAnimEnabled(cmd->In()->GetB());
}

void n_isanimenabled(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetB(Self(obj)->IsAnimEnabled());
}

} // namespace

const kClassModule kSkinAnimator::Module = {"kskinanimator", InitClass, NewObject};

void kSkinAnimator::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setanim_s", K_FOURCC('S', 'A', 'N', 'M'), n_setanim);
    cl->AddCmd("s_getanim_v", K_FOURCC('G', 'A', 'N', 'M'), n_getanim);
    cl->AddCmd("v_beginjoints_i", K_FOURCC('B', 'J', 'N', 'T'), n_beginjoints);
    cl->AddCmd("v_setjoint_iiffffffffffs", K_FOURCC('S', 'J', 'N', 'T'), n_setjoint);
    cl->AddCmd("v_endjoints_v", K_FOURCC('E', 'J', 'N', 'T'), n_endjoints);
    cl->AddCmd("i_getnumjoints_v", K_FOURCC('G', 'N', 'J', 'T'), n_getnumjoints);
    cl->AddCmd("iffffffffff_getjoint_i", K_FOURCC('G', 'J', 'N', 'T'), n_getjoint);
    cl->AddCmd("v_setstatechannel_s", K_FOURCC('S', 'S', 'C', 'N'), n_setstatechannel);
    cl->AddCmd("s_getstatechannel_v", K_FOURCC('G', 'S', 'C', 'N'), n_getstatechannel);
    cl->AddCmd("v_beginstates_i", K_FOURCC('B', 'G', 'S', 'T'), n_beginstates);
    cl->AddCmd("v_setstate_iif", K_FOURCC('S', 'S', 'T', 'T'), n_setstate);
    cl->AddCmd("v_setstatename_is", K_FOURCC('S', 'S', 'N', 'M'), n_setstatename);
    cl->AddCmd("v_endstates_v", K_FOURCC('E', 'N', 'D', 'S'), n_endstates);
    cl->AddCmd("i_getnumstates_v", K_FOURCC('G', 'N', 'S', 'T'), n_getnumstates);
    cl->AddCmd("v_beginclips_ii", K_FOURCC('B', 'G', 'C', 'L'), n_beginclips);
    cl->AddCmd("v_setclip_iis", K_FOURCC('S', 'T', 'C', 'L'), n_setclip);
    cl->AddCmd("v_endclips_i", K_FOURCC('E', 'D', 'C', 'L'), n_endclips);
    cl->AddCmd("i_getnumclips_i", K_FOURCC('G', 'N', 'C', 'L'), n_getnumclips);
    cl->AddCmd("s_getclipat_ii", K_FOURCC('G', 'C', 'L', 'A'), n_getclipat);
    cl->AddCmd("v_beginanimeventtracks_iii", K_FOURCC('B', 'A', 'T', 'S'), n_beginanimeventtracks);
    cl->AddCmd("v_beginanimeventtrack_iiisi", K_FOURCC('B', 'A', 'T', 'K'), n_beginanimeventtrack);
    // The command is registered as setanimeevent, and scripts must use that spelling.
    cl->AddCmd("v_setanimeevent_iiiifffffffffff", K_FOURCC('S', 'A', 'E', 'T'), n_setanimeevent);
    cl->AddCmd("v_endanimeventtrack_iii", K_FOURCC('E', 'A', 'T', 'K'), n_endanimeventtrack);
    cl->AddCmd("v_endanimeventtracks_ii", K_FOURCC('E', 'A', 'T', 'S'), n_endanimeventtracks);
    cl->AddCmd("v_setanimenabled_b", K_FOURCC('S', 'A', 'N', 'E'), n_setanimenabled);
    cl->AddCmd("b_isanimenabled_v", K_FOURCC('I', 'A', 'E', 'N'), n_isanimenabled);
    cl->EndCmds();
}

//------------------------------------------------------------------------------
kSkinAnimator::kSkinAnimator() :
    character(kNew(kCharacter2)),
    stateArray(0, 4),
    refAnimServer("/sys/servers/anim"),
    characterVarIndex(0),
    stateChannelVarHandle(kVariable::InvalidHandle),
    restartChannelVarHandle(kVariable::InvalidHandle),
    charPointerVarHandle(kVariable::InvalidHandle),
    timeVarHandle(kVariable::InvalidHandle),
    timeOffsetVarHandle(kVariable::InvalidHandle),
    skinShapeNodeClass(nullptr),
    shadowSkinShapeNodeClass(nullptr),
    animEnabled(true)
{
    // The classes are looked up once so that Animate can test nodes with IsA. Only the skin shape
    // class is asserted; Animate checks the shadow class for null before using it.
    kKernelServer* ks = kKernelServer::Instance();
    this->skinShapeNodeClass = ks->FindClass("kskinshapenode");
    this->shadowSkinShapeNodeClass = ks->FindClass("kshadowskinshapenode");
    k_assert(this->skinShapeNodeClass);
    kVariableServer* vs = kVariableServer::Instance();
    // These handles come from fixed variable names. The state channel handle stays invalid until
    // SetStateChannel is called.
    this->restartChannelVarHandle = vs->GetVariableHandleByName("chnRestartAnim");
    this->charPointerVarHandle = vs->GetVariableHandleByName("charPointer");
    this->timeVarHandle = vs->GetVariableHandleByName("time");
    this->timeOffsetVarHandle = vs->GetVariableHandleByName("timeOffset");
    // The template character points at this object's stateArray, so later edits to the states are
    // seen without attaching the array again.
    this->character->SetAnimStateArray(&this->stateArray);
}

kSkinAnimator::~kSkinAnimator()
{
    // UnloadAnim comes first because it calls ClearAnimation on the character that is released
    // next.
    this->UnloadAnim();
    this->character->Release();
}

kAnimator::Type kSkinAnimator::GetAnimatorType() const
{
    return InvalidType;
}

//--- animation ---------------------------------------------------------------------
void kSkinAnimator::UnloadAnim()
{
    if (this->refAnim.IsValid()) {
        this->refAnim->Release();
        this->refAnim.Invalidate();
    }
    // ClearAnimation runs even when no animation was held.
    this->character->ClearAnimation();
}

void kSkinAnimator::SetAnim(const char* name)
{
    k_assert(name);
    // The old animation is released now; the new name is loaded only by a later LoadResources.
    this->UnloadAnim();
    this->animName = name;
}

const char* kSkinAnimator::GetAnim() const
{
    return this->animName.IsEmpty() ? nullptr : this->animName.Get();
}

bool kSkinAnimator::LoadResources()
{
    // A failed load is logged and still returns true, so the animator counts as loaded and simply
    // has no animation.
    kSceneNode::LoadResources();
    if (this->refAnim.IsValid() || this->animName.IsEmpty()) {
        return true;
    }
    // The anim server may return an animation that is already loaded under this name. Only an
    // unloaded one is given a file name and loaded.
    kAnimation* anim = this->refAnimServer->NewMemoryAnimation(this->animName.Get());
    k_assert(anim);
    if (!anim->IsLoaded()) {
        anim->SetFilename(this->animName);
        if (!anim->Load()) {
            kPrintf("kSkinAnimator: Error loading anim file '%s'\n", this->animName.Get());
            anim->Release();
            return true;
        }
    }
    this->refAnim.Set(anim);
    this->character->SetAnimation(anim);
    // The state array is attached again after the animation is set.
    this->character->SetAnimStateArray(&this->stateArray);
    return true;
}

void kSkinAnimator::UnloadResources()
{
    kSceneNode::UnloadResources();
    this->UnloadAnim();
}

//--- render contexts -------------------------------------------------------------
void kSkinAnimator::RenderContextCreated(kRenderContext* renderContext)
{
    kSceneNode::RenderContextCreated(renderContext);
    // Resources are loaded before the copy is made so that the copy already carries the animation.
    if (!this->AreResourcesValid()) {
        this->LoadResources();
    }
    // Each context gets its own character copied from the template, so each context keeps its own
    // active state and evaluation frame.
    kCharacter2* curCharacter = kNew(kCharacter2)(*this->character);
    k_assert(curCharacter);
    kVariable var(this->charPointerVarHandle, static_cast<void*>(curCharacter));
    // The stored index is overwritten by each new context; GetCharacter checks it before use.
    this->characterVarIndex = renderContext->AddLocalVar(var);
}

kCharacter2* kSkinAnimator::GetCharacter(kRenderContext* renderContext) const
{
    k_assert(renderContext);
    // One index serves every context of a model; a context that laid out its
    // local variables otherwise is searched instead of misread.
    const int num = renderContext->GetNumLocalVars();
    int index = this->characterVarIndex;
    // For example, with a stored index of 2 and a context that has only 2 local variables, the
    // test fails and the loop searches. If the matching variable is at 0, index becomes 0.
    if (index >= num || renderContext->GetLocalVar(index).GetHandle() != this->charPointerVarHandle ||
        renderContext->GetLocalVar(index).GetType() != kVariable::Object) {
        index = -1;
        for (int i = 0; i < num; i++) {
            const kVariable& var = renderContext->GetLocalVar(i);
            if (var.GetHandle() == this->charPointerVarHandle && var.GetType() == kVariable::Object) {
                index = i;
                break;
            }
        }
    }
    // Returns null when no object variable with the character handle exists in this context.
    if (index < 0) {
        return nullptr;
    }
    return static_cast<kCharacter2*>(renderContext->GetLocalVar(index).GetObj());
}

void kSkinAnimator::RenderContextDestroyed(kRenderContext* renderContext)
{
    kCharacter2* curCharacter = this->GetCharacter(renderContext);
    // The context must have gone through RenderContextCreated.
    k_assert(curCharacter);
    curCharacter->Release();
    // Every object variable that points at the released copy is cleared, so GetCharacter
    // afterwards returns null for this context.
    for (int i = 0; i < renderContext->GetNumLocalVars(); i++) {
        kVariable& var = renderContext->GetLocalVar(i);
        if (var.GetType() == kVariable::Object && var.GetObj() == curCharacter) {
            var.SetObj(nullptr);
        }
    }
}

//--- animating -----------------------------------------------------------------------
void kSkinAnimator::Animate(kSceneNode* sceneNode, kRenderContext* renderContext)
{
    k_assert(sceneNode);
    k_assert(renderContext);
    k_assert(kVariable::InvalidHandle != this->timeVarHandle);
    kCharacter2* curCharacter = this->GetCharacter(renderContext);
    k_assert(curCharacter);

    // Evaluation runs at most once per frame per character, so the skin node and the shadow node
    // animated in the same context share one evaluated skeleton.
    if (renderContext->GetFrameId() != curCharacter->GetEvalFrameId()) {
        curCharacter->SetEvalFrameId(renderContext->GetFrameId());
        const kVariable* timeVar = renderContext->GetVariable(this->timeVarHandle);
        if (!timeVar) {
            kError("kSkinAnimator::Animate: TimeChannel Variable '%s' not found in the "
                   "RenderContext!\n",
                   kVariableServer::Instance()->GetVariableName(this->timeVarHandle));
        }
        const float time = timeVar->GetFloat();
        const kVariable* offsetVar = renderContext->GetVariable(this->timeOffsetVarHandle);
        // Missing offset, state and restart variables each default to 0; without a state channel,
        // state 0 is used.
        const float offset = offsetVar ? offsetVar->GetFloat() : 0.0f;
        const kVariable* stateVar = (kVariable::InvalidHandle != this->stateChannelVarHandle)
                                        ? renderContext->GetVariable(this->stateChannelVarHandle)
                                        : nullptr;
        const int state = stateVar ? stateVar->GetInt() : 0;
        const kVariable* restartVar = renderContext->GetVariable(this->restartChannelVarHandle);
        const int restart = restartVar ? restartVar->GetInt() : 0;
        // Example: active state 1, state variable 1 and restart 0 means no change; restart 1
        // restarts state 1 at this time. A state index the character reports as invalid, such as 7
        // with 3 states, is ignored and the active state is kept.
        if ((state != curCharacter->GetActiveStateIndex() || restart != 0) &&
            curCharacter->IsValidStateIndex(state)) {
            curCharacter->SetActiveState(state, time, offset);
        }
        curCharacter->EvaluateSkeleton(time, &renderContext->GetVariableContext());
    }

    // The skin shape class is tested first; the shadow class is tested only if the constructor
    // found it.
    if (sceneNode->IsA(this->skinShapeNodeClass)) {
        static_cast<kSkinShapeNode*>(sceneNode)->SetCharSkeleton(&curCharacter->GetSkeleton());
    } else if (this->shadowSkinShapeNodeClass && sceneNode->IsA(this->shadowSkinShapeNodeClass)) {
        static_cast<kShadowSkinShapeNode*>(sceneNode)->SetCharSkeleton(
            &curCharacter->GetSkeleton());
    } else {
        kError("kSkinAnimator::Animate(): invalid scene node class\n");
    }
}

//--- joints ---------------------------------------------------------------------------
void kSkinAnimator::BeginJoints(int num)
{
    // Joint commands change only the template character.
    this->character->GetSkeleton().BeginJoints(num);
}

void kSkinAnimator::SetJoint(int index, int parentIndex, const vector3& poseTranslate,
                             const quaternion& poseRotate, const vector3& poseScale,
                             const kString& name)
{
    // A bad parent is logged and loading goes on.
    if (!this->character->GetSkeleton().SetJoint(index, parentIndex, poseTranslate, poseRotate,
                                                 poseScale, name)) {
        kPrintf("kSkinAnimator: object '%s': bad parent of joint %d\n", this->GetName(), index);
    }
}

int kSkinAnimator::GetNumJoints() const
{
    return this->character->GetSkeleton().GetNumJoints();
}

void kSkinAnimator::GetJoint(int index, int& outParentIndex, vector3& outPoseTranslate,
                             quaternion& outPoseRotate, vector3& outPoseScale,
                             kString& outName) const
{
    // The index must be in 0..GetNumJoints()-1; it is passed on without a check here.
    const kCharJoint& joint = this->character->GetSkeleton().GetJointAt(index);
    outParentIndex = joint.GetParentJointIndex();
    outPoseTranslate = joint.GetPoseTranslate();
    outPoseRotate = joint.GetPoseRotate();
    outPoseScale = joint.GetPoseScale();
    outName = joint.GetName();
}

//--- states and clips ------------------------------------------------------------------
void kSkinAnimator::SetStateChannel(const char* name)
{
    k_assert(name);
    this->stateChannelVarHandle = kVariableServer::Instance()->GetVariableHandleByName(name);
}

const char* kSkinAnimator::GetStateChannel() const
{
    if (kVariable::InvalidHandle == this->stateChannelVarHandle) {
        return nullptr;
    }
    return kVariableServer::Instance()->GetVariableName(this->stateChannelVarHandle);
}

void kSkinAnimator::BeginStates(int num)
{
    k_assert(num >= 0);
    // All existing states are discarded, clips included, and num default states are appended;
    // SetState and the clip commands then fill them by index.
    this->stateArray.Clear();
    for (int i = 0; i < num; i++) {
        this->stateArray.Append(kAnimState());
    }
}

void kSkinAnimator::SetState(int stateIndex, int animGroupIndex, float fadeInTime)
{
    // The whole state is replaced by a fresh one, so any name or clips set before are lost.
    // SaveCmds therefore writes SSTT before SSNM and BGCL for each state.
    kAnimState state;
    state.SetAnimGroupIndex(animGroupIndex);
    state.SetFadeInTime(fadeInTime);
    this->stateArray[stateIndex] = state;
}

void kSkinAnimator::SetStateName(int stateIndex, const kString& name)
{
    this->stateArray[stateIndex].SetName(name);
}

int kSkinAnimator::GetNumStates() const
{
    return this->stateArray.Size();
}

const kAnimState& kSkinAnimator::GetStateAt(int stateIndex) const
{
    return this->stateArray[stateIndex];
}

void kSkinAnimator::BeginClips(int stateIndex, int num)
{
    this->stateArray[stateIndex].BeginClips(num);
}

void kSkinAnimator::SetClip(int stateIndex, int clipIndex, const char* weightChannelName)
{
    k_assert(weightChannelName);
    // Each clip covers 3 curves per joint, so joints must exist before clips are set. With 20
    // joints a clip has 60 curves, and clip 2 starts at curve 120. SaveCmds writes the joints
    // before the states for this reason.
    const int numCurves = 3 * this->GetNumJoints();
    k_assert(numCurves > 0);
    const kVariable::Handle varHandle =
        kVariableServer::Instance()->GetVariableHandleByName(weightChannelName);
    // The weight channel name must map to a valid variable handle.
    k_assert(kVariable::InvalidHandle != varHandle);
    this->stateArray[stateIndex].SetClip(clipIndex,
                                         kAnimClip(clipIndex * numCurves, numCurves, varHandle));
}

int kSkinAnimator::GetNumClips(int stateIndex) const
{
    return this->stateArray[stateIndex].GetNumClips();
}

const char* kSkinAnimator::GetClipAt(int stateIndex, int clipIndex) const
{
    const kAnimClip& clip = this->stateArray[stateIndex].GetClipAt(clipIndex);
    if (kVariable::InvalidHandle == clip.GetWeightChannelHandle()) {
        return nullptr;
    }
    return kVariableServer::Instance()->GetVariableName(clip.GetWeightChannelHandle());
}

kAnimClip& kSkinAnimator::Clip(int stateIndex, int clipIndex)
{
    return this->stateArray[stateIndex].GetClipAt(clipIndex);
}

void kSkinAnimator::BeginAnimEventTracks(int stateIndex, int clipIndex, int num)
{
    kAnimClip& clip = this->Clip(stateIndex, clipIndex);
    // The track count is changed only when it differs, so existing tracks are kept when the count
    // matches.
    if (num != clip.GetNumAnimEventTracks()) {
        clip.SetNumAnimEventTracks(num);
    }
}

void kSkinAnimator::BeginAnimEventTrack(int stateIndex, int clipIndex, int trackIndex,
                                        const kString& name, int numEvents)
{
    kAnimEventTrack& track = this->Clip(stateIndex, clipIndex).GetAnimEventTrackAt(trackIndex);
    track.SetName(name);
    // The event count is set here, before SetAnimEvent fills the events by index.
    track.SetNumEvents(numEvents);
}

void kSkinAnimator::SetAnimEvent(int stateIndex, int clipIndex, int trackIndex, int eventIndex,
                                 const kAnimEvent& event)
{
    this->Clip(stateIndex, clipIndex).GetAnimEventTrackAt(trackIndex).SetEvent(eventIndex, event);
}

//--- persistence -------------------------------------------------------------------
bool kSkinAnimator::SaveCmds(kPersistServer* ps)
{
    if (!kAnimator::SaveCmds(ps)) {
        return false;
    }
    kCmd* cmd;
    if (!this->animName.IsEmpty()) {
        cmd = ps->GetCmd(this, K_FOURCC('S', 'A', 'N', 'M'));
        cmd->In()->SetS(this->animName.Get());
        ps->PutCmd(cmd);
    }
    const kCharSkeleton& skel = this->character->GetSkeleton();
    // Joints are written as BJNT with the count, one SJNT per joint, then EJNT, and only when the
    // skeleton has joints.
    if (skel.GetNumJoints() > 0) {
        cmd = ps->GetCmd(this, K_FOURCC('B', 'J', 'N', 'T'));
        cmd->In()->SetI(skel.GetNumJoints());
        ps->PutCmd(cmd);
        for (int i = 0; i < skel.GetNumJoints(); i++) {
            const kCharJoint& joint = skel.GetJointAt(i);
            cmd = ps->GetCmd(this, K_FOURCC('S', 'J', 'N', 'T'));
            cmd->In()->SetI(i);
            cmd->In()->SetI(joint.GetParentJointIndex());
            SetV3(cmd, joint.GetPoseTranslate(), false);
            SetQuat(cmd, joint.GetPoseRotate(), false);
            SetV3(cmd, joint.GetPoseScale(), false);
            cmd->In()->SetS(joint.GetName().Get());
            ps->PutCmd(cmd);
        }
        ps->PutCmd(ps->GetCmd(this, K_FOURCC('E', 'J', 'N', 'T')));
    }
    if (const char* channel = this->GetStateChannel()) {
        cmd = ps->GetCmd(this, K_FOURCC('S', 'S', 'C', 'N'));
        cmd->In()->SetS(channel);
        ps->PutCmd(cmd);
    }
    const int numStates = this->stateArray.Size();
    // Without states nothing more is written: no ENDS, and no event tracks, since tracks belong to
    // clips of states.
    if (0 == numStates) {
        return true;
    }
    cmd = ps->GetCmd(this, K_FOURCC('B', 'G', 'S', 'T'));
    cmd->In()->SetI(numStates);
    ps->PutCmd(cmd);
    for (int i = 0; i < numStates; i++) {
        const kAnimState& state = this->stateArray[i];
        cmd = ps->GetCmd(this, K_FOURCC('S', 'S', 'T', 'T'));
        cmd->In()->SetI(i);
        cmd->In()->SetI(state.GetAnimGroupIndex());
        cmd->In()->SetF(state.GetFadeInTime());
        ps->PutCmd(cmd);
        if (!state.GetName().IsEmpty()) {
            cmd = ps->GetCmd(this, K_FOURCC('S', 'S', 'N', 'M'));
            cmd->In()->SetI(i);
            cmd->In()->SetS(state.GetName().Get());
            ps->PutCmd(cmd);
        }
        if (state.GetNumClips() > 0) {
            cmd = ps->GetCmd(this, K_FOURCC('B', 'G', 'C', 'L'));
            cmd->In()->SetI(i);
            cmd->In()->SetI(state.GetNumClips());
            ps->PutCmd(cmd);
            for (int c = 0; c < state.GetNumClips(); c++) {
                cmd = ps->GetCmd(this, K_FOURCC('S', 'T', 'C', 'L'));
                cmd->In()->SetI(i);
                cmd->In()->SetI(c);
                cmd->In()->SetS(this->GetClipAt(i, c));
                ps->PutCmd(cmd);
            }
            cmd = ps->GetCmd(this, K_FOURCC('E', 'D', 'C', 'L'));
            cmd->In()->SetI(i);
            ps->PutCmd(cmd);
        }
    }
    // ENDS closes the state block. The event tracks follow in a second pass, so their clips exist
    // by the time the track commands are replayed.
    ps->PutCmd(ps->GetCmd(this, K_FOURCC('E', 'N', 'D', 'S')));

    for (int i = 0; i < numStates; i++) {
        const kAnimState& state = this->stateArray[i];
        for (int c = 0; c < state.GetNumClips(); c++) {
            const kAnimClip& clip = state.GetClipAt(c);
            // Clips without event tracks write nothing in this pass.
            if (0 == clip.GetNumAnimEventTracks()) {
                continue;
            }
            cmd = ps->GetCmd(this, K_FOURCC('B', 'A', 'T', 'S'));
            cmd->In()->SetI(i);
            cmd->In()->SetI(c);
            cmd->In()->SetI(clip.GetNumAnimEventTracks());
            ps->PutCmd(cmd);
            for (int t = 0; t < clip.GetNumAnimEventTracks(); t++) {
                const kAnimEventTrack& track = clip.GetAnimEventTrackAt(t);
                cmd = ps->GetCmd(this, K_FOURCC('B', 'A', 'T', 'K'));
                cmd->In()->SetI(i);
                cmd->In()->SetI(c);
                cmd->In()->SetI(t);
                cmd->In()->SetS(track.GetName().Get());
                // The event count is written in BATK so that replay sizes the track before the
                // SAET commands fill it.
                cmd->In()->SetI(track.GetNumEvents());
                ps->PutCmd(cmd);
                for (int e = 0; e < track.GetNumEvents(); e++) {
                    const kAnimEvent& event = track.GetEvent(e);
                    cmd = ps->GetCmd(this, K_FOURCC('S', 'A', 'E', 'T'));
                    cmd->In()->SetI(i);
                    cmd->In()->SetI(c);
                    cmd->In()->SetI(t);
                    cmd->In()->SetI(e);
                    cmd->In()->SetF(event.GetTime());
                    SetV3(cmd, event.GetTranslation(), false);
                    SetQuat(cmd, event.GetRotation(), false);
                    SetV3(cmd, event.GetScale(), false);
                    ps->PutCmd(cmd);
                }
                cmd = ps->GetCmd(this, K_FOURCC('E', 'A', 'T', 'K'));
                cmd->In()->SetI(i);
                cmd->In()->SetI(c);
                cmd->In()->SetI(t);
                ps->PutCmd(cmd);
            }
            cmd = ps->GetCmd(this, K_FOURCC('E', 'A', 'T', 'S'));
            cmd->In()->SetI(i);
            cmd->In()->SetI(c);
            ps->PutCmd(cmd);
        }
    }
    return true;
}
