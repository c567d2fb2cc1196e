#ifndef TOLL_GRAPHICS_CHARENTITY_H
#define TOLL_GRAPHICS_CHARENTITY_H
//------------------------------------------------------------------------------
/**
    @class Graphics::CharEntity
    The graphics entity of a skinned, animated character. At activation it
    binds the engine character that the resource's skin animator publishes
    in the render context ("charPointer") and gives it an animation event
    handler. It plays a looping base animation and a one-shot overlay by
    state name and hands the choice to the skin animator through the
    render context variables "chnCharState", "timeOffset" and
    "chnRestartAnim".

    Times are the entity clock scaled by the time factor; durations are
    kept in entity time (state duration minus fade-in, over the factor).
*/
#include "graphics/entity.h"

class kCharacter2;

namespace Graphics
{

class AnimEventHandler;

class CharEntity : public Entity
{
public:
    TOLL_DECLARE_RTTI

    CharEntity();
    virtual ~CharEntity();

    /// The base activation, then the event handler and the engine
    /// character; a resource that publishes no character is fatal.
    void OnActivate() override;
    void OnDeactivate() override;
    /// Ends the overlay once its time has passed.
    void OnRenderBefore() override;
    /// The base variables, then the state to play and its offset.
    void UpdateRenderContextVariables() override;

    //--- the event handler; layers above make their own ---------------------
    virtual void CreateAnimEventHandler();
    virtual void DestroyAnimEventHandler();

    //--- animations -----------------------------------------------------------------
    int GetNumAnimations() const;
    /// Plays a state as the looping base animation, from its start or, with
    /// fromStart clear, from a random offset; a name no state has and the
    /// base animation already playing are ignored.
    void SetBaseAnimation(const kString& animName, bool fromStart);
    void SetBaseAnimationIndex(int index, bool fromStart);
    int GetBaseAnimationIndex() const;
    double GetBaseAnimationDuration() const;
    double GetBaseAnimationTimeOffset() const;
    /// Plays a state once over the base animation; unknown names are ignored.
    void SetOverlayAnimation(const kString& animName);
    void SetOverlayAnimationIndex(int index);
    /// Ends the overlay now; the base animation shows again.
    void StopOverlayAnimation();
    bool IsOverlayAnimationActive() const;
    int GetOverlayAnimationIndex() const;
    const kString& GetOverlayAnimationName() const;
    double GetOverlayAnimationDuration() const;

    //--- the skeleton -----------------------------------------------------------------
    /// Evaluates the skeleton at the scaled entity time.
    void EvaluateCharacter();
    bool HasActiveAnimation() const;
    /// The first joint of that name, or -1.
    int GetJointIndexByName(const kString& name) const;
    /// The joint's matrix in model space after the last evaluation.
    const matrix44& GetJointMatrix(int index) const;
    /// The bound engine character, null while inactive.
    kCharacter2* GetCharacter() const;
    AnimEventHandler* GetAnimEventHandler() const;

protected:
    /// Set by CreateAnimEventHandler with a new handler, whose creator's
    /// reference the entity takes over.
    void SetAnimEventHandler(AnimEventHandler* handler);
    /// (state duration - fade-in) / time factor, at least 0.
    double StateDuration(int index) const;

private:
    /// The engine character in the render context, or null.
    kCharacter2* FindCharacter();

    int baseAnimIndex;
    double baseAnimStarted;
    double baseAnimTimeOffset;
    double baseAnimDuration;
    int overlayAnimIndex;
    double overlayAnimStarted;
    double overlayAnimDuration;
    kVariable::Handle charStateVarHandle;
    kVariable::Handle timeOffsetVarHandle;
    kVariable::Handle charPointerVarHandle;
    kVariable::Handle restartAnimVarHandle;
    AnimEventHandler* animEventHandler;
    kCharacter2* kesCharacter;
    int restartAnim;
    kString overlayAnimName;
};

//------------------------------------------------------------------------------
inline int
CharEntity::GetBaseAnimationIndex() const
{
    return this->baseAnimIndex;
}

inline double
CharEntity::GetBaseAnimationDuration() const
{
    return this->baseAnimDuration;
}

inline double
CharEntity::GetBaseAnimationTimeOffset() const
{
    return this->baseAnimTimeOffset;
}

inline bool
CharEntity::IsOverlayAnimationActive() const
{
    return -1 != this->overlayAnimIndex;
}

inline int
CharEntity::GetOverlayAnimationIndex() const
{
    return this->overlayAnimIndex;
}

inline const kString&
CharEntity::GetOverlayAnimationName() const
{
    return this->overlayAnimName;
}

inline double
CharEntity::GetOverlayAnimationDuration() const
{
    return this->overlayAnimDuration;
}

inline kCharacter2*
CharEntity::GetCharacter() const
{
    return this->kesCharacter;
}

inline AnimEventHandler*
CharEntity::GetAnimEventHandler() const
{
    return this->animEventHandler;
}

} // namespace Graphics

#endif
