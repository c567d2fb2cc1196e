/*
 * Generates every level of the game from the three world styles. MakePlan derives a level's world,
 * part, length and roofed stretch from its index in Game::RsLevelTable. BuildLevel then lays
 * scenery, the sun, random encounters, pickups, fuel stations and, for boss parts, the boss arena
 * through a seeded kLevelBuilder. kAddGameLevels builds the levels in table order and redraws a
 * normal part with a new seed until its kLevelThreat exceeds that of the part before it in its
 * world. kLevelThreat reads hitpoints from the NPC, Geschuetz and GroupNPC tables, so these must
 * exist in the data before levels are built.
 */
#include "kgamelevels.h"
#include "content/kgameartlist.h"
#include "content/kgamelayout.h"
#include "game/loader/rsgameschema.h"
#include "kencounters.h"
#include "kgametables.h"
#include "mathlib/quaternion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// AddEncounters draws entries at random. It skips any entry whose first part lies beyond the
// level's part or whose cost exceeds what is left of the stretch's budget.
const kEncounter MeadowMix[] = {
    { "mines", 1, 1, kMineScatter },      { "mine wall", 2, 2, kMineWall },     { "crows", 1, 1, kCrowWave },
    { "crow flock", 2, 1, kCrowFlock },   { "balloons", 2, 1, kBalloons },      { "gatling", 2, 2, kGatling },
    { "platform", 1, 3, kWoodPlatform },
};

const kEncounter PeakMix[] = {
    { "rotors", 2, 1, kRotors },        { "rotor flock", 3, 2, kRotorFlock }, { "karts", 2, 1, kGoKarts },
    { "bomb riders", 2, 1, kBombRiders }, { "turbine", 3, 3, kTurbine },      { "clouds", 2, 1, kCloudBank },
    { "launcher", 2, 1, kLauncher },    { "mines", 1, 1, kMineScatter },      { "crow flock", 2, 2, kCrowFlock },
    { "rock", 1, 1, kRockPillar },
};

const kEncounter CitadelMix[] = {
    { "bikes", 2, 1, kBikes },         { "planes", 2, 1, kPlaneWave },      { "plane flock", 3, 1, kPlaneFlock },
    { "gunship", 3, 2, kGunship },     { "superplane", 4, 2, kSuperplane }, { "megaplane", 6, 3, kMegaplane },
    { "blockbots", 3, 1, kBlockbots }, { "wumme", 3, 1, kWumme },           { "mine wall", 2, 1, kMineWall },
    { "tower", 1, 1, kSteelTower },    { "clouds", 2, 3, kCloudBank },
};

// The bosses of a world's last part, placed by AddArena.
struct Boss
{
    const char* row;
    /// Seconds after the camera stops.
    float delay;
    /// The height it circles about, and how far it rises and sinks: the
    /// bosses of a part hold heights far enough apart to never touch.
    float y;
    float swing;
};

// Everything that sets one world apart. Worlds holds the styles, indexed by world minus one.
struct WorldStyle
{
    const char* player;
    /// Camera speed in units per second.
    float speed;
    /// The length of a normal first part; each later part is longer.
    float firstLength;
    float stretch;
    const char* ground;
    const char* far;
    const char* sky;
    std::vector<const char*> decor;
    /// The roof of caves and halls, or null.
    const char* roof;
    /// Parts with a roofed middle.
    std::vector<int> roofedParts;
    const kEncounter* mix;
    int mixSize;
    /// Weapons lying in the first and the third part.
    const char* firstWeapon;
    const char* thirdWeapon;
    vector4 sun;
    vector4 ambient;
    /// Where the boss part's camera stops.
    float arenaZ;
    std::vector<Boss> bosses;
};

