// The enemies of the three worlds, their formations, the turrets and the
// thunder clouds. Event scripts are "Command(argument);" lists; every
// command needs an argument, "Nothing(0);" does nothing.
#include "kgametables.h"

#include <map>
#include <string>

namespace
{

// Shared filler for event cells that have no behaviour. Enemy's defaults and FillEvents point at
// it, so no event cell is left empty.
const char* const Nothing = "Nothing(0);";
/// A shooter's shot leaves on its "shoot" animation's event "start".
const char* const ShootAnimation = "PlayAnimation(shoot);";

// One row of the NPC table. Entries are filled positionally, and omitted trailing fields keep
// their defaults. For example, Kraehe gives ten values, so its onHit is Nothing, its onEnterScreen
// stays Nothing and its onNextTo stays null.
struct Enemy
{
    const char* id;
    const char* graphics;
    const char* weapon;
    float hitpoints;
    int points;
    bool shooting;
    const char* explosion;
    const char* explosionSound;
    const char* onDeath;
    // Entries that stop before this field, such as g1_ballon, keep the hit animation.
    const char* onHit = "PlayAnimation(hit);";
    const char* onEnterScreen = Nothing;
    /// Run while the player is within the effect radius.
    const char* onNextTo = nullptr;
    // Written to "EffectRadius" even when onNextTo is null. Luftmine uses 18 and the bomb rider
    // uses 30.
    int effectRadius = 0;
    /// The bomb rider fires at the player within this distance.
    int radius = 0;
    // The bosses raise this to between 1.0 and 1.5 seconds.
    float pauseAfterHit = 0.3f;
};

// Hitpoints are those of the normal difficulty; the hard one adds a third.
const Enemy Enemies[] = {
    // The meadows.
    { "Luftmine", "characters/luftmine", "Weapon8", 10, 50, false, "Mine Explosion", "hit_airmine", Nothing,
      Nothing, Nothing, "PlayAnimation(ready);", 18 },
    { "Kraehe", "characters/kraehe", "Weapon8", 15, 75, false, "Crow Explo", "hit_crow", "CreateGold(25);",
      Nothing },
    { "g1_ballon", "characters/ballon", "Weapon6", 60, 150, true, "Default Explosion", "explo2",
      "CreateItem(db:Items:Number10);" },
    // The peaks.
    { "g2_rotor", "characters/rotor", "Weapon6", 40, 150, true, "Default Explosion", "explo1",
      "CreateItem(db:Items:Number10);" },
    { "g2_go_kart", "characters/gokart", "Weapon6", 70, 200, true, "Default Explosion", "explo2",
      "CreateItem(db:Items:Fuel Item);" },
    { "g3_ridingthebomb", "characters/bombrider", "Weapon14", 30, 250, true, "Bomb Explo", "explo3", Nothing,
      Nothing, Nothing, "PlayAnimation(ready);", 30, 45 },
    { "g3_turbine", "characters/turbine", "Weapon12", 150, 400, true, "Rocket Explo", "explo3",
      "CreateItem(db:Items:Power);" },
    // The citadel.
    { "g4_bike", "characters/bike", "Weapon12", 80, 250, true, "Default Explosion", "explo1",
      "CreateItem(db:Items:Fuel Item);" },
    { "g4_plane", "characters/plane_g4", "Weapon11", 50, 200, true, "Default Explosion", "explo2",
      "CreateItem(db:Items:Number10);" },
    { "g5_plane1", "characters/plane_g5a", "Weapon11", 70, 250, true, "Rocket Explo", "explo2",
      "CreateItem(db:Items:Number10);" },
    { "g5_plane3", "characters/plane_g5b", "Weapon15", 110, 350, true, "Rocket Explo", "explo3",
      "CreateItem(db:Items:Multi Shoot);" },
    { "g6_superplane", "characters/superplane", "Weapon12", 200, 600, true, "Mega3 Explo", "explo3",
      "CreateItem(db:Items:Fire Rate);" },
    { "g6_megaplane", "characters/megaplane", "Weapon13", 450, 1200, true, "Mega3 Explo", "explo3",
      "CreateItem(db:Items:Health Item);CreateItem(db:Items:Power);" },
    { "Blockbot", "characters/blockbot", "Weapon16", 160, 450, true, "Big Flash", "explo1",
      "CreateItem(db:Items:Speed Item);", "PlayAnimation(hit);", "PlayAnimation(ready);" },
    // Bosses: the meadows', the twins of the peaks, the citadel's three.
    { "Megaendgegner3_1_6", "characters/boss_zeppelin", "Weapon13", 1800, 5000, true, "Mega3 Explo", "explo3",
      "CreateItem(db:Items:Health Item);CreatePlayerPoints(2000);", "PlayAnimation(hit);",
      "OnScreenText(The Zeppelin Baron rises!);", nullptr, 0, 0, 1.5f },
    { "Megaendgegner1_2_6", "characters/boss_ironclad", "Weapon13", 1500, 4000, true, "Mega3 Explo", "explo3",
      "CreateItem(db:Items:Health Item);CreatePlayerPoints(1500);", "PlayAnimation(hit);",
      "OnScreenText(The Iron Twins attack!);", nullptr, 0, 0, 1.5f },
    { "Megaendgegner2_2_6", "characters/boss_stormhawk", "Weapon17", 1500, 4000, true, "Mega3 Explo", "explo3",
      "CreateItem(db:Items:Power);CreatePlayerPoints(1500);", "PlayAnimation(hit);", Nothing, nullptr, 0, 0,
      1.5f },
    { "Megaendgegner1", "characters/boss_ironclad", "Weapon13", 2000, 6000, true, "Mega3 Explo", "explo3",
      "CreateItem(db:Items:Health Item);CreatePlayerPoints(2500);", "PlayAnimation(hit);",
      "OnScreenText(The citadel sends its guard!);", nullptr, 0, 0, 1.2f },
    { "Megaendgegner2", "characters/boss_stormhawk", "Weapon17", 2000, 6000, true, "Mega3 Explo", "explo3",
      "CreateItem(db:Items:Power);CreatePlayerPoints(2500);", "PlayAnimation(hit);", Nothing, nullptr, 0, 0,
      1.2f },
    { "Megaendgegner3", "characters/boss_zeppelin", "Weapon13", 2800, 8000, true, "Mega3 Explo", "explo3",
      "CreatePlayerPoints(5000);", "PlayAnimation(hit);", "OnScreenText(The Cloudlord himself!);", nullptr, 0,
      0, 1.0f },
};

// Writes the eight event cells shared by NPC and GroupNPC rows. "OnOnScreen", "OnLeftScreen" and
// "OnFarTo" are always Nothing. A null onNextTo also becomes Nothing, so every event cell holds a
// command. A shooter gets the shoot animation in "OnShoot".
void FillEvents(kDataTable::RowWriter row, const char* onDeath, const char* onHit, const char* onEnterScreen,
                const char* onNextTo, bool shooting)
{
    row.Set("OnDeath", onDeath)
        .Set("OnHit", onHit)
        .Set("OnEnterScreen", onEnterScreen)
        .Set("OnOnScreen", Nothing)
        .Set("OnLeftScreen", Nothing)
        .Set("OnShoot", shooting ? ShootAnimation : Nothing)
        .Set("OnNextTo", onNextTo ? onNextTo : Nothing)
        .Set("OnFarTo", Nothing);
}

// Writes an NPC-style row, used for both enemies and clouds. boxFactor scales the collision box
// taken from the art through kArtBox. "Smokepoints" is half the hitpoints, so g1_ballon's 60 gives
// 30. "EffectsSurrounding" is true exactly when an onNextTo script is set.
void FillEnemy(kDataTable::RowWriter row, const Enemy& e, float boxFactor)
{
    row.Set("Graphics", e.graphics)
        .Set("CollideBox", kArtBox(e.graphics, boxFactor))
        .Set("Weapon", e.weapon)
        .Set("Hitpoints", kFloatCell(e.hitpoints))
        .Set("Smokepoints", kFloatCell(e.hitpoints * 0.5f))
        .Set("Points", kIntCell(e.points))
        .Set("CollideBoxOffset", kVectorCell(0, 0, 0))
        .Set("GraphicBoxOffset", kVectorCell(0, 0, 0))
        .Set("Explosion", e.explosion)
        .Set("HasHardpointForCollide", kBoolCell(false))
        .Set("HardpointName", "root")
        .Set("HasHardpointForShoot", kBoolCell(false))
        .Set("HardpointNameShoot", "muzzle")
        .Set("ShootOffset", kVectorCell(0, 0, 0))
        .Set("ItemOffset", kFloatCell(2.0f))
        .Set("ExplosionSound", e.explosionSound)
        .Set("NextToTime", kFloatCell(2.0f))
        .Set("FarToTime", kFloatCell(2.0f))
        .Set("EffectsSurrounding", kBoolCell(e.onNextTo != nullptr))
        .Set("EffectRadius", kIntCell(e.effectRadius))
        .Set("PauseAfterHit", kFloatCell(e.pauseAfterHit))
        .Set("PauseTime", kFloatCell(1.0f))
        .Set("IsShooting", kBoolCell(e.shooting))
        .Set("Radius", kIntCell(e.radius));
    // The events go through the same writer, so the row id and the columns above stay on the same
    // row.
    FillEvents(row, e.onDeath, e.onHit, e.onEnterScreen, e.onNextTo, e.shooting);
}

// Adds one NPC row per Enemies entry, keyed by its id, with the unscaled art box.
void AddEnemies(kGameData& data)
{
    kDataTable& npc = kNewDbTable(data, "NPC");
    for (const Enemy& e : Enemies) {
        FillEnemy(npc.AddRow(e.id), e, 1.0f);
    }
}

// One GroupNPC row. The member must also be an Enemies id for the group to shoot.
struct Formation
{
    const char* member;
    int rows;
    int columns;
    int distanceHorizontal;
    int distanceVertical;
    const char* item;
    bool playIdle;
    const char* onDeath;
    const char* explosionSound;
};

// A formation's row id names its members' row; members follow one path,
// 0.5 x "DistanceHorizontal" seconds apart. The game always takes the
// "Level1" counts; the side-scroller layer takes "Level2" on harder games.
const Formation Formations[] = {
    { "Kraehe", 1, 5, 3, 0, "db:Items:Number10", false, "CreateGold(10);", "hit_crow" },
    { "g2_rotor", 2, 2, 4, 7, "db:Items:Multi Shoot", true, "CreateGold(20);", "explo1" },
    { "g5_plane1", 1, 4, 3, 0, "db:Items:Health Item", true, "CreateGold(30);", "explo2" },
};

/// Members run their group's scripts, so a group of shooters plays the
/// members' "shoot" animation.
bool MemberShoots(const char* member)
{
    // Compares texts, not pointers. A member missing from Enemies yields false, so its group's
    // "OnShoot" is Nothing.
    for (const Enemy& e : Enemies) {
        if (std::string(e.id) == member) {
            return e.shooting;
        }
    }
    return false;
}

// Adds one GroupNPC row per formation. The row id is the member's NPC id.
void AddFormations(kGameData& data)
{
    kDataTable& groups = kNewDbTable(data, "GroupNPC");
    for (const Formation& f : Formations) {
        kDataTable::RowWriter row = groups.AddRow(f.member);
        // The harder count adds one row of members. g2_rotor's 2 by 2 becomes 3 by 2, and Kraehe's
        // 1 by 5 becomes 2 by 5.
        row.Set("Level1YNumber", kIntCell(f.rows))
            .Set("Level1ZNumber", kIntCell(f.columns))
            .Set("Level2YNumber", kIntCell(f.rows + 1))
            .Set("Level2ZNumber", kIntCell(f.columns))
            .Set("DistanceHorizontal", kIntCell(f.distanceHorizontal))
            .Set("DistanceVertical", kIntCell(f.distanceVertical))
            .Set("Item", f.item)
            // Our art faces -z, the way the formations fly: no half turn.
            .Set("FlyRightToLeft", kBoolCell(false))
            .Set("PlayIdle", kBoolCell(f.playIdle))
            .Set("NextToTime", kFloatCell(2.0f))
            .Set("FarToTime", kFloatCell(2.0f))
            .Set("EffectsSurrounding", kBoolCell(false))
            .Set("EffectRadius", kIntCell(0))
            .Set("PauseAfterHit", kFloatCell(0.3f))
            .Set("ExplosionSound", f.explosionSound);
        // Formations always play the hit animation and have no enter or next-to script. Only the
        // shoot event depends on the member.
        FillEvents(row, f.onDeath, "PlayAnimation(hit);", Nothing, nullptr, MemberShoots(f.member));
    }
}

// One Geschuetz row. fireRate goes straight to "FireRate".
struct Turret
{
    const char* id;
    const char* graphics;
    const char* weapon;
    float fireRate;
    float hitpoints;
    int points;
    const char* explosion;
};

// Turrets stand on floors ("NW" aims at the coming player, "NO" after him)
// or hang from ceilings ("SW", "SO"); levels override "Direction".
const Turret Turrets[] = {
    { "Gatling", "characters/turret_gatling", "Weapon7", 0.5f, 80, 150, "Gatling Explo" },
    { "Launcher", "characters/turret_launcher", "Weapon9", 1.5f, 140, 250, "Launcher Explo" },
    { "Wumme", "characters/turret_wumme", "Weapon10", 2.0f, 240, 400, "Mega3 Explo" },
};

// Every turret row shoots from a "muzzle" hardpoint offset one unit along -z. Each row defaults to
// "NW", which the existing comment says levels override.
void AddTurrets(kGameData& data)
{
    kDataTable& turrets = kNewDbTable(data, "Geschuetz");
    for (const Turret& t : Turrets) {
        turrets.AddRow(t.id)
            .Set("Graphics", t.graphics)
            .Set("CollideBox", kArtBox(t.graphics))
            .Set("IsShooting", kBoolCell(true))
            .Set("Points", kIntCell(t.points))
            .Set("PauseTime", kFloatCell(1.0f))
            .Set("FireRate", kFloatCell(t.fireRate))
            .Set("Weapon", t.weapon)
            .Set("CollideBoxOffset", kVectorCell(0, 0, 0))
            .Set("Hitpoints", kFloatCell(t.hitpoints))
            .Set("ShootOffset", kVectorCell(0, 0, -1))
            .Set("HardpointShootName", "muzzle")
            .Set("HasHardpointShoot", kBoolCell(true))
            .Set("Explosion", t.explosion)
            .Set("Direction", "NW");
    }
}

// Adds three thunder cloud rows, "Gewitterwolke1_" to "Gewitterwolke3_". Each uses one frame
// prefix in order.
void AddClouds(kGameData& data)
{
    kDataTable& clouds = kNewDbTable(data, "Gewitterwolke");
    // The row id picks the cloud's frames: "Gewitterwolke1_" shows
    // "characters/cloud_thunder_a_01_" and its three followers.
    const char* const frames[] = { "characters/cloud_thunder_a_01_", "characters/cloud_thunder_b_01_",
                                   "characters/cloud_thunder_c_01_" };
    for (int i = 0; i < 3; i++) {
        // The row id is built below, so this id is not written. The cloud has 9999 hitpoints,
        // scores 0 and does not shoot. Its death and hit scripts are Nothing, and the remaining
        // fields keep Enemy's defaults.
        Enemy cloud = { "", frames[i], "Weapon8", 9999, 0, false, "Nothing", "cloud_rumble", Nothing, Nothing };
        // The core of the cloud hurts, not its fringe.
        FillEnemy(clouds.AddRow("Gewitterwolke" + std::to_string(i + 1) + "_"), cloud, 0.7f);
    }
}

} // namespace

// Builds the NPC, GroupNPC, Geschuetz and Gewitterwolke tables, in that order.
void kAddEnemyTables(kGameData& data)
{
    AddEnemies(data);
    AddFormations(data);
    AddTurrets(data);
    AddClouds(data);
}
