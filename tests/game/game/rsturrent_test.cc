// The game's turrets firing in an opened game with the generated tables:
// the Gatling's rhythm, the line of fire by direction, the muzzles, and the
// "ready" / "readyend" overlays around opening and closing.
#include "game/game/rslevelfixture.h"
#include "game/game/rsturrententity.h"
#include "game/scbulletentity.h"
#include "game/sccharentity.h"
#include "character/kcharacter2.h"
#include "common/ktestmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

using Game::RsTurrentEntity;

namespace
{

const double FrameTime = 0.03;
const float Cos45 = 0.70710678f;
const float Sin35 = 0.57357644f;
const float Cos35 = 0.81915204f;

class RsTurrentTest : public RsLevelFixture
{
protected:
    /// A turret of a row at y/z in the level, with its own values set the
    /// way a level sets them: "Direction" and any further ones.
    Ptr<RsTurrentEntity> AddTurret(const char* row, const char* direction, float y, float z,
                                   const std::vector<std::pair<const char*, kVariant>>& attrs = {})
    {
        Ptr<RsTurrentEntity> turret =
            this->Add<RsTurrentEntity>("Geschuetz", (std::string("db:Geschuetz:") + row).c_str(), vector3(0.0f, y, z));
        kVariant d;
        d.SetString(direction);
        turret->SetAttr("Direction", d);
        for (const auto& a : attrs) {
            turret->SetAttr(a.first, a.second);
        }
        this->level->RemoveEntity(turret);
        this->level->AddEntity(turret);
        return turret;
    }

    /// The world position of the turret's shoot joint, from its character.
    static vector3 JointPosition(const RsTurrentEntity* turret)
    {
        const Graphics::ScCharEntity* c = turret->GetCharEntity();
        const int joint = c->GetJointIndexByName("muzzle");
        EXPECT_GE(joint, 0);
        return turret->GetTransform().TransformCoord(c->GetJointMatrix(joint).GetTranslation());
    }
};

} // namespace

//------------------------------------------------------------------------------
/**
    The first frame in range opens the turret; from the next one the Gatling
    fires each time more than its "FireRate" has passed since its last shot.
*/
TEST_F(RsTurrentTest, AGatlingFiresEveryFireRateOnceOpen)
{
    const struct
    {
        float fireRate; // 0: the row's 0.5
        std::vector<int> shotFrames;
    } cases[] = {
        { 0.0f, { 1, 18, 35, 52 } },          // 17 frames = 0.51 s > 0.5 s
        { 0.2f, { 1, 8, 15, 22, 29, 36, 43, 50, 57 } },
        { 1.0f, { 1, 35 } },                  // 34 frames = 1.02 s
    };
    this->AddPlayerAndCamera();
    double start = 1.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fireRate);
        std::vector<std::pair<const char*, kVariant>> attrs;
        if (c.fireRate > 0.0f) {
            kVariant rate;
            rate.SetFloat(c.fireRate);
            attrs.emplace_back("FireRate", rate);
        }
        Ptr<RsTurrentEntity> turret = this->AddTurret("Gatling", "NW", 0.0f, 20.0f, attrs);
        ASSERT_TRUE(turret->IsGatling());
        this->NewBullets();
        std::vector<int> shots;
        for (int frame = 0; frame < 60; frame++) {
            this->Frame(start + FrameTime * frame);
            if (0 == frame) {
                EXPECT_EQ(1, turret->GetState()) << "opens in its first frame on screen";
            }
            if (!this->NewBullets().empty()) {
                shots.push_back(frame);
            }
        }
        EXPECT_EQ(c.shotFrames, shots);
        this->level->RemoveEntity(turret);
        start += 10.0;
    }
}

