#include "game/schelicoptercharacters.h"

TOLL_IMPLEMENT_RTTI(Game::ScHelicopterCharacters, Game::ScActorEntity)

namespace Game
{

//------------------------------------------------------------------------------
ScHelicopterCharacters::ScHelicopterCharacters()
{
    this->kind = "PC";
}

//------------------------------------------------------------------------------
ScHelicopterCharacters::~ScHelicopterCharacters()
{
}

} // namespace Game
