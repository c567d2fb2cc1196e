#ifndef TOLL_CONTROL_MOTION_H
#define TOLL_CONTROL_MOTION_H
//------------------------------------------------------------------------------
/**
    @class Control::Motion
    The base of the controllers that decide where an entity is: it accepts
    the motion messages (64 to 74), runs OnMoveAfter after the physics step
    and keeps the speed table, indexed by speed level: sneak 0.5, walk 1.5,
    run 3.0.
*/
#include "control/controller.h"

namespace Control
{

class Motion : public Controller
{
public:
    TOLL_DECLARE_RTTI

    enum SpeedLevel
    {
        Sneak = 0,
        Walk = 1,
        Run = 2,
        NumSpeedLevels = 3,
    };

    Motion();
    virtual ~Motion();

    /// True for the motion messages 64 to 74.
    bool Accepts(Message::Msg* msg) override;
    /// After the physics step; the base does nothing.
    virtual void OnMoveAfter();
    /// The base draws nothing.
    virtual void RenderDebug();

    void SetSpeed(int level, float speed);
    float GetSpeed(int level) const;

private:
    float speeds[NumSpeedLevels];
};

} // namespace Control

#endif
