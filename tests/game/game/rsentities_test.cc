// The game's level exit, filling station, enemies, thunder clouds, turrets
// and formations in an opened game with the generated tables.
#include "game/game/rsfillingstationentity.h"
#include "game/game/rsgroupnpcentity.h"
#include "game/game/rslevelfixture.h"
#include "game/game/rsloadlevelentity.h"
#include "game/game/rsnpcentity.h"
#include "game/game/rssidescrollcamera.h"
#include "game/game/rsthundercloud.h"
#include "game/game/rsturrententity.h"
#include "game/audio/jukebox.h"
#include "game/scanimmotioncontroller.h"
#include "game/scweaponentity.h"
#include "game/sccharentity.h"
#include "character/kcharacter2.h"
#include "db/entity.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

using Game::RsNpcEntity;
using Game::RsTurrentEntity;

// GetKindOfRow maps a row name to a kind and sets its boss flag; GetStatisticsSlot maps the kind
// to a slot. Most slots equal the kind, but g2_rotor (kind 4) counts in slot 5 and g2_go_kart
// (kind 5) in slot 4; suffixed boss rows resolve like their base name.
TEST(RsNpcKinds, RowNamesGiveKindsStatisticsSlotsAndBosses)
{
    const struct
    {
        const char* row;
        int kind;
        int slot;
        bool boss;
    } rows[] = {
        { "Luftmine", 0, 0, false },        { "Kraehe", 1, 1, false },
        { "g1_ballon", 2, 2, false },       { "g3_ridingthebomb", 3, 3, false },
        { "g2_rotor", 4, 5, false },        { "g2_go_kart", 5, 4, false },
        { "g4_bike", 6, 6, false },         { "g6_megaplane", 13, 13, false },
        { "Megaendgegner1", 14, 14, true }, { "Megaendgegner1_2_6", 14, 14, true },
        { "Megaendgegner2_2_6", 15, 15, true }, { "Megaendgegner3_1_6", 16, 16, true },
    };
    for (const auto& r : rows) {
        // Starting from the opposite value proves the call writes the flag in both directions.
        bool boss = !r.boss;
        const int kind = RsNpcEntity::GetKindOfRow(r.row, boss);
        EXPECT_EQ(r.kind, kind) << r.row;
        EXPECT_EQ(r.slot, RsNpcEntity::GetStatisticsSlot(kind)) << r.row;
        EXPECT_EQ(r.boss, boss) << r.row;
    }
    bool boss = true;
    // An unknown row gives NoKind and clears a flag that was set.
    EXPECT_EQ(RsNpcEntity::NoKind, RsNpcEntity::GetKindOfRow("Vogel", boss));
    EXPECT_FALSE(boss);
}

TEST(RsNpcRhythm, IdlesTwoSecondsThenShootsUntilFourHavePassed)
{
    // A bare entity without a level is enough: the cycle depends only on the times passed in.
    Ptr<RsNpcEntity> npc(kNew(RsNpcEntity));
    // time, idle phase afterwards (1 shooting)
    const struct
    {
        double t;
        int phase;
    } steps[] = {
        { 10.0, 0 }, { 11.0, 0 }, { 12.0, 0 }, { 12.01, 1 }, { 13.5, 1 },
        { 14.0, 1 }, { 14.01, 0 }, { 16.0, 0 }, { 16.02, 1 },
    };
    for (const auto& s : steps) {
        npc->UpdateIdleCycle(s.t);
        EXPECT_EQ(s.phase, npc->GetIdlePhase()) << s.t;
    }
}

TEST(RsThunderCloudFrames, CloudRowsNameFourFramesEachOtherRowNone)
{
    kString names[Game::RsThunderCloud::NumFrames];
    // The digit after the row prefix picks the letter, 1 giving "a" and 5 giving "e", and the
    // frames run 01 to 04.
    ASSERT_TRUE(Game::RsThunderCloud::GetFrameNames("Gewitterwolke1_", names));
    EXPECT_STREQ("characters/cloud_thunder_a_01_", names[0].Get());
    EXPECT_STREQ("characters/cloud_thunder_a_04_", names[3].Get());
    ASSERT_TRUE(Game::RsThunderCloud::GetFrameNames("Gewitterwolke5_", names));
    EXPECT_STREQ("characters/cloud_thunder_e_04_", names[3].Get());
    // A digit outside 1..5, another prefix or a missing underscore makes the call fail without
    // filling any name.
    for (const char* other : { "Gewitterwolke6_", "Gewitterwolke0_", "Wolke1_", "Gewitterwolke1" }) {
        kString none[Game::RsThunderCloud::NumFrames];
        EXPECT_FALSE(Game::RsThunderCloud::GetFrameNames(other, none)) << other;
        EXPECT_TRUE(none[0].IsEmpty()) << other;
    }
}

//------------------------------------------------------------------------------
using RsEntitiesTest = RsLevelFixture;

TEST_F(RsEntitiesTest, AnUnknownNextLevelTakesTheSpareEntry)
{
    // The "Exit" row's next level is the first world's second part, which the rules know as index
    // 1.
    Ptr<Game::RsLoadLevelEntity> exit = this->Add<Game::RsLoadLevelEntity>("LoadLevel", "db:LoadLevel:Exit", vector3(0.0f, 0.0f, 500.0f));
    ASSERT_TRUE(exit->IsA(Game::RsLoadLevelEntity::RTTI));
    EXPECT_STREQ("levels:scrollevel1_part2.xml", exit->GetNextLevelName().Get());
    EXPECT_EQ(1, exit->GetNextLevelIndex());
    this->level->RemoveEntity(exit);

    // A level's own value wins over the row's and stays over a re-attach.
    Ptr<Game::RsLoadLevelEntity> unknown(kNew(Game::RsLoadLevelEntity));
    unknown->SetDbLocation("db:LoadLevel:Exit");
    this->level->AddEntity(unknown);
    kVariant name;
    name.SetString("levels:scrollevel9_test.xml");
    // A level name the rules do not list, set on the entity after it joined the level.
    unknown->SetAttr("NextLevel", name);
    this->level->RemoveEntity(unknown);
    // Removing and adding again must keep this value rather than reread the row's.
    this->level->AddEntity(unknown);
    // The unlisted level takes the spare index, whose entry the rules fill with that name and a
    // 360 s time limit.
    EXPECT_EQ(Game::RsServer::SpareLevelIndex, unknown->GetNextLevelIndex());
    EXPECT_STREQ("levels:scrollevel9_test.xml",
                 this->rules->GetLevelInfo(Game::RsServer::SpareLevelIndex).name.Get());
    EXPECT_DOUBLE_EQ(360.0, this->rules->GetLevelInfo(Game::RsServer::SpareLevelIndex).timeLimit);
}

