#ifndef TOLL_CONTROL_ANIMMOTIONCONTROLLER_H
#define TOLL_CONTROL_ANIMMOTIONCONTROLLER_H
//------------------------------------------------------------------------------
/**
    @class Control::AnimMotionController
    Moves its entity along a transform animation: after the physics step the
    entity is placed at the translation and rotation that the animation's
    first group gives at the entity's time (scale is not applied), relative
    to the transform at activation when asked to.

    Playing is the entity not being paused, so the entity's clock is the
    animation's clock. With the input focus the buttons "animPlay",
    "animStop" and "animRewind" drive it; "animRestartAll" rewinds every
    animated entity. An animation that does not load is fatal.
*/
#include "control/motion.h"
#include "kernel/kref.h"
#include "mathlib/matrix44.h"
#include "util/kstring.h"

class kAnimation;

namespace Control
{

class AnimMotionController : public Motion
{
public:
    TOLL_DECLARE_RTTI

    AnimMotionController();
    virtual ~AnimMotionController();

    /// Loads the animation and rewinds.
    void OnActivate(Game::Entity* gameEntity) override;
    void OnDeactivate() override;
    /// The animation buttons, then the queued messages are discarded.
    void OnFrame() override;
    /// Places the entity while playing.
    void OnMoveAfter() override;

    void SetAnimName(const kString& name);
    const kString& GetAnimName() const;
    void SetRelative(bool b);
    bool GetRelative() const;
    void SetLoop(bool b);
    bool GetLoop() const;

    bool IsPlaying() const;
    void Play();
    void Stop();
    void Rewind();

private:
    kString animName;
    kRef<kAnimation> anim;
    int activationFrame;
    bool relative;
    matrix44 startTransform;
    bool loop;
};

//------------------------------------------------------------------------------
inline void
AnimMotionController::SetAnimName(const kString& name)
{
    this->animName = name;
}

inline const kString&
AnimMotionController::GetAnimName() const
{
    return this->animName;
}

inline void
AnimMotionController::SetRelative(bool b)
{
    this->relative = b;
}

inline bool
AnimMotionController::GetRelative() const
{
    return this->relative;
}

inline void
AnimMotionController::SetLoop(bool b)
{
    this->loop = b;
}

inline bool
AnimMotionController::GetLoop() const
{
    return this->loop;
}

} // namespace Control

#endif
