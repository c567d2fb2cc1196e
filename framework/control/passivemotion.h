#ifndef TOLL_CONTROL_PASSIVEMOTION_H
#define TOLL_CONTROL_PASSIVEMOTION_H
//------------------------------------------------------------------------------
/**
    @class Control::PassiveMotion
    Moves a passive object with its physics: after each physics step the
    entity takes its physics entity's transform. Motion messages are
    discarded.
*/
#include "control/motion.h"

namespace Control
{

class PassiveMotion : public Motion
{
public:
    TOLL_DECLARE_RTTI

    PassiveMotion();
    virtual ~PassiveMotion();

    void OnMoveAfter() override;
};

} // namespace Control

#endif
