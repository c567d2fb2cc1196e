// Which way the shots of every kind of shooter fly, measured on the bullets
// themselves, under a camera turned and scrolling as the levels have it:
// the plane forward (+z, screen right), enemies and turrets at the plane.
#include "game/game/rslevelfixture.h"
#include "game/game/rsgroupnpcentity.h"
#include "game/game/rsnpcentity.h"
#include "game/game/rsplayerentity.h"
#include "game/game/rsturrententity.h"
#include "game/scbulletentity.h"
#include "game/scweaponentity.h"
#include "db/locator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>

using Game::RsNpcEntity;
using Game::RsPlayerEntity;
using Game::RsTurrentEntity;
using Game::ScBulletEntity;

namespace
{

const double FrameTime = 1.0 / 60.0;
/// The camera's scroll per frame.
const float CameraStep = 0.25f;
const int KeySpace = 13;
const int Key1 = 29;
/// sin of 90 taken in radians.
const float ScrollShare = 0.8939967f;

class RsShotDirectionTest : public RsLevelFixture
{
public:
    RsShotDirectionTest()
    {
        this->plane = this->Add<RsPlayerEntity>("PC", "db:PC:Beginner", vector3(0.0f, 0.0f, 0.0f));
        this->player = this->plane;
        this->camera = this->Add("SideScrollCamera", "db:SideScrollCamera:Default SideScrollCamera",
                                 vector3(-100.0f, 0.0f, 0.0f));
        // The camera's speed settles, and the plane at its place.
        for (int i = 0; i < 30; i++) {
            this->Step();
        }
    }

    /// One frame: the camera looks along +x, as the levels turn it, and
    /// moves on by its step to +z.
    void Step()
    {
        this->cameraZ += CameraStep;
        matrix44 m;
        m.RotateY(-float(M_PI) / 2.0f);
        m.SetTranslation(vector3(-100.0f, 0.0f, this->cameraZ));
        this->camera->SetTransform(m);
        this->time += FrameTime;
        this->app.SetTime(this->time);
        this->rules->SetTime(this->time);
        this->rules->SetFrameTime(FrameTime);
        this->rules->OnFrame();
        this->rules->Trigger();
    }

    void Press(int key) { RsLevelFixture::Press(this->plane, key); }

    /// The plane's second slot set to a weapon index, with munition, fired.
    void FireSlot2(int index)
    {
        this->plane->SetCurrentWeaponIndex(2, index);
        Game::ScWeaponEntity* weapon = this->plane->GetSlotWeapon(2);
        ASSERT_NE(nullptr, weapon);
        weapon->Show();
        weapon->SetMunition(20);
        this->Press(Key1);
    }

    /// A turret of a row at a place relative to the plane.
    Ptr<RsTurrentEntity> AddTurret(const char* row, const char* direction, float dy, float dz)
    {
        const vector3 p = this->PlanePos() + vector3(0.0f, dy, dz);
        Ptr<RsTurrentEntity> turret = this->Add<RsTurrentEntity>(
            "Geschuetz", (std::string("db:Geschuetz:") + row).c_str(), vector3(0.0f, p.y, p.z));
        kVariant d;
        d.SetString(direction);
        turret->SetAttr("Direction", d);
        this->level->RemoveEntity(turret);
        this->level->AddEntity(turret);
        return turret;
    }

    /// A shooting enemy above the plane and ahead of it fires once.
    void EnemyShoots(bool rightToLeft)
    {
        const vector3 p = this->PlanePos() + vector3(0.0f, 10.0f, 25.0f);
        Ptr<RsNpcEntity> npc = this->Add<RsNpcEntity>("NPC", "db:NPC:g1_ballon", vector3(0.0f, p.y, p.z));
        npc->SetFlyRightToLeft(rightToLeft);
        this->Shoots(npc);
    }

    /// An enemy, as a level places it, ahead of the plane; formations
    /// give their first member.
    RsNpcEntity* AddEnemyAhead(const char* category, const char* location)
    {
        const vector3 p = this->PlanePos() + vector3(0.0f, 10.0f, 25.0f);
        Game::Entity* e = this->Add(category, location, vector3(0.0f, p.y, p.z));
        if (e->IsA(Game::RsGroupNpcEntity::RTTI)) {
            return static_cast<Game::RsGroupNpcEntity*>(e)->GetMember(0);
        }
        return e->IsA(RsNpcEntity::RTTI) ? static_cast<RsNpcEntity*>(e) : nullptr;
    }

