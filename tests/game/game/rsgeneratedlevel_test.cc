// The first generated level part played headless through the game's
// entities: the camera flies to the exit while every enemy that comes on
// screen is shot down; stations advance, kills count and the level ends.
// Then the same part flown by the plane on the input replay device.
#include "game/game/rsfillingstationentity.h"
#include "game/game/rsgroupnpcentity.h"
#include "game/game/rslevelfixture.h"
#include "game/game/rsloadlevelentity.h"
#include "game/game/rsnpcentity.h"
#include "game/game/rsplayerentity.h"
#include "game/scsidescrollcamera.h"
#include "input/kinputevent.h"
#include "input/kinputreplay.h"
#include "input/kinputserver.h"
#include "input/server.h"
#include "kernel/ktimeserver.h"
#include "loader/server.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

class RsGeneratedLevelTest : public RsLevelFixture
{
protected:
    /// Loads the first generated part as the current level, on an empty
    /// server as the game's loading state does, so that the camera's input
    /// focus lands in the loaded level.
    void LoadFirstPart()
    {
        this->Frame(0.0);
        this->rules->SetCurrentLevel(nullptr);
        Game::Level* loaded = Loader::Server::Instance()->LoadLevel("levels:scrollevel1_part1.xml");
        ASSERT_NE(nullptr, loaded);
        this->level = loaded;
        if (this->rules->GetCurrentLevel() != loaded) {
            this->rules->SetCurrentLevel(loaded);
        }
        ASSERT_TRUE(this->rules->HasCamera());
        ASSERT_TRUE(this->rules->HasPlayer());
    }

    /// The enemy kinds of the loaded level.
    std::set<int> EnemyKinds() const
    {
        std::set<int> kinds;
        for (Game::RsNpcEntity* npc : this->AllOf<Game::RsNpcEntity>()) {
            if (Game::RsNpcEntity::NoKind != npc->GetEnemyKind()) {
                kinds.insert(npc->GetEnemyKind());
            }
        }
        return kinds;
    }
};

//------------------------------------------------------------------------------
// The flight on the input replay device.
//
// tests/data/game/level1_replay.txt holds the keys; it is written by the
// pilot below, which steers the plane from the game's state by pressing and
// releasing keys through the replay device, the same path the stored replay
// takes. After a change to the plane's controls or the level, record it
// again and look at the trace the test prints:
//   KESTREL_RECORD_REPLAY=$PWD/tests/data/game/level1_replay.txt
//   build/release/tests/test_game_game --gtest_filter='*ReplayedFlight*'

/// Channels of keyb0 (the input server numbers its keys from 4: bs, tab,
/// return, shift, ctrl, menu, pause, capital, esc, space, prior, next, end,
/// home, left, up, right, down, ..., a = 39, ..., z = 64).
enum Key
{
    KeySpace = 13,
    KeyLeft = 18,
    KeyUp = 19,
    KeyRight = 20,
    KeyDown = 21,
};

const double ReplayStep = 1.0 / 60.0;
const uint ReplaySeed = 50;
const char* const ReplayName = "game/level1_replay.txt";

/// What the game reported during the flight, read from its counters and
/// state every frame.
struct Flight
{
    /// Lives the rules server took.
    int livesLost = 0;
    int crashes = 0;
    int respawns = 0;
    bool gameOver = false;
    /// Frames in which the plane refuelled and its fuel rose.
    int refuelRises = 0;
    /// Hitpoints right after the last respawn.
    float respawnHitpoints = 0.0f;
    std::string requested;
    float cameraZAtEnd = 0.0f;
    std::string trace;
};

/// Presses keys to fly the first part, firing. Until the plane has crashed
/// once it rams the air mines, whose explosions hurt it, holding fire; then it
/// takes aim at an enemy of a kind not killed yet, from the side its
/// bullets fly to; then it hovers over the next station until its fuel has
/// risen for a while; otherwise it lines up with the nearest enemy.
class Pilot
{
public:
    explicit Pilot(kInputReplay& replay) : replay(replay) {}

