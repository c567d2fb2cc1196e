/*
 * Places a level's encounters through a kLevelBuilder. Each placer takes a spot (z along the
 * level, strength, roof) and does one of two things. It either places objects that stay at a fixed
 * place, or places flyers just off the right edge at the time the camera reaches spot.z and hands
 * them a Motion. A Motion maps level time to an offset from the object's placed position, and
 * FollowUntilGone or kPlaceBoss pass it to b.Follow for a time span. Every random choice comes
 * from b.Random(), so the number and order of calls decide the generated level.
 */
#include "kencounters.h"
#include "content/kgameartlist.h"
#include "content/kgamelayout.h"
#include "mathlib/quaternion.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace
{

using Motion = std::function<vector3(float)>;

const float TwoPi = 6.2831853f;
const float ScreenZ = kLevelBuilder::ScreenHalfZ;

std::string Npc(const char* row)
{
    return std::string("db:NPC:") + row;
}

/// The height of a resource from the art list.
float Height(const char* resource)
{
    // An art name the list lacks gives height 0, so StandY then puts the object's centre right on
    // the floor or roof line.
    const kArtResource* art = kFindArtResource(resource);
    return art ? art->y : 0.0f;
}

/// Where something entering at time t waits: just off the right edge.
float EntryZ(const kLevelBuilder& b, float t)
{
    // This is 8 units beyond the right edge: CameraZ(t) plus the half screen ScreenZ plus 8.
    return b.CameraZ(t) + ScreenZ + 8.0f;
}

/// Gives the object the motion from start until it has left the screen
/// (or a minute has passed), so no path runs on unseen.
void FollowUntilGone(kLevelBuilder& b, kLevelWriter::Object& o, float start, const Motion& motion)
{
    // Steps through time in KeyTime increments for up to 60 seconds. From one second in, it stops
    // once the object is more than 12 units behind the left edge or more than 50 units from y 0.
    // The follow then lasts one second past that time. For example, a stop at start+7.5 gives a
    // span of 8.5 s, and an object that never leaves gets about 61 s.
    float t = start;
    for (; t < start + 60.0f; t += kLevelBuilder::KeyTime) {
        const vector3 d = motion(t);
        const float z = o.pos.z + d.z;
        const float y = o.pos.y + d.y;
        if (t > start + 1.0f && (z < b.CameraZ(t) - ScreenZ - 12.0f || std::fabs(y) > 50.0f)) {
            break;
        }
    }
    b.Follow(o, start, t - start + 1.0f, motion);
}

/// Flies toward the player at speed units per second, waving up and down.
Motion Sweep(float start, float speed, float amp, float period)
{
    return [=](float t) {
        // Tau is clamped so the offset stays zero before start. For example, speed 14 at tau 2
        // gives a z offset of -28.
        const float tau = std::max(0.0f, t - start);
        return vector3(0.0f, amp * std::sin(TwoPi * tau / period), -speed * tau);
    };
}

/// Comes in, keeps pace with the camera rel units ahead of it for hold
/// seconds, bobbing, then climbs away.
Motion Pace(const kLevelBuilder& b, const kLevelWriter::Object& o, float start, float rel, float hold)
{
    const float z0 = o.pos.z;
    // b is captured by reference, so the builder must outlive every use of the motion. Before
    // start, the z offset is CameraZ(start)+ScreenZ+8-z0, which is zero when the object was placed
    // at EntryZ(b, start).
    return [&b, z0, start, rel, hold](float t) {
        const float tau = std::max(0.0f, t - start);
        const float entry = ScreenZ + 8.0f;
        float r = rel;
        float climb = 0.0f;
        if (tau < 3.0f) {
            const float s = tau / 3.0f;
            // Eases out over 3 s: s*(2-s) runs from 0 to 1 with a falling slope. At tau 1.5, s is
            // 0.5, so r = entry + 0.75*(rel - entry).
            r = entry + (rel - entry) * s * (2.0f - s);
        } else if (tau > 3.0f + hold) {
            // After the hold, r moves out to 15 beyond the entry over 3 s while climb grows as s
            // squared up to 45. Both then stay at those values.
            const float s = std::min(1.0f, (tau - 3.0f - hold) / 3.0f);
            r = rel + (entry + 15.0f - rel) * s;
            climb = 45.0f * s * s;
        }
        const float bob = 3.0f * std::sin(TwoPi * tau / 4.0f);
        // The resulting absolute z is CameraZ + r, so the object keeps r ahead of the camera
        // whatever the camera does.
        return vector3(0.0f, bob + climb, b.CameraZ(std::max(t, start)) + r - z0);
    };
}

/// Waits where it is and bobs.
Motion Hover(float start, float amp, float period)
{
    return [=](float t) {
        const float tau = std::max(0.0f, t - start);
        return vector3(0.0f, amp * std::sin(TwoPi * tau / period), 0.0f);
    };
}

/// Falls diagonally across the screen toward the floor.
Motion Dive(float start, float speed, float drop, float dropTime)
{
    return [=](float t) {
        const float tau = std::max(0.0f, t - start);
        // The full drop is reached at dropTime and then held, while z keeps moving at the same
        // speed.
        const float s = std::min(1.0f, tau / dropTime);
        return vector3(0.0f, -drop * s, -speed * tau);
    };
}

kLevelWriter::Object& PlaceEnemy(kLevelBuilder& b, const char* row, const char* prefix, float y, float z)
{
    return b.Place(Npc(row), prefix, vector3(0.0f, y, z));
}

/// Flying enemies entering one after the other, gap seconds apart.
void FlyIn(kLevelBuilder& b, const kEncounterSpot& spot, const char* row, const char* prefix, int count,
           float gap, const std::function<float(int)>& height,
           const std::function<Motion(const kLevelWriter::Object&, float)>& motion)
{
    // Every flyer counts from the time the camera reaches spot.z. Flyer i starts gap*i later and
    // is placed at the entry z for its own start. height and motion are called in order of i, so
    // random draws inside them follow that order.
    const float t0 = b.TimeAtZ(spot.z);
    for (int i = 0; i < count; i++) {
        const float start = t0 + gap * float(i);
        kLevelWriter::Object& o = PlaceEnemy(b, row, prefix, height(i), EntryZ(b, start));
        FollowUntilGone(b, o, start, motion(o, start));
    }
}

/// Something standing on the floor, or hanging from the roof when asked.
float StandY(const char* resource, bool hanging)
{
    const float h = Height(resource);
    // The object is centred half its height above the ground top, or half its height below the
    // ceiling bottom when hanging.
    return hanging ? kGameLayout::CeilingBottom - h * 0.5f : kGameLayout::GroundTop + h * 0.5f;
}

void PlaceTurret(kLevelBuilder& b, const kEncounterSpot& spot, const char* row, const char* resource,
                 const char* prefix)
{
    // The hanging draw is made only when the stretch is roofed, because && short-circuits. An
    // unroofed spot therefore uses one random draw fewer, which shifts every later draw.
    const bool hanging = spot.roofed && b.Random().Unit() < 0.5f;
    // Most turrets greet the coming player; some fire after him.
    const bool behind = b.Random().Unit() < 0.3f;
    kLevelWriter::Object& o =
        b.Place(std::string("db:Geschuetz:") + row, prefix, vector3(0.0f, StandY(resource, hanging), spot.z + 30.0f));
    // The direction is S when hanging and N when standing, then O when facing behind and W when
    // facing the coming player. It is stored as an override and also turned into the object's
    // rotation by kTurretTurn.
    const char* direction = hanging ? (behind ? "SO" : "SW") : (behind ? "NO" : "NW");
    kLevelBuilder::Override(o, "Direction", direction);
    o.rot = kTurretTurn(direction);
}

void PlaceFlock(kLevelBuilder& b, const kEncounterSpot& spot, const char* row, int columns, float y, float speed,
                float amp)
{
    const float start = b.TimeAtZ(spot.z);
    kLevelWriter::Object& o = b.Place(std::string("db:GroupNPC:") + row, "flock", vector3(0.0f, y, EntryZ(b, start)));
    // The column count is passed as text to the flock row's "Level1ZNumber" column.
    kLevelBuilder::Override(o, "Level1ZNumber", std::to_string(columns));
    FollowUntilGone(b, o, start, Sweep(start, speed, amp, 3.0f));
}

} // namespace