TEST_F(RsTurrentTest, AGatlingHoldsFireOutOfRangeAndOffScreen)
{
    this->AddPlayerAndCamera();
    // "NW" 80 away: on screen, out of range. "NO" ahead of the player: never
    // in range until passed. Far beyond the screen: never updated.
    Ptr<RsTurrentEntity> far = this->AddTurret("Gatling", "NW", -50.0f, 50.0f); // 70.7 away
    Ptr<RsTurrentEntity> ahead = this->AddTurret("Gatling", "NO", 0.0f, 30.0f);
    Ptr<RsTurrentEntity> offScreen = this->AddTurret("Gatling", "SO", 0.0f, -300.0f);
    this->NewBullets();
    for (int frame = 0; frame < 40; frame++) {
        this->Frame(1.0 + FrameTime * frame);
    }
    EXPECT_TRUE(far->IsOnScreen());
    EXPECT_TRUE(ahead->IsOnScreen());
    EXPECT_FALSE(offScreen->IsOnScreen());
    EXPECT_TRUE(this->NewBullets().empty());
    for (const Ptr<RsTurrentEntity>& t : { far, ahead, offScreen }) {
        EXPECT_EQ(0, t->GetState()) << int(t->GetDirection());
    }
}

//------------------------------------------------------------------------------
/**
    The line of fire is fixed by the direction: "W" turrets shoot back at the
    coming player, "O" turrets after the passed one, up from floors and down
    from ceilings, whatever the player's place within range. Checked on the
    shot's own flight.
*/
TEST_F(RsTurrentTest, TheLineOfFireDependsOnTheDirectionOnly)
{
    const struct
    {
        const char* direction;
        float y, z; // turret; the player stays at the origin
        vector3 aim;
    } cases[] = {
        { "NW", 0.0f, 20.0f, vector3(0.0f, Cos45, -Cos45) },
        { "NW", -30.0f, 50.0f, vector3(0.0f, Cos45, -Cos45) },
        { "NW", 40.0f, 2.0f, vector3(0.0f, Cos45, -Cos45) }, // player below: no tracking
        { "SW", 25.0f, 20.0f, vector3(0.0f, -Sin35, -Cos35) },
        { "SW", -25.0f, 40.0f, vector3(0.0f, -Sin35, -Cos35) },
        { "NO", -20.0f, -20.0f, vector3(0.0f, Sin35, Cos35) },
        { "NO", 30.0f, -5.0f, vector3(0.0f, Sin35, Cos35) },
        { "SO", 25.0f, -20.0f, vector3(0.0f, -Cos45, Cos45) },
        { "SO", -10.0f, -45.0f, vector3(0.0f, -Cos45, Cos45) },
    };
    this->AddPlayerAndCamera();
    double t = 1.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.direction) + " " + std::to_string(c.y) + " " + std::to_string(c.z));
        Ptr<RsTurrentEntity> turret = this->AddTurret("Gatling", c.direction, c.y, c.z);
        this->NewBullets();
        std::vector<Game::ScBulletEntity*> bullets;
        for (int frame = 0; frame < 3 && bullets.empty(); frame++) {
            this->Frame(t);
            t += 1.0;
            bullets = this->NewBullets();
        }
        ASSERT_FALSE(bullets.empty());
        // Where the shot goes, one frame on.
        Ptr<Game::ScBulletEntity> bullet = bullets[0];
        const vector3 from = bullet->GetTransform().GetTranslation();
        this->level->RemoveEntity(turret);
        this->Frame(t);
        t += 1.0;
        vector3 travel = bullet->GetTransform().GetTranslation() - from;
        ASSERT_GT(travel.Len(), 0.1f);
        travel.Normalize();
        EXPECT_TRUE(Near(travel, c.aim, 1e-3f));
    }
}

TEST(RsTurrentAim, AimAnglesByDirection)
{
    const struct
    {
        RsTurrentEntity::Direction direction;
        float degrees;
    } cases[] = {
        { RsTurrentEntity::NW, 45.0f },
        { RsTurrentEntity::SO, 45.0f },
        { RsTurrentEntity::NO, 325.0f },
        { RsTurrentEntity::SW, 325.0f },
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.degrees * M_PI / 180.0, RsTurrentEntity::GetAimAngle(c.direction), 1e-5) << int(c.direction);
        // The aim matrix stays a rotation: the line of fire is a unit vector.
        const vector4 z = RsTurrentEntity::GetAimMatrix(c.direction, vector3(1.0f, 2.0f, 3.0f)).GetRow(2);
        EXPECT_NEAR(1.0f, vector3(z.x, z.y, z.z).Len(), 1e-5f) << int(c.direction);
    }
}