    void Steer(Game::RsServer* rules, Game::Level* level, const Flight& flight)
    {
        const vector3 p = rules->GetPlayer()->GetTransform().GetTranslation();
        const float cameraZ = rules->GetCamera()->GetTransform().GetTranslation().z;
        // Just behind the camera's middle, so that enemies come into range.
        vector3 goal(0.0f, 0.0f, cameraZ - 15.0f);
        const Game::RsNpcEntity* mine = nullptr;
        const Game::RsNpcEntity* unkilled = nullptr;
        const Game::RsNpcEntity* nearest = nullptr;
        for (int i = 0; i < level->GetNumEntities(); i++) {
            Game::Entity* e = level->GetEntityAt(i);
            if (!e->IsA(Game::RsNpcEntity::RTTI)) {
                continue;
            }
            auto* npc = static_cast<Game::RsNpcEntity*>(e);
            if (!npc->IsOnScreen() || npc->IsDying() || npc->IsDead()) {
                continue;
            }
            const int kind = npc->GetEnemyKind();
            if (Game::RsNpcEntity::NoKind == kind) {
                continue;
            }
            Closer(mine, npc, p, "Luftmine" == npc->GetRowId());
            Closer(unkilled, npc, p, 0 == rules->GetKillStat(Game::RsNpcEntity::GetStatisticsSlot(kind)));
            Closer(nearest, npc, p, true);
        }
        const bool refuelled = flight.refuelRises >= RefuelFrames;
        const bool stationAhead = rules->GetNumStations() > 0 && rules->GetCurrentStation().z - p.z < 60.0f;
        // Shots would set the mines off before the plane is near them.
        const bool ramming = 0 == flight.crashes && mine;
        if (ramming) {
            goal = mine->GetTransform().GetTranslation();
        } else if (unkilled) {
            // Bullets move against the scroll direction's z.
            vector3 scroll;
            rules->GetCamera()->GetScrollDirection(scroll);
            const vector3 target = unkilled->GetTransform().GetTranslation();
            goal.y = target.y;
            goal.z = scroll.z < 0.0f ? target.z - 20.0f : target.z + 10.0f;
        } else if (!refuelled && stationAhead) {
            // Within reach above the station, clear of its box.
            goal = rules->GetCurrentStation() + vector3(0.0f, 11.0f, 0.0f);
        } else if (nearest) {
            goal.y = nearest->GetTransform().GetTranslation().y;
        }

        std::set<int> keys;
        if (!ramming) {
            keys.insert(KeySpace);
        }
        const float tolerance = 0.6f;
        if (goal.y - p.y > tolerance) {
            keys.insert(KeyUp);
        } else if (p.y - goal.y > tolerance) {
            keys.insert(KeyDown);
        }
        if (goal.z - p.z > 1.0f) {
            keys.insert(KeyRight);
        } else if (p.z - goal.z > 1.0f) {
            keys.insert(KeyLeft);
        }
        this->Press(keys);
    }

    /// Frames of rising fuel at the station before the pilot flies on.
    static const int RefuelFrames = 20;

private:
    /// Keeps the one of best and a candidate that qualifies nearer in z.
    static void Closer(const Game::RsNpcEntity*& best, const Game::RsNpcEntity* npc, const vector3& p,
                       bool qualifies)
    {
        const auto dz = [&p](const Game::RsNpcEntity* e) {
            return std::fabs(e->GetTransform().GetTranslation().z - p.z);
        };
        if (qualifies && (!best || dz(npc) < dz(best))) {
            best = npc;
        }
    }

    void Press(const std::set<int>& keys)
    {
        const int frame = this->replay.GetFrame();
        for (int key : this->held) {
            if (!keys.count(key)) {
                this->replay.AddRecord(Record(frame, kInputEvent::KeyUp, key));
            }
        }
        for (int key : keys) {
            if (!this->held.count(key)) {
                this->replay.AddRecord(Record(frame, kInputEvent::KeyDown, key));
            }
        }
        this->held = keys;
    }

    static kInputReplay::Record Record(int frame, int type, int key)
    {
        return kInputReplay::Record{ frame, type, kInputEvent::Keyboard, key,
                                     kInputEvent::KeyDown == type ? 1.0f : 0.0f, 0, 0, 0.0f, 0.0f };
    }