vector4 kTurretTurn(const std::string& direction)
{
    // An empty or one-letter string counts as not behind, and anything not starting with 'S'
    // counts as standing. The unturned case returns the identity quaternion (0, 0, 0, 1). The
    // other cases turn half way (pi) about the axis the header gives.
    const bool hanging = !direction.empty() && direction[0] == 'S';
    const bool behind = direction.size() > 1 && direction[1] == 'O';
    if (!hanging && !behind) {
        return vector4(0.0f, 0.0f, 0.0f, 1.0f);
    }
    const vector3 axis = hanging ? (behind ? vector3(1.0f, 0.0f, 0.0f) : vector3(0.0f, 0.0f, 1.0f))
                                 : vector3(0.0f, 1.0f, 0.0f);
    quaternion q;
    q.FromAxisAngle(axis, float(M_PI));
    return vector4(q.x, q.y, q.z, q.w);
}

//--- the first world -------------------------------------------------------------
void kMineScatter(kLevelBuilder& b, const kEncounterSpot& spot)
{
    // There are 2 + strength mines, 14 units apart, starting 40 past the spot, each pushed up to 6
    // further at random. Each hovers from b.ArrivalTime of its own z.
    const int count = 2 + spot.strength;
    for (int i = 0; i < count; i++) {
        const float z = spot.z + 40.0f + 14.0f * float(i) + b.Random().Range(0.0f, 6.0f);
        kLevelWriter::Object& o = PlaceEnemy(b, "Luftmine", "mine", b.Random().Range(-18.0f, 22.0f), z);
        b.Follow(o, b.ArrivalTime(z), 2.0f * ScreenZ / 8.0f, Hover(b.ArrivalTime(z), 2.0f, 3.0f));
    }
}

