#ifndef K_SKINANIMATOR_H
#define K_SKINANIMATOR_H
//------------------------------------------------------------------------------
/**
    @class kSkinAnimator
    Drives the skeleton of a skinned model. It owns the animation states and
    a template character whose skeleton its script fills; every render
    context gets its own copy of the character in a local variable
    "charPointer". Once per render-context frame Animate switches the
    state from the context's state channel (and "chnRestartAnim") and
    evaluates the skeleton; every call hands the skeleton to the skin
    shape node or shadow skin shape node that asked.

    Scripts set joints before clips (a clip has three curves per joint),
    a state before its name and clips, and each begin command before the
    commands it sizes: the order SaveCmds writes.

    Script class "kskinanimator"; nodes call it directly, never by type.
*/
#include "anim2/kanimation.h"
#include "anim2/kanimstate.h"
#include "character/kcharacter2.h"
#include "kernel/kautoref.h"
#include "kernel/kref.h"
#include "scene/kanimator.h"
#include "util/karray.h"
#include "util/kstring.h"
#include "variable/kvariable.h"

class kAnimationServer;
class kClass;

class kSkinAnimator : public kAnimator
{
public:
    kSkinAnimator();
    ~kSkinAnimator() override;

    bool SaveCmds(kPersistServer* ps) override;
    bool LoadResources() override;
    void UnloadResources() override;
    /// Gives the context its own character.
    void RenderContextCreated(kRenderContext* renderContext) override;
    /// Releases the context's character; not forwarded to children.
    void RenderContextDestroyed(kRenderContext* renderContext) override;
    Type GetAnimatorType() const override;
    void Animate(kSceneNode* sceneNode, kRenderContext* renderContext) override;

    //--- animation ---------------------------------------------------------------
    /// Lets the current animation go and names the new file.
    void SetAnim(const char* name);
    /// The file name, or null.
    const char* GetAnim() const;

    //--- joints of the template skeleton ---------------------------------------
    void BeginJoints(int num);
    void SetJoint(int index, int parentIndex, const vector3& poseTranslate,
                  const quaternion& poseRotate, const vector3& poseScale, const kString& name);
    void EndJoints();
    int GetNumJoints() const;
    void GetJoint(int index, int& outParentIndex, vector3& outPoseTranslate,
                  quaternion& outPoseRotate, vector3& outPoseScale, kString& outName) const;

    //--- states and clips ---------------------------------------------------------
    /// The render-context int variable that names the state to play.
    void SetStateChannel(const char* name);
    const char* GetStateChannel() const;
    void BeginStates(int num);
    /// A fresh state: no clips, no name, no events.
    void SetState(int stateIndex, int animGroupIndex, float fadeInTime);
    void SetStateName(int stateIndex, const kString& name);
    void EndStates();
    int GetNumStates() const;
    const kAnimState& GetStateAt(int stateIndex) const;
    void BeginClips(int stateIndex, int num);
    /// Clip clipIndex covers the three curves of every joint from curve
    /// clipIndex x 3 x joints on (asserts that joints are set).
    void SetClip(int stateIndex, int clipIndex, const char* weightChannelName);
    void EndClips(int stateIndex);
    int GetNumClips(int stateIndex) const;
    /// The weight channel's name.
    const char* GetClipAt(int stateIndex, int clipIndex) const;

    //--- animation event tracks of a clip ------------------------------------------
    void BeginAnimEventTracks(int stateIndex, int clipIndex, int num);
    void BeginAnimEventTrack(int stateIndex, int clipIndex, int trackIndex, const kString& name,
                             int numEvents);
    void SetAnimEvent(int stateIndex, int clipIndex, int trackIndex, int eventIndex,
                      const kAnimEvent& event);
    void EndAnimEventTrack(int stateIndex, int clipIndex, int trackIndex);
    void EndAnimEventTracks(int stateIndex, int clipIndex);

    void SetAnimEnabled(bool b);
    bool IsAnimEnabled() const;

    /// The context's character, or null when it has none.
    kCharacter2* GetCharacter(kRenderContext* renderContext) const;
    /// The template that every context's character is copied from.
    kCharacter2* GetTemplateCharacter() const;

    static const kClassModule Module;
    static void InitCmds(kClass* cl);

private:
    kAnimClip& Clip(int stateIndex, int clipIndex);
    void UnloadAnim();

    kCharacter2* character;
    kArray<kAnimState> stateArray;
    kAutoRef<kAnimationServer> refAnimServer;
    kRef<kAnimation> refAnim;
    kString animName;
    int characterVarIndex;
    kVariable::Handle stateChannelVarHandle;
    kVariable::Handle restartChannelVarHandle;
    kVariable::Handle charPointerVarHandle;
    kVariable::Handle timeVarHandle;
    kVariable::Handle timeOffsetVarHandle;
    kClass* skinShapeNodeClass;
    kClass* shadowSkinShapeNodeClass;
    bool animEnabled;
};

//------------------------------------------------------------------------------
inline kCharacter2* kSkinAnimator::GetTemplateCharacter() const
{
    return this->character;
}

inline void kSkinAnimator::EndJoints()
{
}

inline void kSkinAnimator::EndStates()
{
}

inline void kSkinAnimator::EndClips(int /*stateIndex*/)
{
}

inline void kSkinAnimator::EndAnimEventTrack(int /*stateIndex*/, int /*clipIndex*/,
                                             int /*trackIndex*/)
{
}

inline void kSkinAnimator::EndAnimEventTracks(int /*stateIndex*/, int /*clipIndex*/)
{
}

inline void kSkinAnimator::SetAnimEnabled(bool b)
{
    this->animEnabled = b;
}

inline bool kSkinAnimator::IsAnimEnabled() const
{
    return this->animEnabled;
}

#endif
