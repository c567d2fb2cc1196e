// The game's plane: classes, health and fuel percentages, damage,
// crashes, respawn and game over, the station test and pick-ups.
#include "game/game/rsfillingstationentity.h"
#include "game/game/rslevelfixture.h"
#include "game/game/rsnpcentity.h"
#include "game/game/rsplayerentity.h"
#include "game/game/rsthundercloud.h"
#include "game/audio/jukebox.h"
#include "game/sccharentity.h"
#include "game/scitementity.h"
#include "game/scweaponentity.h"
#include "input/kinputevent.h"
#include "input/kinputserver.h"
#include "db/locator.h"
#include "sidescroller/game/scfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using Game::RsPlayerEntity;

// Each row runs one hitpoint value against a maximum of 300 through the four static table
// functions in turn, feeding the computed percent onward. For example, 210 of 300 gives 70 %,
// which expects damage level 1, effect level 1 and the first gain step, 0.5. The rows show that
// the percent stays at 100 above the maximum (400), stays at 0 below zero (-5), and that 87
// hitpoints give 29 %.
TEST(RsPlayerTables, PercentsDamageLevelsEffectsAndGainSteps)
{
    // hitpoints of 300, percent, alarm, damage level, effect level, gain step
    const float steps[4] = { 0.5f, 0.75f, 1.5f, 2.5f };
    // Read across, the rows set the brackets: damage level 0 above 70 %, 1 from 70 to 31, 2 from
    // 30 down; effect level 3 only from 10 % down.
    const struct
    {
        float hitpoints;
        int percent;
        int damage;
        int effect;
        // The step GetGainStep takes from steps; 0 only at full health.
        float gain;
    } rows[] = {
        { 300.0f, 100, 0, 0, 0.0f }, { 400.0f, 100, 0, 0, 0.0f }, { 213.0f, 71, 0, 0, 0.5f },
        { 210.0f, 70, 1, 1, 0.5f },  { 183.0f, 61, 1, 1, 0.5f },  { 180.0f, 60, 1, 1, 0.75f },
        { 123.0f, 41, 1, 1, 0.75f }, { 120.0f, 40, 1, 2, 1.5f },  { 93.0f, 31, 1, 2, 1.5f },
        { 90.0f, 30, 2, 2, 1.5f },   { 87.0f, 29, 2, 2, 1.5f },   { 60.0f, 20, 2, 2, 2.5f },
        { 33.0f, 11, 2, 2, 2.5f },   { 30.0f, 10, 2, 3, 2.5f },   { -5.0f, 0, 2, 3, 2.5f },
    };
    // The damage, effect and gain checks take the percent computed here, not the row's percent, so
    // a wrong percent shows up in every check of that row.
    for (const auto& r : rows) {
        const int percent = RsPlayerEntity::GetPercent(r.hitpoints, 300.0f);
        EXPECT_EQ(r.percent, percent) << r.hitpoints;
        EXPECT_EQ(r.damage, RsPlayerEntity::GetDamageLevel(percent)) << r.hitpoints;
        EXPECT_EQ(r.effect, RsPlayerEntity::GetDamageEffectLevel(percent)) << r.hitpoints;
        EXPECT_FLOAT_EQ(r.gain, RsPlayerEntity::GetGainStep(percent, steps)) << r.hitpoints;
    }
    // A maximum of 0 never divides.
    EXPECT_EQ(0, RsPlayerEntity::GetPercent(50.0f, 0.0f));
    // Zero hitpoints against a zero maximum also gives 0, so neither operand being zero reaches a
    // division.
    EXPECT_EQ(0, RsPlayerEntity::GetPercent(0.0f, 0.0f));
}

// GetClassAssets maps a PC row name to its class number, engine loop and wreck resource. Any name
// not listed, such as "test", falls back to the Beginner's class 0 assets.
TEST(RsPlayerTables, RowNamesChooseTheClass)
{
    const struct
    {
        const char* row;
        int playerClass;
        const char* engine;
        const char* wreck;
    } rows[] = {
        { "Beginner", 0, "plane_red-cycle", "pc/hero_red_death" },
        { "Sprinter", 1, "plane_yellow-cycle", "pc/hero_death" },
        { "Bomber", 2, "plane_silver-cycle", "pc/hero_silver_death" },
        { "test", 0, "plane_red-cycle", "pc/hero_red_death" },
    };
    for (const auto& r : rows) {
        // The assets are held by reference, so the test only reads them and never copies them.
        const RsPlayerEntity::ClassAssets& a = RsPlayerEntity::GetClassAssets(r.row);
        EXPECT_EQ(r.playerClass, a.playerClass) << r.row;
        EXPECT_STREQ(r.engine, a.engineLoop) << r.row;
        EXPECT_STREQ(r.wreck, a.wreck) << r.row;
    }
}

//------------------------------------------------------------------------------
/// The plane with its offsets open to the test.
class RsTestPlane : public RsPlayerEntity
{
public:
    using ScPlayerEntity::SetScrollOffset;
    using ScPlayerEntity::SetVerticalOffset;
};

// This is the fixture for plane tests. Each test builds its plane through AddPlane and removes it
// from the level itself before it returns, so the next test starts without it.
class RsPlayerTest : public RsLevelFixture
{
protected:
    /// The game's plane of a row, with the camera for the frame factor.
    template <class T = RsPlayerEntity>
    T* AddPlane(const char* row)
    {
        // Each call puts a new camera in the camera field. Tests that add several planes also
        // remove this camera, as the smoothing test does, before adding the next plane.
        this->camera = this->Add("SideScrollCamera", "db:SideScrollCamera:Default SideScrollCamera",
                                 vector3(-100.0f, 0.0f, 0.0f));
        Ptr<T> plane(kNew(T));
        // The row name is appended to the PC table path, so "Beginner" reads "db:PC:Beginner".
        plane->SetDbLocation(kString("db:PC:") + row);
        // Adding the plane to the level attaches it; the attach step reads the tank, hitpoints and
        // class weapon that the later tests check.
        this->level->AddEntity(plane);
        // The level keeps the plane alive after the local Ptr goes out of scope. The returned raw
        // pointer stays usable only while the plane is in the level.
        return plane.get();
    }

    /// One input state held (space mapped to it) through the plane's input step.
    void Hold(RsPlayerEntity* plane, const char* state)
    {
        // The mapping is rebuilt on every call, so the space key stands for exactly one input
        // state at a time.
        kInputServer* input = kInputServer::Instance();
        input->BeginMap();
        input->Map("keyb0:space.pressed", state);
        input->EndMap();
        // 13 is the code that KeySpace names below. The key goes down before HandleInput, so the
        // mapped state reads as pressed during that single input step.
        this->Key(kInputEvent::KeyDown, 13);
        plane->HandleInput();
        // Pending events are flushed before the key-up and again after it. This keeps the release
        // from reaching a later input step as a press.
        input->FlushEvents();
        this->Key(kInputEvent::KeyUp, 13);
        input->FlushEvents();
    }
};