// The rules list both stations, the near one (z 40) current at first; a station hands the turn on
// only once it has been seen and has then left the screen.
TEST_F(RsEntitiesTest, AStationAdvancesOnlyAfterItWasOnScreenAndLeftIt)
{
    this->AddPlayerAndCamera();
    Ptr<Game::RsFillingStationEntity> near = this->Add<Game::RsFillingStationEntity>("Tankstelle", "db:Tankstelle:Tankstelle",
                                                         vector3(0.0f, -20.0f, 40.0f));
    Ptr<Game::RsFillingStationEntity> far = this->Add<Game::RsFillingStationEntity>("Tankstelle", "db:Tankstelle:Tankstelle",
                                                        vector3(0.0f, -20.0f, 300.0f));
    ASSERT_EQ(2, this->rules->GetNumStations());
    EXPECT_FLOAT_EQ(40.0f, this->rules->GetCurrentStation().z);
    EXPECT_NE(nullptr, near->GetCollideShape());
    EXPECT_EQ(1, near->GetNumGraphicsEntities());

    this->Frame(1.0, 0.0f);
    // At the first frame only the near station is on screen.
    EXPECT_TRUE(near->IsSeen());
    EXPECT_FALSE(far->IsSeen());
    this->Frame(2.0, 50.0f);
    EXPECT_TRUE(near->IsActive());
    EXPECT_FLOAT_EQ(40.0f, this->rules->GetCurrentStation().z);
    // The near station leaves the screen behind the camera.
    this->Frame(3.0, 120.0f);
    // Leaving the screen ends the near station and makes the far one at z 300 current; the list
    // keeps both entries.
    EXPECT_FALSE(near->IsActive());
    ASSERT_EQ(2, this->rules->GetNumStations());
    EXPECT_FLOAT_EQ(300.0f, this->rules->GetCurrentStation().z);
    // Far behind, never seen: the far station does not advance.
    this->Frame(4.0, 1000.0f);
    // The far station is passed without ever being seen, so it stays active.
    EXPECT_FALSE(far->IsSeen());
    EXPECT_TRUE(far->IsActive());
    EXPECT_EQ(2, this->rules->GetNumStations());
    this->level->RemoveEntity(near);
    this->level->RemoveEntity(far);
}

TEST_F(RsEntitiesTest, ThreeHitsInTheDeathFrameScoreAndCountOnce)
{
    this->AddPlayerAndCamera();
    // A rotor, kind 4, that three hits of 50 meet on 1 hit point in one frame: only the first
    // kills it.
    Ptr<RsNpcEntity> npc = this->Add<RsNpcEntity>("NPC", "db:NPC:g2_rotor", vector3(0.0f, 0.0f, 20.0f));
    ASSERT_TRUE(npc->IsA(RsNpcEntity::RTTI));
    EXPECT_EQ(4, npc->GetEnemyKind());
    this->Frame(1.0);
    npc->SetHitpoints(1.0f);
    for (int i = 0; i < 3; i++) {
        npc->TakeDamage(50);
    }
    EXPECT_TRUE(npc->IsDying());
    // Its kill counts in slot 5, twice its points and once only; slot 4, its kind number, stays
    // empty.
    EXPECT_EQ(2 * npc->GetPoints(), this->rules->GetKillStat(5));
    EXPECT_EQ(0, this->rules->GetKillStat(4));
    // It asks to leave in the next frame; the level lets go of it in the one after.
    this->Frame(1.1);
    this->Frame(1.2);
    // The level has let go of it, so it no longer has a level.
    EXPECT_EQ(nullptr, npc->GetLevel());
}

/// A boss whose character has no "death" state.
class RsNpcWithoutDeath : public RsNpcEntity
{
protected:
    float GetOverlayDuration(const kString& name) const override
    {
        return name == "death" ? 0.0f : RsNpcEntity::GetOverlayDuration(name);
    }
};

TEST_F(RsEntitiesTest, ABossDiesOnceThroughItsDeathSequence)
{
    this->AddPlayerAndCamera();
    // with a "death" state the boss leaves when it has played, else after 2 s
    for (const bool withDeath : { true, false }) {
        SCOPED_TRACE(withDeath);
        // Each pass adds a new entity of the same boss row at z 20; the last pass's boss is gone,
        // so the count starts at 1 both times.
        Ptr<RsNpcEntity> boss(withDeath ? kNew(RsNpcEntity) : kNew(RsNpcWithoutDeath));
        boss->SetDbLocation("db:NPC:Megaendgegner1");
        matrix44 m;
        m.SetTranslation(vector3(0.0f, 0.0f, 20.0f));
        boss->SetTransform(m);
        this->level->AddEntity(boss);
        EXPECT_TRUE(boss->IsBoss());
        EXPECT_EQ(1, this->rules->GetBossCount());
        this->Frame(1.0);
        const int kills = this->rules->GetKillStat(14);
        // A small hit first, so that a "hit" overlay runs when the death begins.
        boss->TakeDamage(1);
        // Below the next extra life, which would show its own image.
        this->rules->SetScore(0);
        const int score = this->rules->GetScore();
        boss->Die();
        // "Cloudlord" 500, its points, a twentieth and its OnDeath
        // "CreatePlayerPoints(2500)", once.
        const int reward = 500 + boss->GetPoints() + boss->GetPoints() / 20 + 2500;
        EXPECT_EQ(score + reward, this->rules->GetScore());
        // A second Die and a killing hit after the death change nothing.
        boss->Die();
        boss->TakeDamage(10000);
        EXPECT_EQ(score + reward, this->rules->GetScore());
        EXPECT_TRUE(boss->IsDead());
        EXPECT_EQ(0, this->rules->GetBossCount());
        EXPECT_STREQ("Cloudlord", this->rules->GetCurrentImage().Get());
        EXPECT_EQ(nullptr, boss->GetCollideShape());
        // Slot 14 grows by twice the points, for one death only.
        EXPECT_EQ(kills + 2 * boss->GetPoints(), this->rules->GetKillStat(14));

        Graphics::ScCharEntity* character = boss->GetCharEntity();
        ASSERT_NE(nullptr, character);
        ASSERT_NE(nullptr, character->GetCharacter());
        const int death = character->GetCharacter()->FindStateIndex("death");
        ASSERT_GE(death, 0);
        // The death replaces the hit that was still running.
        EXPECT_EQ(death, character->GetOverlayAnimationIndex());
        EXPECT_EQ(death, character->GetBaseAnimationIndex());
        // The boss leaves after the death state's own length, or after 2 s without it.
        const double length = withDeath ? character->GetOverlayAnimationDuration() : 2.0;
        ASSERT_GT(length, 0.5);
        if (withDeath) {
            EXPECT_LT(length, 2.0 - 0.2) << "the generated death is shorter than the default";
        }

        // 0.05 s before that the boss stays; just after, it is marked, and one frame later the
        // level lets it go.
        this->Frame(1.0 + length - 0.05);
        EXPECT_FALSE(boss->IsMarkedForRemoval());
        this->Frame(1.0 + length + 0.05);
        this->Frame(1.0 + length + 0.1);
        EXPECT_EQ(nullptr, boss->GetLevel());
    }
}

TEST_F(RsEntitiesTest, TheGameDropTableHasTwelveRows)
{
    // Only GetRandomItemName is used, so the entity needs no level.
    Ptr<RsNpcEntity> npc(kNew(RsNpcEntity));
    // The drops come from the game's seeded generator, so a replay drops
    // the same items again.
    std::vector<std::string> drops[2];
    for (auto& run : drops) {
        // Reseeding before each run makes both runs draw the same 200 names.
        kSeedRand(7);
        for (int i = 0; i < 200; i++) {
            kString location;
            npc->GetRandomItemName(location);
            run.push_back(location.Get());
        }
    }
    EXPECT_EQ(drops[0], drops[1]);
    for (const std::string& location : drops[0]) {
        bool known = false;
        // Each drawn location must be one of the GameRandomItems entries.
        for (const char* row : RsNpcEntity::GameRandomItems) {
            known = known || location == row;
        }
        EXPECT_TRUE(known) << location;
    }
}

