#include "game/scturrententity.h"

TOLL_IMPLEMENT_RTTI(Game::ScTurrentEntity, Game::ScNpcEntity)

namespace Game
{

//------------------------------------------------------------------------------
ScTurrentEntity::ScTurrentEntity()
{
}

//------------------------------------------------------------------------------
ScTurrentEntity::~ScTurrentEntity()
{
}

} // namespace Game
