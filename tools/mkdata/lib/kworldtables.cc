// The rest of the database (items, filling stations, exits, platforms,
// beams, triggers) and the tables beside it: effects, sounds, locale texts
// and physics materials.
#include "kgametables.h"
#include "content/ksoundlist.h"
#include "game/loader/rsgameschema.h"

#include <cstring>

namespace
{

// One Items row. The value is written as a float, even where it is the weapon number of a Weapon
// item.
struct Pickup
{
    const char* id;
    const char* graphics;
    const char* type;
    float value;
};

// Items placed by a level are told not to move ("Moves" 0 in the level
// file): a moving item off the screen would vanish at once.
const Pickup Pickups[] = {
    { "Power", "items/power", "Power", 3 },
    { "Multi Shoot", "items/multishot", "Multi", 1 },
    { "Fire Rate", "items/firerate", "FireRate", 2 },
    { "Number10", "items/coin", "Points", 10 },
    { "Health Item", "items/repairkit", "Health", 0 },
    { "Slow", "items/hourglass", "Slow", 0 },
    // "Fuel" items mend the plane: it refuels only at filling stations.
    { "Fuel Item", "items/fuelcan", "Fuel", 60 },
    { "Speed Item", "items/speed", "Speed", 2 },
    { "Money Item", "items/moneybag", "Points", 200 },
    // Weapon numbers: 3 the heavy cannon, 4 the bombs, 5 the rockets.
    { "Rocket Weapon", "items/rocket", "Weapon", 5 },
    { "Bomb Weapon", "items/bomb", "Weapon", 4 },
    { "MG Weapon", "items/mg", "Weapon", 3 },
    { "Bonus Time", "items/clock", "AddTime", 15 },
};

// One row per Pickups entry. The collide box is 1.2 times the art's, so an item is caught a little
// outside its drawn size; an art missing from the art list ends the run.
void AddItems(kGameData& data)
{
    kDataTable& items = kNewDbTable(data, "Items");
    for (const Pickup& p : Pickups) {
        items.AddRow(p.id)
            .Set("Graphics", p.graphics)
            .Set("CollideBox", kArtBox(p.graphics, 1.2f))
            .Set("Lifetime", kFloatCell(9.0f))
            .Set("Value", kFloatCell(p.value))
            .Set("Type", p.type)
            .Set("Speed", kFloatCell(1.0f))
            .Set("SpeedY", kFloatCell(0.01f))
            .Set("Moves", kBoolCell(true))
            .Set("CollideBoxOffset", kVectorCell(0, 0, 0))
            .Set("CloudlordItem", kBoolCell(false));
    }
}

// Five small tables: Tankstelle, LoadLevel, Plattformen, Beam and Trigger. Each is made and filled
// before the next, so no table reference is held across a kNewDbTable.
void AddProps(kGameData& data)
{
    kNewDbTable(data, "Tankstelle")
        .AddRow("Tankstelle")
        .Set("Graphics", "props/fillingstation")
        .Set("CollideBox", kVectorCell(8, 10, 10))
        .Set("CollideBoxOffset", kVectorCell(0, 0, 0));

    // Each level overrides "NextLevel" with the part that follows it.
    kNewDbTable(data, "LoadLevel").AddRow("Exit").Set("NextLevel", Game::RsLevelTable[1].name);

    // Rows Plattform01 to Plattform03: the names count from 1 while the loop counts from 0, and
    // each box comes from its art.
    kDataTable& platforms = kNewDbTable(data, "Plattformen");
    const char* const graphics[] = { "props/platform_wood", "props/platform_rock", "props/platform_steel" };
    for (int i = 0; i < 3; i++) {
        platforms.AddRow("Plattform0" + std::to_string(i + 1))
            .Set("Graphics", graphics[i])
            .Set("CollideBox", kArtBox(graphics[i]));
    }

    kDataTable& beams = kNewDbTable(data, "Beam");
    // Firebeam is the BeamStyle that every Weapon row names.
    beams.AddRow("Firebeam").Set("Graphics", "effects/firebeam");
    beams.AddRow("Waterbeam").Set("Graphics", "effects/waterbeam");

    kNewDbTable(data, "Trigger").AddRow("Switch").Set("Action", "KillYourself(0);").Set("Target", "gate");
}

// One effect file: its resource and how long it runs, written as the effect row's third cell.
struct EffectFile
{
    const char* resource;
    float timeout;
};

/// The resource and duration of each effect name, in the order of the names.
const EffectFile EffectFiles[] = {
    { "effects/explosion", 1.2f },     { "effects/explosion", 1.0f },  { "effects/explosion_big", 2.5f },
    { "effects/firebeam", 1.0f },      { "effects/smoke", 2.0f },      { "effects/none", 0.1f },
    { "effects/impact", 0.3f },        { "effects/impact_big", 0.5f }, { "effects/muzzle", 0.1f },
    { "effects/muzzle", 0.1f },        { "effects/muzzle_big", 0.15f }, { "effects/explosion", 1.0f },
    { "effects/spark", 0.4f },         { "effects/spark", 0.2f },      { "effects/explosion_big", 1.5f },
    { "effects/explosion_big", 1.5f }, { "effects/muzzle_big", 0.2f }, { "effects/muzzle_big", 0.2f },
    { "effects/fire", 0.8f },          { "effects/waterbeam", 1.0f },  { "effects/fire", 0.6f },
    { "effects/spark", 0.15f },        { "effects/spark", 0.3f },      { "effects/explosion", 1.2f },
    { "effects/explosion", 1.2f },     { "effects/smoke", 2.0f },      { "effects/smoke_dark", 2.0f },
    { "effects/smoke_dark", 2.0f },    { "effects/feathers", 1.0f },   { "effects/flash", 0.5f },
    { "effects/muzzle_big", 0.2f },    { "effects/impact_big", 0.5f }, { "effects/muzzle_big", 0.2f },
    { "effects/muzzle_big", 0.2f },
};
// Files pair with names by index, so the arrays must have equal length. A name added without a
// file fails to compile here.
static_assert(std::size(EffectFiles) == std::size(Game::RsEffectNames), "one file per effect name");

void AddEffects(kGameData& data)
{
    for (size_t i = 0; i < std::size(Game::RsEffectNames); i++) {
        data.effects.AddCells({ Game::RsEffectNames[i], EffectFiles[i].resource, kFloatCell(EffectFiles[i].timeout) });
    }
    // The boss explosion is appended after the named effects and uses the big explosion for 2.5 s.
    data.effects.AddCells({ Game::RsBossExplosionEffect, "effects/explosion_big", kFloatCell(2.5f) });
}

// One row per sound list entry, and only the category "music" marks music. Music gets 1 and 70 in
// the sixth and seventh cells, other looping sounds get 0 and 80, and the rest 0 and 90. The last
// cell is 1 for looping sounds and 4 otherwise.
void AddSounds(kGameData& data)
{
    for (int i = 0; i < kSoundListSize; i++) {
        const kSoundListEntry& e = kSoundList[i];
        const bool music = 0 == strcmp(e.category, "music");
        // Everything plays unpositioned: the screen is the whole world.
        data.sounds.AddCells({ e.name, e.file, kBoolCell(true), kBoolCell(e.streamed), kBoolCell(e.looping),
                               kIntCell(music ? 1 : 0), kIntCell(music ? 70 : (e.looping ? 80 : 90)), e.category,
                               kFloatCell(10.0f), kFloatCell(500.0f), kIntCell(e.looping ? 1 : 4) });
    }
}

void AddLocale(kGameData& data)
{
    // The locale holds a single key, "shutdown", with its text.
    data.locale.AddCells({ "shutdown", "See you in the skies, pilot!" });
}

// Four materials get a number each. Then every ordered combination of the schema's materials gets
// a pair, a material with itself included. Metal with Metal and Wood with Metal are set once more
// after the loop, with other numbers and the sound "hit_kollision".
void AddMaterials(kGameData& data)
{
    data.materials.Material("Character", 1.0f).Material("Soil", 2.0f).Material("Wood", 0.7f).Material("Metal", 7.8f);
    for (const char* a : Game::RsMaterials) {
        for (const char* b : Game::RsMaterials) {
            data.materials.Pair(a, b, 0.6f, 0.2f);
        }
    }
    data.materials.Pair("Metal", "Metal", 0.4f, 0.3f, "hit_kollision");
    data.materials.Pair("Wood", "Metal", 0.5f, 0.25f, "hit_kollision");
}

} // namespace

// Items come first, then the five prop tables.
void kAddWorldTables(kGameData& data)
{
    AddItems(data);
    AddProps(data);
}

// These fill the data's effect, sound, locale and material tables, not the database tables that
// kNewDbTable makes.
void kAddSideTables(kGameData& data)
{
    AddEffects(data);
    AddSounds(data);
    AddLocale(data);
    AddMaterials(data);
}
