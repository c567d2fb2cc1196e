#ifndef TOLL_PHYSICS_AXISPARAMS_H
#define TOLL_PHYSICS_AXISPARAMS_H
//------------------------------------------------------------------------------
/**
    @class Physics::AxisParams
    The parameters of one joint axis: the axis in the composite's frame,
    the stops, the motor and the constraint softness. The stops reach ODE
    only when enabled, so a joint without them keeps ODE's "no stops".
    Angles are in radians (metres for a slider's stops).
*/
#include "mathlib/vector3.h"

#include <ode/ode.h>

namespace Physics
{

struct AxisParams
{
    /// An ODE joint parameter setter, such as dJointSetHingeParam.
    typedef void (*OdeSetter)(dJointID joint, int parameter, dReal value);

    /// Sends the parameters to an ODE joint as those of its axis
    /// axisIndex (0 to 2).
    void Apply(dJointID joint, OdeSetter setter, int axisIndex) const;

    vector3 axis{0.0f, 1.0f, 0.0f};
    bool loStopEnabled = false;
    bool hiStopEnabled = false;
    /// The current angle told to an angular motor.
    float angle = 0.0f;
    float loStop = 0.0f;
    float hiStop = 0.0f;
    /// The motor's desired velocity.
    float velocity = 0.0f;
    /// The motor's force or torque limit; 0 switches the motor off.
    float fmax = 0.0f;
    float fudgeFactor = 1.0f;
    /// Bounciness of the stops.
    float bounce = 0.0f;
    /// Constraint force mixing away from the stops.
    float cfm = 0.0f;
    float stopErp = 0.2f;
    float stopCfm = 0.0f;
};

} // namespace Physics

#endif