void kMineWall(kLevelBuilder& b, const kEncounterSpot& spot)
{
    // A column of mines with one gap to slip through.
    const float z = spot.z + 60.0f;
    // Slots lie at y = -20, -11, -2, 7, 16, 25. The slot whose index equals the random gap gets no
    // mine.
    const int gap = b.Random().Below(5);
    for (int i = 0; i < 6; i++) {
        if (i == gap) {
            continue;
        }
        kLevelWriter::Object& o = PlaceEnemy(b, "Luftmine", "mine", -20.0f + 9.0f * float(i), z);
        b.Follow(o, b.ArrivalTime(z), 12.0f, Hover(b.ArrivalTime(z), 1.0f, 4.0f));
    }
}

void kCrowWave(kLevelBuilder& b, const kEncounterSpot& spot)
{
    const float y = b.Random().Range(-12.0f, 18.0f);
    // The wave alternates between height y and y+5, one flyer every 0.6 s.
    FlyIn(b, spot, "Kraehe", "crow", 2 + spot.strength, 0.6f, [y](int i) { return y + float(i % 2) * 5.0f; },
          [](const kLevelWriter::Object&, float start) { return Sweep(start, 14.0f, 6.0f, 2.5f); });
}

void kCrowFlock(kLevelBuilder& b, const kEncounterSpot& spot)
{
    PlaceFlock(b, spot, "Kraehe", 3 + spot.strength, b.Random().Range(-10.0f, 15.0f), 16.0f, 8.0f);
}

void kBalloons(kLevelBuilder& b, const kEncounterSpot& spot)
{
    // Integer division: strength 1 gives 1 balloon, strengths 2 and 3 give 2, and strength 4 gives
    // 3.
    const int count = 1 + spot.strength / 2;
    FlyIn(b, spot, "g1_ballon", "balloon", count, 4.0f, [](int i) { return (i % 2) ? -8.0f : 14.0f; },
          [&b](const kLevelWriter::Object& o, float start) { return Pace(b, o, start, 30.0f, 8.0f); });
}

void kGatling(kLevelBuilder& b, const kEncounterSpot& spot)
{
    PlaceTurret(b, spot, "Gatling", "characters/turret_gatling", "gatling");
}

void kWoodPlatform(kLevelBuilder& b, const kEncounterSpot& spot)
{
    b.Place("db:Plattformen:Plattform01", "platform", vector3(0.0f, b.Random().Range(-12.0f, 12.0f), spot.z + 50.0f));
}

//--- the second world ------------------------------------------------------------
void kRotors(kLevelBuilder& b, const kEncounterSpot& spot)
{
    FlyIn(b, spot, "g2_rotor", "rotor", 1 + spot.strength, 1.5f,
          [&b](int) { return b.Random().Range(-15.0f, 20.0f); },
          [](const kLevelWriter::Object&, float start) { return Sweep(start, 9.0f, 4.0f, 3.5f); });
}

