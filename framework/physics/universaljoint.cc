/*
 * Builds an ODE universal joint from an anchor and two axis parameter sets kept in the composite's
 * frame. Attach creates the joint, applies each axis's limits and motor values, links it to the
 * bodies and then places it. UpdateTransform maps the anchor and both axes through the composite's
 * transform each time it is called.
 */
#include "physics/universaljoint.h"

TOLL_IMPLEMENT_RTTI(Physics::UniversalJoint, Physics::Joint)

namespace Physics
{

//------------------------------------------------------------------------------
UniversalJoint::UniversalJoint() :
    Joint(Universal),
    axisParams(2)
{
    // Index 0 becomes ODE axis 1 and index 1 axis 2. The defaults, z and y, are perpendicular, so
    // a fresh joint passes the parallel check.
    this->axisParams[0].axis.Set(0.0f, 0.0f, 1.0f);
    this->axisParams[1].axis.Set(0.0f, 1.0f, 0.0f);
}

//------------------------------------------------------------------------------
void
UniversalJoint::Attach(dWorldID world, dJointGroupID group, const matrix44& m)
{
    const dJointID joint = dJointCreateUniversal(world, group);
    // Axis parameters are applied only here, so stops or motor values set after attaching take
    // effect on the next Attach.
    for (int i = 0; i < 2; i++) {
        this->axisParams[i].Apply(joint, dJointSetUniversalParam, i);
    }
    this->AttachToBodies(joint);
    // Runs last because it asserts that the joint is attached.
    this->UpdateTransform(m);
}

//------------------------------------------------------------------------------
void
UniversalJoint::UpdateTransform(const matrix44& m)
{
    k_assert(this->IsAttached());
    const vector3 a = m.TransformCoord(this->anchor);
    const vector3 axis1 = this->WorldAxis(this->axisParams[0].axis, m);
    const vector3 axis2 = this->WorldAxis(this->axisParams[1].axis, m);
    this->CheckNotParallel(axis1, axis2);
    dJointSetUniversalAnchor(this->GetJointId(), a.x, a.y, a.z);
    dJointSetUniversalAxis1(this->GetJointId(), axis1.x, axis1.y, axis1.z);
    dJointSetUniversalAxis2(this->GetJointId(), axis2.x, axis2.y, axis2.z);
}

//------------------------------------------------------------------------------
void
UniversalJoint::RenderDebug()
{
    if (this->IsAttached()) {
        dVector3 a;
        dJointGetUniversalAnchor(this->GetJointId(), a);
        this->RenderAnchor(a);
    }
}

//------------------------------------------------------------------------------
void
UniversalJoint::SetAnchor(const vector3& v)
{
    this->anchor = v;
}

const vector3&
UniversalJoint::GetAnchor() const
{
    return this->anchor;
}

void
UniversalJoint::SetAxisParams(int index, const AxisParams& p)
{
    this->axisParams[index] = p;
}

const AxisParams&
UniversalJoint::GetAxisParams(int index) const
{
    return this->axisParams[index];
}

} // namespace Physics
