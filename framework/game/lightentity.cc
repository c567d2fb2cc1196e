#include "game/lightentity.h"

TOLL_IMPLEMENT_RTTI(Game::LightEntity, Game::Entity)

namespace Game
{

//------------------------------------------------------------------------------
void
LightEntity::CleanupDbEntity()
{
}

} // namespace Game