// Beginner, Sprinter and Bomber are the styles of worlds 1, 2 and 3.
const WorldStyle Worlds[] = {
    { "Beginner", 10.0f, 1300.0f, 170.0f, "levels/w1_ground", "levels/w1_hills", "levels/w1_sky",
      { "levels/w1_tree", "levels/w1_tree", "levels/w1_farm", "levels/w1_windmill" }, nullptr, {}, MeadowMix,
      int(std::size(MeadowMix)), "MG Weapon", "Bomb Weapon", vector4(1.0f, 0.95f, 0.85f, 1.0f),
      vector4(0.35f, 0.35f, 0.4f, 1.0f), 300.0f, { { "Megaendgegner3_1_6", -3.0f, 4.0f, 12.0f } } },
    { "Sprinter", 11.0f, 1500.0f, 160.0f, "levels/w2_ground", "levels/w2_mountains", "levels/w2_sky",
      { "levels/w2_pine", "levels/w2_pine", "levels/w2_rock" }, "levels/w2_ceiling", { 2, 4, 5 }, PeakMix,
      int(std::size(PeakMix)), "Rocket Weapon", "MG Weapon", vector4(0.75f, 0.8f, 1.0f, 1.0f),
      vector4(0.3f, 0.3f, 0.4f, 1.0f), 660.0f,
      { { "Megaendgegner1_2_6", -3.0f, 12.0f, 12.0f }, { "Megaendgegner2_2_6", -3.0f, -12.0f, 12.0f } } },
    { "Bomber", 12.0f, 1700.0f, 150.0f, "levels/w3_ground", "levels/w3_factory", "levels/w3_sky",
      { "levels/w3_chimney" }, "levels/w3_girder", { 2, 3, 4 }, CitadelMix, int(std::size(CitadelMix)),
      "Bomb Weapon", "Rocket Weapon", vector4(1.0f, 0.75f, 0.5f, 1.0f), vector4(0.35f, 0.25f, 0.2f, 1.0f), 1560.0f,
      { { "Megaendgegner1", -3.0f, 21.0f, 3.0f },
        { "Megaendgegner2", -3.0f, -20.0f, 3.0f },
        // The Cloudlord joins once his guards have had their go, between
        // them.
        { "Megaendgegner3", 25.0f, 0.0f, 3.0f } } },
};

// A level's derived layout. It is filled only by MakePlan, and its roof bounds are -1 when the
// part has no roof.
struct Plan
{
    int index;
    int world;
    int part;
    bool boss;
    const WorldStyle* style;
    float exitZ;
    /// Where the camera stops.
    float endZ;
    float roofFrom;
    float roofTo;
};

// Indices 0 to 5 are world 1, 6 to 11 world 2, and 12 onward world 3, and part is the offset
// within the world plus one. For example, index 8 is world 2, part 3. A level is a boss part when
// its table entry is not chained.
Plan MakePlan(int index)
{
    Plan p;
    p.index = index;
    p.world = (index < 6) ? 1 : ((index < 12) ? 2 : 3);
    p.part = index - ((p.world == 1) ? 0 : ((p.world == 2) ? 6 : 12)) + 1;
    p.boss = !Game::RsLevelTable[index].chained;
    p.style = &Worlds[p.world - 1];
    if (p.boss) {
        p.endZ = p.style->arenaZ;
        // Never reached: the part ends with its bosses.
        p.exitZ = p.endZ + 400.0f;
    } else {
        // A normal part grows by 150 per part. World 2, part 3 exits at 1500 + 300 = 1800, and its
        // camera stops 120 further on, at 1920.
        p.exitZ = p.style->firstLength + 150.0f * float(p.part - 1);
        p.endZ = p.exitZ + 120.0f;
    }
    p.roofFrom = p.roofTo = -1.0f;
    for (int roofed : p.style->roofedParts) {
        if (roofed == p.part) {
            // The roof spans from 35 to 65 percent of the exit distance, rounded down to the
            // 100-unit tiles. World 2, part 2 exits at 1650, giving a roof from 500 to 1000.
            p.roofFrom = std::floor(p.exitZ * 0.35f / 100.0f) * 100.0f;
            p.roofTo = std::floor(p.exitZ * 0.65f / 100.0f) * 100.0f;
        }
    }
    return p;
}

// A half-open range. The unroofed -1 bounds make it false for every z.
bool Roofed(const Plan& p, float z)
{
    return z >= p.roofFrom && z < p.roofTo;
}

// Raises a piece by half its art height so its base stands on the ground top.
float StandY(const char* resource)
{
    return kGameLayout::GroundTop + kFindArtResource(resource)->y * 0.5f;
}

// Lays every strip out to 250 beyond the farther of the exit and the camera stop. Ground tiles are
// placed every 100 units, and roof tiles only where Roofed holds and the style has a roof. Every
// Random() draw here comes from the builder's seeded sequence, so changing the draws shifts
// everything placed after them.
void AddScenery(kLevelBuilder& b, const Plan& p)
{
    const WorldStyle& s = *p.style;
    const float last = std::max(p.endZ, p.exitZ) + 250.0f;
    const std::string simple = "db:Simple:";
    for (float z = -200.0f; z < last; z += 100.0f) {
        b.Place(simple + s.ground, "ground", vector3(0.0f, kGameLayout::GroundTop - 6.0f, z));
        if (s.roof && Roofed(p, z)) {
            b.Place(simple + s.roof, "roof", vector3(0.0f, kGameLayout::CeilingBottom + 6.0f, z));
        }
    }
    // Backdrop panels join end to end: a panel laid over its neighbour
    // shows both ridges and their edges.
    const float farLength = kFindArtResource(s.far)->z;
    for (float z = -200.0f; z < last; z += farLength) {
        b.Place(simple + s.far, "far", vector3(kGameLayout::BackdropX, StandY(s.far) - kGameLayout::BackdropSink, z));
    }
    // Sky panels are 400 apart and start and end one panel beyond the other strips.
    for (float z = -400.0f; z < last + 400.0f; z += 400.0f) {
        b.Place(simple + s.sky, "sky", vector3(kGameLayout::SkyX, kGameLayout::SkyY, z));
    }
    // Decoration stands behind the plane the player flies in, never in it.
    for (float z = -150.0f; z < last;) {
        const char* decor = s.decor[size_t(b.Random().Below(int(s.decor.size())))];
        b.Place(simple + decor, "decor", vector3(b.Random().Range(14.0f, 22.0f), StandY(decor), z));
        z += b.Random().Range(30.0f, 70.0f);
    }
}

