#ifndef TOLL_PHYSICS_CONTACTPOINT_H
#define TOLL_PHYSICS_CONTACTPOINT_H
//------------------------------------------------------------------------------
/**
    @class Physics::ContactPoint
    One contact that a physics query reports to game code, copied by value.
    The ids name what was touched: its physics entity and rigid body (0 when
    the shape has none), and the shape's user data, by convention the unique
    id of the game entity that owns the shape.
*/
#include "kernel/ktypes.h"
#include "mathlib/vector3.h"

namespace Physics
{

struct ContactPoint
{
    /// World position of the contact.
    vector3 position;
    /// The contact normal as ODE reports it.
    vector3 upVector{0.0f, 1.0f, 0.0f};
    /// Penetration depth, or for rays the distance from the ray's start.
    float depth = 0.0f;
    uint entityId = 0;
    uint rigidBodyId = 0;
    uint userData = 0;
    /// The touched shape's material; -1 is the invalid material.
    int material = -1;
};

} // namespace Physics

#endif