namespace
{
// The codes sent through Key and Press. KeySpace fires the first slot; Key1 fires the second slot.
const int KeySpace = 13;
const int Key1 = 29;
} // namespace

// Attaching the Sprinter row must fill the tank to the row's Fuel value, take the start hitpoints
// from the row, and report class 1 both on the plane and in the rules.
TEST_F(RsPlayerTest, AttachReadsTheTankAndTellsTheClass)
{
    RsPlayerEntity* plane = this->AddPlane("Sprinter");
    EXPECT_EQ(1, plane->GetPlayerClass());
    EXPECT_EQ(1, this->rules->GetPlayerClass());
    const Db::Locator row("db:PC:Sprinter");
    EXPECT_FLOAT_EQ(row.GetAttr("Fuel").GetFloat(), plane->GetMaxFuel());
    EXPECT_FLOAT_EQ(plane->GetMaxFuel(), plane->GetFuel());
    EXPECT_FLOAT_EQ(row.GetAttr("Hitpoints").GetFloat(), plane->GetStartHitpoints());
    EXPECT_EQ(100, plane->GetHealthPercent());
    // The class weapon: index 1 in the second slot, never running dry.
    EXPECT_EQ(1, plane->GetCurrentWeaponIndex(2));
    ASSERT_NE(nullptr, plane->GetSlotWeapon(2));
    EXPECT_TRUE(plane->GetSlotWeapon(2)->HasInfiniteMunition());
    // Infinite munition still shows a count; the class weapon reports 10.
    EXPECT_EQ(10, plane->GetSlotWeapon(2)->GetMunition());
    // The Sprinter plane is removed before the Beginner one is added, so each attach sees its own
    // row only.
    this->level->RemoveEntity(plane);
    RsPlayerEntity* beginner = this->AddPlane("Beginner");
    // Class 0 has no class weapon, so the Beginner starts with an empty second slot.
    EXPECT_EQ(-1, beginner->GetCurrentWeaponIndex(2));
    this->level->RemoveEntity(beginner);
}

// The alarm uses the same percent as GetPercent. At exactly 30 % the alarm stays silent, at 29 %
// it plays, and it stops again once the health state is refreshed at full hitpoints.
TEST_F(RsPlayerTest, HealthAlarmStartsBelowThirtyPercent)
{
    RsPlayerEntity* plane = this->AddPlane("Beginner");
    Jukebox* jukebox = this->rules->GetJukebox();
    const float max = plane->GetMaxHitpointsValue();
    plane->SetHitpoints(0.30f * max);
    // Setting hitpoints alone does not touch the alarm; UpdateHealthState must run before the
    // jukebox is checked.
    plane->UpdateHealthState();
    EXPECT_EQ(30, plane->GetHealthPercent());
    EXPECT_FALSE(jukebox->IsPlaying("GUI-alarm1"));
    plane->SetHitpoints(0.29f * max);
    plane->UpdateHealthState();
    EXPECT_TRUE(jukebox->IsPlaying("GUI-alarm1"));
    plane->SetHitpoints(max);
    plane->UpdateHealthState();
    EXPECT_FALSE(jukebox->IsPlaying("GUI-alarm1"));
    this->level->RemoveEntity(plane);
}

// Damage of 10 or less plays the "hit" overlay and more plays "hit2". The score is set to 500 so
// the check can show that damage changes nothing there.
TEST_F(RsPlayerTest, DamageUpToTenIsHitAboveHitTwoAndNeverScores)
{
    RsPlayerEntity* plane = this->AddPlane("Beginner");
    this->rules->SetScore(500);
    const float before = plane->GetHitpoints();
    // The time moves ten seconds between hits, so the first overlay has run out and does not block
    // the second.
    this->rules->SetTime(10.0);
    plane->TakeDamage(10);
    EXPECT_STREQ("hit", plane->GetLastOverlay().Get());
    this->rules->SetTime(20.0);
    plane->TakeDamage(11);
    EXPECT_STREQ("hit2", plane->GetLastOverlay().Get());
    // Both hits count in full: 10 + 11 = 21 points off the starting hitpoints.
    EXPECT_FLOAT_EQ(before - 21.0f, plane->GetHitpoints());
    EXPECT_EQ(500, this->rules->GetScore());
    plane->SetImmortal(true);
    // While the plane is immortal, 50 points of damage leave the hitpoints where they were.
    plane->TakeDamage(50);
    EXPECT_FLOAT_EQ(before - 21.0f, plane->GetHitpoints());
    this->level->RemoveEntity(plane);
}

// TakeDamage chooses the overlay and also plays it on the bound character, so each row checks both
// places. The rows show that "hit" may cut off a running overlay while "hit2" may not, and that
// "death" blocks both.
TEST_F(RsPlayerTest, ARunningOverlayGivesWayOnlyToHitAndDeathNotEvenToThat)
{
    RsPlayerEntity* plane = this->AddPlane("Beginner");
    // One frame binds the character graphics before the character is read.
    this->Frame(1.0);
    Graphics::ScCharEntity* character = plane->GetCharEntity();
    ASSERT_NE(nullptr, character);
    // Without a bound character, GetOverlayAnimationName would have nothing to report and the rows
    // below would not test the playback.
    ASSERT_NE(nullptr, character->GetCharacter()) << "the plane's character is bound";
    // server time, damage taken, overlay playing afterwards
    const struct
    {
        // Server time set before the hit; the rows depend on 10.0 to 10.2 being inside one
        // overlay's run and 20.0 being past it.
        double t;
        int damage;
        const char* overlay;
    } hits[] = {
        { 10.0, 11, "hit2" }, { 10.1, 5, "hit" },  // "hit" replaces a running overlay
        { 10.2, 20, "hit" },                       // "hit2" does not
        { 20.0, 20, "hit2" },                      // once it ran out anything starts
    };
    // Order matters: each row sees the overlay left running by the row before it.
    for (const auto& h : hits) {
        this->rules->SetTime(h.t);
        plane->TakeDamage(h.damage);
        EXPECT_STREQ(h.overlay, plane->GetLastOverlay().Get()) << h.t;
        EXPECT_STREQ(h.overlay, character->GetOverlayAnimationName().Get()) << h.t;
    }
    // Zero hitpoints turn into a crash on the next frame, and the crash starts the "death"
    // overlay.
    plane->SetHitpoints(0.0f);
    this->Frame(30.0);
    ASSERT_TRUE(plane->IsCrashing());
    EXPECT_STREQ("death", plane->GetLastOverlay().Get());
    this->rules->SetTime(30.1);
    // A hit during the crash changes neither the recorded overlay nor the one playing.
    plane->TakeDamage(5);
    EXPECT_STREQ("death", plane->GetLastOverlay().Get());
    EXPECT_STREQ("death", plane->GetCharEntity()->GetOverlayAnimationName().Get());
    this->level->RemoveEntity(plane);
}

//------------------------------------------------------------------------------
/// A plane without graphics: no wreck, and no "death" to time the crash.
class RsBarePlane : public RsPlayerEntity
{
public:
    // An empty body leaves the plane without a main graphics entity or character. The crash then
    // cannot be timed by a "death" animation and falls back to DefaultCrashLength.
    void CreateGraphicsEntities() override {}
};

