#ifndef K_GAMETABLES_H
#define K_GAMETABLES_H
//------------------------------------------------------------------------------
/**
    The generator's tables: the database "db" table by table, the effect,
    sound and locale tables and the physics materials. Each database table
    is made with the columns and types of the game's schema, so a row can
    only fill columns the game reads; graphics names and collide boxes come
    from the art list.
*/
#include "kgamedata.h"
#include "util/kvariant.h"

#include <string>

/// Every table of the data set.
void kAddGameTables(kGameData& data);

/// The player's rows: PC, Weapon, Bullet, CharactersOnHelicopter, SideScrollCamera.
void kAddPlayerTables(kGameData& data);
/// The enemies' rows: NPC, GroupNPC, Geschuetz, Gewitterwolke.
void kAddEnemyTables(kGameData& data);
/// Everything else of the database: items, stations, exits, platforms, beams, triggers.
void kAddWorldTables(kGameData& data);
/// The effect, sound and locale tables and the materials.
void kAddSideTables(kGameData& data);

/// A database table with the schema's columns and types, appended to the
/// data; the reference holds until the next table is added.
kDataTable& kNewDbTable(kGameData& data, const char* name);
/// The type name a table's second row holds for a type.
const char* kTypeName(kVariant::Type type);
/// The art list's size of a resource times a factor, as a vector cell; a
/// resource the list lacks is a fault of the generator and stops it.
std::string kArtBox(const char* resource, float factor = 1.0f);

#endif
