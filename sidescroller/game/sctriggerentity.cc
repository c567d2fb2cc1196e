#include "game/sctriggerentity.h"

TOLL_IMPLEMENT_RTTI(Game::ScTriggerEntity, Game::Entity)

namespace Game
{

//------------------------------------------------------------------------------
ScTriggerEntity::ScTriggerEntity()
{
}

//------------------------------------------------------------------------------
ScTriggerEntity::~ScTriggerEntity()
{
}

} // namespace Game
