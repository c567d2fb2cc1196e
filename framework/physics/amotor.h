#ifndef TOLL_PHYSICS_AMOTOR_H
#define TOLL_PHYSICS_AMOTOR_H
//------------------------------------------------------------------------------
/**
    @class Physics::AMotor
    An angular motor in user mode: up to three axes fixed in the world
    frame, each with its own motor and stops. With zero velocity and a
    large fmax it holds a body's rotation about its axes.
*/
#include "physics/axisparams.h"
#include "physics/joint.h"
#include "util/kfixedarray.h"

namespace Physics
{

class AMotor : public Joint
{
public:
    TOLL_DECLARE_RTTI

    /// No axes.
    AMotor();

    void Attach(dWorldID world, dJointGroupID group, const matrix44& m) override;
    void UpdateTransform(const matrix44& m) override;

    /// Up to 3; a new number puts every axis back to its initial values.
    void SetNumAxes(int num);
    int GetNumAxes() const;
    void SetAxisParams(int index, const AxisParams& p);
    const AxisParams& GetAxisParams(int index) const;

private:
    kFixedArray<AxisParams> axisParams;
};

} // namespace Physics

#endif