//------------------------------------------------------------------------------
/**
    The Gatling's shot leaves at its muzzle joint plus "ShootOffset"; the
    other turrets' shot on "start" leaves at the joint moved by direction in
    y and z, at the depth the plane flies at.
*/
TEST_F(RsTurrentTest, MuzzlesByDirection)
{
    const struct
    {
        const char* direction;
        float y, z;
        vector3 startOffset; // y/z added on "start"
    } cases[] = {
        { "NO", -20.0f, -20.0f, vector3(0.0f, 2.0f, 4.0f) },
        { "SO", 25.0f, -20.0f, vector3(0.0f, 2.5f, -2.7f) },
        { "SW", 25.0f, 20.0f, vector3(0.0f, -2.5f, -5.0f) },
        { "NW", 0.0f, 20.0f, vector3(0.0f, -0.7f, 1.2f) },
    };
    this->AddPlayerAndCamera();
    double t = 1.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        Ptr<RsTurrentEntity> gatling = this->AddTurret("Gatling", c.direction, c.y, c.z);
        Ptr<RsTurrentEntity> launcher = this->AddTurret("Launcher", c.direction, c.y, c.z);
        this->NewBullets();
        this->Frame(t); // opens both
        this->Frame(t + 0.1); // the Gatling fires
        std::vector<Game::ScBulletEntity*> bullets = this->NewBullets();
        ASSERT_EQ(1u, bullets.size()) << "the launcher waits for its animation";
        const vector3 joint = JointPosition(gatling);
        EXPECT_FALSE(Near(gatling->GetTransform().GetTranslation(), joint, 0.5f)) << "the joint is used";
        EXPECT_TRUE(Near(bullets[0]->GetTransform().GetTranslation(), joint + vector3(0.0f, 0.0f, -1.0f), 1e-3f));
        this->rules->SetTime(t + 0.2);
        gatling->OnAnimStart();
        this->level->RemoveEntity(gatling);

        // "start" within the opening delay, then after it.
        this->rules->SetTime(t + 0.5);
        launcher->OnAnimStart();
        this->Frame(t + 0.5);
        EXPECT_TRUE(this->NewBullets().empty()) << "a Gatling's start and an early one are no shots";
        this->rules->SetTime(t + 0.9);
        // The plane's depth, without its dive.
        vector3 expected = JointPosition(launcher) + c.startOffset;
        expected.x = this->player->GetTransform().GetTranslation().x - this->player->GetDepthOffset();
        ASSERT_GT(std::fabs(expected.x - launcher->GetTransform().GetTranslation().x), 1.0f)
            << "the fixture's plane flies at another depth than the turret stands";
        launcher->OnAnimStart();
        this->Frame(t + 0.9);
        bullets = this->NewBullets();
        ASSERT_FALSE(bullets.empty());
        EXPECT_TRUE(Near(bullets[0]->GetTransform().GetTranslation(), expected, 1e-3f));
        this->level->RemoveEntity(launcher);
        t += 10.0;
    }
}

TEST_F(RsTurrentTest, WithoutAShootHardpointAStartIsNoShot)
{
    this->AddPlayerAndCamera();
    kVariant no;
    no.SetBool(false);
    Ptr<RsTurrentEntity> launcher = this->AddTurret("Launcher", "NW", 0.0f, 20.0f, { { "HasHardpointShoot", no } });
    this->Frame(1.0);
    ASSERT_EQ(1, launcher->GetState());
    this->NewBullets();
    this->rules->SetTime(5.0);
    launcher->OnAnimStart();
    this->Frame(5.0);
    EXPECT_TRUE(this->NewBullets().empty());
}