// Adds one directional sun, tilted -0.8 radians about the normalised axis (1, 0.3, 0). Its colours
// come from the world style.
void AddLight(kLevelBuilder& b, const Plan& p)
{
    kLevelWriter::Light sun;
    sun.name = "sun";
    sun.type = "Directional";
    quaternion q;
    vector3 axis(1.0f, 0.3f, 0.0f);
    axis.Normalize();
    q.FromAxisAngle(axis, -0.8f);
    sun.rot = vector4(q.x, q.y, q.z, q.w);
    sun.color = p.style->sun;
    sun.ambient = p.style->ambient;
    b.AddLight(sun);
}

/// Fills the stretches from the start to before the end with encounters.
void AddEncounters(kLevelBuilder& b, const Plan& p, float from, float to)
{
    const WorldStyle& s = *p.style;
    const float intensity = 1.5f * float(p.world - 1) + 0.5f * float(p.part - 1);
    const int strength = std::min(5, 1 + int(intensity));
    const int budget = 2 + int(intensity * 0.8f);
    int stretchIndex = 0;
    const char* const powerUps[] = { "Power", "Multi Shoot", "Fire Rate" };
    for (float z = from; z + s.stretch <= to; z += s.stretch, stretchIndex++) {
        int left = budget;
        float at = z;
        // Up to three encounters a stretch, until its budget is spent.
        for (int tries = 0; tries < 16 && left > 0 && at < z + s.stretch * 0.7f; tries++) {
            const kEncounter& e = s.mix[size_t(b.Random().Below(s.mixSize))];
            if (e.firstPart > p.part || e.cost > left) {
                continue;
            }
            e.place(b, { at, strength, Roofed(p, at) });
            left -= e.cost;
            at += s.stretch * 0.33f;
        }
        // Stretches 2, 5, 8 and so on get a power-up, cycling through Power, Multi Shoot and Fire
        // Rate. Stretch 2 gives Power and stretch 5 gives Multi Shoot.
        if (stretchIndex % 3 == 2) {
            kPlaceItem(b, powerUps[(stretchIndex / 3) % 3], z + s.stretch * 0.85f, b.Random().Range(-12.0f, 16.0f));
        }
        // Every fourth stretch (3, 7, 11 and so on) gets money.
        if (stretchIndex % 4 == 3) {
            kPlaceItem(b, "Money Item", z + s.stretch * 0.3f, b.Random().Range(-5.0f, 20.0f));
        }
    }
}

/// Weapons, repairs and the odd special along a normal part.
void AddPickups(kLevelBuilder& b, const Plan& p)
{
    const WorldStyle& s = *p.style;
    if (p.part == 1) {
        kPlaceItem(b, s.firstWeapon, 260.0f, 6.0f);
    }
    if (p.part == 3) {
        kPlaceItem(b, s.thirdWeapon, p.exitZ * 0.4f, 8.0f);
    }
    kPlaceItem(b, "Health Item", p.exitZ * 0.62f, 10.0f);
    if (p.world >= 2 && p.part >= 3) {
        kPlaceItem(b, "Slow", p.exitZ * 0.75f, -6.0f);
    }
    if (p.world == 3) {
        kPlaceItem(b, "Speed Item", p.exitZ * 0.3f, 18.0f);
    }
    if (p.world >= 2) {
        kPlaceItem(b, "Fuel Item", p.exitZ * 0.85f, -10.0f);
    }
}

/// Stations close enough together that a full tank lasts from one to the next.
void AddStations(kLevelBuilder& b, const Plan& p, float reachZ)
{
    const float seconds = reachZ / p.style->speed;
    const int count = (seconds > 110.0f) ? 2 : 1;
    for (int i = 1; i <= count; i++) {
        kPlaceStation(b, reachZ * float(i) / float(count + 1));
    }
}