// One plane setup for the crash test, with the expected resource names before and after the crash.
struct CrashRow
{
    const char* row;
    // True runs the plane as an RsBarePlane; its resource names are then null and are never
    // compared.
    bool bare;
    const char* plane;
    const char* wreck;
};

class RsPlayerCrashTest : public RsPlayerTest, public ::testing::WithParamInterface<CrashRow>
{
};

// An empty tank crashes a plane that still has hitpoints and costs one of three lives. After the
// crash length the plane respawns with start hitpoints and a full tank, then blinks for three
// seconds and ignores damage while it blinks.
TEST_P(RsPlayerCrashTest, AnEmptyTankCostsALifeThenTheRespawnBlinksThreeSeconds)
{
    const CrashRow& r = GetParam();
    RsPlayerEntity* plane = r.bare ? this->AddPlane<RsBarePlane>(r.row) : this->AddPlane(r.row);
    this->Frame(1.0);
    EXPECT_EQ(3, this->rules->GetLives());
    // The Ptr holds the first graphics entity, so its cell can still be checked after the wreck
    // replaces it.
    Ptr<Graphics::Entity> first(plane->GetMainGraphicsEntity());
    EXPECT_EQ(r.bare, !first.isvalid());
    // Subtracting twice the maximum guarantees the tank is at or below zero whatever the row's
    // Fuel value is.
    plane->AddFuel(-2.0f * plane->GetMaxFuel());
    EXPECT_LE(plane->GetFuel(), 0.0f);
    EXPECT_GT(plane->GetHitpoints(), 0.0f);
    const double lost = 2.0;
    this->Frame(lost);
    ASSERT_TRUE(plane->IsCrashing());
    // GetRespawnTime is absolute server time, so subtracting the frame time of the loss gives the
    // crash's length.
    const double length = plane->GetRespawnTime() - lost;
    Ptr<Graphics::Entity> wreck(plane->GetMainGraphicsEntity());
    if (r.bare) {
        EXPECT_DOUBLE_EQ(RsPlayerEntity::DefaultCrashLength, length);
        EXPECT_FALSE(wreck.isvalid());
    } else {
        // The wreck stands in the level in place of the plane, timed by its "death".
        ASSERT_TRUE(wreck.isvalid());
        EXPECT_STREQ(r.wreck, wreck->GetResourceName().Get());
        EXPECT_NE(nullptr, wreck->GetCell());
        // The plane's own graphics entity leaves its cell while the wreck stands in.
        EXPECT_EQ(nullptr, first->GetCell());
        const Graphics::ScCharEntity* character = plane->GetCharEntity();
        ASSERT_NE(nullptr, character);
        EXPECT_STREQ("death", character->GetOverlayAnimationName().Get());
        EXPECT_GT(length, 0.0);
        // The crash lasts exactly as long as the wreck's "death" overlay.
        EXPECT_DOUBLE_EQ(character->GetOverlayAnimationDuration(), length);
    }
    // time after the loss, crashing, blinking
    const struct
    {
        // Seconds after the loss. Frames are given in absolute time, so each row adds lost back
        // on.
        double dt;
        bool crashing;
        bool blinking;
    } steps[] = {
        { length - 0.1, true, false }, { length, false, true }, { length + 2.9, false, true },
        { length + 3.1, false, false },
    };
    for (const auto& s : steps) {
        this->Frame(lost + s.dt);
        EXPECT_EQ(s.crashing, plane->IsCrashing()) << s.dt;
        EXPECT_EQ(s.blinking, plane->IsBlinking()) << s.dt;
        // The single lost life stays lost through respawn and blinking; the count stays at 2.
        EXPECT_EQ(2, this->rules->GetLives()) << s.dt;
        if (s.blinking) {
            const float hp = plane->GetHitpoints();
            // Damage of 100 is only tried while blinking and must not change the hitpoints.
            plane->TakeDamage(100);
            EXPECT_FLOAT_EQ(hp, plane->GetHitpoints()) << "blinking ignores damage";
        }
    }
    EXPECT_FLOAT_EQ(plane->GetStartHitpoints(), plane->GetHitpoints());
    // The refill is compared within 1 % of the maximum instead of exactly.
    EXPECT_NEAR(plane->GetMaxFuel(), plane->GetFuel(), plane->GetMaxFuel() * 0.01f);
    Ptr<Graphics::Entity> respawned(plane->GetMainGraphicsEntity());
    if (!r.bare) {
        ASSERT_TRUE(respawned.isvalid());
        EXPECT_STREQ(r.plane, respawned->GetResourceName().Get());
        EXPECT_NE(nullptr, respawned->GetCell());
        // On respawn the wreck leaves its cell and the plane's graphics entity returns to the
        // level.
        EXPECT_EQ(nullptr, wreck->GetCell());
    }
    this->level->RemoveEntity(plane);
    if (!r.bare) {
        // The Ptr keeps the entity alive, so its cell can be read after the plane is removed.
        EXPECT_EQ(nullptr, respawned->GetCell()) << "the plane leaves the graphics level with the entity";
    }
}

// The three classes each crash with their own plane and wreck resources; the fourth row crashes a
// plane without graphics.
INSTANTIATE_TEST_SUITE_P(Planes, RsPlayerCrashTest,
                         ::testing::Values(CrashRow{ "Beginner", false, "pc/hero_red", "pc/hero_red_death" },
                                           CrashRow{ "Sprinter", false, "pc/hero", "pc/hero_death" },
                                           CrashRow{ "Bomber", false, "pc/hero_silver", "pc/hero_silver_death" },
                                           CrashRow{ "Beginner", true, nullptr, nullptr }));

// Each damage bracket adds its gain step to the row's Gain. The value must reach the vehicle's
// smoother as well as the plane's own gain value.
TEST_F(RsPlayerTest, DamageBracketsReachTheVehiclesSmoother)
{
    RsPlayerEntity* plane = this->AddPlane("Beginner");
    this->Frame(1.0);
    const float gain = Db::Locator("db:PC:Beginner").GetAttr("Gain").GetFloat();
    const float max = plane->GetMaxHitpointsValue();
    // At full health no step is added, so the smoother starts at the row's Gain.
    EXPECT_FLOAT_EQ(gain, plane->GetGain());
    // health share, gain step added (default steps of the generated row)
    const struct
    {
        float health;
        float step;
    } rows[] = { { 1.0f, 0.0f }, { 0.7f, 0.5f }, { 0.5f, 0.75f }, { 0.3f, 1.5f }, { 0.1f, 2.5f } };
    for (const auto& r : rows) {
        // One point above the share, then one point of damage: the step is recalculated on
        // TakeDamage, and the health lands exactly on the share.
        plane->SetHitpoints(r.health * max + 1.0f);
        plane->TakeDamage(1);
        EXPECT_FLOAT_EQ(gain + r.step, plane->GetGainValue()) << r.health;
        EXPECT_FLOAT_EQ(gain + r.step, plane->GetGain()) << r.health << ": the smoother's gain";
    }
    // A speed item counts 20 points more health: 10 % takes the step of 30 %.
    Ptr<Game::ScItemEntity> speed(this->Add<Game::ScItemEntity>("Items", "db:Items:Speed Item", vector3(0.0f, 0.0f, 300.0f)));
    EXPECT_TRUE(plane->PickUpItem(speed));
    // The plane is still at 10 % from the last row; with the item's extra 20 points it counts as
    // 30 %, so the step is 1.5 instead of 2.5.
    EXPECT_FLOAT_EQ(gain + 1.5f, plane->GetGain());
    this->level->RemoveEntity(speed);
    this->level->RemoveEntity(plane);
}

