#include "game/scgroupnpcentity.h"

TOLL_IMPLEMENT_RTTI(Game::ScGroupNpcEntity, Game::Entity)

namespace Game
{

//------------------------------------------------------------------------------
ScGroupNpcEntity::ScGroupNpcEntity()
{
}

//------------------------------------------------------------------------------
ScGroupNpcEntity::~ScGroupNpcEntity()
{
}

} // namespace Game
