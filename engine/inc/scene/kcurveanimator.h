#ifndef K_CURVEANIMATOR_H
#define K_CURVEANIMATOR_H
//------------------------------------------------------------------------------
/**
    @class kCurveAnimator
    What the curve-based animators share: they sample one group of an
    animation resource (a memory animation shared by its file name) instead
    of keeping keys. The animation loads with the node's resources, or in
    Animate when they are not valid, and goes on UnloadResources and
    SetAnimation. Without a loaded animation, Animate does nothing; the
    group's own loop rule applies, not the animator's loop type.

    Not a script class itself: each subclass registers the animation
    commands with its own ids for the group commands.
*/
#include "anim2/kanimation.h"
#include "anim2/kanimationserver.h"
#include "kernel/kautoref.h"
#include "kernel/kref.h"
#include "scene/kanimator.h"
#include "util/kstring.h"

class kCurveAnimator : public kAnimator
{
public:
    bool SaveCmds(kPersistServer* ps) override;
    void UnloadResources() override;

    /// The animation's file name (asserts one); unloads the current one.
    void SetAnimation(const char* name);
    const char* GetAnimation() const;
    void SetAnimationGroup(int group);
    int GetAnimationGroup() const;
    /// The loaded animation, or null.
    kAnimation* GetLoadedAnimation() const;

    /// "setanimation", "getanimation" and the group commands with the given ids.
    static void InitAnimationCmds(kClass* cl, kFourCC setGroupId, kFourCC getGroupId);

protected:
    /// setGroupId: the id of the subclass's "setanimationgroup", for saving.
    explicit kCurveAnimator(kFourCC setGroupId);
    ~kCurveAnimator() override;

    /// Loads the animation unless one is set or no name is; false with
    /// "<owner>: Error loading animation '<name>'" when the file fails.
    bool LoadAnimation(const char* owner);
    /// Loads the resources when invalid, unless the animation failed to
    /// load already; the loaded animation when it has group animationGroup
    /// with at least minCurves curves, else null (a misfit is said once,
    /// as "<owner>: animation '<name>' has no group <g>...").
    kAnimation* PrepareGroup(const char* owner, int minCurves);

    int animationGroup;
    kString animationName;
    kRef<kAnimation> refAnimation;
    kAutoRef<kAnimationServer> refAnimServer;

private:
    void ReleaseAnimation();

    kFourCC setGroupCmdId;
    bool reported;
    /// Set by a failed load until the next name or unload, so that a
    /// missing file is not tried every frame.
    bool loadFailed;
};

//------------------------------------------------------------------------------
inline const char* kCurveAnimator::GetAnimation() const
{
    return this->animationName.Get();
}

inline int kCurveAnimator::GetAnimationGroup() const
{
    return this->animationGroup;
}

#endif