// With two lives taken beforehand, a crash uses the last life. The game is over at once, and the
// plane leaves the level once the respawn time has passed.
TEST_F(RsPlayerTest, TheLastLifeEndsTheGameAtTheRespawnTime)
{
    // Held here: the plane leaves the level at the end.
    Ptr<RsPlayerEntity> plane = this->AddPlane("Beginner");
    // The rules start with three lives, as the crash test shows; two losses leave one.
    this->rules->LoseLife();
    this->rules->LoseLife();
    this->Frame(1.0);
    plane->SetHitpoints(0.0f);
    this->Frame(2.0);
    // One frame after zero hitpoints the game is over, the rules show the "Game Over" image and no
    // lives are left.
    EXPECT_TRUE(plane->IsGameOver());
    EXPECT_STREQ("Game Over", this->rules->GetCurrentImage().Get());
    EXPECT_EQ(0, this->rules->GetLives());
    this->Frame(3.0);
    // At 3.0 the game is still over and the plane has not yet left.
    EXPECT_TRUE(plane->IsGameOver());
    this->Frame(4.0);
    this->Frame(4.1);
    // Two frames past the respawn time the plane has been removed. The held Ptr keeps it alive so
    // GetLevel can be asked.
    EXPECT_EQ(nullptr, plane->GetLevel());
}

// Only the y and z distances decide. The station point must be strictly below the plane and less
// than 15 below it, and close enough in z.
TEST_F(RsPlayerTest, TheStationPointMustLieBelowWithinFifteen)
{
    RsPlayerEntity* plane = this->AddPlane("Beginner");
    matrix44 m;
    // The plane stands at y 10, z 50, so a station at y 0 lies 10 below it.
    m.SetTranslation(vector3(0.0f, 10.0f, 50.0f));
    plane->SetTransform(m);
    // Without any station registered in the rules, the check fails.
    EXPECT_FALSE(plane->IsAtFillingStation()) << "no station";
    // station point, at the station afterwards
    const struct
    {
        vector3 station;
        bool at;
    } rows[] = {
        { vector3(0.0f, 0.0f, 50.0f), true },    { vector3(90.0f, 0.0f, 50.0f), true }, // x is not compared
        { vector3(0.0f, 20.0f, 50.0f), false },  { vector3(0.0f, 10.0f, 50.0f), false },
        { vector3(0.0f, -4.9f, 50.0f), true },   { vector3(0.0f, -5.0f, 50.0f), false },
        { vector3(0.0f, 0.0f, 61.0f), true },    { vector3(0.0f, 0.0f, 62.0f), false },
    };
    for (const auto& r : rows) {
        this->rules->AddStation(r.station);
        EXPECT_EQ(r.at, plane->IsAtFillingStation()) << r.station.x << " " << r.station.y << " " << r.station.z;
        // NextStation steps past the station just tested, so each row checks only its own point.
        this->rules->NextStation();
    }
    this->level->RemoveEntity(plane);
}

// A filling station entity 10 below the plane makes it refuel on the next frame. The test also
// shows that AddFuel is scaled by the frame factor and stops at the maximum.
TEST_F(RsPlayerTest, HoveringAboveAStationRefuels)
{
    RsPlayerEntity* plane = this->AddPlane("Beginner");
    this->Frame(1.0);
    // The plane holds its place before the camera; the station goes below it.
    const vector3 at = plane->GetTransform().GetTranslation();
    // The station is placed from the plane's position after its first frame, since the plane keeps
    // its place in front of the camera.
    auto* station = this->Add<Game::RsFillingStationEntity>("Tankstelle", "db:Tankstelle:Tankstelle",
                                                            vector3(at.x, at.y - 10.0f, at.z));
    this->Frame(1.1);
    EXPECT_TRUE(plane->IsRefuelling());
    const float max = plane->GetMaxFuel();
    plane->AddFuel(-max / 2.0f);
    plane->AddFuel(10.0f);
    // The tolerance allows for the frame-factor scaling of the added 10.
    EXPECT_NEAR(max / 2.0f + 10.0f, plane->GetFuel(), 0.5f);
    kWatched added("Sc fuel add", kArg::Float);
    // The "Sc fuel add" watch records the last amount added, which is 10 times the frame factor.
    EXPECT_FLOAT_EQ(10.0f * this->rules->GetFrameFactor(), added->GetF());
    plane->AddFuel(2.0f * max);
    // Adding twice the maximum fills the tank only up to the maximum.
    EXPECT_FLOAT_EQ(max, plane->GetFuel());
    // Moving on to the next station ends refuelling on the next frame, even with the station
    // entity still standing below.
    this->rules->NextStation();
    this->Frame(1.2);
    EXPECT_FALSE(plane->IsRefuelling());
    this->level->RemoveEntity(station);
    this->level->RemoveEntity(plane);
}