TEST_F(RsEntitiesTest, CloudFlashesShowFramesOneTwoThreeThenZero)
{
    Ptr<Game::RsThunderCloud> cloud = this->Add<Game::RsThunderCloud>("Gewitterwolke", "db:Gewitterwolke:Gewitterwolke2_",
                                                   vector3(0.0f, 20.0f, 30.0f));
    // A cloud is an ScNpcEntity but not an RsNpcEntity, so enemy rules do not apply to it.
    EXPECT_FALSE(cloud->IsA(RsNpcEntity::RTTI));
    EXPECT_TRUE(cloud->IsA(Game::ScNpcEntity::RTTI));
    // Row "Gewitterwolke2_" gives the letter "b"; index 1 is the frame numbered 02.
    EXPECT_STREQ("characters/cloud_thunder_b_02_", cloud->GetFrameName(1).Get());
    Jukebox* jukebox = this->rules->GetJukebox();
    // Flash shows frame 1 at once and starts "cloud_flash" but not yet the rumble.
    cloud->Flash();
    EXPECT_TRUE(cloud->IsFlashing());
    EXPECT_EQ(1, cloud->GetCurrentFrame());
    EXPECT_TRUE(jukebox->IsPlaying("cloud_flash"));
    EXPECT_FALSE(jukebox->IsPlaying("cloud_rumble"));
    // frame afterwards, thunder ("Thunder" plays "cloud_rumble") heard by then
    const struct
    {
        int frame;
        bool thunder;
    } steps[] = { { 2, true }, { 3, true }, { 0, true } };
    for (const auto& s : steps) {
        // Each call moves the flash one frame on, 2, 3, then 0, which ends it; the rumble plays
        // from frame 2 onward.
        cloud->UpdateFlash(true);
        EXPECT_EQ(s.frame, cloud->GetCurrentFrame());
        EXPECT_EQ(s.thunder, jukebox->IsPlaying("cloud_rumble")) << s.frame;
    }
    EXPECT_FALSE(cloud->IsFlashing());
    // With the flash over the graphics show the row's first frame again.
    EXPECT_STREQ("characters/cloud_thunder_b_01_", cloud->GetGraphicsEntityAt(0)->GetResourceName().Get());
    // Clouds never die.
    cloud->Die();
    EXPECT_FALSE(cloud->IsMarkedForRemoval());
    this->level->RemoveEntity(cloud);
}

TEST_F(RsEntitiesTest, ACloudFlashesAfterTheSameFramesWheneverTheGameIsSeededAlike)
{
    // The wait comes from the game's seeded generator, so a replay repeats it
    // (the C library's would run on from wherever the last game left it).
    Ptr<Game::RsThunderCloud> cloud = this->Add<Game::RsThunderCloud>("Gewitterwolke", "db:Gewitterwolke:Gewitterwolke2_",
                                                   vector3(0.0f, 20.0f, 30.0f));
    // Seeds the game's generator with seed and the C library's with burn, counts UpdateFlash calls
    // until a flash starts (at most 1000), then runs the flash out so the next call begins from a
    // quiet cloud.
    auto framesToFlash = [&cloud](uint seed, int burn) {
        kSeedRand(seed);
        srand(unsigned(burn));
        int frames = 0;
        while (!cloud->IsFlashing() && frames < 1000) {
            cloud->UpdateFlash(true);
            frames++;
        }
        while (cloud->IsFlashing()) {
            cloud->UpdateFlash(true);
        }
        return frames;
    };
    for (uint seed : { 52u, 7u, 1234u }) {
        const int first = framesToFlash(seed, 1);
        // Every wait seen is at most 201 frames.
        EXPECT_LE(first, 201) << seed;
        // Only the C seed differs between the two calls, so equal counts show the wait draws
        // nothing from the C library's generator.
        EXPECT_EQ(first, framesToFlash(seed, 99)) << seed;
    }
    this->level->RemoveEntity(cloud);
}

TEST_F(RsEntitiesTest, ACloudNeverOnScreenStaysOneThatLeftGoes)
{
    this->AddPlayerAndCamera();
    Ptr<Game::RsThunderCloud> seen = this->Add<Game::RsThunderCloud>("Gewitterwolke", "db:Gewitterwolke:Gewitterwolke1_",
                                                  vector3(0.0f, 20.0f, 30.0f));
    Ptr<Game::RsThunderCloud> behind = this->Add<Game::RsThunderCloud>("Gewitterwolke", "db:Gewitterwolke:Gewitterwolke1_",
                                                    vector3(0.0f, 20.0f, -900.0f));
    this->Frame(1.0, 0.0f);
    // Only the cloud at z 30 is on screen in the first frame; the one at -900 never is.
    EXPECT_TRUE(seen->WasOnScreen());
    EXPECT_FALSE(behind->WasOnScreen());
    this->Frame(2.0, 400.0f);
    this->Frame(2.1, 400.0f);
    // At 400 the seen cloud has left the screen and is gone within two frames, while the
    // never-seen one stays in the level.
    EXPECT_EQ(nullptr, seen->GetLevel());
    EXPECT_NE(nullptr, behind->GetLevel());
}

TEST_F(RsEntitiesTest, TurretRangeByDirection)
{
    Ptr<RsTurrentEntity> turret = this->Add<RsTurrentEntity>("Geschuetz", "db:Geschuetz:Launcher", vector3(0.0f, 0.0f, 50.0f));
    // The Launcher row faces NW and is no gatling.
    EXPECT_EQ(RsTurrentEntity::NW, turret->GetDirection());
    EXPECT_FALSE(turret->IsGatling());
    // direction, player z, in range afterwards
    const struct
    {
        RsTurrentEntity::Direction direction;
        float playerZ;
        bool inRange;
    } steps[] = {
        { RsTurrentEntity::NW, -30.0f, false }, // 80 away
        { RsTurrentEntity::NW, -15.0f, true },  // 65
        { RsTurrentEntity::NW, 55.0f, true },   // just past: d.z -5
        { RsTurrentEntity::NW, 56.0f, false },  // passed
        { RsTurrentEntity::SW, 0.0f, true },
        { RsTurrentEntity::SW, 60.0f, false },
        { RsTurrentEntity::SO, 0.0f, false },
        { RsTurrentEntity::SO, 51.0f, true },
        { RsTurrentEntity::SO, -500.0f, true }, // stays in range
        { RsTurrentEntity::NO, 49.0f, false },
        { RsTurrentEntity::NO, 50.5f, true },
    };
    // Turret at z 50: NW covers the player from 65 ahead to 5 past it; SW is in at 0 and out at
    // 60; SO is out at 0, in at 51 and then stays in even at -500; NO is out at 49 and in at 50.5.
    RsTurrentEntity::Direction last = RsTurrentEntity::NW;
    for (const auto& s : steps) {
        // A new direction gets a fresh turret, so the range SO kept cannot carry over into NO.
        if (s.direction != last) {
            this->level->RemoveEntity(turret);
            turret = this->Add<RsTurrentEntity>("Geschuetz", "db:Geschuetz:Launcher", vector3(0.0f, 0.0f, 50.0f));
            turret->SetDirection(s.direction);
            last = s.direction;
        }
        // UpdateRange takes the player's position directly; no frame runs.
        turret->UpdateRange(vector3(0.0f, 0.0f, s.playerZ));
        EXPECT_EQ(s.inRange, turret->IsInRange()) << int(s.direction) << " " << s.playerZ;
    }
}

