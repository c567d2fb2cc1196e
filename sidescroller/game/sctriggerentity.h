#ifndef SC_GAME_SCTRIGGERENTITY_H
#define SC_GAME_SCTRIGGERENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::ScTriggerEntity
    An invisible box (category "Trigger") that hands one enemy action to
    its target when a bullet touches it. The box and action build on it.
*/
#include "game/entity.h"

namespace Game
{

class ScTriggerEntity : public Entity
{
public:
    TOLL_DECLARE_RTTI

    ScTriggerEntity();
    ~ScTriggerEntity() override;
};

} // namespace Game

#endif
