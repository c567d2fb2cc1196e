/*
 * Gives a platform one plain graphics entity when its graphics are created, and at setup asserts
 * that one exists before running the base Entity setup.
 */
#include "game/scplatformentity.h"
#include "graphics/entity.h"

TOLL_IMPLEMENT_RTTI(Game::ScPlatformEntity, Game::ScPassiveEntity)

namespace Game
{

//------------------------------------------------------------------------------
ScPlatformEntity::ScPlatformEntity()
{
}

//------------------------------------------------------------------------------
ScPlatformEntity::~ScPlatformEntity()
{
}

//------------------------------------------------------------------------------
void
ScPlatformEntity::CreateGraphicsEntities()
{
    this->AddGraphicsEntity(kNew(Graphics::Entity));
}

//------------------------------------------------------------------------------
void
ScPlatformEntity::SetupGraphicsEntities()
{
    // CreateGraphicsEntities must have run first, or this assertion fails.
    k_assert2(this->GetNumGraphicsEntities() > 0, "ge");
    Entity::SetupGraphicsEntities();
}

} // namespace Game
