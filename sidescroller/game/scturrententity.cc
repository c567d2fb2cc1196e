#include "game/scturrententity.h"

TOLL_IMPLEMENT_RTTI(Game::ScTurrentEntity, Game::ScNpcEntity)

namespace Game
{

//------------------------------------------------------------------------------
ScTurrentEntity::ScTurrentEntity() :
    fireRate(0.0f),
    isShooting(true),
    pauseTime(1.0f),
    turretCollideBoxOffset(0.0f, 0.0f, 0.0f),
    turretPoints(0)
{
    this->weaponRowName = "Weapon1";
}

//------------------------------------------------------------------------------
ScTurrentEntity::~ScTurrentEntity()
{
}

//------------------------------------------------------------------------------
/**
    The enemy's own attach does not run: a turret reads none of the
    enemy's columns. The row is there once the entity is attached.
*/
void
ScTurrentEntity::OnAttachToLevel(Level* l)
{
    ScActorEntity::OnAttachToLevel(l);
    this->isShooting = this->GetRowAttr("IsShooting").GetBool();
    this->turretPoints = this->GetRowAttr("Points").GetInt();
    this->pauseTime = this->GetRowAttr("PauseTime").GetFloat();
    this->fireRate = this->GetRowAttr("FireRate").GetFloat();
    this->ArmWeapon(kString(this->GetRowAttr("Weapon").GetString()));
    this->turretCollideBoxOffset = this->GetRowAttr("CollideBoxOffset").GetVector3();
}

//------------------------------------------------------------------------------
void
ScTurrentEntity::OnBeginFrame()
{
    ScActorEntity::OnBeginFrame();
}

} // namespace Game
