#include "game/scweaponentity.h"

TOLL_IMPLEMENT_RTTI(Game::ScWeaponEntity, Game::Entity)

namespace Game
{

//------------------------------------------------------------------------------
ScWeaponEntity::ScWeaponEntity() :
    slot(1),
    munition(0)
{
}

//------------------------------------------------------------------------------
ScWeaponEntity::~ScWeaponEntity()
{
}

} // namespace Game
