#ifndef SC_GAME_SCHELICOPTERCHARACTERS_H
#define SC_GAME_SCHELICOPTERCHARACTERS_H
//------------------------------------------------------------------------------
/**
    @class Game::ScHelicopterCharacters
    A rider on the player vehicle (category "HelicopterCharacters"), kind
    "PC". Following the vehicle builds on it.
*/
#include "game/scactorentity.h"

namespace Game
{

class ScHelicopterCharacters : public ScActorEntity
{
public:
    TOLL_DECLARE_RTTI

    ScHelicopterCharacters();
    ~ScHelicopterCharacters() override;
};

} // namespace Game

#endif