void kRotorFlock(kLevelBuilder& b, const kEncounterSpot& spot)
{
    PlaceFlock(b, spot, "g2_rotor", 1 + spot.strength / 2, b.Random().Range(-8.0f, 10.0f), 10.0f, 5.0f);
}

void kGoKarts(kLevelBuilder& b, const kEncounterSpot& spot)
{
    const float y = StandY("characters/gokart", false);
    FlyIn(b, spot, "g2_go_kart", "kart", 1 + spot.strength / 2, 2.5f, [y](int) { return y; },
          [](const kLevelWriter::Object&, float start) { return Sweep(start, 5.0f, 0.0f, 1.0f); });
}

void kBombRiders(kLevelBuilder& b, const kEncounterSpot& spot)
{
    FlyIn(b, spot, "g3_ridingthebomb", "bomber", 1 + spot.strength / 2, 2.0f,
          [&b](int) { return b.Random().Range(18.0f, 26.0f); },
          [](const kLevelWriter::Object&, float start) { return Dive(start, 12.0f, 40.0f, 6.0f); });
}

void kTurbine(kLevelBuilder& b, const kEncounterSpot& spot)
{
    FlyIn(b, spot, "g3_turbine", "turbine", 1, 0.0f, [&b](int) { return b.Random().Range(-6.0f, 10.0f); },
          [&b, &spot](const kLevelWriter::Object& o, float start) {
              // The hold grows with strength: strength 3 gives 8 + 6 = 14 s. spot is captured by
              // reference, but FlyIn calls this lambda before returning.
              return Pace(b, o, start, 28.0f, 8.0f + 2.0f * float(spot.strength));
          });
}

void kCloudBank(kLevelBuilder& b, const kEncounterSpot& spot)
{
    // Clouds never die: they leave lanes between them to fly through.
    const int count = 2 + spot.strength / 3;
    // Heights cycle every three clouds. Each cloud's row gets a random number and a trailing "_",
    // and clouds are spaced 38 apart.
    const float heights[] = { 16.0f, -14.0f, 4.0f };
    for (int i = 0; i < count; i++) {
        const std::string row = "db:Gewitterwolke:Gewitterwolke" + std::to_string(1 + b.Random().Below(3)) + "_";
        b.Place(row, "cloud", vector3(0.0f, heights[i % 3], spot.z + 40.0f + 38.0f * float(i)));
    }
}

void kLauncher(kLevelBuilder& b, const kEncounterSpot& spot)
{
    PlaceTurret(b, spot, "Launcher", "characters/turret_launcher", "launcher");
}

void kRockPillar(kLevelBuilder& b, const kEncounterSpot& spot)
{
    const char* rock = "levels/w2_rock";
    b.Place(std::string("db:Simple:") + rock, "rock", vector3(0.0f, StandY(rock, false), spot.z + 45.0f));
    // The platform above the rock appears only from strength 3 onward.
    if (spot.strength >= 3) {
        b.Place("db:Plattformen:Plattform02", "platform", vector3(0.0f, 18.0f, spot.z + 75.0f));
    }
}

//--- the third world -------------------------------------------------------------
void kBikes(kLevelBuilder& b, const kEncounterSpot& spot)
{
    const float y = StandY("characters/bike", false);
    FlyIn(b, spot, "g4_bike", "bike", 1 + spot.strength / 2, 1.8f, [y](int) { return y; },
          [](const kLevelWriter::Object&, float start) { return Sweep(start, 8.0f, 0.0f, 1.0f); });
}

void kPlaneWave(kLevelBuilder& b, const kEncounterSpot& spot)
{
    const float y = b.Random().Range(-10.0f, 16.0f);
    // Each plane enters 4 units lower than the one before it.
    FlyIn(b, spot, "g4_plane", "plane", 2 + spot.strength / 2, 0.9f, [y](int i) { return y - 4.0f * float(i); },
          [](const kLevelWriter::Object&, float start) { return Sweep(start, 18.0f, 3.0f, 2.0f); });
}

void kPlaneFlock(kLevelBuilder& b, const kEncounterSpot& spot)
{
    PlaceFlock(b, spot, "g5_plane1", 2 + spot.strength / 2, b.Random().Range(-8.0f, 14.0f), 14.0f, 6.0f);
}

