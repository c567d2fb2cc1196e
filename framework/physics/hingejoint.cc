/*
 * Builds an ODE hinge from an anchor and one axis held in the composite's frame. Attach creates
 * the joint, sends the axis parameters, binds the bodies and places the joint through
 * UpdateTransform. UpdateTransform maps the anchor as a point and the axis by rotation only before
 * handing both to ODE.
 */
#include "physics/hingejoint.h"

TOLL_IMPLEMENT_RTTI(Physics::HingeJoint, Physics::Joint)

namespace Physics
{

//------------------------------------------------------------------------------
HingeJoint::HingeJoint() :
    Joint(Hinge)
{
}

//------------------------------------------------------------------------------
void
HingeJoint::Attach(dWorldID world, dJointGroupID group, const matrix44& m)
{
    const dJointID joint = dJointCreateHinge(world, group);
    this->axisParams.Apply(joint, dJointSetHingeParam, 0);
    // No body count is checked: a null body joins the hinge to the static world.
    this->AttachToBodies(joint);
    this->UpdateTransform(m);
}

//------------------------------------------------------------------------------
void
HingeJoint::UpdateTransform(const matrix44& m)
{
    k_assert(this->IsAttached());
    const vector3 a = m.TransformCoord(this->anchor);
    // A zero axis after rotation stops the program inside WorldAxis.
    const vector3 axis = this->WorldAxis(this->axisParams.axis, m);
    dJointSetHingeAnchor(this->GetJointId(), a.x, a.y, a.z);
    dJointSetHingeAxis(this->GetJointId(), axis.x, axis.y, axis.z);
}

//------------------------------------------------------------------------------
void
HingeJoint::RenderDebug()
{
    if (this->IsAttached()) {
        dVector3 a;
        dJointGetHingeAnchor(this->GetJointId(), a);
        this->RenderAnchor(a);
    }
}

//------------------------------------------------------------------------------
void
HingeJoint::SetAnchor(const vector3& v)
{
    this->anchor = v;
}

const vector3&
HingeJoint::GetAnchor() const
{
    return this->anchor;
}

void
HingeJoint::SetAxisParams(const AxisParams& p)
{
    // Reaches ODE only at the next Attach.
    this->axisParams = p;
}

const AxisParams&
HingeJoint::GetAxisParams() const
{
    return this->axisParams;
}

} // namespace Physics
