#ifndef SC_GAME_SCVOLCANO_H
#define SC_GAME_SCVOLCANO_H
//------------------------------------------------------------------------------
/**
    @class Game::ScVolcano
    An actor the player vehicle bounces off like scenery. No category
    creates it; the game's own classes derive from it.
*/
#include "game/scactorentity.h"

namespace Game
{

class ScVolcano : public ScActorEntity
{
public:
    TOLL_DECLARE_RTTI

    ScVolcano();
    ~ScVolcano() override;
};

} // namespace Game

#endif
