#ifndef K_ARTBUILDERS_H
#define K_ARTBUILDERS_H
//------------------------------------------------------------------------------
/**
    The builders of the art list's resources, one function per resource,
    registered by name in groups: the player's planes and riders, the
    enemies, bosses, turrets and clouds, the small objects (bullets,
    weapons, items, props), the scenery of the three worlds and the
    effects. A builder adds its resource's files to the run's files.
*/
#include "kartfiles.h"
#include "content/kgameartlist.h"

#include <map>
#include <string>

typedef void (*kArtBuilder)(kArtFiles& files, const kArtResource& r);
typedef std::map<std::string, kArtBuilder> kArtBuilders;

void kAddVehicleBuilders(kArtBuilders& builders);
void kAddEnemyBuilders(kArtBuilders& builders);
void kAddBossBuilders(kArtBuilders& builders);
void kAddObjectBuilders(kArtBuilders& builders);
void kAddSceneryBuilders(kArtBuilders& builders);
void kAddEffectBuilders(kArtBuilders& builders);

#endif