void kGunship(kLevelBuilder& b, const kEncounterSpot& spot)
{
    FlyIn(b, spot, "g5_plane3", "gunship", 1 + spot.strength / 3, 3.0f,
          [](int i) { return (i % 2) ? -10.0f : 12.0f; },
          [&b](const kLevelWriter::Object& o, float start) { return Pace(b, o, start, 26.0f, 9.0f); });
}

void kSuperplane(kLevelBuilder& b, const kEncounterSpot& spot)
{
    FlyIn(b, spot, "g6_superplane", "superplane", 1, 0.0f, [&b](int) { return b.Random().Range(-5.0f, 12.0f); },
          [&b](const kLevelWriter::Object& o, float start) { return Pace(b, o, start, 24.0f, 10.0f); });
}

void kMegaplane(kLevelBuilder& b, const kEncounterSpot& spot)
{
    FlyIn(b, spot, "g6_megaplane", "megaplane", 1, 0.0f, [](int) { return 6.0f; },
          [&b](const kLevelWriter::Object& o, float start) { return Pace(b, o, start, 25.0f, 16.0f); });
}

void kBlockbots(kLevelBuilder& b, const kEncounterSpot& spot)
{
    const float y = StandY("characters/blockbot", false);
    FlyIn(b, spot, "Blockbot", "blockbot", 1 + spot.strength / 3, 4.0f, [y](int) { return y; },
          [](const kLevelWriter::Object&, float start) { return Sweep(start, 2.0f, 0.0f, 1.0f); });
}

void kWumme(kLevelBuilder& b, const kEncounterSpot& spot)
{
    PlaceTurret(b, spot, "Wumme", "characters/turret_wumme", "wumme");
    if (spot.strength >= 4) {
        // The second turret stands 35 further on with the same strength and roof. It makes its own
        // random draws after the first turret's draws.
        PlaceTurret(b, { spot.z + 35.0f, spot.strength, spot.roofed }, "Gatling", "characters/turret_gatling",
                    "gatling");
    }
}

void kSteelTower(kLevelBuilder& b, const kEncounterSpot& spot)
{
    const char* tower = "levels/w3_tower";
    b.Place(std::string("db:Simple:") + tower, "tower", vector3(0.0f, StandY(tower, false), spot.z + 45.0f));
    b.Place("db:Plattformen:Plattform03", "platform", vector3(0.0f, 20.0f, spot.z + 80.0f));
}

//--- pickups, stations, bosses ---------------------------------------------------
void kPlaceItem(kLevelBuilder& b, const char* row, float z, float y)
{
    // The override value "0" turns "Moves" off.
    kLevelWriter::Object& o = b.Place(std::string("db:Items:") + row, "item", vector3(0.0f, y, z));
    // A bool column in a level file is an integer.
    kLevelBuilder::Override(o, "Moves", "0");
}

void kPlaceStation(kLevelBuilder& b, float z)
{
    b.Place("db:Tankstelle:Tankstelle", "station", vector3(0.0f, StandY("props/fillingstation", false), z));
}

void kPlaceBoss(kLevelBuilder& b, const char* row, float start, float end, float y, float swing)
{
    // Placed 20 beyond the entry point. At t = start, rel is ScreenZ+28 and z0 is
    // CameraZ(start)+ScreenZ+28, so the boss starts with zero offset.
    kLevelWriter::Object& o = PlaceEnemy(b, row, "boss", y, EntryZ(b, start) + 20.0f);
    const float z0 = o.pos.z;
    const float y0 = y;
    b.Follow(o, start, end - start, [&b, start, z0, y0, swing](float t) {
        const float tau = std::max(0.0f, t - start);
        const float s = std::min(1.0f, tau / 5.0f);
        // Over 5 s, rel eases from ScreenZ+28 ahead of the camera to 22 ahead. s also fades the
        // circle and the wave in from zero.
        const float rel = ScreenZ + 28.0f + (22.0f - ScreenZ - 28.0f) * s * (2.0f - s);
        // On the level's clock, not the boss's: bosses that came at other
        // times still move as one, each keeping its height apart.
        const float circle = s * 8.0f * std::sin(TwoPi * t / 11.0f);
        const float wave = s * swing * std::sin(TwoPi * t / 7.0f);
        // The height is clamped to the range -22 to 24. For example, y0 = 20 with swing 10 would
        // peak at 30 and is held at 24.
        const float height = std::min(24.0f, std::max(-22.0f, y0 + wave));
        return vector3(0.0f, height - y0, b.CameraZ(std::max(t, start)) + rel + circle - z0);
    });
}
