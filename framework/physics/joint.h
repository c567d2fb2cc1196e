#ifndef TOLL_PHYSICS_JOINT_H
#define TOLL_PHYSICS_JOINT_H
//------------------------------------------------------------------------------
/**
    @class Physics::Joint
    A constraint between two rigid bodies, or between one body and the
    static world when only one is given. A joint is described in the frame
    of its composite (anchors, axes) and keeps its parameters while
    detached; its composite attaches it after the bodies, which creates the
    ODE joint and sends the parameters once, and moves it with
    UpdateTransform whenever the composite is placed anew. During the
    simulation ODE carries the joint frames along with the bodies.

    ODE cannot handle a joint of a body with itself, nor a zero axis:
    both stop the program with a line naming the joint.
*/
#include "foundation/ptr.h"
#include "foundation/refcounted.h"
#include "mathlib/matrix44.h"
#include "physics/rigidbody.h"
#include "util/kstring.h"

#include <ode/ode.h>

namespace Physics
{

class Joint : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    enum Type
    {
        Ball = 0,
        Hinge = 1,
        Universal = 2,
        Slider = 3,
        Hinge2 = 4,
        AngularMotor = 5,
    };

    explicit Joint(Type t);
    /// Detaches an attached joint and releases the bodies.
    virtual ~Joint();

    /// Creates the ODE joint in the world (and group, when given), sends
    /// the parameters, binds it to the bodies' ODE bodies and places it by
    /// the composite transform m. The bodies must be attached.
    virtual void Attach(dWorldID world, dJointGroupID group, const matrix44& m);
    /// Destroys the ODE joint.
    virtual void Detach();
    /// Recomputes the world anchor and axes from the composite transform m.
    virtual void UpdateTransform(const matrix44& m);
    /// Draws the anchor; nothing in the base.
    virtual void RenderDebug();

    /// Either may be null: the static world.
    void SetBodies(RigidBody* body1, RigidBody* body2);
    RigidBody* GetBody1() const;
    RigidBody* GetBody2() const;
    Type GetType() const;
    bool IsAttached() const;
    void SetLinkName(const kString& name);
    const kString& GetLinkName() const;
    dJointID GetJointId() const;

protected:
    /// The base part of Attach, after the subclass made the ODE joint:
    /// binds it to the bodies.
    void AttachToBodies(dJointID joint);
    /// The axis rotated by m's 3x3 part; a zero result is fatal.
    vector3 WorldAxis(const vector3& axis, const matrix44& m) const;
    /// Fatal when two world axes are parallel, which ODE cannot handle.
    void CheckNotParallel(const vector3& a, const vector3& b) const;
    /// Ends the program with a line naming the joint.
    [[noreturn]] void Fail(const char* what) const;
    /// A small sphere at the anchor as ODE reports it.
    void RenderAnchor(const dVector3 anchor) const;

private:
    Type type;
    dJointID odeJointId;
    Ptr<RigidBody> body1;
    Ptr<RigidBody> body2;
    kString linkName;
};

//------------------------------------------------------------------------------
inline RigidBody*
Joint::GetBody1() const
{
    return this->body1.isvalid() ? this->body1.get() : nullptr;
}

inline RigidBody*
Joint::GetBody2() const
{
    return this->body2.isvalid() ? this->body2.get() : nullptr;
}

inline Joint::Type
Joint::GetType() const
{
    return this->type;
}

inline bool
Joint::IsAttached() const
{
    return 0 != this->odeJointId;
}

inline void
Joint::SetLinkName(const kString& name)
{
    this->linkName = name;
}

inline const kString&
Joint::GetLinkName() const
{
    return this->linkName;
}

inline dJointID
Joint::GetJointId() const
{
    return this->odeJointId;
}

} // namespace Physics

#endif
