#include "game/scplayerentity.h"
#include "game/scserver.h"
#include "game/scweaponentity.h"

TOLL_IMPLEMENT_RTTI(Game::ScPlayerEntity, Game::ScActorEntity)

namespace Game
{

//------------------------------------------------------------------------------
ScPlayerEntity::ScPlayerEntity() :
    screenExtent(0.0f)
{
    this->kind = "PC";
}

//------------------------------------------------------------------------------
ScPlayerEntity::~ScPlayerEntity()
{
}

//------------------------------------------------------------------------------
void
ScPlayerEntity::OnRemoveFromLevel()
{
    ScServer::Instance()->SetHasPlayer(false);
    ScActorEntity::OnRemoveFromLevel();
}

//------------------------------------------------------------------------------
void
ScPlayerEntity::AddHitpoints(int n)
{
    this->hitpoints += float(n);
}

//------------------------------------------------------------------------------
ScWeaponEntity*
ScPlayerEntity::GetSlotWeapon(int weaponSlot) const
{
    for (int i = 0; i < this->weapons.Size(); i++) {
        if (this->weapons[i]->GetSlot() == weaponSlot) {
            return this->weapons[i].get();
        }
    }
    return nullptr;
}

} // namespace Game