    void Shoots(RsNpcEntity* npc)
    {
        // Its first frame starts the idle phase; 2.5 s on it shoots.
        this->Step();
        npc->UpdateIdleCycle(this->time + 2.5);
        npc->Shoot();
        // The shot leaves on the "start" of the "shoot" that Shoot plays.
        npc->OnAnimStart();
    }

    /// The first bullet that joins the level within a few frames.
    Ptr<ScBulletEntity> NextBullet()
    {
        for (int frame = 0; frame < 4; frame++) {
            this->Step();
            const std::vector<ScBulletEntity*> fresh = this->NewBullets();
            if (!fresh.empty()) {
                return fresh.front();
            }
        }
        return nullptr;
    }

    /// Bullets already there are not the shot looked for.
    void ForgetBullets() { this->NewBullets(); }

    void RemoveShooters()
    {
        for (int i = this->level->GetNumEntities() - 1; i >= 0; i--) {
            Game::Entity* e = this->level->GetEntityAt(i);
            if (e->IsA(RsTurrentEntity::RTTI) || e->IsA(RsNpcEntity::RTTI) || e->IsA(Game::RsGroupNpcEntity::RTTI)) {
                this->level->RemoveEntity(e);
            }
        }
    }

    vector3 PlanePos() const { return this->plane->GetTransform().GetTranslation(); }

    RsPlayerEntity* plane = nullptr;
    float cameraZ = 0.0f;
    double time = 1.0;
};

int Sign(float v, float eps)
{
    return v > eps ? 1 : (v < -eps ? -1 : 0);
}

} // namespace

//------------------------------------------------------------------------------
/**
    Each shooter fires once; its bullet's motion from its third to its
    twelfth frame gives the sign along z and y. The plane's shots also gain
    on the plane, which scrolls along with the camera.
*/
TEST_F(RsShotDirectionTest, ShotsFlyForwardFromThePlaneAndAtThePlaneFromEnemies)
{
    using Fire = std::function<void(RsShotDirectionTest&)>;
    const struct
    {
        const char* shooter;
        Fire fire;
        int z, y; // signs of the motion
        bool plane;
    } cases[] = {
        { "plane, slot 1", [](RsShotDirectionTest& f) { f.Press(KeySpace); }, 1, 0, true },
        { "plane, slot 2 gun", [](RsShotDirectionTest& f) { f.FireSlot2(1); }, 1, 0, true },
        // A bomb is lobbed and falls forward.
        { "plane, slot 2 bomb", [](RsShotDirectionTest& f) { f.FireSlot2(3); }, 1, -1, true },
        // No enemy to steer to: straight on.
        { "plane, slot 2 rakete", [](RsShotDirectionTest& f) { f.FireSlot2(4); }, 1, 0, true },
        { "enemy ahead", [](RsShotDirectionTest& f) { f.EnemyShoots(false); }, -1, 0, false },
        { "enemy flying right to left", [](RsShotDirectionTest& f) { f.EnemyShoots(true); }, 1, 0, false },
        { "Gatling NW on the floor ahead",
          [](RsShotDirectionTest& f) { f.AddTurret("Gatling", "NW", -30.0f, 20.0f); }, -1, 1, false },
        { "Gatling SW on the ceiling ahead",
          [](RsShotDirectionTest& f) { f.AddTurret("Gatling", "SW", 25.0f, 20.0f); }, -1, -1, false },
        { "Gatling NO on the floor behind",
          [](RsShotDirectionTest& f) { f.AddTurret("Gatling", "NO", -20.0f, -20.0f); }, 1, 1, false },
        { "Gatling SO on the ceiling behind",
          [](RsShotDirectionTest& f) { f.AddTurret("Gatling", "SO", 25.0f, -20.0f); }, 1, -1, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shooter);
        this->ForgetBullets();
        c.fire(*this);
        Ptr<ScBulletEntity> bullet = this->NextBullet();
        ASSERT_TRUE(bullet.isvalid());
        this->Step();
        this->Step();
        const vector3 from = bullet->GetTransform().GetTranslation();
        const float ahead = from.z - this->PlanePos().z;
        for (int frame = 0; frame < 9; frame++) {
            this->Step();
        }
        ASSERT_FALSE(bullet->IsMarkedForRemoval());
        const vector3 to = bullet->GetTransform().GetTranslation();
        EXPECT_EQ(c.z, Sign(to.z - from.z, 0.5f));
        EXPECT_EQ(c.y, Sign(to.y - from.y, 0.5f));
        if (c.plane) {
            EXPECT_GT(to.z - this->PlanePos().z, ahead + 1.0f) << "the shot gains on the plane";
        }
        // The shooters leave; their shots are gone after the next frames.
        this->RemoveShooters();
    }
}