// Each row picks up one item at set hitpoints and checks the hitpoints and score added. Then come
// two weapon pick-ups, a hint check, and an item whose type is unknown.
TEST_F(RsPlayerTest, PickUpsByType)
{
    RsPlayerEntity* plane = this->AddPlane("Beginner");
    const float max = plane->GetMaxHitpointsValue();
    // item row, hitpoints before, hitpoints after, score added
    const struct
    {
        const char* row;
        float before;
        float after;
        int score;
    } rows[] = {
        { "db:Items:Health Item", 0.5f * max, 0.75f * max, 0 },
        { "db:Items:Health Item", 0.9f * max, max, 0 },
        { "db:Items:Fuel Item", max, max + 60.0f, 0 }, // mends above the maximum
        { "db:Items:Number10", max, max, 10 },
        { "db:Items:Money Item", max, max, 200 },
    };
    for (const auto& r : rows) {
        auto* item = this->Add<Game::ScItemEntity>("Items", r.row, vector3(0.0f, 0.0f, 300.0f));
        // Hitpoints are set after the item is added, so attaching it cannot change the starting
        // value.
        plane->SetHitpoints(r.before);
        const int score = this->rules->GetScore();
        EXPECT_TRUE(plane->PickUpItem(item)) << r.row;
        EXPECT_FLOAT_EQ(r.after, plane->GetHitpoints()) << r.row;
        EXPECT_EQ(score + r.score, this->rules->GetScore()) << r.row;
        // Removing each item keeps it from being picked up again or counted in a later row.
        this->level->RemoveEntity(item);
    }
    // Weapon 5 lies past the first slot's one weapon: the second slot
    // takes it. A number past the plane's weapons changes nothing.
    ASSERT_EQ(5, plane->GetNumWeapons());
    auto* rocket = this->Add<Game::ScItemEntity>("Items", "db:Items:Rocket Weapon", vector3(0.0f, 0.0f, 300.0f));
    EXPECT_TRUE(plane->PickUpItem(rocket));
    // Weapon index 0 is the only one in the first slot, so the rocket's index 4 goes to the second
    // slot and the first slot keeps 0.
    EXPECT_EQ(4, plane->GetCurrentWeaponIndex(2));
    EXPECT_EQ(0, plane->GetCurrentWeaponIndex(1));
    this->level->RemoveEntity(rocket);
    Ptr<Game::ScItemEntity> wild(this->Add<Game::ScItemEntity>("Items", "db:Items:MG Weapon", vector3(0.0f, 0.0f, 300.0f)));
    kVariant number;
    number.SetFloat(99.0f);
    // The value 99 lies past the plane's five weapons.
    wild->SetAttr("Value", number);
    this->level->RemoveEntity(wild);
    // Removed and added back after the attribute change; the Ptr keeps the item alive while it is
    // out of the level.
    this->level->AddEntity(wild);
    // The pick-up still succeeds but leaves both slots as the rocket set them.
    EXPECT_TRUE(plane->PickUpItem(wild));
    EXPECT_EQ(4, plane->GetCurrentWeaponIndex(2));
    EXPECT_EQ(0, plane->GetCurrentWeaponIndex(1));
    this->level->RemoveEntity(wild);
    // The first health item showed its hint.
    EXPECT_TRUE(this->rules->IsImageShown());
    // Held: the level lets go of it in between.
    Ptr<Game::ScItemEntity> odd(this->Add<Game::ScItemEntity>("Items", "db:Items:Power", vector3(0.0f, 0.0f, 300.0f)));
    kVariant type;
    type.SetString("Bogus");
    odd->SetAttr("Type", type);
    this->level->RemoveEntity(odd);
    this->level->AddEntity(odd);
    // An unknown type makes PickUpItem return false.
    EXPECT_FALSE(plane->PickUpItem(odd));
    this->level->RemoveEntity(odd);
    this->level->RemoveEntity(plane);
}

// A speed item lasts ten seconds from its latest pick-up. Picking it up again at 8 moves the end
// from about 11 to 18.
TEST_F(RsPlayerTest, ASpeedItemRunsTenSecondsAndASecondOneRestartsThem)
{
    RsPlayerEntity* plane = this->AddPlane("Beginner");
    // Held: the item's lifetime ends before the test does.
    Ptr<Game::ScItemEntity> item(this->Add<Game::ScItemEntity>("Items", "db:Items:Speed Item", vector3(0.0f, 0.0f, 300.0f)));
    this->Frame(1.0);
    EXPECT_TRUE(plane->PickUpItem(item));
    this->Frame(8.0);
    EXPECT_TRUE(plane->PickUpItem(item));
    this->Frame(15.0);
    // At 15 the first pick-up's ten seconds are over but the second one's are not.
    EXPECT_TRUE(plane->IsSpeedBoost());
    this->Frame(18.1);
    // At 18.1 the second pick-up's ten seconds have passed.
    EXPECT_FALSE(plane->IsSpeedBoost());
    this->level->RemoveEntity(plane);
}

// Every row overlaps something with the plane at the origin. The rows check the hitpoints lost,
// whether an NPC starts dying, and whether a cloud flashes.
TEST_F(RsPlayerTest, CollisionsActByTheClassOfWhatIsTouched)
{
    // what overlaps the plane, damage taken (-1 not compared), the other dies, a cloud flash
    const struct
    {
        const char* category;
        const char* row;
        // Hitpoints lost; a negative value skips the comparison.
        float damage;
        bool dies;
        bool flash;
    } rows[] = {
        { "Gewitterwolke", "db:Gewitterwolke:Gewitterwolke1_", 3.0f, false, true },
        // The mine's own blast hurts the plane: its damage is the mine's.
        { "NPC", "db:NPC:Luftmine", -1.0f, true, false },
        { "NPC", "db:NPC:Kraehe", 0.0f, true, false },
        { "NPC", "db:NPC:g2_rotor", 1.0f, false, false },
        { "Tankstelle", "db:Tankstelle:Tankstelle", 0.0f, false, false },
    };
    RsPlayerEntity* plane = this->AddPlane("Beginner");
    // The fixture's player field gets its own plane, placed 500 up and away from the overlaps at
    // the origin.
    this->player = this->Add<Game::ScPlayerEntity>("PC", "db:PC:Beginner", vector3(0.0f, 500.0f, 0.0f));
    this->Frame(1.0);
    for (const auto& r : rows) {
        // The Ptr keeps the entity alive when the collision removes it from the level.
        Ptr<Game::Entity> other(this->Add(r.category, r.row, vector3(0.0f, 0.0f, 0.0f)));
        const float before = plane->GetHitpoints();
        // CheckCollisions returns the number of contacts, so at least one is required.
        EXPECT_GE(plane->CheckCollisions(), 1) << r.row;
        if (r.damage >= 0.0f) {
            EXPECT_FLOAT_EQ(before - r.damage, plane->GetHitpoints()) << r.row;
        }
        // The dying check applies only to NPCs, which leaves the cloud and the station out.
        if (other->IsA(Game::RsNpcEntity::RTTI)) {
            EXPECT_EQ(r.dies, static_cast<Game::RsNpcEntity*>(other.get())->IsDying()) << r.row;
        }
        if (r.flash) {
            EXPECT_TRUE(static_cast<Game::RsThunderCloud*>(other.get())->IsFlashing());
        }
        // Entities already gone from the level, such as a dying NPC, are not removed a second
        // time.
        if (other->GetLevel()) {
            this->level->RemoveEntity(other);
        }
    }
    this->level->RemoveEntity(plane);
}

// Two runs differ only by ResetSmoothing after a 0.4-second pause. That pause is shorter than the
// half second after which the smoother restarts by itself.
TEST_F(RsPlayerTest, ResettingTheSmootherKeepsAPauseFromCatchingUpInOneFrame)
{
    // Moved in the first frame after a short pause toward a far goal, without and with the
    // reset (the smoother restarts by itself only after half a second).
    float moved[2] = { 0.0f, 0.0f };
    // Each run makes a fresh plane and camera, so run 0 measures the movement without the reset
    // and run 1 with it.
    for (int reset = 0; reset < 2; reset++) {
        RsPlayerEntity* plane = this->AddPlane("Beginner");
        this->Frame(1.0);
        this->Frame(1.1);
        const float before = plane->GetTransform().GetTranslation().z;
        this->rules->SetTime(1.5);
        if (reset) {
            plane->ResetSmoothing();
        }
        // A single frame at 60 frames per second after the pause, with 100.0f as the far goal the
        // existing comment names.
        this->Frame(1.5 + 1.0 / 60.0, 100.0f);
        moved[reset] = std::fabs(plane->GetTransform().GetTranslation().z - before);
        this->level->RemoveEntity(plane);
        this->level->RemoveEntity(this->camera);
    }
    EXPECT_GT(moved[1], 0.0f);
    // Without the reset the plane catches up on the whole pause and moves more than twice as far
    // as with it.
    EXPECT_GT(moved[0], moved[1] * 2.0f);
}

