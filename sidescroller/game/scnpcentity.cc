#include "game/scnpcentity.h"

TOLL_IMPLEMENT_RTTI(Game::ScNpcEntity, Game::ScActorEntity)

namespace Game
{

//------------------------------------------------------------------------------
ScNpcEntity::ScNpcEntity() :
    groupMember(false)
{
    this->kind = "NPC";
}

//------------------------------------------------------------------------------
ScNpcEntity::~ScNpcEntity()
{
}

//------------------------------------------------------------------------------
void
ScNpcEntity::OnAnimStart()
{
}

void
ScNpcEntity::OnAnimStop()
{
}

} // namespace Game