TEST_F(RsEntitiesTest, ATurretDiesOnceAndCountsInItsSlot)
{
    this->AddPlayerAndCamera();
    Ptr<RsTurrentEntity> gatling = this->Add<RsTurrentEntity>("Geschuetz", "db:Geschuetz:Gatling", vector3(0.0f, 0.0f, 20.0f));
    Ptr<RsTurrentEntity> launcher = this->Add<RsTurrentEntity>("Geschuetz", "db:Geschuetz:Launcher", vector3(0.0f, 0.0f, 30.0f));
    EXPECT_TRUE(gatling->IsGatling());
    this->Frame(1.0);
    const int score = this->rules->GetScore();
    // Damage on a turret is only recorded here; the death happens in its next OnMoveAfter.
    gatling->TakeDamage(100000);
    launcher->TakeDamage(100000);
    EXPECT_FALSE(gatling->IsDying()) << "the death waits for the move step";
    gatling->OnMoveAfter();
    // A second OnMoveAfter on the dead gatling must not score or count again.
    gatling->OnMoveAfter();
    launcher->OnMoveAfter();
    // Both turrets together add 20 to the score, while slot 17 (gatling) grows by 2 × 150 and slot
    // 18 (launcher) by 2 × 250.
    EXPECT_EQ(score + 20, this->rules->GetScore());
    EXPECT_EQ(2 * 150, this->rules->GetKillStat(17));
    EXPECT_EQ(2 * 250, this->rules->GetKillStat(18));
    this->Frame(1.1);
    // The level lets go of the dead gatling after one more frame.
    EXPECT_EQ(nullptr, gatling->GetLevel());
}

TEST_F(RsEntitiesTest, AFormationHasTheSameSizeOnEveryDifficulty)
{
    for (int difficulty = 0; difficulty < 3; difficulty++) {
        this->rules->SetDifficulty(difficulty);
        Ptr<Game::RsGroupNpcEntity> group = this->Add<Game::RsGroupNpcEntity>("GroupNPC", "db:GroupNPC:g2_rotor", vector3(0.0f, 0.0f, 100.0f));
        ASSERT_TRUE(group->IsA(Game::RsGroupNpcEntity::RTTI));
        // The row gives the same 2 × 2 grid on each difficulty.
        EXPECT_EQ(2, group->GetNumRows()) << difficulty;
        EXPECT_EQ(2, group->GetNumColumns()) << difficulty;
        ASSERT_EQ(4, group->GetNumMembers()) << difficulty;
        // Member i sits DistanceVertical x (i % rows) up, DistanceHorizontal x (i / rows) on.
        const vector3 offset = group->GetMember(3)->GetFormationOffset();
        // Member 3 has 3 % 2 = 1 and 3 / 2 = 1, so it sits 1 × 7 up and 1 × 4 on.
        EXPECT_FLOAT_EQ(7.0f, offset.y);
        EXPECT_FLOAT_EQ(4.0f, offset.z);
        EXPECT_TRUE(group->GetMember(0)->IsGroupMember());
        // Members join the level themselves, not only the group.
        EXPECT_EQ(this->level, group->GetMember(0)->GetLevel());
        this->level->RemoveEntity(group);
    }
}

TEST_F(RsEntitiesTest, TheLastMemberDropsTheItemAndTheGroupLeaves)
{
    this->AddPlayerAndCamera();
    Ptr<Game::RsGroupNpcEntity> group = this->Add<Game::RsGroupNpcEntity>("GroupNPC", "db:GroupNPC:g2_rotor", vector3(0.0f, 0.0f, 10.0f));
    ASSERT_EQ(4, group->GetNumMembers());
    this->Frame(1.0);
    for (int i = 0; i < 4; i++) {
        // All four members die in the same frame.
        group->GetMember(i)->Die();
    }
    // Slot 5 gets twice the points for each of the four members.
    EXPECT_EQ(2 * 4 * group->GetMember(0)->GetPoints(), this->rules->GetKillStat(5));
    // Three frames: the members go, the group drops its item and then leaves the level.
    this->Frame(1.1);
    this->Frame(1.2);
    this->Frame(1.3);
    EXPECT_TRUE(group->IsItemDropped());
    EXPECT_EQ(nullptr, group->GetLevel());
    int items = 0;
    // Exactly one "Multi Shoot" entity must remain in the level.
    for (int i = 0; i < this->level->GetNumEntities(); i++) {
        items += this->level->GetEntityAt(i)->GetDbLocation() == "db:Items:Multi Shoot" ? 1 : 0;
    }
    EXPECT_EQ(1, items);
}

TEST_F(RsEntitiesTest, TheCameraKeepsItsStopAndBringsTheFirstLevelsPlayer)
{
    // level name, player position afterwards
    const struct
    {
        const char* level;
        vector3 player;
    } rows[] = {
        { "levels:scrollevel1.xml", vector3(0.0f, 12.0f, 40.0f - 30.0f) },
        { "levels:scrollevel1_part1.xml", vector3(0.0f, 0.0f, 0.0f) },
    };
    // For scrollevel1 the camera moves the player to its own height and 30 before it; for part1
    // the player stays where it was placed.
    for (const auto& r : rows) {
        // Set before the camera joins the level, since adding the camera places the player.
        this->app.SetStartLevel(r.level);
        Game::Entity* player = this->Add("PC", "db:PC:Beginner", vector3(0.0f, 0.0f, 0.0f));
        Ptr<Game::RsSidescrollCamera> camera(kNew(Game::RsSidescrollCamera));
        camera->SetDbLocation("db:SideScrollCamera:Default SideScrollCamera");
        matrix44 m;
        m.SetTranslation(vector3(-100.0f, 12.0f, 40.0f));
        camera->SetTransform(m);
        this->level->AddEntity(camera);
        // The stop position and frame time come from the camera's row.
        EXPECT_FLOAT_EQ(10000.0f, camera->GetStopPosition());
        EXPECT_FLOAT_EQ(1.0f / 60.0f, camera->GetStdFrametime());
        const vector3 p = player->GetTransform().GetTranslation();
        EXPECT_FLOAT_EQ(r.player.y, p.y) << r.level;
        EXPECT_FLOAT_EQ(r.player.z, p.z) << r.level;
        this->level->RemoveEntity(camera);
        this->level->RemoveEntity(player);
    }
}