    kInputReplay& replay;
    std::set<int> held;
};

std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class RsReplayedLevelTest : public RsGeneratedLevelTest
{
protected:
    /// The kill statistics' sum over every slot.
    int KillsSoFar() const
    {
        int kills = 0;
        for (int slot = 0; slot < Game::RsServer::NumKillStats; slot++) {
            kills += this->rules->GetKillStat(slot);
        }
        return kills;
    }

    /// Flies the loaded part on the replay until the game asks for another
    /// state or the frames run out; with a pilot the keys are pressed as the
    /// flight goes, without one the replay's records are played.
    Flight Fly(kInputReplay& replay, Pilot* pilot, int maxFrames)
    {
        kInputServer* input = kInputServer::Instance();
        replay.Play(input);
        kTimeServer* clock = kTimeServer::Instance();
        clock->Trigger();
        const double start = clock->GetTime();
        Flight flight;
        int lives = this->rules->GetLives();
        auto* plane = static_cast<Game::RsPlayerEntity*>(this->rules->GetPlayer());
        bool crashing = false;
        float fuel = plane->GetFuel();
        for (int frame = 0; frame < maxFrames && this->app.GetRequestedState().IsEmpty(); frame++) {
            if (pilot) {
                pilot->Steer(this->rules, this->level, flight);
            }
            clock->Trigger();
            const double t = clock->GetTime() - start;
            this->GameFrame(t, ReplayStep);

            if (plane->IsRefuelling() && plane->GetFuel() > fuel) {
                flight.refuelRises++;
            }
            if (!crashing && plane->IsCrashing()) {
                flight.crashes++;
            }
            if (crashing && !plane->IsCrashing() && !plane->IsGameOver()) {
                flight.respawns++;
                flight.respawnHitpoints = plane->GetHitpoints();
            }
            crashing = plane->IsCrashing();
            if (this->rules->GetLives() < lives) {
                flight.livesLost += lives - this->rules->GetLives();
            }
            lives = this->rules->GetLives();
            flight.gameOver = flight.gameOver || plane->IsGameOver();
            fuel = plane->GetFuel();
            if (0 == frame % 300) {
                const vector3 p = plane->GetTransform().GetTranslation();
                const float cameraZ = this->rules->GetCamera()->GetTransform().GetTranslation().z;
                char line[200];
                std::snprintf(line, sizeof(line),
                              "%5d cam %7.1f plane y %6.1f z %7.1f fuel %6.1f hp %5.1f lives %d tally %d\n", frame,
                              cameraZ, p.y, p.z, fuel, plane->GetHitpoints(), this->rules->GetLives(),
                              this->KillsSoFar());
                flight.trace += line;
            }
        }
        replay.Stop();
        flight.requested = this->app.GetRequestedState().Get();
        flight.cameraZAtEnd = this->rules->GetCamera()->GetTransform().GetTranslation().z;
        return flight;
    }
};

} // namespace

TEST_F(RsGeneratedLevelTest, TheFirstPartEndsAtItsExitWithEveryKindKilled)
{
    this->LoadFirstPart();
    this->camera = this->rules->GetCamera();
    // The test flies the camera itself instead of along its path.
    this->rules->GetCamera()->StopScrolling();
    const auto exits = this->AllOf<Game::RsLoadLevelEntity>();
    ASSERT_EQ(1u, exits.size());
    EXPECT_EQ(1, exits[0]->GetNextLevelIndex());
    const float exitZ = exits[0]->GetTransform().GetTranslation().z;
    EXPECT_EQ(2u, this->AllOf<Game::RsFillingStationEntity>().size());
    EXPECT_EQ(2, this->rules->GetNumStations());
    ASSERT_EQ(1u, this->AllOf<Game::RsGroupNpcEntity>().size());

    const std::set<int> kinds = this->EnemyKinds();
    ASSERT_FALSE(kinds.empty());

    double time = 0.0;
    for (float z = 0.0f; z < exitZ + 20.0f && this->app.GetRequestedState().IsEmpty(); z += 1.0f) {
        time += 1.0 / 60.0;
        this->Frame(time, z);
        for (Game::RsNpcEntity* npc : this->AllOf<Game::RsNpcEntity>()) {
            if (npc->IsOnScreen()) {
                npc->Die();
            }
        }
    }
    EXPECT_STREQ("LevelEnd", this->app.GetRequestedState().Get());
    EXPECT_TRUE(this->rules->GetLevelInfo(0).completed);
    for (int kind : kinds) {
        EXPECT_GT(this->rules->GetKillStat(Game::RsNpcEntity::GetStatisticsSlot(kind)), 0) << kind;
    }
    // Both stations came on screen and were left behind.
    EXPECT_EQ(0, this->rules->GetNumStations());
    for (Game::RsFillingStationEntity* station : this->AllOf<Game::RsFillingStationEntity>()) {
        EXPECT_FALSE(station->IsActive());
    }
}

