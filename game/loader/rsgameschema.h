#ifndef RS_GAMESCHEMA_H
#define RS_GAMESCHEMA_H
//------------------------------------------------------------------------------
/**
    The contract between the game's code and its data: the tables of the
    database "db" with their columns, types and the rows the code names; the
    columns of the effect, sound and locale tables; the level table; the
    effect templates the application creates; the input states the game
    reads; the assigns the start-up script sets. The data generator writes
    exactly this, its check holds the data to it, and the game code takes
    its names from here.

    Every database table starts with the string column "Id". Booleans are
    written as the words "true" and "false" ("1" would read false); in a
    level file a column override of type bool is an integer instead. A
    column's role tells the check what its text names; detail narrows it:
    the table of a location, the kind of a graphics resource, the allowed
    words of a choice.
*/
#include "util/kvariant.h"

#include <array>
#include <cstring>
#include <iterator>

namespace Game
{

enum class RsColumnRole
{
    /// A value of its own.
    Plain,
    /// A graphics resource "category/name"; detail: "character", "object",
    /// "particle".
    Graphics,
    /// An effect template of the effect table.
    Effect,
    /// "db:" + detail + ":" + a row id of that table.
    DbLocation,
    /// A row id "Weapon" + number of the table "Weapon".
    WeaponRow,
    /// A row id of the table "NPC".
    NpcRow,
    /// Enemy actions "Command(argument);..."; see RsEventCommands.
    EventScript,
    /// A row of the sound table.
    Sound,
    /// A joint of the character skeletons.
    Joint,
    /// A level file of the level table.
    LevelName,
    /// One of the blank-separated words of detail.
    Choice,
};

struct RsColumnSchema
{
    const char* name;
    kVariant::Type type;
    RsColumnRole role;
    const char* detail;
};

struct RsTableSchema
{
    const char* name;
    const RsColumnSchema* columns;
    int numColumns;
    /// Row ids the code names; the table must hold them.
    const char* const* rows;
    int numRows;
};

namespace RsSchema
{
using T = kVariant::Type;
using R = RsColumnRole;

inline constexpr RsColumnSchema Id = { "Id", T::String, R::Plain, nullptr };

/// The eight event columns of enemies and enemy groups.
#define RS_EVENT_COLUMNS                                                            \
    { "OnDeath", T::String, R::EventScript, nullptr },                              \
        { "OnHit", T::String, R::EventScript, nullptr },                            \
        { "OnEnterScreen", T::String, R::EventScript, nullptr },                    \
        { "OnOnScreen", T::String, R::EventScript, nullptr },                       \
        { "OnLeftScreen", T::String, R::EventScript, nullptr },                     \
        { "OnShoot", T::String, R::EventScript, nullptr },                          \
        { "OnNextTo", T::String, R::EventScript, nullptr },                         \
        { "OnFarTo", T::String, R::EventScript, nullptr }

inline constexpr RsColumnSchema PcColumns[] = {
    Id,
    { "Graphics", T::String, R::Graphics, "character" },
    { "CollideBox", T::Vector3, R::Plain, nullptr },
    { "FixedX", T::Float, R::Plain, nullptr },
    { "ScreenExtentHeight", T::Int, R::Plain, nullptr },
    { "ScreenExtentWide", T::Int, R::Plain, nullptr },
    { "MovePlayerY", T::Float, R::Plain, nullptr },
    { "MaxRotatePlayer", T::Float, R::Plain, nullptr },
    { "PlayerDepthReset", T::Float, R::Plain, nullptr },
    { "MaxPlayerDepth", T::Float, R::Plain, nullptr },
    { "MovePlayerDepth", T::Float, R::Plain, nullptr },
    { "CollideDamage", T::Float, R::Plain, nullptr },
    { "CrashBounce", T::Float, R::Plain, nullptr },
    { "Explosion", T::String, R::Effect, nullptr },
    { "MaxHitpointsLeicht", T::Float, R::Plain, nullptr },
    { "NumberOfWeaponsSlot1", T::Int, R::Plain, nullptr },
    { "NumberOfWeaponsSlot2", T::Int, R::Plain, nullptr },
    { "StartupWeapon", T::String, R::WeaponRow, nullptr },
    { "Gain", T::Float, R::Plain, nullptr },
    { "Speed", T::Float, R::Plain, nullptr },
    { "Hitpoints", T::Float, R::Plain, nullptr },
    { "NumberOfCharactersOnHelicopter", T::Int, R::Plain, nullptr },
    { "Fuel", T::Float, R::Plain, nullptr },
    { "FuelDegRate", T::Float, R::Plain, nullptr },
    { "FuelDecreasePerMouse", T::Float, R::Plain, nullptr },
    { "ExplosionSchadenLeicht", T::String, R::Effect, nullptr },
    { "ExplosionSchadenMittel", T::String, R::Effect, nullptr },
    { "ExplosionSchadenSchwer", T::String, R::Effect, nullptr },
    { "SchadenBis40%", T::Float, R::Plain, nullptr },
    { "SchadenBis60%", T::Float, R::Plain, nullptr },
    { "SchadenBis80%", T::Float, R::Plain, nullptr },
    { "SchadenBis99%", T::Float, R::Plain, nullptr },
    { "AddFuel", T::Float, R::Plain, nullptr },
};
/// The rules server reads "AddFuel" of the beginner's row.
inline constexpr const char* PcRows[] = { "Beginner" };

inline constexpr RsColumnSchema WeaponColumns[] = {
    Id,
    { "Graphics", T::String, R::Graphics, "object" },
    { "FireRate", T::Float, R::Plain, nullptr },
    { "FireRateVari", T::Float, R::Plain, nullptr },
    { "FireRateMin", T::Float, R::Plain, nullptr },
    { "Power", T::Int, R::Plain, nullptr },
    { "MaxPower", T::Int, R::Plain, nullptr },
    { "PowerIncrease", T::Int, R::Plain, nullptr },
    { "Smokes", T::Bool, R::Plain, nullptr },
    { "Screenname", T::String, R::Plain, nullptr },
    { "Bullet", T::String, R::DbLocation, "Bullet" },
    { "SmokeFrequency", T::Float, R::Plain, nullptr },
    { "Speed", T::Float, R::Plain, nullptr },
    { "Firestyle", T::String, R::Choice, "straight beam" },
    { "Ballistic Rotate", T::Float, R::Plain, nullptr },
    { "MultishootMax", T::Int, R::Plain, nullptr },
    { "Slot", T::Int, R::Plain, nullptr },
    { "Offset", T::Vector3, R::Plain, nullptr },
    { "EffectLifeTime", T::Float, R::Plain, nullptr },
    { "BeamStyle", T::String, R::DbLocation, "Beam" },
    { "StartMunition", T::Int, R::Plain, nullptr },
    { "BulletOffset", T::Vector3, R::Plain, nullptr },
    { "Ballistic", T::Bool, R::Plain, nullptr },
    { "MuzzleFlash", T::String, R::Effect, nullptr },
    { "Explosion", T::String, R::Effect, nullptr },
};
/// The player's weapons: slot 1 holds Weapon1, slot 2 Weapon2 to Weapon5;
/// the Sprinter's class weapon is Weapon2, the Bomber's Weapon3.
inline constexpr const char* WeaponRows[] = { "Weapon1", "Weapon2", "Weapon3", "Weapon4", "Weapon5" };

inline constexpr RsColumnSchema BulletColumns[] = {
    Id,
    { "Type", T::String, R::Plain, nullptr },
    { "Graphics", T::String, R::Graphics, "object" },
    { "CollideBox", T::Vector3, R::Plain, nullptr },
};

/// Enemies.
inline constexpr RsColumnSchema NpcColumns[] = {
    Id,
    { "Graphics", T::String, R::Graphics, "character" },
    { "CollideBox", T::Vector3, R::Plain, nullptr },
    { "Weapon", T::String, R::WeaponRow, nullptr },
    { "Hitpoints", T::Float, R::Plain, nullptr },
    { "Smokepoints", T::Float, R::Plain, nullptr },
    { "Points", T::Int, R::Plain, nullptr },
    { "CollideBoxOffset", T::Vector3, R::Plain, nullptr },
    { "GraphicBoxOffset", T::Vector3, R::Plain, nullptr },
    { "Explosion", T::String, R::Effect, nullptr },
    { "HasHardpointForCollide", T::Bool, R::Plain, nullptr },
    { "HardpointName", T::String, R::Joint, nullptr },
    { "HasHardpointForShoot", T::Bool, R::Plain, nullptr },
    { "HardpointNameShoot", T::String, R::Joint, nullptr },
    { "ShootOffset", T::Vector3, R::Plain, nullptr },
    { "ItemOffset", T::Float, R::Plain, nullptr },
    { "ExplosionSound", T::String, R::Sound, nullptr },
    { "NextToTime", T::Float, R::Plain, nullptr },
    { "FarToTime", T::Float, R::Plain, nullptr },
    { "EffectsSurrounding", T::Bool, R::Plain, nullptr },
    { "EffectRadius", T::Int, R::Plain, nullptr },
    { "PauseAfterHit", T::Float, R::Plain, nullptr },
    { "PauseTime", T::Float, R::Plain, nullptr },
    { "IsShooting", T::Bool, R::Plain, nullptr },
    { "Radius", T::Int, R::Plain, nullptr },
    RS_EVENT_COLUMNS,
};

/// Thunder clouds have the enemies' columns, but show plain frames.
constexpr std::array<RsColumnSchema, std::size(NpcColumns)> MakeCloudColumns()
{
    std::array<RsColumnSchema, std::size(NpcColumns)> columns{};
    for (size_t i = 0; i < columns.size(); i++) {
        columns[i] = NpcColumns[i];
        if (R::Graphics == columns[i].role) {
            columns[i].detail = "object";
        }
    }
    return columns;
}
inline constexpr std::array<RsColumnSchema, std::size(NpcColumns)> CloudColumns = MakeCloudColumns();

inline constexpr RsColumnSchema GroupNpcColumns[] = {
    { "Id", T::String, R::NpcRow, nullptr },
    { "Level1YNumber", T::Int, R::Plain, nullptr },
    { "Level1ZNumber", T::Int, R::Plain, nullptr },
    { "Level2YNumber", T::Int, R::Plain, nullptr },
    { "Level2ZNumber", T::Int, R::Plain, nullptr },
    { "DistanceHorizontal", T::Int, R::Plain, nullptr },
    { "DistanceVertical", T::Int, R::Plain, nullptr },
    { "Item", T::String, R::DbLocation, "Items" },
    { "FlyRightToLeft", T::Bool, R::Plain, nullptr },
    { "PlayIdle", T::Bool, R::Plain, nullptr },
    { "NextToTime", T::Float, R::Plain, nullptr },
    { "FarToTime", T::Float, R::Plain, nullptr },
    { "EffectsSurrounding", T::Bool, R::Plain, nullptr },
    { "EffectRadius", T::Int, R::Plain, nullptr },
    { "PauseAfterHit", T::Float, R::Plain, nullptr },
    RS_EVENT_COLUMNS,
    { "ExplosionSound", T::String, R::Sound, nullptr },
};

inline constexpr RsColumnSchema TurretColumns[] = {
    Id,
    { "Graphics", T::String, R::Graphics, "character" },
    { "CollideBox", T::Vector3, R::Plain, nullptr },
    { "IsShooting", T::Bool, R::Plain, nullptr },
    { "Points", T::Int, R::Plain, nullptr },
    { "PauseTime", T::Float, R::Plain, nullptr },
    { "FireRate", T::Float, R::Plain, nullptr },
    { "Weapon", T::String, R::WeaponRow, nullptr },
    { "CollideBoxOffset", T::Vector3, R::Plain, nullptr },
    { "Hitpoints", T::Float, R::Plain, nullptr },
    { "ShootOffset", T::Vector3, R::Plain, nullptr },
    { "HardpointShootName", T::String, R::Joint, nullptr },
    { "HasHardpointShoot", T::Bool, R::Plain, nullptr },
    { "Explosion", T::String, R::Effect, nullptr },
    { "Direction", T::String, R::Choice, "NO SO NW SW" },
};

inline constexpr RsColumnSchema ItemColumns[] = {
    Id,
    { "Graphics", T::String, R::Graphics, "object" },
    { "CollideBox", T::Vector3, R::Plain, nullptr },
    { "Lifetime", T::Float, R::Plain, nullptr },
    { "Value", T::Float, R::Plain, nullptr },
    { "Type", T::String, R::Choice, "Health Speed Slow AddTime DiffTime Points Multi FireRate Power Weapon Fuel" },
    { "Speed", T::Float, R::Plain, nullptr },
    { "SpeedY", T::Float, R::Plain, nullptr },
    { "Moves", T::Bool, R::Plain, nullptr },
    { "CollideBoxOffset", T::Vector3, R::Plain, nullptr },
    { "CloudlordItem", T::Bool, R::Plain, nullptr },
};
/// The enemies' drop list, in the order they draw from it.
inline constexpr const char* ItemRows[] = {
    "Power",      "Multi Shoot", "Fire Rate",     "Number10",    "Health Item", "Slow",
    "Fuel Item",  "Speed Item",  "Money Item",    "Rocket Weapon", "Bomb Weapon", "MG Weapon",
};

inline constexpr RsColumnSchema CameraColumns[] = {
    Id,
    { "FOV", T::Float, R::Plain, nullptr },
    { "StdFrametime", T::Float, R::Plain, nullptr },
    { "StopCameraPosZ", T::Float, R::Plain, nullptr },
    { "animLoop", T::Bool, R::Plain, nullptr },
    { "animRelativeTransform", T::Bool, R::Plain, nullptr },
};
inline constexpr const char* CameraRows[] = { "Default SideScrollCamera" };

inline constexpr RsColumnSchema RiderColumns[] = {
    Id,
    { "Graphics", T::String, R::Graphics, "character" },
    { "CollideBox", T::Vector3, R::Plain, nullptr },
};
/// Riders 0, 1 and 2 of the player's vehicle; rider 0 fires.
inline constexpr const char* RiderRows[] = { "Rider0", "Rider1", "Rider2" };

inline constexpr RsColumnSchema StationColumns[] = {
    Id,
    { "Graphics", T::String, R::Graphics, "object" },
    { "CollideBox", T::Vector3, R::Plain, nullptr },
    { "CollideBoxOffset", T::Vector3, R::Plain, nullptr },
};

/// A level names its successor by overriding "NextLevel" on its exit.
inline constexpr RsColumnSchema ExitColumns[] = {
    Id,
    { "NextLevel", T::String, R::LevelName, nullptr },
};
inline constexpr const char* ExitRows[] = { "Exit" };

inline constexpr RsColumnSchema PlatformColumns[] = {
    Id,
    { "Graphics", T::String, R::Graphics, "object" },
    { "CollideBox", T::Vector3, R::Plain, nullptr },
};

inline constexpr RsColumnSchema BeamColumns[] = {
    Id,
    { "Graphics", T::String, R::Graphics, "particle" },
};
/// The weapons' default beam and the water beam.
inline constexpr const char* BeamRows[] = { "Firebeam", "Waterbeam" };

/// A trigger hands "Action" (one enemy action) to the enemy whose level
/// file name is "Target" whenever a bullet touches it.
inline constexpr RsColumnSchema TriggerColumns[] = {
    Id,
    { "Action", T::String, R::EventScript, nullptr },
    { "Target", T::String, R::Plain, nullptr },
};

#undef RS_EVENT_COLUMNS

template <class A>
constexpr int Count(const A& a)
{
    return int(std::size(a));
}

} // namespace RsSchema

/// The worksheets of "data:tables/db.xml", in their order.
inline constexpr RsTableSchema RsDbTables[] = {
    { "PC", RsSchema::PcColumns, RsSchema::Count(RsSchema::PcColumns), RsSchema::PcRows,
      RsSchema::Count(RsSchema::PcRows) },
    { "Weapon", RsSchema::WeaponColumns, RsSchema::Count(RsSchema::WeaponColumns), RsSchema::WeaponRows,
      RsSchema::Count(RsSchema::WeaponRows) },
    { "Bullet", RsSchema::BulletColumns, RsSchema::Count(RsSchema::BulletColumns), nullptr, 0 },
    { "NPC", RsSchema::NpcColumns, RsSchema::Count(RsSchema::NpcColumns), nullptr, 0 },
    { "GroupNPC", RsSchema::GroupNpcColumns, RsSchema::Count(RsSchema::GroupNpcColumns), nullptr, 0 },
    { "Geschuetz", RsSchema::TurretColumns, RsSchema::Count(RsSchema::TurretColumns), nullptr, 0 },
    { "Gewitterwolke", RsSchema::CloudColumns.data(), RsSchema::Count(RsSchema::CloudColumns), nullptr, 0 },
    { "Items", RsSchema::ItemColumns, RsSchema::Count(RsSchema::ItemColumns), RsSchema::ItemRows,
      RsSchema::Count(RsSchema::ItemRows) },
    { "SideScrollCamera", RsSchema::CameraColumns, RsSchema::Count(RsSchema::CameraColumns),
      RsSchema::CameraRows, RsSchema::Count(RsSchema::CameraRows) },
    { "CharactersOnHelicopter", RsSchema::RiderColumns, RsSchema::Count(RsSchema::RiderColumns),
      RsSchema::RiderRows, RsSchema::Count(RsSchema::RiderRows) },
    { "Tankstelle", RsSchema::StationColumns, RsSchema::Count(RsSchema::StationColumns), nullptr, 0 },
    { "LoadLevel", RsSchema::ExitColumns, RsSchema::Count(RsSchema::ExitColumns), RsSchema::ExitRows,
      RsSchema::Count(RsSchema::ExitRows) },
    { "Plattformen", RsSchema::PlatformColumns, RsSchema::Count(RsSchema::PlatformColumns), nullptr, 0 },
    { "Beam", RsSchema::BeamColumns, RsSchema::Count(RsSchema::BeamColumns), RsSchema::BeamRows,
      RsSchema::Count(RsSchema::BeamRows) },
    { "Trigger", RsSchema::TriggerColumns, RsSchema::Count(RsSchema::TriggerColumns), nullptr, 0 },
};

/// The table of that exact name, or null.
inline const RsTableSchema* RsFindDbTable(const char* name)
{
    for (const RsTableSchema& t : RsDbTables) {
        if (0 == strcmp(t.name, name)) {
            return &t;
        }
    }
    return nullptr;
}

/// The column of that exact name in a table, or null.
inline const RsColumnSchema* RsFindColumn(const RsTableSchema& table, const char* name)
{
    for (int i = 0; i < table.numColumns; i++) {
        if (0 == strcmp(table.columns[i].name, name)) {
            return &table.columns[i];
        }
    }
    return nullptr;
}

/// Entity categories a level file may place ("Simple" needs no table).
inline constexpr const char* RsLevelCategories[] = {
    "PC",     "SideScrollCamera", "NPC",          "GroupNPC",   "Items",    "Simple",
    "Geschuetz", "Trigger",       "Plattformen",  "Gewitterwolke", "Tankstelle", "LoadLevel",
};

/// The enemy actions of the event columns, by their command code.
inline constexpr const char* RsEventCommands[] = {
    "Nothing",    "CreateItem", "CreateItemAt",       "MakeDamage",  "CreateGold",
    "PlaySound",  "PlayAnimation", "KillYourself",    "CreatePlayerPoints", "CreateHealth",
    "MeleeAttack", "StartLevel", "OnScreenText",      "OnScreenImage",
};

struct RsLevelInfo
{
    const char* name;
    bool chained;
    float timeLimit;
};

/// The levels in the order they are played; the last entry is never named.
inline constexpr RsLevelInfo RsLevelTable[] = {
    { "levels:scrollevel1_part1.xml", true, 360.0f }, { "levels:scrollevel1_part2.xml", true, 360.0f },
    { "levels:scrollevel1_part3.xml", true, 360.0f }, { "levels:scrollevel1_part4.xml", true, 360.0f },
    { "levels:scrollevel1_part5.xml", true, 360.0f }, { "levels:scrollevel1_part6.xml", false, 110.0f },
    { "levels:scrollevel2_part1.xml", true, 360.0f }, { "levels:scrollevel2_part2.xml", true, 360.0f },
    { "levels:scrollevel2_part3.xml", true, 360.0f }, { "levels:scrollevel2_part4.xml", true, 360.0f },
    { "levels:scrollevel2_part5.xml", true, 360.0f }, { "levels:scrollevel2_part6.xml", false, 240.0f },
    { "levels:scrollevel3_part1.xml", true, 360.0f }, { "levels:scrollevel3_part2.xml", true, 360.0f },
    { "levels:scrollevel3_part3.xml", true, 360.0f }, { "levels:scrollevel3_part4.xml", true, 360.0f },
    { "levels:scrollevel3_part5.xml", false, 360.0f }, { "", false, 360.0f },
};
/// The levels that exist: all entries but the unnamed last one.
inline constexpr int RsNumLevels = int(std::size(RsLevelTable)) - 1;

/// Enemy rows that are bosses (the rules server counts them down).
inline constexpr const char* RsBossRows[] = {
    "Megaendgegner1", "Megaendgegner1_2_6", "Megaendgegner2",
    "Megaendgegner2_2_6", "Megaendgegner3", "Megaendgegner3_1_6",
};

/// The effect templates the application creates at start-up, by index.
inline constexpr const char* RsEffectNames[] = {
    "Default Explosion", "Rocket Explo",   "Mega3 Explo",    "Firebeam",        "Rauch",
    "Nothing",           "Small Impact",   "Fat Impact",     "Muzzle Flash",    "Muzzle Flash 2",
    "Muzzle Flash 3",    "Mine Explosion", "Zapper Impact",  "Zapper Shot",     "Bomb Explo",
    "Bomb Explo 2",      "Rakete Start",   "Rakete Start 2", "Feuerball Impact", "Waterbeam",
    "Feuerstrahl Impact", "Laser Shot",    "Laser Impact",   "Gatling Explo",   "Launcher Explo",
    "Smoke Low",         "Smoke Medium",   "Smoke Heavy",    "Crow Explo",      "Big Flash",
    "Mega1 Shot",        "Mega1 Impact",   "Mega3 Shot",     "Mega2 Shot",
};

/// The effect a boss starts on its first death; the side-scroller bank has
/// it besides the templates above.
inline constexpr const char* RsBossExplosionEffect = "Explosion";

/// Columns of the first worksheet of "tables:effects.xml".
inline constexpr const char* RsEffectColumns[] = { "Name", "File", "Timeout" };
/// Columns of the first worksheet of "data:tables/sound.xml".
inline constexpr const char* RsSoundColumns[] = {
    "Name", "File", "Ambient", "Stream", "Loop", "Pri", "Volume", "Category", "MinDist", "MaxDist", "Tracks",
};
/// Columns of the first worksheet of "tables:locale.xml".
inline constexpr const char* RsLocaleColumns[] = { "ID", "Text" };
/// The text ids the game shows.
inline constexpr const char* RsLocaleIds[] = { "shutdown" };
/// The physics materials the code names.
inline constexpr const char* RsMaterials[] = { "Character", "Soil", "Wood", "Metal" };

/// Input states the game reads and the start-up script maps.
inline constexpr const char* RsMappedInputStates[] = {
    "mouseLeft", "mouseRight", "mouseUp",   "mouseDown", "fireWeapon",  "fireWeaponOff",
    "fireWeaponSlot2", "fireWeaponOffSlot2", "Slot1", "Slot2",  "moveUp", "moveDown",
    "moveLeft",  "moveRight",  "moveDepth", "pausekey",  "escape",      "enter",
    "mute",
};
/// Input states for debugging that stay unmapped: the "anim" ones would
/// stop the camera's path.
inline constexpr const char* RsDebugInputStates[] = {
    "fastForward", "immortal",  "suckItemsOn", "suckItemsOff",  "watchOn",   "watchOff",
    "watchpolycounton", "watchpolycountoff", "animPlay", "animStop", "animRewind", "animRestartAll",
};

struct RsAssign
{
    const char* name;
    const char* path;
};

/// The assigns the start-up script sets ("levels" is the level loader's).
inline constexpr RsAssign RsAssigns[] = {
    { "data", "proj:data/" },          { "tables", "data:tables/" },       { "textures", "home:export/textures/" },
    { "gfxlib", "home:export/gfxlib/" }, { "meshes", "home:export/meshes/" }, { "anims", "home:export/anims/" },
    { "sound", "home:export/sound/" },  { "video", "home:export/video/" },  { "physics", "home:export/physics/" },
};
/// Where the level loader finds the levels.
inline constexpr RsAssign RsLevelAssign = { "levels", "proj:export/levels/" };

} // namespace Game

#endif