TEST_F(RsEntitiesTest, AChainedPartGetsTheWeaponsOfTheLastOneBack)
{
    this->AddPlayerAndCamera();
    Game::ScPlayerEntity* plane = this->player;
    ASSERT_EQ(5, plane->GetNumWeapons());
    // Weapon 3 of group 2 with its own values is saved, then all of them change before restoring.
    plane->SetCurrentWeaponIndex(2, 3);
    Game::ScWeaponEntity* weapon = plane->GetWeaponAt(3);
    weapon->SetMunition(7);
    weapon->SetMultishoot(2);
    weapon->SetPower(5);
    weapon->SetFireRate(0.3f);
    this->rules->SavePlayerState();
    plane->SetCurrentWeaponIndex(2, 1);
    weapon->SetMunition(1);
    weapon->SetMultishoot(0);
    weapon->SetPower(1);
    weapon->SetFireRate(1.0f);
    this->app.SetTime(50.0);
    // Restoring brings back the current weapon with its munition, multishoot, power and rate, and
    // resets the app's time to 0.
    this->rules->RestorePlayerState();
    EXPECT_EQ(3, plane->GetCurrentWeaponIndex(2));
    EXPECT_EQ(7, weapon->GetMunition());
    EXPECT_EQ(2, weapon->GetMultishoot());
    EXPECT_EQ(5, weapon->GetPower());
    EXPECT_FLOAT_EQ(0.3f, weapon->GetFireRate());
    EXPECT_DOUBLE_EQ(0.0, this->app.GetTime());

    // An empty second slot stays empty and keeps the weapons as they are.
    plane->SetCurrentWeaponIndex(2, -1);
    this->rules->SavePlayerState();
    plane->SetCurrentWeaponIndex(2, 2);
    this->rules->RestorePlayerState();
    // The empty index saved for the group is not restored, so the 2 set afterwards remains.
    EXPECT_EQ(2, plane->GetCurrentWeaponIndex(2));
}

namespace
{

/// Shoot, then a third of a second of the character's animation without a
/// drawn frame: true when a bullet left on the way.
bool ShotLeaves(Game::RsServer* rules, RsNpcEntity* npc)
{
    // Bullets are counted on the rules' queue before and after.
    const int queued = rules->GetNumQueuedBullets();
    npc->Shoot();
    // 20 animation steps at 60 a second make the third of a second.
    for (int i = 0; i < 20; i++) {
        npc->GetCharEntity()->UpdateAnimation();
    }
    return rules->GetNumQueuedBullets() > queued;
}

/// A balloon at depth 20 in the level, one bool of its row overridden.
Ptr<RsNpcEntity>
AddBalloonWith(Game::Level* level, const char* attr, bool value)
{
    Game::Entity* entity = Game::RsServer::Instance()->CreateEntity("NPC");
    // A Db entity of its own, so the attribute below stays on this balloon.
    entity->SetDbEntity(kNew(Db::Entity));
    entity->SetDbLocation("db:NPC:g1_ballon");
    kVariant v;
    v.SetBool(value);
    // Set after the row location, the given value replaces the row's.
    entity->SetAttr(attr, v);
    matrix44 m;
    m.SetTranslation(vector3(0.0f, 0.0f, 20.0f));
    entity->SetTransform(m);
    // Held by Ptr, the balloon outlives RemoveEntity until the caller lets go.
    Ptr<RsNpcEntity> npc(static_cast<RsNpcEntity*>(entity));
    level->AddEntity(npc);
    return npc;
}

} // namespace

TEST_F(RsEntitiesTest, AnIdlingEnemyHoldsItsFire)
{
    this->AddPlayerAndCamera();
    Ptr<RsNpcEntity> npc = this->Add<RsNpcEntity>("NPC", "db:NPC:g2_rotor", vector3(0.0f, 0.0f, 20.0f));
    // The first frame starts the cycle with its idle phase.
    this->Frame(1.0);
    ASSERT_EQ(0, npc->GetIdlePhase());
    // Well past the weapon's interval: only the idle phase holds the shot.
    this->rules->SetTime(3.5);
    EXPECT_FALSE(ShotLeaves(this->rules, npc));
    // 2.5 s after the cycle began at 1.0 the enemy is in its shooting phase, so the same Shoot now
    // fires.
    npc->UpdateIdleCycle(3.5);
    ASSERT_EQ(1, npc->GetIdlePhase());
    EXPECT_TRUE(ShotLeaves(this->rules, npc));
}

TEST_F(RsEntitiesTest, AShotLeavesOnTheShootAnimationsStartEvent)
{
    this->AddPlayerAndCamera();
    Ptr<RsNpcEntity> npc = this->Add<RsNpcEntity>("NPC", "db:NPC:g1_ballon", vector3(0.0f, 0.0f, 20.0f));
    this->Frame(1.0);
    this->rules->SetTime(3.5);
    npc->UpdateIdleCycle(3.5);
    ASSERT_EQ(1, npc->GetIdlePhase());
    Graphics::ScCharEntity* character = npc->GetCharEntity();
    const int queued = this->rules->GetNumQueuedBullets();
    npc->Shoot();
    kString playing;
    npc->GetAnimationName(playing);
    EXPECT_STREQ("shoot", playing.Get());
    EXPECT_EQ(queued, this->rules->GetNumQueuedBullets()) << "shooting only starts the animation";
    // The generated "shoot" fires "start" 0.2 s in: the shot leaves in the
    // animation step that passes it, at 60 steps a second.
    int steps = 0;
    while (this->rules->GetNumQueuedBullets() == queued && steps < 60) {
        character->UpdateAnimation();
        steps++;
    }
    // 0.2 s is 12 steps of 1/60 s; 12 to 14 allows for where the event falls within a step.
    EXPECT_GE(steps, 12);
    EXPECT_LE(steps, 14);
    EXPECT_EQ(queued + 1, this->rules->GetNumQueuedBullets());
    // "start" of a dying balloon, or of one without "IsShooting", fires
    // nothing.
    const struct
    {
        bool dies;
        bool shooting;
        bool fires;
    } rows[] = {
        { false, true, true },
        { true, true, false },
        { false, false, false },
    };
    // Each balloon gets a frame 10 s after the last, so the weapon's interval has passed.
    double t = 10.0;
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.dies) + " " + std::to_string(r.shooting));
        Ptr<RsNpcEntity> other = AddBalloonWith(this->level, "IsShooting", r.shooting);
        t += 10.0;
        this->Frame(t);
        if (r.dies) {
            other->Die();
        }
        const int before = this->rules->GetNumQueuedBullets();
        // OnAnimStart is called directly, as the animation's "start" event would be.
        other->OnAnimStart();
        EXPECT_EQ(r.fires, this->rules->GetNumQueuedBullets() > before);
        this->level->RemoveEntity(other);
    }
}

TEST_F(RsEntitiesTest, AShotFromTheShootJointIgnoresTheWeaponsRate)
{
    this->AddPlayerAndCamera();
    // shoot joint, bullets from two "start" events 0.1 s apart
    const struct
    {
        bool atJoint;
        int bullets;
    } rows[] = {
        { false, 1 },
        { true, 2 },
    };
    double t = 10.0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.atJoint);
        Ptr<RsNpcEntity> npc = AddBalloonWith(this->level, "HasHardpointForShoot", r.atJoint);
        t += 10.0;
        this->Frame(t);
        const int queued = this->rules->GetNumQueuedBullets();
        // Two "start" events 0.1 s apart: the weapon's rate lets one bullet through, a shot from
        // the joint lets both.
        npc->OnAnimStart();
        this->rules->SetTime(t + 0.1);
        npc->OnAnimStart();
        EXPECT_EQ(queued + r.bullets, this->rules->GetNumQueuedBullets());
        this->level->RemoveEntity(npc);
    }
}

