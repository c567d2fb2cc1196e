#ifndef SC_GAME_SCBULLETENTITY_H
#define SC_GAME_SCBULLETENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::ScBulletEntity
    A projectile, made only through the server's NewBullet, which adds it
    to the level at its next Trigger. Flight and hits build on it.
*/
#include "game/entity.h"

namespace Game
{

class ScBulletEntity : public Entity
{
public:
    TOLL_DECLARE_RTTI

    ScBulletEntity();
    ~ScBulletEntity() override;
};

} // namespace Game

#endif
