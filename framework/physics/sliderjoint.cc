/*
 * Creates an ODE slider joint: its axis parameters are applied, the bodies are attached, and then
 * the axis is set from the stored local axis turned by the matrix m. UpdateTransform recomputes
 * the world axis and can be called again while the joint is attached.
 */
#include "physics/sliderjoint.h"

TOLL_IMPLEMENT_RTTI(Physics::SliderJoint, Physics::Joint)

namespace Physics
{

//------------------------------------------------------------------------------
SliderJoint::SliderJoint() :
    Joint(Slider)
{
    this->axisParams.axis.Set(1.0f, 0.0f, 0.0f);
}

//------------------------------------------------------------------------------
void
SliderJoint::Attach(dWorldID world, dJointGroupID group, const matrix44& m)
{
    const dJointID joint = dJointCreateSlider(world, group);
    this->axisParams.Apply(joint, dJointSetSliderParam, 0);
    this->AttachToBodies(joint);
    // The axis is set after the bodies are attached, because ODE records their current relative
    // position when the slider axis is set.
    this->UpdateTransform(m);
}

//------------------------------------------------------------------------------
void
SliderJoint::UpdateTransform(const matrix44& m)
{
    k_assert(this->IsAttached());
    const vector3 axis = this->WorldAxis(this->axisParams.axis, m);
    dJointSetSliderAxis(this->GetJointId(), axis.x, axis.y, axis.z);
}

//------------------------------------------------------------------------------
void
SliderJoint::SetAxisParams(const AxisParams& p)
{
    // The parameters reach ODE only in Attach, but UpdateTransform rereads the axis on every call.
    this->axisParams = p;
}

const AxisParams&
SliderJoint::GetAxisParams() const
{
    return this->axisParams;
}

} // namespace Physics
