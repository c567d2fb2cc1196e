#ifndef SC_GAME_SCANIMMOTIONCONTROLLER_H
#define SC_GAME_SCANIMMOTIONCONTROLLER_H
//------------------------------------------------------------------------------
/**
    @class Control::ScAnimMotionController
    The framework's animation motion controller with a time offset added to
    the entity time when the path is sampled, so that several entities can
    follow one path at different points. Offset 0 places the entity as the
    framework controller does.
*/
#include "control/animmotioncontroller.h"
#include "kernel/kref.h"
#include "mathlib/matrix44.h"

class kAnimation;

namespace Control
{

class ScAnimMotionController : public AnimMotionController
{
public:
    TOLL_DECLARE_RTTI

    ScAnimMotionController();
    ~ScAnimMotionController() override;

    void OnActivate(Game::Entity* gameEntity) override;
    void OnDeactivate() override;
    /// Places the entity at entity time + offset while playing.
    void OnMoveAfter() override;

    void SetTimeOffset(double t);
    double GetTimeOffset() const;

private:
    double timeOffset;
    /// The base's animation, held again to sample it at the offset.
    kRef<kAnimation> anim;
    matrix44 startTransform;
};

//------------------------------------------------------------------------------
inline void
ScAnimMotionController::SetTimeOffset(double t)
{
    this->timeOffset = t;
}

inline double
ScAnimMotionController::GetTimeOffset() const
{
    return this->timeOffset;
}

} // namespace Control

#endif
