/*
 * Creates an ODE ball joint and keeps its anchor in the composite's frame. The transform passed to
 * Attach and UpdateTransform places that anchor in the world.
 */
#include "physics/balljoint.h"

TOLL_IMPLEMENT_RTTI(Physics::BallJoint, Physics::Joint)

namespace Physics
{

//------------------------------------------------------------------------------
BallJoint::BallJoint() :
    Joint(Ball)
{
}

//------------------------------------------------------------------------------
void
BallJoint::Attach(dWorldID world, dJointGroupID group, const matrix44& m)
{
    this->AttachToBodies(dJointCreateBall(world, group));
    // The anchor can be set only once the joint exists and the bodies are bound, as
    // UpdateTransform asserts.
    this->UpdateTransform(m);
}

//------------------------------------------------------------------------------
void
BallJoint::UpdateTransform(const matrix44& m)
{
    k_assert(this->IsAttached());
    const vector3 a = m.TransformCoord(this->anchor);
    dJointSetBallAnchor(this->GetJointId(), a.x, a.y, a.z);
}

//------------------------------------------------------------------------------
void
BallJoint::RenderDebug()
{
    if (this->IsAttached()) {
        dVector3 a;
        // The anchor is read back from ODE in world space, so the drawing shows where the joint
        // currently acts.
        dJointGetBallAnchor(this->GetJointId(), a);
        this->RenderAnchor(a);
    }
}

//------------------------------------------------------------------------------
void
BallJoint::SetAnchor(const vector3& v)
{
    // An attached joint keeps its old anchor until the next UpdateTransform.
    this->anchor = v;
}

const vector3&
BallJoint::GetAnchor() const
{
    return this->anchor;
}

} // namespace Physics
