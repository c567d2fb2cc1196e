/*
 * Holds the parts every joint shares: the two bodies, binding an ODE joint made by a subclass to
 * their ODE bodies, destroying it, and the checks and debug drawing subclasses use. The base
 * Attach, UpdateTransform and RenderDebug do nothing, so a type that does not override Attach
 * stays detached. Every check ends in Fail, which names the joint by its class and link name.
 */
#include "physics/joint.h"
#include "gfx2/kgfxserver2.h"

TOLL_IMPLEMENT_RTTI(Physics::Joint, Foundation::RefCounted)

namespace Physics
{

namespace
{

/// Below this length ODE cannot normalise an axis.
const float MinAxisLength = 1e-6f;

} // namespace

//------------------------------------------------------------------------------
Joint::Joint(Type t) :
    type(t),
    odeJointId(0)
{
}

//------------------------------------------------------------------------------
Joint::~Joint()
{
    // No ODE joint outlives the object.
    if (this->IsAttached()) {
        this->Detach();
    }
}

//------------------------------------------------------------------------------
void
Joint::SetBodies(RigidBody* b1, RigidBody* b2)
{
    this->body1 = b1;
    this->body2 = b2;
}

//------------------------------------------------------------------------------
void
Joint::Attach(dWorldID /*world*/, dJointGroupID /*group*/, const matrix44& /*m*/)
{
}

//------------------------------------------------------------------------------
void
Joint::AttachToBodies(dJointID joint)
{
    k_assert(!this->IsAttached());
    k_assert(joint);
    dBodyID bodyID1 = 0;
    dBodyID bodyID2 = 0;
    // A null body stays 0, which ODE reads as the static world; a set body must already have its
    // ODE body.
    if (this->body1.isvalid()) {
        bodyID1 = this->body1->GetOdeBodyId();
        k_assert(0 != bodyID1);
    }
    if (this->body2.isvalid()) {
        bodyID2 = this->body2->GetOdeBodyId();
        k_assert(0 != bodyID2);
    }
    // Testing bodyID1 first keeps two static ends from counting as the same body.
    if (bodyID1 && bodyID1 == bodyID2) {
        this->Fail("both ends are the same body");
    }
    // Stored before dJointAttach, so IsAttached is true from here on.
    this->odeJointId = joint;
    dJointAttach(joint, bodyID1, bodyID2);
}

//------------------------------------------------------------------------------
void
Joint::Detach()
{
    k_assert(this->IsAttached());
    dJointDestroy(this->odeJointId);
    // Reset to 0 so IsAttached turns false and the destructor does not destroy the joint again.
    this->odeJointId = 0;
}

//------------------------------------------------------------------------------
void
Joint::UpdateTransform(const matrix44& /*m*/)
{
}

//------------------------------------------------------------------------------
void
Joint::RenderDebug()
{
}

//------------------------------------------------------------------------------
vector3
Joint::WorldAxis(const vector3& axis, const matrix44& m) const
{
    // TransformNormal uses only m's 3x3 part: axis (0, 1, 0) under a pure translation stays (0, 1,
    // 0).
    const vector3 world = m.TransformNormal(axis);
    if (world.Len() < MinAxisLength) {
        this->Fail("an axis is zero");
    }
    return world;
}

//------------------------------------------------------------------------------
void
Joint::CheckNotParallel(const vector3& a, const vector3& b) const
{
    vector3 na(a);
    vector3 nb(b);
    // On unit vectors the cross product's length is the sine of the angle, so the test does not
    // depend on axis lengths; (0, 1, 0) and (0, 0, 1) give 1, parallel or opposite axes give about
    // 0.
    na.Normalize();
    nb.Normalize();
    if (Cross(na, nb).Len() < MinAxisLength) {
        this->Fail("its two axes are parallel");
    }
}

//------------------------------------------------------------------------------
void
Joint::Fail(const char* what) const
{
    kError("%s '%s': %s\n", this->GetRtti()->GetName().Get(), this->linkName.Get(), what);
}

//------------------------------------------------------------------------------
void
Joint::RenderAnchor(const dVector3 anchor) const
{
    matrix44 m;
    // A magenta sphere of scale 0.1 centred on the anchor.
    m.Scale(vector3(0.1f, 0.1f, 0.1f));
    m.Translate(vector3(float(anchor[0]), float(anchor[1]), float(anchor[2])));
    kGfxServer2::Instance()->DrawShape(kGfxServer2::Sphere, m, vector4(1.0f, 0.0f, 1.0f, 1.0f));
}

} // namespace Physics
