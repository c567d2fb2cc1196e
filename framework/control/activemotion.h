#ifndef TOLL_CONTROL_ACTIVEMOTION_H
#define TOLL_CONTROL_ACTIVEMOTION_H
//------------------------------------------------------------------------------
/**
    @class Control::ActiveMotion
    Walks a character entity through its physics character entity
    (Physics::CharEntity, asserted): the motion messages move, turn, stop,
    jump, set the speed level or go to a point along a path from the
    navigation server. After the physics step the entity's transform
    follows the physics one through two fixed-step smoothers, one for the
    position and one for the heading.

    While the entity is paused the messages that would move or turn it
    are consumed without effect; stop, place, goto, jump and speed still
    act.
*/
#include "control/anglesmoother.h"
#include "control/motion.h"
#include "navigation/path3d.h"
#include "physics/feedbackloop.h"
#include "mathlib/vector3.h"

namespace Physics
{
class CharEntity;
}

namespace Control
{

class ActiveMotion : public Motion
{
public:
    TOLL_DECLARE_RTTI

    ActiveMotion();
    virtual ~ActiveMotion();

    /// Starts stopped, with the smoothers at the entity's pose.
    void OnActivate(Game::Entity* gameEntity) override;
    void OnDeactivate() override;
    /// Works through the queued messages, then follows the path.
    void OnFrame() override;
    /// The entity's transform and velocity from the physics, smoothed.
    void OnMoveAfter() override;
    /// The path points as small spheres, the next one red.
    void RenderDebug() override;

    virtual void Move(const vector3& dir);
    virtual void MoveCameraRelative(const vector3& dir);
    virtual void Turn(const vector3& dir);
    virtual void TurnCameraRelative(const vector3& dir);
    /// Sends MotionStop to the entity's own dispatcher.
    virtual void SendStop();
    /// Sends MotionSetSpeed to the entity's own dispatcher.
    virtual void SendSetSpeed(int level);
    virtual void Stop();
    virtual void Jump();
    virtual void SetSpeedLevel(int level);
    virtual void CancelGoto();
    virtual void Goto(const vector3& target);
    virtual void UpdateGoto();
    virtual void SetDesiredVelocity(const vector3& v);
    virtual void SetDesiredLookat(const vector3& v);

    int GetSpeedLevel() const;
    bool IsMoving() const;
    /// The path being followed, or null.
    Navigation::Path3D* GetGotoPath() const;
    int GetPathIndex() const;
    const FeedbackLoop<vector3>& GetPositionSmoother() const;
    const AngleSmoother& GetHeadingSmoother() const;

protected:
    Ptr<Navigation::Path3D> gotoPath;
    int pathIndex;
    bool moving;

private:
    Physics::CharEntity* GetCharEntity() const;
    /// The direction turned into the current camera's frame, flat.
    vector3 CameraRelative(const vector3& dir) const;
    void SendToSelf(int msgId, int intArg);

    int speedLevel;
    float headingGain;
    float positionGain;
    FeedbackLoop<vector3> positionSmoother;
    AngleSmoother headingSmoother;
};

//------------------------------------------------------------------------------
inline int
ActiveMotion::GetSpeedLevel() const
{
    return this->speedLevel;
}

inline bool
ActiveMotion::IsMoving() const
{
    return this->moving;
}

inline int
ActiveMotion::GetPathIndex() const
{
    return this->pathIndex;
}

inline const FeedbackLoop<vector3>&
ActiveMotion::GetPositionSmoother() const
{
    return this->positionSmoother;
}

inline const AngleSmoother&
ActiveMotion::GetHeadingSmoother() const
{
    return this->headingSmoother;
}

} // namespace Control

#endif
