#ifndef K_GAMELEVELS_H
#define K_GAMELEVELS_H
//------------------------------------------------------------------------------
/**
    The seventeen levels of the level table, made from one template per
    world: the meadows (six parts, the red beginner's plane), the peaks and
    caves (six parts, the yellow sprinter) and the iron citadel (five parts,
    the silver bomber). Each world has its scenery, light and enemy mix;
    a part is a run of stretches filled with encounters whose budget grows
    with the world and the part, with filling stations and pickups between
    them. The last part of a world is its boss arena: the camera stops, and
    the part ends only when the bosses fall or the time runs out.
*/
#include "kgamedata.h"

/// Adds every level of the level table to the data, which must hold the
/// tables already: each normal part is drawn until it is harder than the
/// part before it.
void kAddGameLevels(kGameData& data);
/// How much the level's enemies and turrets take to destroy: the sum of
/// their hitpoints.
float kLevelThreat(const kGameData& data, const kLevelData& level);

/// The whole data set: tables and levels.
kGameData kBuildGameData();

#endif
