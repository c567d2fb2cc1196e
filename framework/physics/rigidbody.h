#ifndef TOLL_PHYSICS_RIGIDBODY_H
#define TOLL_PHYSICS_RIGIDBODY_H
//------------------------------------------------------------------------------
/**
    @class Physics::RigidBody
    One simulated body: an ODE body whose mass is summed from its shapes, a
    world transform, a pose relative to its composite, names that link it to
    graphics nodes and to a character joint, and damping with speed limits
    applied before every step.

    A body is filled while detached (BeginShapes, AddShape per shape,
    EndShapes); its composite attaches it, which creates the ODE body and
    puts its shapes into a space. Before each step the shapes of an enabled
    body move into the level's dynamic space and those of a disabled body
    into the static space, so resting bodies cost nothing in the dynamic
    pass. The ODE body's data pointer is the RigidBody.
*/
#include "foundation/ptr.h"
#include "foundation/refcounted.h"
#include "mathlib/matrix44.h"
#include "physics/shape.h"
#include "util/kfixedarray.h"
#include "util/kstring.h"

#include <ode/ode.h>

namespace Physics
{

class Composite;
class Entity;

class RigidBody : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    /// What a link name links the body to.
    enum LinkType
    {
        ModelNode = 0,
        ShadowNode = 1,
        JointNode = 2,

        NumLinkTypes
    };

    /// A new unique id; angular damping 0.01, linear damping 0.005.
    RigidBody();
    /// Detaches an attached body and releases its shapes.
    virtual ~RigidBody();

    //--- shapes -----------------------------------------------------------------
    /// Sizes the shape array once (it must be empty).
    void BeginShapes(int num);
    /// Stores the next shape, which gets this body and its entity.
    void AddShape(Shape* shape);
    /// Asserts that every announced shape was added.
    void EndShapes();
    int GetNumShapes() const;
    Shape* GetShapeAt(int index) const;

    //--- world ------------------------------------------------------------------
    /// Creates the ODE body in the world, attaches the shapes to the space,
    /// sets the summed mass and places the body by the transform. A shape
    /// that does not attach is fatal.
    void Attach(dWorldID world, dSpaceID space, const matrix44& transform);
    /// Detaches the shapes and destroys the ODE body.
    void Detach();
    bool IsAttached() const;
    /// The current world transform; moves the ODE body when attached.
    void SetTransform(const matrix44& m);
    const matrix44& GetTransform() const;
    /// (0, 0, 0) while detached.
    vector3 GetLinearVelocity() const;
    void SetEnabled(bool enabled);
    /// False while detached.
    bool IsEnabled() const;

    //--- per step and frame, through the composite ------------------------------
    /// Moves the shapes to the space the enabled state asks for, then
    /// damps an enabled body.
    void OnStepBefore();
    /// The transform follows the ODE body.
    void OnStepAfter();
    /// The shapes' collision counts go back to 0.
    void OnFrameBefore();
    /// Draws the shapes at the body's transform.
    void RenderDebug();

    //--- names and pose ---------------------------------------------------------
    void SetName(const char* n);
    const kString& GetName() const;
    void SetLinkName(LinkType type, const char* n);
    const kString& GetLinkName(LinkType type) const;
    bool IsLinkValid(LinkType type) const;
    /// The pose relative to the composite; keeps its inverse too.
    void SetInitialTransform(const matrix44& m);
    const matrix44& GetInitialTransform() const;
    const matrix44& GetInverseInitialTransform() const;

    //--- damping ----------------------------------------------------------------
    void SetAngularDamping(float d);
    float GetAngularDamping() const;
    void SetLinearDamping(float d);
    float GetLinearDamping() const;

    //--- plain accessors ----------------------------------------------------------
    uint GetUniqueId() const;
    void SetJointIndex(int i);
    int GetJointIndex() const;
    /// Index of the body's graphics entity, -1 until the graphics are made.
    void SetGraphicsIndex(int i);
    int GetGraphicsIndex() const;
    void SetComposite(Composite* c);
    Composite* GetComposite() const;
    /// Passes the entity and its user data to every shape.
    void SetEntity(Entity* e);
    Entity* GetEntity() const;
    /// The summed mass of the shapes, centre included, as of the last Attach.
    const dMass& GetMass() const;
    dBodyID GetOdeBodyId() const;
    void SetJointCollide(bool b);
    bool GetJointCollide() const;

private:
    /// Gives ODE the summed mass with its centre at the body's origin.
    void ApplyMass();
    void Damp();

    static uint uniqueIdCounter;

    matrix44 initialTransform;
    matrix44 inverseInitialTransform;
    matrix44 transform;
    uint uniqueId;
    kString name;
    kFixedArray<kString> linkNames;
    int jointIndex;
    int graphicsIndex;
    Composite* composite;
    Entity* entity;
    dBodyID odeBodyId;
    dMass mass;
    kFixedArray<Ptr<Shape>> shapeArray;
    int curShapeIndex;
    bool jointCollide;
    float angularDamping;
    float linearDamping;
};

//------------------------------------------------------------------------------
inline int
RigidBody::GetNumShapes() const
{
    return this->shapeArray.Size();
}

inline Shape*
RigidBody::GetShapeAt(int index) const
{
    return this->shapeArray[index].get();
}

inline bool
RigidBody::IsAttached() const
{
    return 0 != this->odeBodyId;
}

inline const matrix44&
RigidBody::GetTransform() const
{
    return this->transform;
}

inline const kString&
RigidBody::GetName() const
{
    return this->name;
}

inline const kString&
RigidBody::GetLinkName(LinkType type) const
{
    return this->linkNames[type];
}

inline bool
RigidBody::IsLinkValid(LinkType type) const
{
    return !this->linkNames[type].IsEmpty();
}

inline const matrix44&
RigidBody::GetInitialTransform() const
{
    return this->initialTransform;
}

inline const matrix44&
RigidBody::GetInverseInitialTransform() const
{
    return this->inverseInitialTransform;
}

inline void
RigidBody::SetAngularDamping(float d)
{
    this->angularDamping = d;
}

inline float
RigidBody::GetAngularDamping() const
{
    return this->angularDamping;
}

inline void
RigidBody::SetLinearDamping(float d)
{
    this->linearDamping = d;
}

inline float
RigidBody::GetLinearDamping() const
{
    return this->linearDamping;
}

inline uint
RigidBody::GetUniqueId() const
{
    return this->uniqueId;
}

inline void
RigidBody::SetJointIndex(int i)
{
    this->jointIndex = i;
}

inline int
RigidBody::GetJointIndex() const
{
    return this->jointIndex;
}

inline void
RigidBody::SetGraphicsIndex(int i)
{
    this->graphicsIndex = i;
}

inline int
RigidBody::GetGraphicsIndex() const
{
    return this->graphicsIndex;
}

inline void
RigidBody::SetComposite(Composite* c)
{
    this->composite = c;
}

inline Composite*
RigidBody::GetComposite() const
{
    return this->composite;
}

inline Entity*
RigidBody::GetEntity() const
{
    return this->entity;
}

inline const dMass&
RigidBody::GetMass() const
{
    return this->mass;
}

inline dBodyID
RigidBody::GetOdeBodyId() const
{
    return this->odeBodyId;
}

inline void
RigidBody::SetJointCollide(bool b)
{
    this->jointCollide = b;
}

inline bool
RigidBody::GetJointCollide() const
{
    return this->jointCollide;
}

} // namespace Physics

#endif
