#ifndef TOLL_GAME_LIGHTENTITY_H
#define TOLL_GAME_LIGHTENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::LightEntity
    A light of a level, the game server's entity type "Light": the level
    loader hands it the light description of the level file, which its
    graphics light entity shows. It has no database location; its database
    entity only carries the attributes set on it (such as "anim", a
    transform animation it plays).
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
    void CreateGraphicsEntities() override;
    /// The light entity gets the transform and the light, then is attached.
    void SetupGraphicsEntities() override;
    void CreateMotionController() override;
    void SetupMotionController() override;
    void CreateGraphicsController() override;

    /// Also updates the graphics light entity when there is one.
    void SetLight(const kLight& l);
    const kLight& GetLight() const;

private:
    kLight light;
};

//------------------------------------------------------------------------------
inline const kLight&
LightEntity::GetLight() const
{
    return this->light;
}

} // namespace Game

#endif
