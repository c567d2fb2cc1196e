/*
 * Base motion controller state: a three-entry speed table filled with defaults on construction and
 * read or replaced by level, plus a message filter that claims one contiguous range of message
 * ids. OnMoveAfter and RenderDebug are empty hooks that subclasses override.
 */
#include "control/motion.h"
#include "message/msgids.h"

TOLL_IMPLEMENT_RTTI(Control::Motion, Control::Controller)

namespace Control
{

//------------------------------------------------------------------------------
Motion::Motion()
{
    // Default speed per level; callers may replace any of them through SetSpeed.
    this->speeds[Sneak] = 0.5f;
    this->speeds[Walk] = 1.5f;
    this->speeds[Run] = 3.0f;
}

//------------------------------------------------------------------------------
Motion::~Motion()
{
}

//------------------------------------------------------------------------------
bool
Motion::Accepts(Message::Msg* msg)
{
    k_assert(msg);
    // Inclusive range test, so every id declared from MotionStop through MotionSetSpeed is
    // accepted.
    return msg->GetId() >= Message::MotionStop && msg->GetId() <= Message::MotionSetSpeed;
}

//------------------------------------------------------------------------------
void
Motion::OnMoveAfter()
{
}

//------------------------------------------------------------------------------
void
Motion::RenderDebug()
{
}

//------------------------------------------------------------------------------
void
Motion::SetSpeed(int level, float speed)
{
    k_assert((level >= 0) && (level < NumSpeedLevels));
    this->speeds[level] = speed;
}

//------------------------------------------------------------------------------
float
Motion::GetSpeed(int level) const
{
    k_assert((level >= 0) && (level < NumSpeedLevels));
    return this->speeds[level];
}

} // namespace Control
