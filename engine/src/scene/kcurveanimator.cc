/*
 * Holds the shared part of animators that play a named animation from the animation server at
 * /sys/servers/anim. Script commands set the name and group, with the group command ids chosen by
 * each subclass. LoadAnimation fetches the animation by name and reads its file only when it is
 * not yet loaded. PrepareGroup, called each frame, loads resources while they are invalid and no
 * load has failed, then returns the animation only if the group exists with enough curves.
 * ReleaseAnimation drops the reference and resets the warning and failure flags.
 */
#include "scene/kcurveanimator.h"
#include "kernel/karg.h"
#include "kernel/kclass.h"
#include "kernel/kcmd.h"
#include "kernel/kpersistserver.h"

namespace
{

kCurveAnimator* Self(kRoot* obj)
{
    return static_cast<kCurveAnimator*>(obj);
}

void n_setanimation(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetAnimation(cmd->In()->GetS());
}

void n_getanimation(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetS(Self(obj)->GetAnimation());
}

void n_setanimationgroup(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetAnimationGroup(cmd->In()->GetI());
}

void n_getanimationgroup(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetI(Self(obj)->GetAnimationGroup());
}

} // namespace

// A subclass must pass the same set id to the constructor, or SaveCmds writes a group command its
// class does not register.
void kCurveAnimator::InitAnimationCmds(kClass* cl, kFourCC setGroupId, kFourCC getGroupId)
{
    cl->BeginCmds();
    cl->AddCmd("v_setanimation_s", K_FOURCC('S', 'A', 'N', 'I'), n_setanimation);
    cl->AddCmd("s_getanimation_v", K_FOURCC('G', 'A', 'N', 'I'), n_getanimation);
    cl->AddCmd("v_setanimationgroup_i", setGroupId, n_setanimationgroup);
    cl->AddCmd("i_getanimationgroup_v", getGroupId, n_getanimationgroup);
    cl->EndCmds();
}

kCurveAnimator::kCurveAnimator(kFourCC setGroupId) :
    animationGroup(0),
    refAnimServer("/sys/servers/anim"),
    setGroupCmdId(setGroupId),
    reported(false),
    loadFailed(false)
{
}

kCurveAnimator::~kCurveAnimator()
{
    this->ReleaseAnimation();
}

bool kCurveAnimator::SaveCmds(kPersistServer* ps)
{
    if (!kAnimator::SaveCmds(ps)) {
        return false;
    }
    // An empty name would not read back as an argument.
    if (!this->animationName.IsEmpty()) {
        kCmd* cmd = ps->GetCmd(this, K_FOURCC('S', 'A', 'N', 'I'));
        cmd->In()->SetS(this->animationName.Get());
        ps->PutCmd(cmd);
    }
    // The group is always written, even when it is 0.
    kCmd* cmd = ps->GetCmd(this, this->setGroupCmdId);
    cmd->In()->SetI(this->animationGroup);
    ps->PutCmd(cmd);
    return true;
}

void kCurveAnimator::UnloadResources()
{
    this->ReleaseAnimation();
    kAnimator::UnloadResources();
}

// Unloading first, even for the same name, makes the next PrepareGroup load afresh and clears an
// earlier failure.
void kCurveAnimator::SetAnimation(const char* name)
{
    k_assert(name);
    this->UnloadResources();
    this->animationName = name;
}

void kCurveAnimator::SetAnimationGroup(int group)
{
    this->animationGroup = group;
    // A new group gets its own single warning if it is missing.
    this->reported = false;
}

kAnimation* kCurveAnimator::GetLoadedAnimation() const
{
    if (this->refAnimation.IsValid() && this->refAnimation->IsLoaded()) {
        return this->refAnimation.Get();
    }
    return nullptr;
}

bool kCurveAnimator::LoadAnimation(const char* owner)
{
    // With no name this returns true and holds nothing, so PrepareGroup later returns null without
    // a warning.
    if (this->refAnimation.IsValid() || this->animationName.IsEmpty()) {
        return true;
    }
    kAnimation* anim = this->refAnimServer->NewMemoryAnimation(this->animationName.Get());
    k_assert(anim);
    // An animation that is already loaded is used as it is, without reading the file.
    if (!anim->IsLoaded()) {
        anim->SetFilename(this->animationName);
        if (!anim->Load()) {
            kPrintf("%s: Error loading animation '%s'\n", owner, this->animationName.Get());
            anim->Release();
            // Release drops the reference just taken; loadFailed stops PrepareGroup from retrying
            // every frame.
            this->loadFailed = true;
            return false;
        }
    }
    this->refAnimation = anim;
    return true;
}

kAnimation* kCurveAnimator::PrepareGroup(const char* owner, int minCurves)
{
    if (!this->AreResourcesValid() && !this->loadFailed) {
        this->LoadResources();
    }
    kAnimation* anim = this->GetLoadedAnimation();
    if (!anim) {
        return nullptr;
    }
    const int group = this->animationGroup;
    // E.g. group 2 in an animation with 2 groups, or 3 curves when 4 are needed, returns null.
    if ((group >= 0) && (group < anim->GetNumGroups()) &&
        (anim->GetGroupAt(group).GetNumCurves() >= minCurves)) {
        return anim;
    }
    if (!this->reported) {
        this->reported = true;
        kString curves;
        // With minCurves 4 the message reads "has no group 2 of 4 curves".
        if (minCurves > 0) {
            curves.Format(" of %d curves", minCurves);
        }
        kPrintf("%s: animation '%s' has no group %d%s (object '%s')\n", owner,
                this->animationName.Get(), group, curves.Get(), this->GetName());
    }
    return nullptr;
}

void kCurveAnimator::ReleaseAnimation()
{
    if (this->refAnimation.IsValid()) {
        this->refAnimation->Release();
        this->refAnimation.Invalidate();
    }
    this->reported = false;
    this->loadFailed = false;
}
