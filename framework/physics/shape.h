#ifndef TOLL_PHYSICS_SHAPE_H
#define TOLL_PHYSICS_SHAPE_H
//------------------------------------------------------------------------------
/**
    @class Physics::Shape
    One collision geometry with a material from the material table, ODE
    category and collide bits, a collision count and a transform. A shape
    either belongs to a rigid body, and then its transform is its offset in
    the body and its geometry moves with the body, or it belongs to nobody
    and its transform places it in the world (level geometry, and the boxes
    that game entities move themselves).

    A shape is built detached; Attach creates its ODE geometry in a space,
    Detach destroys it. Material, body and the subclasses' sizes change only
    while it is detached. The geometry's ODE data pointer is the shape, so
    collision callbacks and queries find their way back here.
*/
#include "foundation/refcounted.h"
#include "mathlib/matrix44.h"
#include "mathlib/vector4.h"
#include "physics/contactpoint.h"
#include "util/karray.h"

#include <ode/ode.h>

namespace Physics
{

class Entity;
class FilterSet;
class RigidBody;

class Shape : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    enum Type
    {
        InvalidShapeType = 0,
        Box = 1,
        Sphere = 2,
        Mesh = 4,
        Capsule = 5,
    };

    /// Material "Metal", category bits 2, every collide bit set.
    explicit Shape(Type t);
    /// Detaches an attached shape.
    virtual ~Shape();

    /// Draws the shape with the graphics server's debug shapes, placed by
    /// its own transform and then by t; the base draws nothing.
    virtual void RenderDebug(const matrix44& t);
    /// Whether a contact with the other shape may happen: when this shape
    /// has an entity and the other shape another one (or none), the entity
    /// decides; otherwise true.
    virtual bool OnCollide(Shape* otherShape);
    /// Creates the geometry in the space; the base only checks that the
    /// shape is detached and returns true.
    virtual bool Attach(dSpaceID space);
    /// Destroys the geometry.
    virtual void Detach();

    /// One contact per shape of the current level that touches this one,
    /// unless the filter excludes it; contacts is emptied first. The shape
    /// must be attached.
    void Collide(const FilterSet& filter, kArray<ContactPoint>& contacts);
    /// A contact with this shape as the touched one: its entity, body, user
    /// data and material.
    ContactPoint MakeContactPoint(const vector3& position, const vector3& normal, float depth) const;

    //--- placement and material -----------------------------------------------
    Type GetType() const;
    bool IsAttached() const;
    /// A static shape's geometry follows at once; a body's shape keeps the
    /// transform as its offset in the body.
    void SetTransform(const matrix44& m);
    const matrix44& GetTransform() const;
    void SetMaterialType(int t);
    int GetMaterialType() const;

    //--- owners -----------------------------------------------------------------
    void SetRigidBody(RigidBody* body);
    RigidBody* GetRigidBody() const;
    void SetEntity(Entity* e);
    Entity* GetEntity() const;
    /// By convention the unique id of the game entity that owns the shape.
    void SetUserData(uint d);
    uint GetUserData() const;

    //--- collision bookkeeping -------------------------------------------------
    void SetCategoryBits(uint bits);
    uint GetCategoryBits() const;
    void SetCollideBits(uint bits);
    uint GetCollideBits() const;
    void SetNumCollisions(int v);
    int GetNumCollisions() const;

    //--- ODE side -----------------------------------------------------------------
    /// The shape's mass in body coordinates, set by Attach (zero for meshes).
    const dMass& GetMass() const;
    dGeomID GetGeomId() const;
    /// The space that holds the geometry, or 0.
    dSpaceID GetSpaceId() const;
    /// Moves the attached geometry into a space (it must be in none).
    void AddToSpace(dSpaceID space);
    /// Takes the attached geometry out of its space.
    void RemoveFromSpace();

protected:
    /// The common last step of the subclasses' Attach: places the new
    /// geometry, binds it to the body when there is one, sets the bits and
    /// the data pointer and adds it to the space.
    void AttachGeom(dGeomID geom, dSpaceID space);
    /// Moves the mass record into body coordinates by the shape's transform.
    void PlaceMass();
    /// The debug colour: enabled body, disabled body or no body.
    vector4 GetDebugColor() const;
    /// Prints why the shape's parameters are refused and returns false.
    bool Refuse(const char* what) const;
    /// True for a finite value above 0 (or at least 0 when zero is allowed).
    static bool IsGoodSize(float v, bool zeroAllowed = false);

    dMass mass;

private:
    Type type;
    matrix44 transform;
    int materialType;
    RigidBody* rigidBody;
    Entity* entity;
    int numCollisions;
    uint categoryBits;
    uint collideBits;
    uint userData;
    dGeomID odeGeomId;
    dSpaceID odeSpaceId;
};

//------------------------------------------------------------------------------
inline Shape::Type
Shape::GetType() const
{
    return this->type;
}

inline bool
Shape::IsAttached() const
{
    return 0 != this->odeGeomId;
}

inline const matrix44&
Shape::GetTransform() const
{
    return this->transform;
}

inline int
Shape::GetMaterialType() const
{
    return this->materialType;
}

inline RigidBody*
Shape::GetRigidBody() const
{
    return this->rigidBody;
}

inline void
Shape::SetEntity(Entity* e)
{
    this->entity = e;
}

inline Entity*
Shape::GetEntity() const
{
    return this->entity;
}

inline void
Shape::SetUserData(uint d)
{
    this->userData = d;
}

inline uint
Shape::GetUserData() const
{
    return this->userData;
}

inline uint
Shape::GetCategoryBits() const
{
    return this->categoryBits;
}

inline uint
Shape::GetCollideBits() const
{
    return this->collideBits;
}

inline void
Shape::SetNumCollisions(int v)
{
    k_assert(v >= 0);
    this->numCollisions = v;
}

inline int
Shape::GetNumCollisions() const
{
    k_assert(numCollisions >= 0);
    return this->numCollisions;
}

inline const dMass&
Shape::GetMass() const
{
    return this->mass;
}

inline dGeomID
Shape::GetGeomId() const
{
    return this->odeGeomId;
}

inline dSpaceID
Shape::GetSpaceId() const
{
    return this->odeSpaceId;
}

} // namespace Physics

#endif
