#ifndef TOLL_GAME_CINEMATICENTITY_H
#define TOLL_GAME_CINEMATICENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::CinematicEntity
    A piece of scenery that plays a transform animation, the game server's
    entity type "Cinematic": one graphics entity of the row's "Graphics",
    starting in the character state "AnimIndex" when the row has it, moved
    by its "anim" attribute when set.
*/
#include "game/entity.h"

namespace Game
{

class CinematicEntity : public Entity
{
public:
    TOLL_DECLARE_RTTI

    void CreateGraphicsEntities() override;
    /// The base set-up, then "chnCharState" from "AnimIndex".
    void SetupGraphicsEntities() override;
    void CreateMotionController() override;
    void SetupMotionController() override;
    /// Only when there is a motion controller.
    void CreateGraphicsController() override;
};

} // namespace Game

#endif
