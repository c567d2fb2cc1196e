#ifndef SC_GAME_SCPASSIVEENTITY_H
#define SC_GAME_SCPASSIVEENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::ScPassiveEntity
    A side-scroller entity with a kind ("PC", "NPC", "Item" or "Other") and
    a box of material "Character" in the physics level whose user data is
    the entity's unique id, so that collision tests of other entities find
    it through the game server. The box comes from the attribute
    "CollideBox"; all zeros mean the size of the first graphics entity's
    box.
*/
#include "game/entity.h"
#include "mathlib/vector3.h"
#include "util/kstring.h"

namespace Physics
{
class Shape;
}

namespace Game
{

class ScPassiveEntity : public Entity
{
public:
    TOLL_DECLARE_RTTI

    ScPassiveEntity();
    ~ScPassiveEntity() override;

    /// Attaches, then makes the collide box of "CollideBox".
    void OnAttachToLevel(Level* l) override;
    /// Removes the collide box, then detaches.
    void OnRemoveFromLevel() override;
    /// Paused entities stay where they are.
    void OnMoveAfter() override;
    /// Keeps the graphics where the entity is.
    void CreateGraphicsController() override;

    virtual bool IsCollidable() const;
    /// Passive entities take no damage.
    virtual void TakeDamage(int n);

    /// Only for collidable entities; see the class notes for the size.
    void CreateCollideShape(const vector3& box);
    void RemoveCollideShape();
    void GetKind(kString& outKind) const;
    const kString& GetKind() const;
    void SetKind(const kString& kind);
    /// Null unless CreateCollideShape made one.
    Physics::Shape* GetCollideShape() const;
    /// The box size CreateCollideShape gives a "CollideBox" value.
    vector3 GetCollideBoxSize(const vector3& box) const;

protected:
    /// The database entity's attribute (own value first, then the row).
    const kVariant& GetRowAttr(const char* name) const;
    bool HasRowAttr(const char* name) const;
    /// Tags the collide box with the unique id.
    void TagCollideShape();

    kString kind;
    /// Held by the physics level.
    Physics::Shape* collideShape;
};

} // namespace Game

#endif