// One firing check: whether the plane hovers over a station, which key is pressed, and whether a
// shot appears.
struct RefuelFireRow
{
    bool overStation;
    int key;
    bool fires;
};

// One plane per row: a fresh level keeps earlier shots out of the count.
class RsPlayerRefuelFireTest : public RsPlayerTest, public ::testing::WithParamInterface<RefuelFireRow>
{
};

// While refuelling, neither the first slot's space key nor the second slot's Key1 fires. Without a
// station both keys fire.
TEST_P(RsPlayerRefuelFireTest, NeitherSlotFiresWhileRefuelling)
{
    const RefuelFireRow& r = GetParam();
    RsPlayerEntity* plane = this->AddPlane("Beginner");
    // The first slot's weapons come first in the weapon list, so this index is the first weapon of
    // the second slot.
    const int slot2 = plane->GetNumSlot1Weapons();
    plane->SetCurrentWeaponIndex(2, slot2);
    // A finite count of 5 lets the test see one shot taken from it.
    plane->GetWeaponAt(slot2)->SetMunition(5);
    this->Frame(1.0);
    const vector3 at = plane->GetTransform().GetTranslation();
    Game::Entity* station = nullptr;
    if (r.overStation) {
        station = this->Add<Game::RsFillingStationEntity>("Tankstelle", "db:Tankstelle:Tankstelle",
                                                          vector3(at.x, at.y - 10.0f, at.z));
    }
    this->Frame(1.1);
    // The parameters are only meaningful if the station really decides the refuelling state.
    ASSERT_EQ(r.overStation, plane->IsRefuelling());
    // Both fire timers are reset so that only the refuelling state can keep a weapon from firing.
    plane->GetSlotWeapon(1)->ResetFireTimer();
    plane->GetWeaponAt(slot2)->ResetFireTimer();
    // Shots become level entities, so a rise in the entity count marks a shot.
    const int entities = this->level->GetNumEntities();
    this->Press(plane, r.key);
    // The held depth is given back with the vehicle's own step.
    EXPECT_FLOAT_EQ(0.0f, plane->GetDepthOffset());
    this->Frame(1.2); // shots join the level in its frame
    EXPECT_EQ(r.fires, this->level->GetNumEntities() > entities);
    if (Key1 == r.key) {
        // A shot uses one munition, from 5 to 4; without a shot the 5 remain.
        EXPECT_EQ(r.fires ? 4 : 5, plane->GetWeaponAt(slot2)->GetMunition());
    }
    if (station) {
        this->level->RemoveEntity(station);
    }
    this->level->RemoveEntity(plane);
}

INSTANTIATE_TEST_SUITE_P(Slots, RsPlayerRefuelFireTest,
                         ::testing::Values(RefuelFireRow{ false, KeySpace, true }, RefuelFireRow{ false, Key1, true },
                                           RefuelFireRow{ true, KeySpace, false }, RefuelFireRow{ true, Key1, false }));

// One class's dry second slot: the index expected afterwards and whether the press fires.
struct DrySlot2Row
{
    const char* row;
    int slotAfter; // -1: empty; else the class weapon
    bool fires;
};

class RsPlayerDrySlot2Test : public RsPlayerTest, public ::testing::WithParamInterface<DrySlot2Row>
{
};

// The second slot is set to a weapon with no munition. On a Key1 press, class 0 is left with an
// empty slot and no shot, while the other classes switch to their class weapon and fire it with 10
// munition.
TEST_P(RsPlayerDrySlot2Test, ADrySecondSlotEmptiesForClassZeroAndFallsBackForTheOthers)
{
    const DrySlot2Row& r = GetParam();
    RsPlayerEntity* plane = this->AddPlane(r.row);
    // Two past the first slot's weapons; the assertion keeps that index inside the weapon list.
    const int dry = plane->GetNumSlot1Weapons() + 2;
    ASSERT_LT(dry, plane->GetNumWeapons());
    plane->SetCurrentWeaponIndex(2, dry);
    // The weapon is shown first, so the check that it is hidden afterwards shows that the press
    // hid it.
    plane->GetWeaponAt(dry)->Show();
    plane->GetWeaponAt(dry)->SetMunition(0);
    this->Frame(1.0);
    // Only the weapon expected to fire gets a fresh timer; for class 0 that is the dry one, which
    // must still not fire.
    plane->GetWeaponAt(r.slotAfter >= 0 ? r.slotAfter : dry)->ResetFireTimer();
    const int entities = this->level->GetNumEntities();
    this->Press(plane, Key1);
    this->Frame(1.1);
    EXPECT_EQ(r.slotAfter, plane->GetCurrentWeaponIndex(2));
    EXPECT_FALSE(plane->GetWeaponAt(dry)->IsShown());
    if (r.slotAfter >= 0) {
        EXPECT_TRUE(plane->GetWeaponAt(r.slotAfter)->IsShown());
        EXPECT_EQ(10, plane->GetWeaponMunition(2));
    }
    EXPECT_EQ(r.fires, this->level->GetNumEntities() > entities);
    this->level->RemoveEntity(plane);
}

INSTANTIATE_TEST_SUITE_P(Classes, RsPlayerDrySlot2Test,
                         ::testing::Values(DrySlot2Row{ "Beginner", -1, false }, DrySlot2Row{ "Sprinter", 1, true },
                                           DrySlot2Row{ "Bomber", 2, true }));

