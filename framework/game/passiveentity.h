#ifndef TOLL_GAME_PASSIVEENTITY_H
#define TOLL_GAME_PASSIVEENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::PassiveEntity
    A physics object that only reacts, the game server's entity type
    "Passive": its composite (the row's "Physics") moves it, and its
    graphics follow the composite's bodies, or show the row's "Graphics" as
    one entity when no body names a model.
*/
#include "game/entity.h"

namespace Game
{

class PassiveEntity : public Entity
{
public:
    TOLL_DECLARE_RTTI

    void CreatePhysicsEntity() override;
    void CreateGraphicsEntities() override;
    void SetupGraphicsEntities() override;
    void CreateMotionController() override;
    void CreateGraphicsController() override;
};

} // namespace Game

#endif
