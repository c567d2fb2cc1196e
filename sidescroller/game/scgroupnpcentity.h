#ifndef SC_GAME_SCGROUPNPCENTITY_H
#define SC_GAME_SCGROUPNPCENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::ScGroupNpcEntity
    A formation spawner (category "GroupNPC") of enemies of one row. The
    formation builds on it.
*/
#include "game/entity.h"

namespace Game
{

class ScGroupNpcEntity : public Entity
{
public:
    TOLL_DECLARE_RTTI

    ScGroupNpcEntity();
    ~ScGroupNpcEntity() override;
};

} // namespace Game

#endif