//------------------------------------------------------------------------------
TEST_F(RsPlayerTest, ThePlaneSteersInItsOwnRangesAndTiltsAtItsOwnRates)
{
    // Each row holds one input state for a single input step from set offsets and a set camera z.
    // It checks the offsets, the tilt rate and the fuel used, so a plane moves and tilts only
    // inside its ranges.
    RsTestPlane* plane = this->AddPlane<RsTestPlane>("Beginner");
    this->Frame(1.0);
    // Moves are scaled by the frame factor, which must be positive for the rows' movement to show.
    const float f = this->rules->GetFrameFactor();
    const float s = plane->GetTiltSpeed();
    const float y = plane->GetVerticalMoveRate();
    const float depth = plane->GetDepthMoveRate();
    // Every movement step costs this much fuel; a step that does not move costs nothing.
    const float perMove = Db::Locator("db:PC:Beginner").GetAttr("FuelDecreasePerMouse").GetFloat();
    ASSERT_GT(f, 0.0f);
    ASSERT_GT(perMove, 0.0f);
    // state held, start scroll / vertical / depth, camera z; scroll, vertical,
    // depth and tilt rate afterwards, movement steps paid in fuel
    const struct
    {
        const char* state;
        // Starting scroll, vertical and depth offsets, and the camera's z.
        float scroll0, vertical0, depth0, cameraZ;
        float scroll, vertical, depth, tiltRate;
        // Movement steps paid in fuel; 0 where the plane is already at its bound.
        int moves;
    } rows[] = {
        { "mouseRight", 0, 0, 0, 0, s * f, 0, 0, 0, 1 },
        { "mouseRight", 40, 0, 0, 0, 40, 0, 0, 0, 0 },
        { "mouseLeft", -30, 0, 0, 0, -30 - s * f, 0, 0, 0, 1 },
        { "mouseLeft", -31, 0, 0, 0, -31, 0, 0, 0, 0 },
        { "mouseUp", 0, 0, 0, 0, 0, s * f, 0, -0.03f * f, 1 },
        { "mouseUp", 0, 27, 0, 0, 0, 27, 0, 0, 0 },
        { "mouseDown", 0, 0, 0, 0, 0, -s * f, 0, 0.03f * f, 1 },
        { "mouseDown", 0, -27, 0, 0, 0, -27, 0, 0, 0 },
        { "moveUp", 0, 0, 0, 0, 0, y * f, 0, -0.03f * f, 1 },
        { "moveUp", 0, 27, 0, 0, 0, 27, 0, 0, 0 },
        { "moveDown", 0, 0, 0, 0, 0, -y * f, 0, 0.03f * f, 1 },
        { "moveDown", 0, -27, 0, 0, 0, -27, 0, 0, 0 },
        { "moveRight", 39.9f, 0, 0, 0, 39.9f + 0.3f * f, 0, 0, 0, 1 },
        { "moveRight", 40, 0, 0, 0, 40, 0, 0, 0, 0 },
        { "moveLeft", 0, 0, 0, 0, -0.3f * f, 0, 0, 0, 1 },
        { "moveLeft", -31, 0, 0, 0, -31, 0, 0, 0, 0 },
        { "moveDepth", 0, 0, 0, 0, 0, 0, -depth, 0, 0 },
        // A depth below 0 springs back by 0.3 first.
        { "nothing", 0, 0, -1, 0, 0, 0, -0.7f, 0, 0 },
        // Far behind the camera the plane is pulled after it and cannot go back.
        { "mouseLeft", 0, 0, 0, 38, 0.3f, 0, 0, 0, 0 },
        { "mouseLeft", 0, 0, 0, 45, 0.6f, 0, 0, 0, 0 },
        { "mouseRight", 0, 0, 0, -37, -0.3f, 0, 0, 0, 0 },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.state) + " from " + std::to_string(r.scroll0) + "/" + std::to_string(r.vertical0) +
                     " camera " + std::to_string(r.cameraZ));
        matrix44 m;
        // The camera sits 100 in front on x, as AddPlane placed it, and only its z changes per
        // row.
        m.SetTranslation(vector3(-100.0f, 0.0f, r.cameraZ));
        this->camera->SetTransform(m);
        plane->SetScrollOffset(r.scroll0);
        plane->SetVerticalOffset(r.vertical0);
        plane->SetDepthOffset(r.depth0);
        const float fuel = plane->GetFuel();
        this->Hold(plane, r.state);
        EXPECT_NEAR(r.scroll, plane->GetScrollOffset(), 1e-4f);
        EXPECT_NEAR(r.vertical, plane->GetVerticalOffset(), 1e-4f);
        EXPECT_NEAR(r.depth, plane->GetDepthOffset(), 1e-4f);
        EXPECT_NEAR(r.tiltRate, plane->GetTiltRate(), 1e-5f);
        // The fuel used must equal the row's number of movement steps times the per-move cost.
        EXPECT_NEAR(float(r.moves) * perMove, fuel - plane->GetFuel(), 1e-4f);
    }
    // Immortal planes move for free.
    plane->SetImmortal(true);
    plane->SetScrollOffset(0.0f);
    const float fuel = plane->GetFuel();
    // A move that would cost one step leaves the tank unchanged on an immortal plane.
    this->Hold(plane, "mouseRight");
    EXPECT_FLOAT_EQ(fuel, plane->GetFuel());
    this->level->RemoveEntity(plane);
}

// Slot1 selects the first slot's single weapon. Each Slot2 press moves the second slot on through
// 3, 2, 1 and 4.
TEST_F(RsPlayerTest, SlotButtonsCycleBothSlots)
{
    RsPlayerEntity* plane = this->AddPlane("Beginner");
    this->Frame(1.0);
    // These counts fix the indices in the rows: index 0 is the first slot's weapon, and 1 to 4
    // belong to the second slot.
    ASSERT_EQ(1, plane->GetNumSlot1Weapons());
    ASSERT_EQ(5, plane->GetNumWeapons());
    // button, slot-1 index and slot-2 index afterwards
    const struct
    {
        const char* state;
        int slot1;
        int slot2;
    } presses[] = {
        { "Slot1", 0, -1 }, { "Slot2", 0, 3 }, { "Slot2", 0, 2 }, { "Slot2", 0, 1 }, { "Slot2", 0, 4 },
    };
    for (const auto& p : presses) {
        this->Hold(plane, p.state);
        EXPECT_EQ(p.slot1, plane->GetCurrentWeaponIndex(1)) << p.state;
        EXPECT_EQ(p.slot2, plane->GetCurrentWeaponIndex(2)) << p.state;
        // The selected weapon is shown; while the second slot is empty, the first slot's weapon is
        // checked instead.
        EXPECT_TRUE(plane->GetWeaponAt(p.slot2 >= 0 ? p.slot2 : 0)->IsShown()) << p.state;
    }
    // After the cycle ends on 4, weapon 1, selected earlier, has been hidden again.
    EXPECT_FALSE(plane->GetWeaponAt(1)->IsShown());
    this->level->RemoveEntity(plane);
}

// Each hold toggles a debug state once. The suckItemsOn state moves on one level and requests a
// load, and leaves the item magnet off.
TEST_F(RsPlayerTest, DebugButtonsActOnceAndTheItemKeyOnlySkipsALevel)
{
    RsPlayerEntity* plane = this->AddPlane("Beginner");
    this->Frame(1.0);
    // Fast forward asks for 15, which the application holds at its upper bound.
    this->Hold(plane, "fastForward");
    EXPECT_TRUE(plane->IsFastForwardOn());
    // The plane's fast-forward flag is set, but the vehicle's own toggle stays off.
    EXPECT_FALSE(plane->IsFastForward()) << "the vehicle's own toggle stays off";
    // The request for 15 is held at the application's upper bound of 4, and turning fast forward
    // off returns the factor to 1.
    EXPECT_FLOAT_EQ(4.0f, this->app.GetTimeFactor());
    this->Hold(plane, "fastForward");
    EXPECT_FALSE(plane->IsFastForwardOn());
    EXPECT_FLOAT_EQ(1.0f, this->app.GetTimeFactor());
    this->Hold(plane, "immortal");
    EXPECT_TRUE(plane->IsImmortal());
    this->Hold(plane, "immortal");
    EXPECT_FALSE(plane->IsImmortal());
    // level index before, index afterwards, a level requested
    const struct
    {
        int index;
        int after;
        bool loads;
    } skips[] = { { 0, 1, true }, { 15, 16, true }, { 16, 16, false } };
    for (const auto& k : skips) {
        // The requested state is cleared first, so a request from an earlier row cannot pass the
        // check.
        this->app.SetRequestedState("");
        this->app.SetStartLevel(this->rules->GetLevelInfo(k.index).name);
        this->Hold(plane, "suckItemsOn");
        EXPECT_FALSE(this->rules->GetSuckItems()) << k.index << ": the magnet stays off";
        EXPECT_EQ(k.after, this->rules->GetCurrentLevelIndex()) << k.index;
        EXPECT_EQ(k.loads, this->app.GetRequestedState() == "LoadLevel") << k.index;
    }
    // The magnet is turned on directly, so that the suckItemsOff check shows an actual change.
    this->rules->SetSuckItems(true);
    this->Hold(plane, "suckItemsOff");
    EXPECT_FALSE(this->rules->GetSuckItems());
    this->level->RemoveEntity(plane);
}

