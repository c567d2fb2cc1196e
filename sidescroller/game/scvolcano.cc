/*
 * Registers ScVolcano's runtime type under ScActorEntity; it adds no behaviour of its own.
 */
#include "game/scvolcano.h"

TOLL_IMPLEMENT_RTTI(Game::ScVolcano, Game::ScActorEntity)

namespace Game
{

ScVolcano::ScVolcano()
{
}

ScVolcano::~ScVolcano()
{
}

} // namespace Game
