#ifndef K_CHARACTER2_H
#define K_CHARACTER2_H
//------------------------------------------------------------------------------
/**
    @class kCharacter2
    One animated instance of a skinned model: its own skeleton, and which
    animation state plays since when, and which one it fades out of. The
    states and the animation are the skin animator's, shared by every copy;
    the skin animator keeps one copy per render context.

    EvaluateSkeleton samples the active state (and, while it fades in, the
    previous one), writes every joint's translation, rotation and scale and
    evaluates the skeleton. Without an animation or with all clip weights 0
    the joints keep their last values. Each character keeps the clip weights
    of its latest sampling, so its events follow its own blend.

    Reference counted: the last Release deletes it. Times are seconds.
*/
#include "anim2/kanimation.h"
#include "character/kcharskeleton.h"
#include "kernel/kref.h"
#include "kernel/krefcounted.h"
#include "util/karray.h"
#include "util/kfixedarray.h"

class kAnimState;
class kAnimEventHandler;
class kVariableContext;

class kCharacter2 : public kRefCounted
{
public:
    kCharacter2();
    /// A copy for one render context: its own skeleton, the same states,
    /// animation, handler (one more reference) and state fields.
    explicit kCharacter2(const kCharacter2& src);

    //--- set-up ------------------------------------------------------------------
    /// Asserts anim.
    void SetAnimation(kAnimation* anim);
    /// Clears the animation; the joints then keep their pose.
    void ClearAnimation();
    kAnimation* GetAnimation() const;
    void SetAnimStateArray(kArray<kAnimState>* array);
    /// Takes one reference on handler (null clears it).
    void SetAnimEventHandler(kAnimEventHandler* handler);
    kAnimEventHandler* GetAnimEventHandler() const;
    kCharSkeleton& GetSkeleton();
    const kCharSkeleton& GetSkeleton() const;

    //--- states --------------------------------------------------------------------
    int GetNumStates() const;
    bool IsValidStateIndex(int stateIndex) const;
    /// The first state of that name, or -1.
    int FindStateIndex(const kString& name) const;
    /// The length of the state's animation group; 0 without an animation.
    float GetStateDuration(int stateIndex) const;
    float GetStateFadeInTime(int stateIndex) const;
    /// Makes a state active from time on, sampled from offset on. The state
    /// it replaces fades out, unless the active one is still fading in:
    /// then the state before keeps fading out.
    void SetActiveState(int stateIndex, float time, float offset);
    int GetActiveStateIndex() const;
    int GetPrevStateIndex() const;
    float GetStateStarted() const;
    float GetStateOffset() const;

    //--- playing -------------------------------------------------------------------
    void SetAnimEnabled(bool b);
    bool IsAnimEnabled() const;
    /// Samples the states at time with the weights of varContext and
    /// evaluates the skeleton.
    void EvaluateSkeleton(float time, const kVariableContext* varContext);
    /// Reports the active state's events between the two times (times of
    /// the caller's clock) to the handler.
    void EmitAnimEvents(float fromTime, float toTime);
    /// The render-context frame of the latest evaluation by the skin animator.
    void SetEvalFrameId(int id);
    int GetEvalFrameId() const;

    /// Keys of one sampling: 3 per joint, for at most 1,024 joints.
    static const int MaxCurves = 3072;

protected:
    /// Releases the handler.
    ~kCharacter2() override;

private:
    kCharacter2& operator=(const kCharacter2&) = delete;
    kAnimState& GetState(int stateIndex) const;
    /// Samples a state into keys, keeping the clip weights when asked.
    bool SampleState(int stateIndex, float time, const kVariableContext* varContext,
                     vector4* keys, bool keepWeights);

    kCharSkeleton charSkeleton;
    kArray<kAnimState>* animStateArray;
    kRef<kAnimation> animation;
    kAnimEventHandler* animEventHandler;
    int prevStateIndex;
    float prevStateStarted;
    float prevStateOffset;
    int activeStateIndex;
    float stateStarted;
    float stateOffset;
    bool animEnabled;
    int evalFrameId;
    /// The active state's clip weights of the latest sampling.
    kFixedArray<float> clipWeights;
    int clipWeightsState;
};

//------------------------------------------------------------------------------
inline kAnimation* kCharacter2::GetAnimation() const
{
    return this->animation.IsValid() ? this->animation.Get() : nullptr;
}

inline void kCharacter2::SetAnimStateArray(kArray<kAnimState>* array)
{
    this->animStateArray = array;
}

inline kAnimEventHandler* kCharacter2::GetAnimEventHandler() const
{
    return this->animEventHandler;
}

inline kCharSkeleton& kCharacter2::GetSkeleton()
{
    return this->charSkeleton;
}

inline const kCharSkeleton& kCharacter2::GetSkeleton() const
{
    return this->charSkeleton;
}

inline int kCharacter2::GetActiveStateIndex() const
{
    return this->activeStateIndex;
}

inline int kCharacter2::GetPrevStateIndex() const
{
    return this->prevStateIndex;
}

inline float kCharacter2::GetStateStarted() const
{
    return this->stateStarted;
}

inline float kCharacter2::GetStateOffset() const
{
    return this->stateOffset;
}

inline void kCharacter2::SetAnimEnabled(bool b)
{
    this->animEnabled = b;
}

inline bool kCharacter2::IsAnimEnabled() const
{
    return this->animEnabled;
}

inline void kCharacter2::SetEvalFrameId(int id)
{
    this->evalFrameId = id;
}

inline int kCharacter2::GetEvalFrameId() const
{
    return this->evalFrameId;
}

#endif
