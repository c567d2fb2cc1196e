/*
 * Construction of falling stones; damage stays 0 until SetDamage sets it.
 */
#include "game/scfallingstones.h"

TOLL_IMPLEMENT_RTTI(Game::ScFallingStones, Game::ScActorEntity)

namespace Game
{

ScFallingStones::ScFallingStones() :
    damage(0)
{
}

ScFallingStones::~ScFallingStones()
{
}

} // namespace Game
