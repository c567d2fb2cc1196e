#include "game/scbulletentity.h"

TOLL_IMPLEMENT_RTTI(Game::ScBulletEntity, Game::Entity)

namespace Game
{

//------------------------------------------------------------------------------
ScBulletEntity::ScBulletEntity()
{
}

//------------------------------------------------------------------------------
ScBulletEntity::~ScBulletEntity()
{
}

} // namespace Game