//------------------------------------------------------------------------------
/**
    The plane's plain shot moves by the share of its speed the scroll
    direction gives (sin of 90 radians) each standard frame, and its speed
    is the weapon's plus the camera's.
*/
TEST_F(RsShotDirectionTest, ThePlanesShotMovesAtItsShareOfItsSpeedPlusTheCameras)
{
    const float cameraSpeed = this->rules->GetCameraSpeed();
    ASSERT_NEAR(CameraStep / (FrameTime / (1.0f / 60.0f)), cameraSpeed, 1e-3f);
    this->ForgetBullets();
    this->Press(KeySpace);
    Ptr<ScBulletEntity> bullet = this->NextBullet();
    ASSERT_TRUE(bullet.isvalid());
    const float speed = Db::Locator("db:Weapon:Weapon1").GetAttr("Speed").GetFloat() + cameraSpeed;
    EXPECT_NEAR(speed, bullet->GetSpeed(), 1e-3f);
    const vector3 from = bullet->GetTransform().GetTranslation();
    this->Step();
    const vector3 step = bullet->GetTransform().GetTranslation() - from;
    const float factor = this->rules->GetFrameFactor();
    EXPECT_NEAR(ScrollShare * speed * factor, step.z, 1e-3f);
    EXPECT_NEAR(0.0f, step.y, 1e-4f);
    EXPECT_NEAR(0.0f, step.x, 1e-4f);
}

//------------------------------------------------------------------------------
/**
    The launcher's shell leaves on its animation's "start" event, along the
    line of its direction.
*/
TEST_F(RsShotDirectionTest, LaunchersShootAlongTheirDirection)
{
    const struct
    {
        const char* direction;
        float dy, dz; // place relative to the plane
        int z, y;
    } cases[] = {
        { "NW", -20.0f, 20.0f, -1, 1 },
        { "SW", 25.0f, 20.0f, -1, -1 },
        { "NO", -20.0f, -20.0f, 1, 1 },
        { "SO", 25.0f, -20.0f, 1, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        this->ForgetBullets();
        Ptr<RsTurrentEntity> launcher = this->AddTurret("Launcher", c.direction, c.dy, c.dz);
        this->Step();
        ASSERT_EQ(1, launcher->GetState());
        // Past the opening delay.
        for (int frame = 0; frame < 60; frame++) {
            this->Step();
        }
        this->ForgetBullets();
        launcher->OnAnimStart();
        Ptr<ScBulletEntity> bullet = this->NextBullet();
        ASSERT_TRUE(bullet.isvalid());
        this->level->RemoveEntity(launcher);
        const vector3 from = bullet->GetTransform().GetTranslation();
        for (int frame = 0; frame < 6; frame++) {
            this->Step();
        }
        const vector3 to = bullet->GetTransform().GetTranslation();
        EXPECT_EQ(c.z, Sign(to.z - from.z, 0.5f));
        EXPECT_EQ(c.y, Sign(to.y - from.y, 0.5f));
    }
}

//------------------------------------------------------------------------------
/**
    The shooting enemies of the generated levels, placed as the levels place
    them (single enemies and formations, whose rows decide the facing),
    fire at the plane they fly toward: their shots move to -z.
*/
TEST_F(RsShotDirectionTest, GeneratedEnemiesFireAtThePlane)
{
    const struct
    {
        const char* category;
        const char* location;
    } cases[] = {
        { "NPC", "db:NPC:g1_ballon" },
        { "NPC", "db:NPC:g2_go_kart" },
        { "GroupNPC", "db:GroupNPC:g2_rotor" },
        { "GroupNPC", "db:GroupNPC:g5_plane1" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        this->ForgetBullets();
        RsNpcEntity* npc = this->AddEnemyAhead(c.category, c.location);
        ASSERT_NE(nullptr, npc);
        this->Shoots(npc);
        Ptr<ScBulletEntity> bullet = this->NextBullet();
        ASSERT_TRUE(bullet.isvalid());
        const vector3 from = bullet->GetTransform().GetTranslation();
        for (int frame = 0; frame < 6; frame++) {
            this->Step();
        }
        const vector3 to = bullet->GetTransform().GetTranslation();
        EXPECT_LT(to.z, from.z - 0.5f) << "toward the plane";
        EXPECT_LT(std::fabs(to.z - this->PlanePos().z), std::fabs(from.z - this->PlanePos().z));
        this->RemoveShooters();
    }
}