/**
    A launcher's shell crossing the plane hurts it, whatever the depth the
    plane flies at; at a fixed depth of 4.5 it passed behind our plane.
*/
TEST_F(RsTurrentTest, ALaunchersShellHitsThePlaneItCrosses)
{
    const struct
    {
        const char* direction;
        RsTurrentEntity::Direction d;
        vector3 fromPlane; // where the shell leaves, on its line through the plane
    } cases[] = {
        { "NW", RsTurrentEntity::NW, vector3(0.0f, -8.0f, 8.0f) },
        { "SW", RsTurrentEntity::SW, vector3(0.0f, 5.6f, 8.0f) },
        { "NO", RsTurrentEntity::NO, vector3(0.0f, -5.6f, -8.0f) },
        { "SO", RsTurrentEntity::SO, vector3(0.0f, 8.0f, -8.0f) },
    };
    this->AddPlayerAndCamera();
    double t = 10.0;
    // The plane settles at its depth.
    for (int frame = 0; frame < 60; frame++) {
        this->Frame(FrameTime * frame + 1.0);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        this->Frame(t);
        const vector3 plane = this->player->GetTransform().GetTranslation();
        Ptr<RsTurrentEntity> launcher = this->AddTurret("Launcher", c.direction, 0.0f, plane.z);
        const vector3 muzzle = JointPosition(launcher) + RsTurrentEntity::GetAnimStartOffset(c.d);
        matrix44 m = launcher->GetTransform();
        m.SetTranslation(m.GetTranslation() + vector3(0.0f, plane.y, plane.z) + c.fromPlane - muzzle);
        m.m[3][0] = 0.0f;
        launcher->SetTransform(m);
        this->Frame(t + 0.1);
        ASSERT_EQ(1, launcher->GetState());
        const float before = this->player->GetHitpoints();
        this->rules->SetTime(t + 1.0);
        launcher->OnAnimStart();
        for (int frame = 1; frame <= 30; frame++) {
            this->Frame(t + 1.0 + FrameTime * frame);
        }
        EXPECT_LT(this->player->GetHitpoints(), before);
        this->level->RemoveEntity(launcher);
        t += 20.0;
    }
}

//------------------------------------------------------------------------------
/**
    Closed it idles; opening shows "ready" over a looping "shoot", and the
    launcher's own "shoot" overlay waits until "ready" has played; a "W"
    turret the player has passed shows "readyend" and idles again.
*/
TEST_F(RsTurrentTest, ReadyThenShootThenReadyEnd)
{
    this->AddPlayerAndCamera();
    Ptr<RsTurrentEntity> turret = this->AddTurret("Launcher", "NW", 0.0f, 50.0f);
    const Graphics::ScCharEntity* c = turret->GetCharEntity();
    ASSERT_TRUE(c && c->GetCharacter());
    EXPECT_EQ(c->GetCharacter()->FindStateIndex("idle"), c->GetBaseAnimationIndex());
    EXPECT_FALSE(c->IsOverlayAnimationActive());

    const struct
    {
        double t;
        float playerZ;
        int state;
        const char* base;
        const char* overlay; // null: as before
    } steps[] = {
        { 1.0, -40.0f, 0, "idle", nullptr }, // 90 away
        { 1.1, -10.0f, 1, "shoot", "ready" },
        { 1.2, -10.0f, 1, "shoot", "ready" }, // "ready" still plays
        { 3.0, 0.0f, 1, "shoot", "shoot" },
        { 3.1, 30.0f, 1, "shoot", "shoot" }, // one at a time
        { 4.0, 56.0f, 0, "idle", "readyend" },
        { 6.0, 60.0f, 0, "idle", "readyend" }, // closed stays closed
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.t);
        this->rules->SetTime(s.t);
        turret->UpdateRange(vector3(0.0f, 0.0f, s.playerZ));
        turret->UpdateState(s.t);
        EXPECT_EQ(s.state, turret->GetState());
        EXPECT_EQ(c->GetCharacter()->FindStateIndex(s.base), c->GetBaseAnimationIndex());
        if (s.overlay) {
            EXPECT_TRUE(c->IsOverlayAnimationActive());
            EXPECT_STREQ(s.overlay, c->GetOverlayAnimationName().Get());
        }
    }
}
