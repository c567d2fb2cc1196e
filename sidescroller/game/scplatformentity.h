#ifndef SC_GAME_SCPLATFORMENTITY_H
#define SC_GAME_SCPLATFORMENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::ScPlatformEntity
    A static platform (category "Plattformen"): its row's "Graphics" and a
    collide box that stops bullets.
*/
#include "game/scpassiveentity.h"

namespace Game
{

class ScPlatformEntity : public ScPassiveEntity
{
public:
    TOLL_DECLARE_RTTI

    ScPlatformEntity();
    ~ScPlatformEntity() override;

    void CreateGraphicsEntities() override;
    void SetupGraphicsEntities() override;
};

} // namespace Game

#endif
