#ifndef K_ENCOUNTERS_H
#define K_ENCOUNTERS_H
//------------------------------------------------------------------------------
/**
    The pieces levels are made of: groups of enemies, obstacles and pickups
    that take a stretch of a level each. An encounter starts when the camera
    reaches its z; flying enemies then come in from the right edge of the
    screen, while mines, turrets, clouds and platforms wait at their place.
    Strength (1 to about 4) grows with the world and the part and sets how
    many come and how they move.
*/
#include "klevelbuilder.h"

struct kEncounterSpot
{
    /// Where the encounter begins along the level.
    float z;
    int strength;
    /// The stretch has a roof: turrets may hang from it.
    bool roofed;
};

/// The turn of a turret for its "Direction". The turret art stands on the
/// floor with its guns to -z ("NW"); a half turn about y faces it to +z
/// ("NO"), about z hangs it from the roof facing -z ("SW"), about x hangs it
/// facing +z ("SO").
vector4 kTurretTurn(const std::string& direction);

using kEncounterFunction = void (*)(kLevelBuilder& b, const kEncounterSpot& spot);

struct kEncounter
{
    const char* name;
    /// Its share of a stretch's budget.
    int cost;
    /// The first part of a world it appears in.
    int firstPart;
    kEncounterFunction place;
};

// The first world: mines, crows, balloons, gatlings.
void kMineScatter(kLevelBuilder& b, const kEncounterSpot& spot);
void kMineWall(kLevelBuilder& b, const kEncounterSpot& spot);
void kCrowWave(kLevelBuilder& b, const kEncounterSpot& spot);
void kCrowFlock(kLevelBuilder& b, const kEncounterSpot& spot);
void kBalloons(kLevelBuilder& b, const kEncounterSpot& spot);
void kGatling(kLevelBuilder& b, const kEncounterSpot& spot);
void kWoodPlatform(kLevelBuilder& b, const kEncounterSpot& spot);
// The second world: rotors, karts, bomb riders, turbines, clouds, launchers.
void kRotors(kLevelBuilder& b, const kEncounterSpot& spot);
void kRotorFlock(kLevelBuilder& b, const kEncounterSpot& spot);
void kGoKarts(kLevelBuilder& b, const kEncounterSpot& spot);
void kBombRiders(kLevelBuilder& b, const kEncounterSpot& spot);
void kTurbine(kLevelBuilder& b, const kEncounterSpot& spot);
void kCloudBank(kLevelBuilder& b, const kEncounterSpot& spot);
void kLauncher(kLevelBuilder& b, const kEncounterSpot& spot);
void kRockPillar(kLevelBuilder& b, const kEncounterSpot& spot);
// The third world: bikes, planes, gunships, robots, heavy turrets.
void kBikes(kLevelBuilder& b, const kEncounterSpot& spot);
void kPlaneWave(kLevelBuilder& b, const kEncounterSpot& spot);
void kPlaneFlock(kLevelBuilder& b, const kEncounterSpot& spot);
void kGunship(kLevelBuilder& b, const kEncounterSpot& spot);
void kSuperplane(kLevelBuilder& b, const kEncounterSpot& spot);
void kMegaplane(kLevelBuilder& b, const kEncounterSpot& spot);
void kBlockbots(kLevelBuilder& b, const kEncounterSpot& spot);
void kWumme(kLevelBuilder& b, const kEncounterSpot& spot);
void kSteelTower(kLevelBuilder& b, const kEncounterSpot& spot);

/// A pickup waiting at its place ("Moves" off).
void kPlaceItem(kLevelBuilder& b, const char* row, float z, float y);
/// A filling station on the ground.
void kPlaceStation(kLevelBuilder& b, float z);
/// A boss that flies in at time start and then circles in front of the
/// camera until end; y is the height it circles about, swing how far it
/// rises and sinks. The bosses of a level circle in step.
void kPlaceBoss(kLevelBuilder& b, const char* row, float start, float end, float y, float swing);

#endif