// Contact 2 up and 2 ahead knocks the plane back 1 unit along the contact direction for stations,
// platforms and scenery, but not for an NPC. The damage depends on what was touched.
TEST_F(RsPlayerTest, StationsPlatformsAndSceneryKnockThePlaneBack)
{
    RsTestPlane* plane = this->AddPlane<RsTestPlane>("Beginner");
    this->Frame(1.0);
    const vector3 at = plane->GetTransform().GetTranslation();
    const float collideDamage = Db::Locator("db:PC:Beginner").GetAttr("CollideDamage").GetFloat();
    ASSERT_GT(collideDamage, 0.0f);
    // what touches the plane 2 up and 2 ahead (null row: a scenery box), damage, knocked back
    const struct
    {
        const char* category;
        const char* row;
        float damage;
        bool knocked;
    } rows[] = {
        { "Tankstelle", "db:Tankstelle:Tankstelle", 0.0f, true },
        { "Plattformen", "db:Plattformen:Plattform01", 10.0f, true },
        { "Plattformen", "db:Plattformen:Plattform03", 10.0f, true },
        { nullptr, nullptr, collideDamage, true },
        { "NPC", "db:NPC:g2_rotor", 1.0f, false },
    };
    // The contact direction (2, 2) has length sqrt(8), about 2.83, so a unit step back is -2 /
    // 2.83, about -0.707, on both the vertical and the scroll offset.
    const float away = -2.0f / std::sqrt(8.0f);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row ? r.row : "scenery");
        Ptr<Game::Entity> other;
        if (r.category) {
            other = this->Add(r.category, r.row, at + vector3(0.0f, 2.0f, 2.0f));
        } else {
            // A box of size 4 at the same offset plays the scenery.
            Ptr<BoxScenery> rock(kNew(BoxScenery(4.0f)));
            matrix44 m;
            m.SetTranslation(at + vector3(0.0f, 2.0f, 2.0f));
            rock->SetTransform(m);
            this->level->AddEntity(rock);
            other = rock.get();
        }
        // Offsets and hitpoints are reset on each row, so each knock-back and loss is measured
        // from zero and from the maximum.
        plane->SetScrollOffset(0.0f);
        plane->SetVerticalOffset(0.0f);
        plane->SetHitpoints(plane->GetMaxHitpointsValue());
        EXPECT_GE(plane->CheckCollisions(), 1);
        EXPECT_FLOAT_EQ(plane->GetMaxHitpointsValue() - r.damage, plane->GetHitpoints());
        // The rotor NPC hurts the plane but leaves both offsets at 0.
        EXPECT_NEAR(r.knocked ? away : 0.0f, plane->GetVerticalOffset(), 1e-4f);
        EXPECT_NEAR(r.knocked ? away : 0.0f, plane->GetScrollOffset(), 1e-4f);
        this->level->RemoveEntity(other);
    }
    this->level->RemoveEntity(plane);
}

// Holding mouseDown for two seconds at 60 frames a second raises the tilt to within one frame's
// step of the maximum. Two seconds after the release the tilt is back within 0.12 of zero.
TEST_F(RsPlayerTest, TheTiltStopsAtItsMaximumAndTurnsBackOnRelease)
{
    RsPlayerEntity* plane = this->AddPlane("Beginner");
    this->Frame(1.0);
    const float f = this->rules->GetFrameFactor();
    const float maxTilt = plane->GetMaxTilt();
    ASSERT_GT(maxTilt, 0.1f);
    kInputServer* input = kInputServer::Instance();
    input->BeginMap();
    input->Map("keyb0:space.pressed", "mouseDown");
    input->EndMap();
    // The key stays down through all 120 frames; unlike Hold, the release comes only after the
    // loop.
    this->Key(kInputEvent::KeyDown, 13);
    double t = 1.0;
    float highest = 0.0f;
    for (int i = 0; i < 120; i++) {
        this->Frame(t += 1.0 / 60.0);
        highest = std::max(highest, plane->GetTilt());
    }
    // One step of 0.03 per frame factor is allowed on either side of the maximum tilt.
    EXPECT_GT(highest, maxTilt - 0.03f * f);
    EXPECT_LE(highest, maxTilt + 0.03f * f);
    input->FlushEvents();
    this->Key(kInputEvent::KeyUp, 13);
    input->FlushEvents();
    for (int i = 0; i < 120; i++) {
        this->Frame(t += 1.0 / 60.0);
    }
    EXPECT_LE(std::fabs(plane->GetTilt()), 0.1f + 0.02f);
    this->level->RemoveEntity(plane);
}

// A slow-motion item triples the tilt speed. The plane's own input step ends it between server
// times 3.9 and 4.1, restoring the tilt speed and a time factor of 1.
TEST_F(RsPlayerTest, SlowMotionEndsInThePlanesOwnStep)
{
    RsPlayerEntity* plane = this->AddPlane("Beginner");
    this->Frame(1.0);
    const float speed = plane->GetTiltSpeed();
    Ptr<Game::ScItemEntity> slow(this->Add<Game::ScItemEntity>("Items", "db:Items:Slow", vector3(0.0f, 0.0f, 300.0f)));
    ASSERT_TRUE(plane->PickUpItem(slow));
    EXPECT_TRUE(plane->IsSlowMotion());
    EXPECT_FLOAT_EQ(3.0f * speed, plane->GetTiltSpeed());
    this->rules->SetTime(3.9);
    // Only HandleInput is called, with no frame, so ending slow motion must happen in the plane's
    // input step.
    plane->HandleInput();
    EXPECT_TRUE(plane->IsSlowMotion());
    this->rules->SetTime(4.1);
    plane->HandleInput();
    EXPECT_FALSE(plane->IsSlowMotion());
    EXPECT_FLOAT_EQ(speed, plane->GetTiltSpeed());
    // Ending slow motion also puts the application's time factor back to 1.
    EXPECT_FLOAT_EQ(1.0f, this->app.GetTimeFactor());
    this->level->RemoveEntity(slow);
    this->level->RemoveEntity(plane);
}