namespace
{

/// The first level's balloon on its path, with the camera following it so
/// that it stays on screen: the times of the frames (1/60 s from time 1,
/// none drawn) in which its bullets leave.
std::vector<double>
ShotTimes(RsRepoApp& app, Game::RsServer* rules, Game::Level* level, Game::Entity* camera, double until)
{
    Game::Entity* npc = rules->CreateEntity("NPC");
    npc->SetDbEntity(kNew(Db::Entity));
    npc->SetDbLocation("db:NPC:g1_ballon");
    kVariant anim;
    anim.SetString("anims:levels/scrollevel1_part1/balloon_084.kanim2");
    // The balloon follows the first level's path animation given as its "anim" attribute.
    npc->SetAttr("anim", anim);
    Ptr<Game::Entity> held(npc);
    level->AddEntity(npc);
    std::vector<double> shots;
    const double dt = 1.0 / 60.0;
    for (int i = 0; 1.0 + i * dt < until; i++) {
        // t is computed from i rather than summed, so the frame times do not drift.
        const double t = 1.0 + i * dt;
        matrix44 m;
        // The camera is set 100 to the side of the balloon each frame so that the balloon stays on
        // screen.
        m.SetTranslation(npc->GetTransform().GetTranslation() + vector3(-100.0f, 0.0f, 0.0f));
        camera->SetTransform(m);
        const int queued = rules->GetNumQueuedBullets();
        app.SetTime(t);
        rules->SetTime(t);
        rules->SetFrameTime(dt);
        // OnFrame runs the entities; growth of the queue in it marks a shot in that frame, and
        // Trigger then closes the frame.
        rules->OnFrame();
        if (rules->GetNumQueuedBullets() > queued) {
            shots.push_back(t);
        }
        rules->Trigger();
    }
    level->RemoveEntity(npc);
    return shots;
}

} // namespace

TEST_F(RsEntitiesTest, AnEnemyShootsOnItsAnimationInItsShootingPhases)
{
    this->AddPlayerAndCamera();
    // Immortal, so that no death of the player ends the run.
    this->player->SetImmortal(true);
    // Idle from 1 to 3, shooting to 5, idle to 7, shooting to 9 (each phase
    // begins a frame late). Each "shoot" animation (0.6 s) fires "start"
    // 0.2 s in; the weapon (1.4 s) lets the first of a phase through and
    // the fourth, begun just before the phase ends.
    const double expected[] = { 3.233, 5.1, 7.25, 9.1 };
    const std::vector<double> shots = ShotTimes(this->app, this->rules, this->level, this->camera, 9.5);
    // Exactly four shots by 9.5 s, each within 0.02 s, a little more than a frame.
    ASSERT_EQ(std::size(expected), shots.size());
    for (size_t i = 0; i < shots.size(); i++) {
        EXPECT_NEAR(expected[i], shots[i], 0.02) << i;
    }
}

TEST_F(RsEntitiesTest, ABossHitAnimationHoldsItsHitListForTheAnimationAndThePause)
{
    this->AddPlayerAndCamera();
    // A boss plays "hit" only when no overlay runs and then holds the list;
    // an ordinary enemy's refused "hit" holds it all the same.
    for (const char* row : { "Megaendgegner3_1_6", "g1_ballon" }) {
        SCOPED_TRACE(row);
        Ptr<RsNpcEntity> npc = this->Add<RsNpcEntity>("NPC", (std::string("db:NPC:") + row).c_str(),
                                                      vector3(0.0f, 0.0f, 20.0f));
        const bool boss = npc->IsBoss();
        // Only the second script, which a hit runs, does anything: it plays "hit" and gives 7
        // gold.
        npc->SetEvents("Nothing(0);", "PlayAnimation(hit);CreateGold(7);", "Nothing(0);", "Nothing(0);",
                       "Nothing(0);", "Nothing(0);", "Nothing(0);", "Nothing(0);");
        // Enough hit points that no hit kills it.
        npc->SetHitpoints(100000.0f);
        const double pause = npc->GetPauseAfterHit();
        ASSERT_GT(pause, 0.0);
        this->Frame(1.0);
        Graphics::ScCharEntity* character = npc->GetCharEntity();
        ASSERT_NE(nullptr, character);
        npc->TakeDamage(1);
        ASSERT_STREQ("hit", character->GetOverlayAnimationName().Get());
        const double length = character->GetOverlayAnimationDuration();
        ASSERT_GT(length, 0.1);
        const kCharacter2* chr = character->GetCharacter();
        const int shootState = chr->FindStateIndex("shoot");
        ASSERT_GE(shootState, 0);
        // The shoot overlay's running time: its state length less its fade-in.
        const double shoot = chr->GetStateDuration(shootState) - chr->GetStateFadeInTime(shootState);
        // Just after the first hit's animation and pause have ended.
        const double second = length + pause + 0.01;
        // After a second hit's animation and pause, with 0.05 s to spare.
        const double other = second + length + pause + 0.05;
        // seconds after the first hit, another overlay started before the
        // hit, score from the list, "hit" playing afterwards
        const struct
        {
            double after;
            const char* other;
            bool gold;
            bool hitPlays;
        } steps[] = {
            { 0.0, nullptr, false, true },
            { length + 0.01, nullptr, false, false },
            { length + pause - 0.01, nullptr, false, false },
            { second, nullptr, false, true },
            { other, "shoot", boss, false },
            { other + shoot + 0.01, nullptr, false, boss },
        };
        // A hit during the animation or pause is refused without gold; after both it plays again;
        // with "shoot" running a boss refuses the animation yet gets the gold; after the shoot
        // only a boss plays "hit", the ordinary enemy's refused hit still holding its list.
        for (const auto& s : steps) {
            SCOPED_TRACE(s.after);
            this->Frame(1.0 + s.after);
            if (s.other) {
                // The other overlay starts in the same frame, just before the hit.
                npc->PlayAnimation(s.other);
            }
            const int score = this->rules->GetScore();
            npc->TakeDamage(1);
            // Gold adds 7 to the score only in the step that expects it.
            EXPECT_EQ(s.gold ? score + 7 : score, this->rules->GetScore());
            kString playing;
            npc->GetAnimationName(playing);
            EXPECT_EQ(s.hitPlays, playing == "hit") << playing.Get();
        }
        this->level->RemoveEntity(npc);
    }
}

TEST_F(RsEntitiesTest, TheLastBossIdlesOnItsSecondAnimationOnlyOnLevelFive)
{
    // Kind 16, the first test's kind of Megaendgegner3_1_6, idles on "idle2" at level index 5.
    EXPECT_STREQ("idle2", RsNpcEntity::GetIdleAnimation(16, 5));
    // row, level index, base state after a restart of the cycle
    const struct
    {
        const char* row;
        int levelIndex;
        const char* state;
    } rows[] = {
        { "Megaendgegner3_1_6", 5, "idle2" },
        { "Megaendgegner3", 5, "idle2" },
        { "Megaendgegner3_1_6", 4, "idle" },
        { "Megaendgegner3", 16, "idle" },
        { "Megaendgegner1", 5, "idle" },
        { "g1_ballon", 5, "idle" },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.row) + " " + std::to_string(r.levelIndex));
        // The level index is set before the entity joins, so the entity sees it.
        this->rules->SetCurrentLevelIndex(r.levelIndex);
        Ptr<RsNpcEntity> npc = this->Add<RsNpcEntity>("NPC", (std::string("db:NPC:") + r.row).c_str(),
                                                      vector3(0.0f, 0.0f, 20.0f));
        Graphics::ScCharEntity* character = npc->GetCharEntity();
        ASSERT_NE(nullptr, character);
        ASSERT_NE(nullptr, character->GetCharacter());
        // Away from the idle state first, so that the restart must set it.
        character->SetBaseAnimation("test", true);
        // The first call on a new entity restarts the cycle at its idle phase.
        npc->UpdateIdleCycle(10.0);
        ASSERT_EQ(0, npc->GetIdlePhase());
        EXPECT_EQ(character->GetCharacter()->FindStateIndex(r.state), character->GetBaseAnimationIndex());
        this->level->RemoveEntity(npc);
    }
}

