#ifndef SC_GAME_SCTURRENTENTITY_H
#define SC_GAME_SCTURRENTENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::ScTurrentEntity
    A stationary gun (category "Geschuetz"), an enemy without enemy logic
    of its own. Its attributes and weapon build on it.
*/
#include "game/scnpcentity.h"

namespace Game
{

class ScTurrentEntity : public ScNpcEntity
{
public:
    TOLL_DECLARE_RTTI

    ScTurrentEntity();
    ~ScTurrentEntity() override;
};

} // namespace Game

#endif
