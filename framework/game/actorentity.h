#ifndef TOLL_GAME_ACTORENTITY_H
#define TOLL_GAME_ACTORENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::ActorEntity
    A walking character, the game server's entity type "Actor": a
    character graphics entity of the row's "Graphics", a physics character
    that gets the graphics entity's engine character, an active motion
    with the row's "SneakSpeed", "WalkSpeed" and "RunSpeed" when it has
    them, and an actor graphics controller that chooses its animations.
*/
#include "game/entity.h"

namespace Game
{

class ActorEntity : public Entity
{
public:
    TOLL_DECLARE_RTTI

    void CreateGraphicsEntities() override;
    /// The base set-up, then the physics character gets the engine
    /// character and the physics set-up runs.
    void SetupGraphicsEntities() override;
    void CreatePhysicsEntity() override;
    /// Nothing: the graphics set-up does it.
    void SetupPhysicsEntity() override;
    void CreateMotionController() override;
    void SetupMotionController() override;
    void CreateGraphicsController() override;
};

} // namespace Game

#endif