TEST_F(RsEntitiesTest, TheBombRiderFiresOnlyWithThePlayerWithinItsRadius)
{
    this->AddPlayerAndCamera();
    Ptr<RsNpcEntity> rider = this->Add<RsNpcEntity>("NPC", "db:NPC:g3_ridingthebomb", vector3(0.0f, 0.0f, 20.0f));
    Ptr<RsNpcEntity> balloon = this->Add<RsNpcEntity>("NPC", "db:NPC:g1_ballon", vector3(0.0f, 0.0f, 20.0f));
    this->Frame(1.0);
    // The rider's radius, 45, comes from its row.
    ASSERT_EQ(45, rider->GetRadius());
    // rider position (y, z) with the player at the origin, shot fired
    const struct
    {
        float y;
        float z;
        bool fires;
    } rows[] = {
        { 0.0f, 20.0f, true },  { 0.0f, 44.9f, true }, { 27.0f, 35.0f, true }, // 44.2 away
        { 0.0f, 45.5f, false }, { 30.0f, 35.0f, false },                      // 46.1 away
    };
    double t = 10.0;
    // sqrt(27² + 35²) ≈ 44.2 lies within 45 and sqrt(30² + 35²) ≈ 46.1 outside; along z alone 44.9
    // fires and 45.5 does not.
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.y) + " " + std::to_string(r.z));
        matrix44 m;
        m.SetTranslation(vector3(0.0f, r.y, r.z));
        for (RsNpcEntity* npc : { rider.get(), balloon.get() }) {
            npc->SetTransform(m);
            // In its shooting phase, well past the weapon's interval.
            t += 10.0;
            this->rules->SetTime(t);
            // Twice restarts the cycle from any phase, then it shoots.
            npc->UpdateIdleCycle(t - 2.5);
            npc->UpdateIdleCycle(t - 2.5);
            // 2.5 s after the restart the enemy is in its shooting phase.
            npc->UpdateIdleCycle(t);
            ASSERT_EQ(1, npc->GetIdlePhase());
            const bool fired = ShotLeaves(this->rules, npc);
            // The balloon has no radius rule and fires at any distance.
            EXPECT_EQ(npc == rider.get() ? r.fires : true, fired) << npc->GetDbLocation().Get();
        }
    }
}

/// A formation of a row on the level path the first world's crows follow,
/// with the level's member count when one is given.
static Ptr<Game::RsGroupNpcEntity>
AddPathGroup(Game::Level* level, const char* row, int columns = 0)
{
    // Created through the rules like a level's own entity, with its own Db entity for the
    // overrides below.
    Game::Entity* entity = Game::RsServer::Instance()->CreateEntity("GroupNPC");
    entity->SetDbEntity(kNew(Db::Entity));
    entity->SetDbLocation((std::string("db:GroupNPC:") + row).c_str());
    kVariant anim;
    anim.SetString("anims:levels/scrollevel1_part1/flock_099.kanim2");
    entity->SetAttr("anim", anim);
    // The generated rows face their members the way they fly; these cases
    // pin the turned, right-to-left order.
    kVariant turned;
    turned.SetBool(true);
    entity->SetAttr("FlyRightToLeft", turned);
    if (columns > 0) {
        kVariant count;
        count.SetInt(columns);
        // Level1ZNumber sets the member count.
        entity->SetAttr("Level1ZNumber", count);
    }
    // Where the level puts it: at the start of its path, far ahead.
    matrix44 m;
    // Where the level places the group: the start of its path, far ahead.
    m.SetTranslation(vector3(0.0f, -5.892587f, 885.0f));
    entity->SetTransform(m);
    Ptr<Game::RsGroupNpcEntity> group(static_cast<Game::RsGroupNpcEntity*>(entity));
    level->AddEntity(group);
    return group;
}

TEST_F(RsEntitiesTest, FormationMembersFollowTheGroupsPathOneAfterAnother)
{
    // row, count, seconds each member runs ahead (flying right to left, the
    // first member leads)
    const struct
    {
        const char* row;
        int count;
        double offsets[5];
    } rows[] = {
        { "Kraehe", 5, { 6.0, 4.5, 3.0, 1.5, 0.0 } },
        { "g2_rotor", 4, { 6.0, 4.0, 2.0, 0.0 } },
    };
    // Kraehe has 5 members 1.5 s apart and g2_rotor 4 members 2 s apart; the first member leads by
    // the most.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        Ptr<Game::RsGroupNpcEntity> group = AddPathGroup(this->level, r.row);
        // The group keeps the path animation named in its attribute.
        EXPECT_STREQ("anims:levels/scrollevel1_part1/flock_099.kanim2", group->GetMotionAnimation().Get());
        ASSERT_EQ(r.count, group->GetNumMembers());
        for (int i = 0; i < r.count; i++) {
            // Each member runs the group's path through its own motion controller, shifted by its
            // offset.
            const Control::Motion* motion = group->GetMember(i)->GetMotionController();
            ASSERT_NE(nullptr, motion) << i;
            ASSERT_TRUE(motion->IsA(Control::ScAnimMotionController::RTTI)) << i;
            EXPECT_DOUBLE_EQ(r.offsets[i], static_cast<const Control::ScAnimMotionController*>(motion)->GetTimeOffset())
                << i;
            EXPECT_TRUE(group->GetMember(i)->GetFlyRightToLeft()) << i;
        }
        this->level->RemoveEntity(group);
    }
}

