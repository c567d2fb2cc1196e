#ifndef TOLL_PHYSICS_ENTITY_H
#define TOLL_PHYSICS_ENTITY_H
//------------------------------------------------------------------------------
/**
    @class Physics::Entity
    The physics component of a game entity: one composite, loaded from
    "physics:" + the composite name + ".xml" when the entity is activated
    unless one was set in code. The physics level attaches the entity
    (OnActivate attaches the composite to the current level's world, then
    OnAttachedToLevel puts its bodies to rest until something wakes them)
    and removes it (OnRemovedFromLevel, then OnDeactivate, which detaches
    and drops the composite; the next activation loads it again).

    While the level steps, the entity forwards the frame and step hooks to
    its composite and collects the shapes of other entities that touched it
    during the frame, each once. Without a composite the entity keeps its
    own transform and has no velocity.
*/
#include "foundation/ptr.h"
#include "foundation/refcounted.h"
#include "mathlib/matrix44.h"
#include "util/karray.h"
#include "util/kstring.h"

namespace Physics
{

class Composite;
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
    /// Attaches the composite, loading it first when only its name is set.
    virtual void OnActivate();
    /// Detaches and drops the composite.
    virtual void OnDeactivate();
    /// Asserts a level and that the entity is in none yet; the composite's
    /// bodies start at rest.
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

    /// Places the composite too, when there is one.
    virtual void SetTransform(const matrix44& m);
    /// The composite's transform, else the entity's own.
    virtual matrix44 GetTransform() const;
    /// The master body's linear velocity, else (0, 0, 0).
    virtual vector3 GetVelocity() const;

    //--- composite ----------------------------------------------------------------
    /// The file name of the composite, without "physics:" and ".xml".
    void SetCompositeName(const kString& name);
    const kString& GetCompositeName() const;
    /// Takes the composite, gives it the entity and the entity's transform.
    void SetComposite(Composite* c);
    /// Null when there is none.
    Composite* GetComposite() const;
    void SetEnabled(bool enabled);
    /// False without a composite.
    bool IsEnabled() const;

    //--- accessors --------------------------------------------------------------
    uint GetUniqueId() const;
    /// The unique id of the game entity that owns this one; reaches the
    /// shapes when the composite is set.
    void SetUserData(uint d);
    uint GetUserData() const;
    Level* GetLevel() const;
    bool IsActive() const;
    /// Nothing in the framework locks an entity.
    bool IsLocked() const;
    /// The shapes that touched the entity since the start of the frame.
    const kArray<Ptr<Shape>>& GetCollidedShapes() const;

protected:
    /// Puts the composite into the current level's world and spaces.
    void AttachComposite(Composite* c) const;

    bool active;
    Level* level;
    matrix44 transform;
    Ptr<Composite> composite;

private:
    static uint uniqueIdCounter;

    kString compositeName;
    bool locked;
    uint uniqueId;
    uint userData;
    kArray<Ptr<Shape>> collidedShapes;
};

//------------------------------------------------------------------------------
inline void
Entity::SetCompositeName(const kString& name)
{
    this->compositeName = name;
}

inline const kString&
Entity::GetCompositeName() const
{
    return this->compositeName;
}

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
