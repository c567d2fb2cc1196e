#ifndef TOLL_PHYSICS_ENTITY_H
#define TOLL_PHYSICS_ENTITY_H
//------------------------------------------------------------------------------
/**
    @class Physics::Entity
    The physics component of a game entity. The physics level attaches it
    (OnActivate, then OnAttachedToLevel) and removes it (OnRemovedFromLevel,
    then OnDeactivate), and calls its frame and step hooks while it steps
    the world. The entity collects the shapes of other entities that touched
    it during the frame, each once, and gives the game entity its transform
    and velocity back.
*/
#include "foundation/ptr.h"
#include "foundation/refcounted.h"
#include "mathlib/matrix44.h"
#include "util/karray.h"

namespace Physics
{

class Level;
class Shape;

class Entity : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    /// A new unique id, inactive, in no level.
    Entity();
    /// Asserts that the entity is in no level; deactivates an active one.
    virtual ~Entity();

    virtual void RenderDebug();
    /// Asserts that the entity is inactive; activates it.
    virtual void OnActivate();
    /// Asserts that the entity is active; deactivates it.
    virtual void OnDeactivate();
    /// Asserts a level and that the entity is in none yet.
    virtual void OnAttachedToLevel(Level* levl);
    virtual void OnRemovedFromLevel();

    //--- the level's hooks, in the order of one Trigger ------------------------
    /// Empties the collided shapes of the last frame.
    virtual void OnFrameBefore();
    virtual void OnStepBefore();
    virtual void OnStepAfter();
    virtual void OnFrameAfter();
    /// Records a shape of another entity that touched this one (once per
    /// frame) and allows the contact.
    virtual bool OnCollide(Shape* shape);

    virtual void SetTransform(const matrix44& m);
    virtual matrix44 GetTransform() const;
    virtual vector3 GetVelocity() const;

    //--- accessors --------------------------------------------------------------
    uint GetUniqueId() const;
    /// The unique id of the game entity that owns this one.
    void SetUserData(uint d);
    uint GetUserData() const;
    Level* GetLevel() const;
    bool IsActive() const;
    /// Nothing in the framework locks an entity.
    bool IsLocked() const;
    /// The shapes that touched the entity since the start of the frame.
    const kArray<Ptr<Shape>>& GetCollidedShapes() const;

protected:
    bool active;
    Level* level;
    matrix44 transform;

private:
    static uint uniqueIdCounter;

    bool locked;
    uint uniqueId;
    uint userData;
    kArray<Ptr<Shape>> collidedShapes;
};

//------------------------------------------------------------------------------
inline uint
Entity::GetUniqueId() const
{
    return this->uniqueId;
}

inline void
Entity::SetUserData(uint d)
{
    this->userData = d;
}

inline uint
Entity::GetUserData() const
{
    return this->userData;
}

inline Level*
Entity::GetLevel() const
{
    return this->level;
}

inline bool
Entity::IsActive() const
{
    return this->active;
}

inline bool
Entity::IsLocked() const
{
    return this->locked;
}

inline const kArray<Ptr<Shape>>&
Entity::GetCollidedShapes() const
{
    return this->collidedShapes;
}

} // namespace Physics

#endif