TEST_F(RsEntitiesTest, AStaggeredFormationFliesInLineAndRunsTheGroupsScripts)
{
    this->AddPlayerAndCamera();
    Ptr<Game::RsGroupNpcEntity> group = AddPathGroup(this->level, "Kraehe", 4);
    ASSERT_EQ(4, group->GetNumMembers());
    std::vector<Ptr<RsNpcEntity>> members;
    for (int i = 0; i < 4; i++) {
        members.push_back(group->GetMember(i));
        EXPECT_FALSE(members.back()->IsIdleCycleOn()) << "the crows' formation does not idle";
    }
    // The path's keys: 0.5 s apart from 83 s, z from 885 down by 8, y
    // swinging between these three heights; clamped at both ends.
    const float mid = -5.892587f;
    const float high = 1.035616f;
    const float low = -12.820791f;
    // time, member, position (y, z): path at time + its lead, plus twice its
    // formation offset (0, 0, 3 x member)
    const struct
    {
        double t;
        int member;
        float y;
        float z;
    } rows[] = {
        { 80.0, 0, mid, 861.0f },  { 80.0, 1, mid, 891.0f },  { 80.0, 2, mid, 897.0f },  { 80.0, 3, mid, 903.0f },
        { 83.5, 0, low, 805.0f },  { 83.5, 1, high, 835.0f }, { 83.5, 2, low, 865.0f },  { 83.5, 3, high, 895.0f },
        { 86.0, 0, low, 797.0f },  { 86.0, 1, low, 803.0f },  { 86.0, 2, mid, 825.0f },  { 86.0, 3, mid, 855.0f },
    };
    // Half-second frames across the path; each member flies 1.5 s ahead of
    // the next one, so it is where the next one is three frames later.
    std::vector<std::vector<vector3>> at(4);
    // 21 frames from 78 to 88 s, half a second apart.
    for (int k = 0; k <= 20; k++) {
        const double t = 78.0 + 0.5 * k;
        this->Frame(t);
        for (int i = 0; i < 4; i++) {
            at[size_t(i)].push_back(members[size_t(i)]->GetTransform().GetTranslation());
        }
        for (const auto& r : rows) {
            // Frame times and table times are exact in double, so == matches the intended frames.
            if (r.t == t) {
                const vector3& p = at[size_t(r.member)].back();
                EXPECT_NEAR(r.y, p.y, 1e-3f) << t << " " << r.member;
                EXPECT_NEAR(r.z, p.z, 1e-3f) << t << " " << r.member;
            }
        }
    }
    for (int i = 0; i + 1 < 4; i++) {
        for (int k = 0; k + 3 <= 20; k++) {
            const vector3 lead = at[size_t(i)][size_t(k)];
            // Member i+1 three frames (1.5 s) later stands where member i stood, 6 further along
            // z: twice the 3 between their offsets.
            const vector3 next = at[size_t(i) + 1][size_t(k) + 3];
            EXPECT_NEAR(lead.y, next.y, 1e-3f) << i << " " << k;
            EXPECT_NEAR(lead.z + 6.0f, next.z, 1e-3f) << i << " " << k;
        }
    }

    // The group's scripts: its OnDeath gives 10, not the crow row's 25.
    const int score = this->rules->GetScore();
    members[0]->Die();
    // The crow's own points plus the group's 10.
    EXPECT_EQ(score + members[0]->GetPoints() + 10, this->rules->GetScore());
}

TEST_F(RsEntitiesTest, MinesCaughtInABlastGoOffOneAfterAnother)
{
    this->AddPlayerAndCamera();
    // 10 apart, then 15: the third is out of the first one's reach.
    const float z[] = { 30.0f, 40.0f, 55.0f };
    std::vector<Ptr<RsNpcEntity>> mines;
    for (const float mz : z) {
        mines.push_back(this->Add<RsNpcEntity>("NPC", "db:NPC:Luftmine", vector3(0.0f, 0.0f, mz)));
    }
    this->Frame(1.0);
    // One death marks the mine 10 away but not the one 25 away.
    mines[0]->Die();
    EXPECT_TRUE(mines[1]->IsChainExplosionPending());
    EXPECT_FALSE(mines[2]->IsChainExplosionPending());
    // time, second and third mine dying; each blast marks the next mine
    // with 0.2 s more than its own delay
    const struct
    {
        double t;
        bool second;
        bool third;
    } steps[] = {
        { 1.1, false, false }, { 1.25, true, false }, { 1.5, true, false }, { 1.7, true, true },
    };
    // The second mine goes between 1.1 and 1.25, the third between 1.5 and 1.7.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.t);
        this->Frame(s.t);
        // A mine counts as gone once it is dying or out of the level.
        EXPECT_EQ(s.second, mines[1]->IsDying() || nullptr == mines[1]->GetLevel());
        EXPECT_EQ(s.third, mines[2]->IsDying() || nullptr == mines[2]->GetLevel());
    }
    EXPECT_FALSE(mines[1]->IsChainExplosionPending());
    // Slot 0 holds all three deaths, each twice the points.
    EXPECT_EQ(2 * 3 * mines[0]->GetPoints(), this->rules->GetKillStat(0));
}

TEST_F(RsEntitiesTest, ADyingEnemyIsTurnedNotMirrored)
{
    this->AddPlayerAndCamera();
    // flying right to left, the enemy's x and z axes while it dies
    const struct
    {
        bool rightToLeft;
        float x;
        float z;
    } rows[] = { { false, 1.0f, 1.0f }, { true, -1.0f, -1.0f } };
    // Flying right to left negates both the x and the z axis while y stays 1, a half turn about y;
    // a mirror would negate only one axis.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.rightToLeft);
        Ptr<RsNpcEntity> npc = this->Add<RsNpcEntity>("NPC", "db:NPC:g1_ballon", vector3(0.0f, 3.0f, 20.0f));
        npc->SetFlyRightToLeft(r.rightToLeft);
        // Only OnDeath plays "death"; the other scripts do nothing.
        npc->SetEvents("PlayAnimation(death);", "Nothing(0);", "Nothing(0);", "Nothing(0);", "Nothing(0);",
                       "Nothing(0);", "Nothing(0);", "Nothing(0);");
        this->Frame(1.0);
        npc->Die();
        // The turn happens in the move step after the death.
        npc->OnMoveAfter();
        const matrix44& m = npc->GetTransform();
        EXPECT_NEAR(r.x, m.GetRow(0).x, 1e-5f);
        EXPECT_NEAR(r.z, m.GetRow(2).z, 1e-5f);
        EXPECT_NEAR(1.0f, m.GetRow(1).y, 1e-5f);
        // Turning leaves the position unchanged.
        EXPECT_NEAR(3.0f, m.GetTranslation().y, 1e-5f);
        EXPECT_NEAR(20.0f, m.GetTranslation().z, 1e-5f);
        this->level->RemoveEntity(npc);
    }
}

TEST_F(RsEntitiesTest, AnEnemyHoldingItsFireStopsTheGunFlame)
{
    this->AddPlayerAndCamera();
    Jukebox* jukebox = this->rules->GetJukebox();
    // shooting forbidden (a water hit), in its idle phase, flame afterwards
    const struct
    {
        bool forbidden;
        bool idling;
        bool flame;
    } rows[] = {
        { true, false, false },
        { false, true, false },
        { false, false, true },
    };
    // Forbidden shooting or the idle phase refuses the shot and the flame sound stops; in the
    // shooting phase it keeps playing.
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.forbidden) + " " + std::to_string(r.idling));
        Ptr<RsNpcEntity> npc = this->Add<RsNpcEntity>("NPC", "db:NPC:g1_ballon", vector3(0.0f, 0.0f, 20.0f));
        this->Frame(1.0);
        // Two calls at 1.0 restart the cycle at idle; 3.5 moves it 2.5 s on into shooting.
        npc->UpdateIdleCycle(1.0);
        npc->UpdateIdleCycle(1.0);
        if (!r.idling) {
            npc->UpdateIdleCycle(3.5);
        }
        ASSERT_EQ(r.idling, npc->IsIdling());
        if (r.forbidden) {
            // Shooting is forbidden for the next 5 s.
            npc->DelayShooting(5.0f);
        }
        // The flame sound is playing first, so the check shows whether UpdateGunFlame stops it.
        jukebox->Play("gun_flame");
        jukebox->Update();
        ASSERT_TRUE(jukebox->IsPlaying("gun_flame"));
        npc->Shoot();
        npc->UpdateGunFlame();
        EXPECT_EQ(r.flame, jukebox->IsPlaying("gun_flame"));
        // Stopped again so the next row starts without the flame.
        jukebox->Stop("gun_flame");
        jukebox->Update();
        this->level->RemoveEntity(npc);
    }
}
