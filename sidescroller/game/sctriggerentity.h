#ifndef SC_GAME_SCTRIGGERENTITY_H
#define SC_GAME_SCTRIGGERENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::ScTriggerEntity
    An invisible box (category "Trigger", 50 x 15 x 15, material
    "Character") that hands one enemy action to its target each time a
    bullet touches it. The row's "Action" is the action, one command of the
    enemies' event language; "Target" names the target enemy in the level
    file, found at the first frame. A target that has left the level or is
    dying does nothing.
*/
#include "foundation/ptr.h"
#include "game/entity.h"
#include "game/scnpcentity.h"

namespace Physics
{
class Shape;
}

namespace Game
{

class ScTriggerEntity : public Entity
{
public:
    TOLL_DECLARE_RTTI

    ScTriggerEntity();
    ~ScTriggerEntity() override;

    /// Attaches, parses "Action", then the box.
    void OnAttachToLevel(Level* l) override;
    /// Takes the box out of the physics level.
    void OnRemoveFromLevel() override;
    /// The box follows the trigger; the first frame finds the target.
    void OnBeginFrame() override;

    /// The target's action, when the target is in play.
    virtual void Fire();
    virtual void SetTarget(const Ptr<ScNpcEntity>& target);
    virtual void CreateTriggerShape();

    void SetAction(const ScNpcEntity::EventAction& action);
    const ScNpcEntity::EventAction& GetAction() const;
    ScNpcEntity* GetTarget() const;
    /// Null until attached.
    Physics::Shape* GetBox() const;

private:
    /// The enemy named "Target" in the level, or none.
    void FindTarget();

    Ptr<ScNpcEntity> target;
    ScNpcEntity::EventAction action;
    Ptr<Physics::Shape> box;
    bool targetSearched;
};

} // namespace Game

#endif