// Bosses enter at the time the camera stops plus their delay, so a delay of -3 means three seconds
// early. They all stay until 15 seconds past the level's time limit.
void AddArena(kLevelBuilder& b, const Plan& p)
{
    const float stop = b.TimeAtZ(p.endZ);
    const float end = Game::RsLevelTable[p.index].timeLimit + 15.0f;
    for (const Boss& boss : p.style->bosses) {
        kPlaceBoss(b, boss.row, stop + boss.delay, end, boss.y, boss.swing);
    }
    kPlaceItem(b, "Health Item", p.endZ - 30.0f, 12.0f);
    kPlaceItem(b, "Bonus Time", p.endZ - 200.0f, 0.0f);
    if (p.world >= 2) {
        // Refuelling in the arena: firing stops while the tank fills.
        kPlaceStation(b, p.endZ - 25.0f);
        kPlaceItem(b, "Health Item", p.endZ - 10.0f, -8.0f);
    }
}

// The same index and seed always take the same path through the builder's draws. The exit's next
// level wraps to level 0 after the last.
kLevelData BuildLevel(int index, uint32_t seed)
{
    const Plan p = MakePlan(index);
    const WorldStyle& s = *p.style;
    kLevelBuilder b(Game::RsLevelTable[index].name, seed);
    b.SetCameraPath(p.endZ, s.speed);
    b.Place(std::string("db:PC:") + s.player, "player", vector3(0.0f, 0.0f, 0.0f));
    kLevelWriter::Object& exit = b.Place("db:LoadLevel:Exit", "exit", vector3(0.0f, 0.0f, p.exitZ));
    const int next = (index + 1 < Game::RsNumLevels) ? index + 1 : 0;
    kLevelBuilder::Override(exit, "NextLevel", Game::RsLevelTable[next].name);
    AddScenery(b, p);
    AddLight(b, p);
    // Boss parts get encounters up to 40 before the camera stop, and stations only from world 2
    // on, before 150 short of the stop. Then they get the arena.
    if (p.boss) {
        AddEncounters(b, p, 90.0f, p.endZ - 40.0f);
        if (p.world >= 2) {
            AddStations(b, p, p.endZ - 150.0f);
        }
        AddArena(b, p);
    } else {
        // A quiet start while "Get ready" shows.
        AddEncounters(b, p, 150.0f, p.exitZ - 80.0f);
        AddStations(b, p, p.exitZ);
        AddPickups(b, p);
    }
    return b.Take();
}

} // namespace

// Sums hitpoints over the level's NPC, turret and formation objects. Each object's location is
// read as "prefix:category:row", and objects in any other category, or with an unknown row, add
// nothing.
float kLevelThreat(const kGameData& data, const kLevelData& level)
{
    float threat = 0.0f;
    for (const kLevelWriter::Object& o : level.objects) {
        const size_t first = o.loc.find(':');
        const size_t second = o.loc.find(':', first + 1);
        const std::string category = o.loc.substr(first + 1, second - first - 1);
        const std::string row = o.loc.substr(second + 1);
        const kDataTable* table = data.FindDbTable(category);
        const int r = table ? table->FindRow(row) : -1;
        if (r < 0 || (category != "NPC" && category != "Geschuetz" && category != "GroupNPC")) {
            continue;
        }
        if (category != "GroupNPC") {
            threat += float(atof(table->Cell(r, "Hitpoints").c_str()));
            continue;
        }
        // A formation: its members' hitpoints, as many as it holds.
        const kDataTable* npc = data.FindDbTable("NPC");
        const int member = npc ? npc->FindRow(row) : -1;
        std::string columns = table->Cell(r, "Level1ZNumber");
        for (const kLevelWriter::Attr& a : o.attrs) {
            if (a.name == "Level1ZNumber") {
                columns = a.value;
            }
        }
        if (member >= 0) {
            threat += float(atof(npc->Cell(member, "Hitpoints").c_str()) * atoi(table->Cell(r, "Level1YNumber").c_str()) *
                            atoi(columns.c_str()));
        }
    }
    return threat;
}

// Each world's first part is compared against 0, because previous resets. Boss parts are neither
// redrawn nor counted as the previous part.
void kAddGameLevels(kGameData& data)
{
    float previous = 0.0f;
    for (int i = 0; i < Game::RsNumLevels; i++) {
        const Plan p = MakePlan(i);
        if (p.part == 1) {
            previous = 0.0f;
        }
        // Another draw of the same template until the part is harder than
        // the one before it in its world.
        const uint32_t seed = uint32_t(1000 * p.world + 10 * p.part);
        kLevelData level = BuildLevel(i, seed);
        for (uint32_t retry = 1; retry < 32 && !p.boss && kLevelThreat(data, level) <= previous; retry++) {
            level = BuildLevel(i, seed + retry);
        }
        if (!p.boss) {
            previous = kLevelThreat(data, level);
        }
        data.levels.push_back(level);
    }
}

// Tables come first because kLevelThreat looks up their hitpoints while the levels are drawn.
kGameData kBuildGameData()
{
    kGameData data;
    kAddGameTables(data);
    kAddGameLevels(data);
    return data;
}