// The plane flies the first part on the stored replay at fixed frame times:
// it refuels over a station, kills an enemy of every kind in the part, loses
// a life to air mines it rams, respawns and reaches the exit, which ends the
// level.
TEST_F(RsReplayedLevelTest, AReplayedFlightRefuelsKillsEveryKindLosesALifeAndEndsTheLevel)
{
    this->LoadFirstPart();
    const std::set<int> kinds = this->EnemyKinds();
    ASSERT_FALSE(kinds.empty());
    auto* plane = static_cast<Game::RsPlayerEntity*>(this->rules->GetPlayer());
    const auto exits = this->AllOf<Game::RsLoadLevelEntity>();
    ASSERT_EQ(1u, exits.size());
    const float exitZ = exits[0]->GetTransform().GetTranslation().z;

    kInputReplay replay;
    const char* record = std::getenv("KESTREL_RECORD_REPLAY");
    const bool recording = record && record[0];
    Pilot pilot(replay);
    if (recording) {
        replay.SetStep(ReplayStep);
        replay.SetSeed(ReplaySeed);
    } else {
        const std::string path = std::string(KESTREL_TEST_DATA "/") + ReplayName;
        ASSERT_TRUE(replay.Parse(ReadText(path).c_str(), path.c_str())) << path;
        ASSERT_GT(replay.GetNumRecords(), 0) << path;
    }
    // The camera passes the exit after a bit more than two minutes.
    const Flight flight = this->Fly(replay, recording ? &pilot : nullptr, int(200.0 / ReplayStep));
    if (recording) {
        std::ofstream out(record);
        out << "# The first generated level part flown by the plane, recorded by\n"
               "# RsReplayedLevelTest's pilot (tests/game/game/rsgeneratedlevel_test.cc);\n"
               "# record it again there. Per line: frame type device index value absx\n"
               "# absy relx rely; keys: 13 space (fire), 18 left, 19 up, 20 right,\n"
               "# 21 down.\n"
            << replay.Format().Get();
        ASSERT_TRUE(out.good()) << record;
        std::printf("%s", flight.trace.c_str());
    } else {
        // A flight that ends before its last keys has drifted from the recording.
        EXPECT_TRUE(replay.IsFinished()) << flight.trace;
    }
    const std::string context = flight.trace + "(record again: see the comment above Key)";

    EXPECT_EQ("LevelEnd", flight.requested) << context;
    EXPECT_LT(exitZ, flight.cameraZAtEnd) << context;
    EXPECT_TRUE(this->rules->GetLevelInfo(0).completed) << context;
    // Fuel rose while the plane hovered over a station.
    EXPECT_LE(1, flight.refuelRises) << context;
    for (int kind : kinds) {
        EXPECT_GT(this->rules->GetKillStat(Game::RsNpcEntity::GetStatisticsSlot(kind)), 0)
            << "kind " << kind << "\n" << context;
    }
    // A crash cost a life; the plane came back whole and flew on.
    EXPECT_LE(1, flight.crashes) << context;
    EXPECT_EQ(flight.crashes, flight.livesLost) << context;
    EXPECT_EQ(flight.crashes, flight.respawns) << context;
    EXPECT_FALSE(flight.gameOver) << context;
    EXPECT_FLOAT_EQ(plane->GetStartHitpoints(), flight.respawnHitpoints) << context;
}
