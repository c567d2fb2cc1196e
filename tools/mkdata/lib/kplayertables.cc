// The player's side of the database: the three planes, their weapons and
// bullets, the riders and the camera.
#include "kgametables.h"
#include "content/kgamelayout.h"

#include <cstring>

namespace
{

// One plane's row values. The hitpoints fill both Hitpoints and MaxHitpointsLeicht, and graphics
// names the model and also, scaled to 0.8, the art box used as its CollideBox.
struct Plane
{
    const char* id;
    const char* graphics;
    // Written to Speed.
    float speed;
    // Written to Gain; each of the three planes has a negative gain.
    float gain;
    float hitpoints;
    // The fuel a plane starts with, written to Fuel.
    float fuel;
    // Written to FuelDegRate.
    float fuelRate;
};

// The beginner flies the meadows, the sprinter the peaks, the bomber the
// citadel: each world brings a plane that is quicker or tougher.
const Plane Planes[] = {
    { "Beginner", "pc/hero_red", 0.6f, -8.0f, 300.0f, 1000.0f, 0.1f },
    { "Sprinter", "pc/hero", 0.72f, -10.0f, 280.0f, 1000.0f, 0.11f },
    { "Bomber", "pc/hero_silver", 0.62f, -7.0f, 400.0f, 1100.0f, 0.12f },
};

// Writes one PC row per Planes entry, with the id as the row name. Every column not taken from the
// entry gets the same value for all three planes.
void AddPlanes(kGameData& data)
{
    // No other table is made inside the loop, so this reference stays valid for all rows.
    kDataTable& pc = kNewDbTable(data, "PC");
    for (const Plane& p : Planes) {
        // kArtBox ends the run if a plane's graphics is missing from the art list. StartupWeapon
        // names Weapon1, a row of the Weapon table that is added next.
        pc.AddRow(p.id)
            .Set("Graphics", p.graphics)
            // A little smaller than the model, so grazes are forgiven.
            .Set("CollideBox", kArtBox(p.graphics, 0.8f))
            .Set("FixedX", kFloatCell(80.0f))
            .Set("ScreenExtentHeight", kIntCell(640))
            .Set("ScreenExtentWide", kIntCell(480))
            .Set("MovePlayerY", kFloatCell(0.6f))
            .Set("MaxRotatePlayer", kFloatCell(0.35f))
            .Set("PlayerDepthReset", kFloatCell(0.3f))
            .Set("MaxPlayerDepth", kFloatCell(kGameLayout::MaxPlayerDepth))
            .Set("MovePlayerDepth", kFloatCell(0.1f))
            .Set("CollideDamage", kFloatCell(10.0f))
            .Set("CrashBounce", kFloatCell(0.5f))
            .Set("Explosion", "Default Explosion")
            .Set("MaxHitpointsLeicht", kFloatCell(p.hitpoints))
            .Set("NumberOfWeaponsSlot1", kIntCell(1))
            .Set("NumberOfWeaponsSlot2", kIntCell(4))
            .Set("StartupWeapon", "Weapon1")
            .Set("Gain", kFloatCell(p.gain))
            .Set("Speed", kFloatCell(p.speed))
            .Set("Hitpoints", kFloatCell(p.hitpoints))
            .Set("NumberOfCharactersOnHelicopter", kIntCell(3))
            .Set("Fuel", kFloatCell(p.fuel))
            .Set("FuelDegRate", kFloatCell(p.fuelRate))
            .Set("FuelDecreasePerMouse", kFloatCell(0.02f))
            .Set("ExplosionSchadenLeicht", "Smoke Low")
            .Set("ExplosionSchadenMittel", "Smoke Medium")
            .Set("ExplosionSchadenSchwer", "Smoke Heavy")
            .Set("SchadenBis40%", kFloatCell(0.5f))
            .Set("SchadenBis60%", kFloatCell(0.75f))
            .Set("SchadenBis80%", kFloatCell(1.5f))
            .Set("SchadenBis99%", kFloatCell(2.5f))
            .Set("AddFuel", kFloatCell(5.0f));
    }
}

// One weapon's row values. The bullet is the id of a Bullet row, written as "db:Bullet:" plus the
// id, so it has to match an entry of Shots.
struct Gun
{
    const char* id;
    const char* screenName;
    const char* graphics;
    const char* bullet;
    float fireRate;
    // Written to FireRateMin. For the enemy guns it equals fireRate.
    float fireRateMin;
    // MaxPower is power plus three increases. Weapon1 reaches 10 + 3 × 10 = 40 and Weapon4 reaches
    // 80 + 3 × 40 = 200, while an enemy gun with no increase stays at its power.
    int power;
    int powerIncrease;
    float speed;
    // Written to MultishootMax. The player's guns have 5 or 3, the enemy guns 1.
    int multishootMax;
    int slot;
    // Written to StartMunition. Every enemy gun starts with 0.
    int munition;
    // The names of effect rows, written to MuzzleFlash and Explosion as they stand.
    const char* muzzleFlash;
    const char* explosion;
    // Sets Ballistic and also Ballistic Rotate, which is 0.4 when true and 0 otherwise. Weapon4 is
    // the only ballistic entry.
    bool ballistic;
    // Written to EffectLifeTime.
    float lifeTime;
};

// Weapon1 to Weapon5 are the player's (slot 1, then slot 2); the rest arm
// enemies and turrets, which fire along their facing at a fixed interval.
const Gun Guns[] = {
    { "Weapon1", "PlayerMGleicht Weapon", "weapons/mg_light", "PlayerMGleicht", 0.15f, 0.04f, 10, 10, 2.2f, 5, 1,
      999, "Muzzle Flash", "Small Impact", false, 2.0f },
    { "Weapon2", "PlayerMGmedium Weapon", "weapons/mg_medium", "PlayerMGmedium", 0.1f, 0.03f, 12, 12, 2.4f, 5, 2,
      400, "Muzzle Flash 2", "Small Impact", false, 2.0f },
    { "Weapon3", "PlayerMGschwer Weapon", "weapons/mg_heavy", "PlayerMGschwer", 0.3f, 0.1f, 35, 35, 2.0f, 3, 2,
      150, "Muzzle Flash 3", "Fat Impact", false, 2.0f },
    { "Weapon4", "PlayerBombe Weapon", "weapons/bomb_rack", "PlayerBombe", 0.7f, 0.3f, 80, 40, 0.9f, 3, 2, 25,
      "Nothing", "Bomb Explo", true, 4.0f },
    { "Weapon5", "PlayerRakete Weapon", "weapons/rocket_pod", "PlayerRakete", 0.5f, 0.2f, 60, 30, 1.3f, 3, 2, 40,
      "Rakete Start", "Rocket Explo", false, 3.0f },
    { "Weapon6", "Enemy Gun", "weapons/enemy_gun", "LeichtesMG", 1.4f, 1.4f, 8, 0, 0.7f, 1, 1, 0,
      "Muzzle Flash 2", "Small Impact", false, 4.0f },
    { "Weapon7", "Gatling", "weapons/enemy_gun", "GeschuetzGatling", 0.8f, 0.8f, 10, 0, 0.9f, 1, 1, 0,
      "Muzzle Flash", "Small Impact", false, 4.0f },
    // A weapon whose screen name is "Nothing" fires no bullets at all.
    { "Weapon8", "Nothing", "weapons/enemy_gun", "LeichtesMG", 10.0f, 10.0f, 0, 0, 0.0f, 1, 1, 0, "Nothing",
      "Nothing", false, 1.0f },
    { "Weapon9", "Launcher", "weapons/enemy_gun", "GeschuetzRocket", 1.6f, 1.6f, 18, 0, 0.8f, 1, 1, 0,
      "Rakete Start 2", "Launcher Explo", false, 5.0f },
    { "Weapon10", "Wumme", "weapons/enemy_gun", "GeschuetzWumme", 2.0f, 2.0f, 28, 0, 1.0f, 1, 1, 0,
      "Muzzle Flash 3", "Fat Impact", false, 5.0f },
    { "Weapon11", "Board MG", "weapons/enemy_gun", "BordMG", 1.0f, 1.0f, 10, 0, 1.0f, 1, 1, 0, "Muzzle Flash 2",
      "Small Impact", false, 4.0f },
    { "Weapon12", "Heavy MG", "weapons/enemy_gun", "SchweresMG", 1.2f, 1.2f, 16, 0, 1.1f, 1, 1, 0,
      "Muzzle Flash 3", "Fat Impact", false, 4.0f },
    { "Weapon13", "Mega MG", "weapons/enemy_gun", "MegaSchweresMG", 0.6f, 0.6f, 14, 0, 1.2f, 1, 1, 0,
      "Mega1 Shot", "Mega1 Impact", false, 4.0f },
    { "Weapon14", "Bomb", "weapons/enemy_gun", "Bombe", 2.5f, 2.5f, 30, 0, 0.9f, 1, 1, 0, "Nothing",
      "Bomb Explo 2", false, 4.0f },
    { "Weapon15", "Laser", "weapons/enemy_gun", "Laserhandwaffe", 1.3f, 1.3f, 12, 0, 1.6f, 1, 1, 0, "Laser Shot",
      "Laser Impact", false, 3.0f },
    { "Weapon16", "Zapper", "weapons/enemy_gun", "Elektrozapper", 1.5f, 1.5f, 14, 0, 0.9f, 1, 1, 0, "Zapper Shot",
      "Zapper Impact", false, 4.0f },
    { "Weapon17", "Fireball", "weapons/enemy_gun", "Feuerball", 1.0f, 1.0f, 20, 0, 0.9f, 1, 1, 0, "Mega2 Shot",
      "Feuerball Impact", false, 5.0f },
};

// Writes one Weapon row per Guns entry. All rows get the same fire style, beam, offsets and no
// smoke, so entries differ only in the fields of Gun.
void AddWeapons(kGameData& data)
{
    kDataTable& weapons = kNewDbTable(data, "Weapon");
    for (const Gun& g : Guns) {
        weapons.AddRow(g.id)
            .Set("Graphics", g.graphics)
            .Set("FireRate", kFloatCell(g.fireRate))
            // Equal to the rate: an enemy's interval does not grow shot by shot.
            .Set("FireRateVari", kFloatCell(g.fireRate))
            .Set("FireRateMin", kFloatCell(g.fireRateMin))
            .Set("Power", kIntCell(g.power))
            .Set("MaxPower", kIntCell(g.power + 3 * g.powerIncrease))
            .Set("PowerIncrease", kIntCell(g.powerIncrease))
            .Set("Smokes", kBoolCell(false))
            .Set("Screenname", g.screenName)
            .Set("Bullet", std::string("db:Bullet:") + g.bullet)
            .Set("SmokeFrequency", kFloatCell(0.0f))
            .Set("Speed", kFloatCell(g.speed))
            .Set("Firestyle", "straight")
            .Set("Ballistic Rotate", kFloatCell(g.ballistic ? 0.4f : 0.0f))
            .Set("MultishootMax", kIntCell(g.multishootMax))
            .Set("Slot", kIntCell(g.slot))
            .Set("Offset", kVectorCell(0.0f, -1.0f, 1.0f))
            .Set("EffectLifeTime", kFloatCell(g.lifeTime))
            .Set("BeamStyle", "db:Beam:Firebeam")
            .Set("StartMunition", kIntCell(g.munition))
            .Set("BulletOffset", kVectorCell(0.0f, 0.0f, 2.0f))
            .Set("Ballistic", kBoolCell(g.ballistic))
            .Set("MuzzleFlash", g.muzzleFlash)
            .Set("Explosion", g.explosion);
    }
}

// One Bullet row: its type and art. Its collide box comes from ShotBox.
struct Shot
{
    const char* id;
    const char* type;
    const char* graphics;
};

// "rakete" steers toward an enemy ahead; every other type flies straight.
const Shot Shots[] = {
    { "PlayerMGleicht", "bullet", "bullets/player_shot" },
    { "PlayerMGmedium", "bullet", "bullets/player_shot" },
    { "PlayerMGschwer", "bullet", "bullets/player_heavy" },
    { "PlayerRakete", "rakete", "bullets/player_rocket" },
    { "PlayerBombe", "bomb", "bullets/player_bomb" },
    { "LeichtesMG", "bullet", "bullets/enemy_shot" },
    { "GeschuetzGatling", "bullet", "bullets/enemy_shot" },
    { "GeschuetzRocket", "shell", "bullets/enemy_shell" },
    { "GeschuetzWumme", "shell", "bullets/enemy_shell" },
    { "BordMG", "bullet", "bullets/enemy_heavy" },
    { "SchweresMG", "bullet", "bullets/enemy_heavy" },
    { "MegaSchweresMG", "bullet", "bullets/enemy_heavy" },
    { "Bombe", "bomb", "bullets/player_bomb" },
    { "Laserhandwaffe", "bullet", "bullets/laser" },
    { "Elektrozapper", "bullet", "bullets/zapper" },
    { "Feuerball", "bullet", "bullets/fireball" },
};

// An explicit hit box for a shot's art, in the x, y, z order kVectorCell takes.
struct HitBox
{
    const char* graphics;
    float x, y, z;
};

// What hits is the shot's body: its glow and rim are drawn larger, so that
// every shot shows on screen, and do not hurt.
const HitBox HitBoxes[] = {
    { "bullets/player_shot", 1.0f, 0.5f, 1.5f }, { "bullets/player_heavy", 1.0f, 0.8f, 2.0f },
    { "bullets/enemy_shot", 1.0f, 0.8f, 0.8f },  { "bullets/enemy_heavy", 1.0f, 1.0f, 1.5f },
    { "bullets/enemy_shell", 1.2f, 1.2f, 2.0f }, { "bullets/laser", 0.6f, 0.4f, 3.0f },
    { "bullets/zapper", 1.0f, 1.0f, 1.5f },      { "bullets/fireball", 2.0f, 2.0f, 2.0f },
    { "bullets/player_bomb", 1.2f, 1.2f, 1.2f },
};

/// The hit box of a shot's art; the art's box where the body is all.
std::string ShotBox(const char* graphics)
{
    // Linear search by art name. Of the graphics in Shots, only bullets/player_rocket is missing
    // here and falls through to its art box; an art missing from the art list as well ends the run
    // in kArtBox.
    for (const HitBox& h : HitBoxes) {
        if (0 == strcmp(h.graphics, graphics)) {
            return kVectorCell(h.x, h.y, h.z);
        }
    }
    return kArtBox(graphics);
}

// One row per Shots entry. These ids are what the Weapon rows name after "db:Bullet:".
void AddBullets(kGameData& data)
{
    kDataTable& bullets = kNewDbTable(data, "Bullet");
    for (const Shot& s : Shots) {
        bullets.AddRow(s.id).Set("Type", s.type).Set("Graphics", s.graphics).Set("CollideBox", ShotBox(s.graphics));
    }
}

// Three rows, Rider0 to Rider2, one per graphics. Three is also the NumberOfCharactersOnHelicopter
// that every PC row sets.
void AddRiders(kGameData& data)
{
    kDataTable& riders = kNewDbTable(data, "CharactersOnHelicopter");
    const char* const graphics[] = { "characters/rider_archer", "characters/rider_mechanic",
                                     "characters/rider_lookout" };
    for (int i = 0; i < 3; i++) {
        // Tiny boxes: the riders ride along and should catch nothing.
        riders.AddRow("Rider" + std::to_string(i))
            .Set("Graphics", graphics[i])
            .Set("CollideBox", kVectorCell(0.2f, 0.2f, 0.2f));
    }
}

void AddCamera(kGameData& data)
{
    // This row's name has to match the loc the level builder places for the camera,
    // "db:SideScrollCamera:Default SideScrollCamera".
    kNewDbTable(data, "SideScrollCamera")
        .AddRow("Default SideScrollCamera")
        .Set("FOV", kFloatCell(45.0f))
        .Set("StdFrametime", kFloatCell(1.0f / 60.0f))
        .Set("StopCameraPosZ", kFloatCell(10000.0f))
        // The path runs once and holds its end, absolute in the world.
        .Set("animLoop", kBoolCell(false))
        .Set("animRelativeTransform", kBoolCell(false));
}

} // namespace

// Each step makes its own table and keeps no reference past its end, since a later kNewDbTable may
// move earlier tables.
void kAddPlayerTables(kGameData& data)
{
    AddPlanes(data);
    AddWeapons(data);
    AddBullets(data);
    AddRiders(data);
    AddCamera(data);
}
