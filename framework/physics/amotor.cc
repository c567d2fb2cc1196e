/*
 * Builds an ODE angular motor in user mode from per-axis parameters kept on the joint. Attach
 * creates the ODE joint, then sends the axis count, each axis's angle and its parameters. It then
 * binds the bodies and sets the world axes through UpdateTransform, which requires the joint to be
 * attached first.
 */
#include "physics/amotor.h"

TOLL_IMPLEMENT_RTTI(Physics::AMotor, Physics::Joint)

namespace Physics
{

//------------------------------------------------------------------------------
AMotor::AMotor() :
    Joint(AngularMotor)
{
}

//------------------------------------------------------------------------------
void
AMotor::SetNumAxes(int num)
{
    k_assert(num <= 3);
    // Asking for the current count leaves the existing axes' parameters untouched.
    if (num != this->axisParams.Size()) {
        this->axisParams.SetSize(num);
    }
}

//------------------------------------------------------------------------------
int
AMotor::GetNumAxes() const
{
    return this->axisParams.Size();
}

//------------------------------------------------------------------------------
void
AMotor::Attach(dWorldID world, dJointGroupID group, const matrix44& m)
{
    const dJointID joint = dJointCreateAMotor(world, group);
    dJointSetAMotorMode(joint, dAMotorUser);
    dJointSetAMotorNumAxes(joint, this->axisParams.Size());
    for (int i = 0; i < this->axisParams.Size(); i++) {
        dJointSetAMotorAngle(joint, i, this->axisParams[i].angle);
        // Apply offsets every parameter by the axis index, so axis 1 fills ODE's second parameter
        // group.
        this->axisParams[i].Apply(joint, dJointSetAMotorParam, i);
    }
    this->AttachToBodies(joint);
    // This call must follow AttachToBodies, because UpdateTransform asserts that the joint is
    // attached.
    this->UpdateTransform(m);
}

//------------------------------------------------------------------------------
/** The axes stay fixed in the world frame (ODE's relative mode 0). */
void
AMotor::UpdateTransform(const matrix44& m)
{
    k_assert(this->IsAttached());
    for (int i = 0; i < this->axisParams.Size(); i++) {
        const vector3 axis = this->WorldAxis(this->axisParams[i].axis, m);
        dJointSetAMotorAxis(this->GetJointId(), i, 0, axis.x, axis.y, axis.z);
    }
}

//------------------------------------------------------------------------------
void
AMotor::SetAxisParams(int index, const AxisParams& p)
{
    // Parameters reach ODE only in Attach, and UpdateTransform sends only the axes, so a change to
    // an attached motor waits for the next Attach.
    this->axisParams[index] = p;
}

const AxisParams&
AMotor::GetAxisParams(int index) const
{
    return this->axisParams[index];
}

} // namespace Physics
