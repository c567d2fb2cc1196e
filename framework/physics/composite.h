#ifndef TOLL_PHYSICS_COMPOSITE_H
#define TOLL_PHYSICS_COMPOSITE_H
//------------------------------------------------------------------------------
/**
    @class Physics::Composite
    One physical object: rigid bodies, the joints between them and extra
    static shapes. The composite places its parts relative to its own
    transform, attaches them to a world and its spaces together, forwards
    the step and frame hooks to its bodies and, after each step, follows
    its first ("master") body: its transform becomes the master's inverse
    initial pose times the master's world transform.

    Parts are filled in one bracket per kind (BeginBodies, AddBody...,
    EndBodies), with the count known up front. A composite without bodies
    attaches its shapes but none of its joints.
*/
#include "foundation/ptr.h"
#include "foundation/refcounted.h"
#include "mathlib/matrix44.h"
#include "physics/joint.h"
#include "physics/rigidbody.h"
#include "physics/shape.h"
#include "util/kfixedarray.h"

#include <ode/ode.h>

namespace Physics
{

class Entity;

class Composite : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    Composite();
    /// Detaches an attached composite; releases the parts.
    virtual ~Composite();

    /// The bodies at their initial pose times the composite's transform
    /// and, when there are bodies, the joints; the extra shapes into the
    /// static space at the composite's transform.
    virtual void Attach(dWorldID world, dSpaceID dynamicSpace, dSpaceID staticSpace);
    /// Bodies, then joints, then shapes.
    virtual void Detach();

    //--- filling, one bracket per kind -------------------------------------------
    /// Releases the bodies there were and makes room for num.
    virtual void BeginBodies(int num);
    /// The next body; it points back at this composite.
    virtual void AddBody(RigidBody* body);
    virtual void EndBodies();
    virtual void BeginJoints(int num);
    virtual void AddJoint(Joint* joint);
    virtual void EndJoints();
    virtual void BeginShapes(int num);
    virtual void AddShape(Shape* shape);
    virtual void EndShapes();

    bool IsAttached() const;
    /// While attached the bodies jump to it (relative to their initial
    /// poses), the joints and shapes follow.
    void SetTransform(const matrix44& m);
    const matrix44& GetTransform() const;

    //--- hooks, while attached ----------------------------------------------------
    void OnStepBefore();
    /// The bodies follow ODE, the composite follows its master body.
    void OnStepAfter();
    void OnFrameBefore();
    void OnFrameAfter();
    void RenderDebug();

    /// Every body.
    void SetEnabled(bool enabled);
    /// The master body's state; false without bodies.
    bool IsEnabled() const;
    /// Passes the entity (and its user data) to every body and its shapes.
    void SetEntity(Entity* e);
    Entity* GetEntity() const;

    //--- parts --------------------------------------------------------------------
    /// Body 0, or null.
    RigidBody* GetMasterBody() const;
    bool HasBodyWithName(const kString& name) const;
    /// Asserts that there is one.
    RigidBody* GetBodyByName(const kString& name) const;
    /// True when a body has a link name of that type.
    bool HasLinkType(RigidBody::LinkType type) const;
    int GetNumBodies() const;
    RigidBody* GetBodyAt(int index) const;
    int GetNumJoints() const;
    Joint* GetJointAt(int index) const;
    int GetNumShapes() const;
    Shape* GetShapeAt(int index) const;

private:
    /// Lets go of the bodies, which forget this composite.
    void ReleaseBodies();

    matrix44 transform;
    kFixedArray<Ptr<RigidBody>> bodyArray;
    kFixedArray<Ptr<Joint>> jointArray;
    kFixedArray<Ptr<Shape>> shapeArray;
    int curBodyIndex;
    int curJointIndex;
    int curShapeIndex;
    Entity* entity;
    bool inBeginBodies;
    bool inBeginJoints;
    bool inBeginShapes;
    bool attached;
};

//------------------------------------------------------------------------------
inline bool
Composite::IsAttached() const
{
    return this->attached;
}

inline const matrix44&
Composite::GetTransform() const
{
    return this->transform;
}

inline Entity*
Composite::GetEntity() const
{
    return this->entity;
}

inline RigidBody*
Composite::GetMasterBody() const
{
    return this->bodyArray.Size() > 0 ? this->bodyArray[0].get() : nullptr;
}

inline int
Composite::GetNumBodies() const
{
    return this->bodyArray.Size();
}

inline RigidBody*
Composite::GetBodyAt(int index) const
{
    return this->bodyArray[index].get();
}

inline int
Composite::GetNumJoints() const
{
    return this->jointArray.Size();
}

inline Joint*
Composite::GetJointAt(int index) const
{
    return this->jointArray[index].get();
}

inline int
Composite::GetNumShapes() const
{
    return this->shapeArray.Size();
}

inline Shape*
Composite::GetShapeAt(int index) const
{
    return this->shapeArray[index].get();
}

} // namespace Physics

#endif
