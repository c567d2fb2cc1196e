/*
 * Builds an ODE hinge-2 joint from an anchor, two axes and suspension values kept in the
 * composite's frame. Attach checks for two bodies, creates the joint, sends both axes' parameters
 * and the suspension ERP and CFM, binds it to the bodies, then calls UpdateTransform.
 * UpdateTransform maps the anchor and axes into world space and hands them to ODE. The setters
 * only store values: axis parameters and suspension reach ODE at the next Attach, the anchor and
 * axes at the next UpdateTransform.
 */
#include "physics/hinge2joint.h"

TOLL_IMPLEMENT_RTTI(Physics::Hinge2Joint, Physics::Joint)

namespace Physics
{

//------------------------------------------------------------------------------
Hinge2Joint::Hinge2Joint() :
    Joint(Hinge2),
    axisParams(2),
    suspensionErp(0.2f),
    suspensionCfm(0.0f)
{
    // Steering along y and axle along z are perpendicular, so the defaults pass the parallel
    // check.
    this->axisParams[0].axis.Set(0.0f, 1.0f, 0.0f);
    this->axisParams[1].axis.Set(0.0f, 0.0f, 1.0f);
}

//------------------------------------------------------------------------------
void
Hinge2Joint::Attach(dWorldID world, dJointGroupID group, const matrix44& m)
{
    // Fail does not return, so a missing body stops the program before any ODE joint exists.
    if (!this->GetBody1() || !this->GetBody2()) {
        this->Fail("a hinge-2 joint needs two bodies");
    }
    const dJointID joint = dJointCreateHinge2(world, group);
    for (int i = 0; i < 2; i++) {
        this->axisParams[i].Apply(joint, dJointSetHinge2Param, i);
    }
    dJointSetHinge2Param(joint, dParamSuspensionERP, this->suspensionErp);
    dJointSetHinge2Param(joint, dParamSuspensionCFM, this->suspensionCfm);
    // Bodies are bound before the anchor and axes are set because ODE stores those relative to the
    // attached bodies.
    this->AttachToBodies(joint);
    this->UpdateTransform(m);
}

//------------------------------------------------------------------------------
void
Hinge2Joint::UpdateTransform(const matrix44& m)
{
    k_assert(this->IsAttached());
    // The anchor is a point and takes m's translation; the axes go through WorldAxis and take only
    // its rotation.
    const vector3 a = m.TransformCoord(this->anchor);
    const vector3 axis1 = this->WorldAxis(this->axisParams[0].axis, m);
    const vector3 axis2 = this->WorldAxis(this->axisParams[1].axis, m);
    // Checked before ODE sees the axes.
    this->CheckNotParallel(axis1, axis2);
    dJointSetHinge2Anchor(this->GetJointId(), a.x, a.y, a.z);
    // Both at once: one at a time may pass through two parallel axes.
    const dReal odeAxis1[3] = {axis1.x, axis1.y, axis1.z};
    const dReal odeAxis2[3] = {axis2.x, axis2.y, axis2.z};
    dJointSetHinge2Axes(this->GetJointId(), odeAxis1, odeAxis2);
}

//------------------------------------------------------------------------------
void
Hinge2Joint::RenderDebug()
{
    if (this->IsAttached()) {
        dVector3 a;
        // Read back from ODE, so the sphere follows the wheel as the simulation moves it.
        dJointGetHinge2Anchor(this->GetJointId(), a);
        this->RenderAnchor(a);
    }
}

//------------------------------------------------------------------------------
void
Hinge2Joint::SetAnchor(const vector3& v)
{
    this->anchor = v;
}

const vector3&
Hinge2Joint::GetAnchor() const
{
    return this->anchor;
}

void
Hinge2Joint::SetAxisParams(int index, const AxisParams& p)
{
    // Index 0 is the steering axis, 1 the axle.
    this->axisParams[index] = p;
}

const AxisParams&
Hinge2Joint::GetAxisParams(int index) const
{
    return this->axisParams[index];
}

void
Hinge2Joint::SetSuspensionErp(float v)
{
    this->suspensionErp = v;
}

float
Hinge2Joint::GetSuspensionErp() const
{
    return this->suspensionErp;
}

void
Hinge2Joint::SetSuspensionCfm(float v)
{
    this->suspensionCfm = v;
}

float
Hinge2Joint::GetSuspensionCfm() const
{
    return this->suspensionCfm;
}

} // namespace Physics
