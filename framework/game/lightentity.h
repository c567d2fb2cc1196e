#ifndef TOLL_GAME_LIGHTENTITY_H
#define TOLL_GAME_LIGHTENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::LightEntity
    A light of a level, the game server's entity type "Light": the level
    loader hands it the light description of the level file. It has no
    database location; its database entity only carries the attributes set
    on it (such as "anim").
*/
#include "game/entity.h"
#include "gfx2/klight.h"

namespace Game
{

class LightEntity : public Entity
{
public:
    TOLL_DECLARE_RTTI

    /// Its database entity was never activated, so there is nothing to undo.
    void CleanupDbEntity() override;

    void SetLight(const kLight& l);
    const kLight& GetLight() const;

private:
    kLight light;
};

//------------------------------------------------------------------------------
inline void
LightEntity::SetLight(const kLight& l)
{
    this->light = l;
}

inline const kLight&
LightEntity::GetLight() const
{
    return this->light;
}

} // namespace Game

#endif
