// The side-scroller server's rules: score, screen area, bullets, effects,
// the factory and the frame factor.
#include "scfixture.h"
#include "db/entity.h"
#include "game/lightentity.h"
#include "game/scbulletentity.h"
#include "game/scgroupnpcentity.h"
#include "game/schelicoptercharacters.h"
#include "game/scnpcentity.h"
#include "game/sctriggerentity.h"
#include "game/scturrententity.h"
#include "game/scitementity.h"
#include "game/scparticleentity.h"
#include "game/scplatformentity.h"
#include "game/scplayerentity.h"
#include "game/scsidescrollcamera.h"
#include "game/scsimpleentity.h"
#include "game/scweaponentity.h"
#include "common/ktestlogcapture.h"
#include "vfx/server.h"
#include "vfx/shakeeffect.h"

#include <algorithm>
#include <cmath>

namespace
{

using ScServerTest = ScFixture;

// The expected screen extent is tan(22.5 degrees), half of the 45-degree field of view, times a
// distance of 100, times 1.3333334, plus 5. Traced: 0.41421 × 100 = 41.421, × 1.3333334 = 55.228,
// + 5 = 60.228, which is the 60.23 the extent test also checks directly.
const float Extent45At100 = std::tan(22.5f * float(M_PI) / 180.0f) * 100.0f * 1.3333334f + 5.0f;

} // namespace

TEST_F(ScServerTest, AddScoreNeverGoesBelowZero)
{
    struct Case
    {
        int start;
        int add;
        int expected;
    };
    // Each case is start, amount added, expected points. The sum clamps at zero, whether it falls
    // below zero (30 - 50, 0 - 1) or lands on it exactly (30 - 30).
    const Case cases[] = { { 30, -50, 0 }, { 30, -30, 0 }, { 30, -10, 20 }, { 0, 200, 200 }, { 0, -1, 0 } };
    for (const Case& c : cases) {
        // A huge negative add clamps the score to 0, so each case starts from zero whatever the
        // previous case left.
        this->server->AddScore(-1000000);
        this->server->AddScore(c.start);
        this->server->AddScore(c.add);
        EXPECT_EQ(c.expected, this->server->GetPoints()) << c.start << " + " << c.add;
    }
}

TEST_F(ScServerTest, APlayerResetsTheScore)
{
    this->server->AddScore(300);
    // Creating a "PC" entity registers it as the server's player and zeroes the 300 points added
    // just before.
    Ptr<Game::Entity> player = this->server->CreateEntity("PC");
    EXPECT_EQ(0, this->server->GetPoints());
    EXPECT_TRUE(this->server->HasPlayer());
    EXPECT_EQ(player.get(), this->server->GetPlayer());
}

TEST_F(ScServerTest, FactoryMakesEachCategory)
{
    struct Case
    {
        const char* category;
        const Foundation::Rtti* type;
    };
    // Each category string the factory accepts, paired with the runtime type its entity must be an
    // instance of.
    const Case cases[] = {
        { "PC", &Game::ScPlayerEntity::RTTI },       { "SideScrollCamera", &Game::ScSidescrollCamera::RTTI },
        { "Weapon", &Game::ScWeaponEntity::RTTI },    { "Items", &Game::ScItemEntity::RTTI },
        { "Particle", &Game::ScParticleEntity::RTTI }, { "Simple", &Game::ScSimpleEntity::RTTI },
        { "Plattformen", &Game::ScPlatformEntity::RTTI }, { "Light", &Game::LightEntity::RTTI },
        { "NPC", &Game::ScNpcEntity::RTTI },           { "GroupNPC", &Game::ScGroupNpcEntity::RTTI },
        { "Geschuetz", &Game::ScTurrentEntity::RTTI },  { "Trigger", &Game::ScTriggerEntity::RTTI },
        { "HelicopterCharacters", &Game::ScHelicopterCharacters::RTTI },
    };
    for (const Case& c : cases) {
        Ptr<Game::Entity> entity = this->server->CreateEntity(c.category);
        EXPECT_TRUE(entity->IsInstanceOf(*c.type)) << c.category;
    }
    // An "NPC" made straight by the factory is not part of a group, and its kind is the category
    // name.
    Ptr<Game::ScNpcEntity> npc(static_cast<Game::ScNpcEntity*>(this->server->CreateEntity("NPC")));
    EXPECT_FALSE(npc->IsGroupMember());
    EXPECT_EQ(kString("NPC"), npc->GetKind());
    // The loop above made a "SideScrollCamera", so the server now has a camera, with a 45-degree
    // field of view.
    Ptr<Game::ScSidescrollCamera> camera = this->server->GetCamera();
    EXPECT_FLOAT_EQ(45.0f, camera->GetFov());
    EXPECT_TRUE(this->server->HasCamera());
}

TEST_F(ScServerTest, UnknownCategoryIsReported)
{
    // An unknown category ends the process, and the message quotes the category name.
    EXPECT_DEATH(this->server->CreateEntity("Spaceship"), "invalid entity type 'Spaceship'");
}

TEST_F(ScServerTest, ScreenExtentNeedsPlayerAndCamera)
{
    // With neither player nor camera, updating the extent leaves it at 0.
    this->server->UpdateScreenExtent();
    EXPECT_EQ(0.0f, this->server->GetScreenExtent());
    // Adding both yields the extent with no explicit update call, and the player gets the same
    // value.
    this->AddPlayerAndCamera();
    EXPECT_NEAR(60.23f, this->server->GetScreenExtent(), 0.01f);
    EXPECT_FLOAT_EQ(Extent45At100, this->server->GetScreenExtent());
    EXPECT_FLOAT_EQ(Extent45At100, this->server->GetPlayer()->GetScreenExtent());
}

TEST_F(ScServerTest, OnScreenIsStrictlyInside)
{
    // A bare entity as probe. With no camera, nothing counts as on screen.
    Ptr<Game::Entity> probe = kNew(Game::Entity);
    EXPECT_FALSE(this->server->IsOnScreen(probe)) << "no camera";
    this->AddPlayerAndCamera();
    const float e = this->server->GetScreenExtent();
    struct Case
    {
        float y, z, margin;
        bool expected;
    };
    // Each case is y, z, margin, expected. A coordinate equal to ±e is outside, so the bound is
    // strict. A positive margin widens the area (e + 4.9 is inside with margin 5, e + 5 is not). A
    // negative margin narrows it (e - 5 is outside with margin -5, e - 5.1 is inside).
    const Case cases[] = {
        { 0.0f, 0.0f, 0.0f, true },          { 0.0f, e - 0.01f, 0.0f, true },   { 0.0f, e, 0.0f, false },
        { e, 0.0f, 0.0f, false },            { -e + 0.01f, 0.0f, 0.0f, true },  { 0.0f, -e, 0.0f, false },
        { 0.0f, e + 4.9f, 5.0f, true },      { 0.0f, e + 5.0f, 5.0f, false },   { 0.0f, e - 5.0f, -5.0f, false },
        { 0.0f, e - 5.1f, -5.0f, true },
    };
    for (const Case& c : cases) {
        // Depth does not matter: x is far from the camera's.
        probe->SetTransform(At(500.0f, c.y, c.z));
        EXPECT_EQ(c.expected, this->server->IsOnScreenMargin(probe, c.margin))
            << "y " << c.y << " z " << c.z << " margin " << c.margin;
        // IsOnScreen must agree with IsOnScreenMargin at a margin of 0.
        if (0.0f == c.margin) {
            EXPECT_EQ(c.expected, this->server->IsOnScreen(probe));
        }
    }
}

TEST_F(ScServerTest, BulletsJoinTheLevelAtTheNextTrigger)
{
    // New bullets are only queued, so the level stays empty until the server's next Trigger.
    Game::ScBulletEntity* first = this->server->NewBullet();
    Game::ScBulletEntity* second = this->server->NewBullet();
    EXPECT_EQ(0, this->level->GetNumEntities());
    EXPECT_EQ(2, this->server->GetNumQueuedBullets());
    this->server->Trigger();
    ASSERT_EQ(2, this->level->GetNumEntities());
    // Queued bullets join in the order they were created.
    EXPECT_EQ(first, this->level->GetEntityAt(0));
    EXPECT_EQ(second, this->level->GetEntityAt(1));
    EXPECT_EQ(0, this->server->GetNumQueuedBullets());
    // The queue is empty after the first Trigger, so a second Trigger adds nothing.
    this->server->Trigger();
    EXPECT_EQ(2, this->level->GetNumEntities());
}

TEST_F(ScServerTest, EffectsRunUntilTheirTimeout)
{
    // The effect takes the frame time, 1.0, as its current time.
    this->Frame(1.0);
    // "Default Explosion" lasts 1.2 s.
    VFX::Effect* effect = this->server->CreateEffect("Default Explosion", At(0, 0, 0));
    ASSERT_NE(nullptr, effect);
    EXPECT_TRUE(effect->IsActive());
    EXPECT_DOUBLE_EQ(1.0, effect->GetCurrentTime());
    EXPECT_EQ(1, this->server->GetNumRunningEffects());
    // At 2.0 it has run 1.0 s of its 1.2 s, so it is still running. At 2.3 it has run 1.3 s and
    // has been removed.
    this->Frame(2.0);
    EXPECT_EQ(1, this->server->GetNumRunningEffects());
    this->Frame(2.3);
    EXPECT_EQ(0, this->server->GetNumRunningEffects());
}

TEST_F(ScServerTest, UnknownOrEmptyEffectGivesNullWithOneLinePerName)
{
    // The log is cleared so that only the lines from these calls are counted.
    this->log->Clear();
    EXPECT_EQ(nullptr, this->server->CreateEffect("No Such Effect", At(0, 0, 0)));
    EXPECT_EQ(nullptr, this->server->CreateEffect("No Such Effect", At(0, 0, 0)));
    EXPECT_EQ(nullptr, this->server->CreateEffect("", At(0, 0, 0)));
    EXPECT_EQ(nullptr, this->server->CreateEffect("", At(0, 0, 0)));
    EXPECT_EQ(0, this->server->GetNumRunningEffects());
    const std::string& text = this->log->GetText();
    // Four failed calls over two distinct names give two log lines, one per name, including the
    // empty name quoted as ''.
    EXPECT_EQ(2, std::count(text.begin(), text.end(), '\n')) << text;
    EXPECT_NE(std::string::npos, text.find("'No Such Effect'")) << text;
    EXPECT_NE(std::string::npos, text.find("''")) << text;
}

TEST_F(ScServerTest, FrameFactorScalesToTheStandardFrame)
{
    this->AddPlayerAndCamera();
    struct Case
    {
        double frameTime;
        float factor;
    };
    // The factor is frameTime divided by the standard frame, here 1/60 s. So 1/30 gives 2 and
    // 1/120 gives 0.5.
    const Case cases[] = { { 1.0 / 60.0, 1.0f }, { 1.0 / 30.0, 2.0f }, { 1.0 / 120.0, 0.5f } };
    for (const Case& c : cases) {
        this->server->SetFrameTime(c.frameTime);
        EXPECT_NEAR(c.factor, this->server->GetFrameFactor(), 1e-5f) << c.frameTime;
    }
}

TEST_F(ScServerTest, CameraSpeedIsPerStandardFrame)
{
    this->AddPlayerAndCamera();
    Game::ScSidescrollCamera* camera = this->server->GetCamera();
    this->Frame(0.0, 0.0);
    // 2 units in a frame of 1/30 s: two standard frames, speed 1.
    camera->SetTransform(At(-100.0f, 0.0f, 2.0f));
    this->Frame(1.0 / 30.0, 1.0 / 30.0);
    EXPECT_NEAR(1.0f, this->server->GetCameraSpeed(), 1e-4f);
    // A frame time of 0 keeps the last speed.
    camera->SetTransform(At(-100.0f, 0.0f, 50.0f));
    // The move to z = 50 is 48 units, but with a frame time of 0 the speed stays 1.
    this->Frame(1.0 / 30.0, 0.0);
    EXPECT_NEAR(1.0f, this->server->GetCameraSpeed(), 1e-4f);
}

TEST_F(ScServerTest, ZeroStandardFrameTimeIsFatalNamingTheRow)
{
    Game::Entity* camera = this->server->CreateEntity("SideScrollCamera");
    camera->SetDbLocation("db:SideScrollCamera:Default SideScrollCamera");
    // A fresh database entity gives SetAttr somewhere to store the zero.
    camera->SetDbEntity(kNew(Db::Entity));
    kVariant zero;
    zero.SetFloat(0.0f);
    camera->SetAttr("StdFrametime", zero);
    // The zero is only detected when the camera joins the level. The fatal message names both the
    // attribute and the camera's database location.
    EXPECT_DEATH(this->level->AddEntity(camera), "StdFrametime.*db:SideScrollCamera:Default SideScrollCamera");
    // Never attached here: it must let go of its database entity.
    camera->SetDbEntity(nullptr);
}

TEST_F(ScServerTest, NearestEnemyResetsEachTrigger)
{
    this->AddPlayerAndCamera();
    Ptr<Game::Entity> near = kNew(Game::Entity);
    near->SetTransform(At(0, 0, 10));
    this->level->AddEntity(near);
    Ptr<Game::Entity> far = kNew(Game::Entity);
    far->SetTransform(At(0, 0, 30));
    this->level->AddEntity(far);
    // The far entity is offered first and is then displaced by the nearer one at z = 10.
    this->server->UpdateNearestEnemy(far);
    this->server->UpdateNearestEnemy(near);
    EXPECT_EQ(near->GetUniqueId(), this->server->GetNearestEnemyId());
    // Offering the far entity again does not displace the nearer one.
    this->server->UpdateNearestEnemy(far);
    EXPECT_EQ(near->GetUniqueId(), this->server->GetNearestEnemyId());
    // Trigger clears the record, so the far entity alone now wins.
    this->server->Trigger();
    this->server->UpdateNearestEnemy(far);
    EXPECT_EQ(far->GetUniqueId(), this->server->GetNearestEnemyId());
}

TEST_F(ScServerTest, HudReadsNothingWithoutPlayer)
{
    EXPECT_EQ(0, this->server->GetPlayerMunition(1));
    // The name starts as "x" to show that the call empties it when there is no player.
    kString name("x");
    this->server->GetPlayerWeaponName(name, 2);
    EXPECT_TRUE(name.IsEmpty());
}

TEST_F(ScServerTest, AnimationSoundEventsBecomeNamedSounds)
{
    // The named sound is appended to the server's sounds list.
    this->server->PlaySound("crows");
    ASSERT_EQ(1u, this->server->sounds.size());
    EXPECT_EQ("crows", this->server->sounds[0]);
}

TEST_F(ScServerTest, ShakeCameraShakesAroundTheCamera)
{
    this->AddPlayerAndCamera();
    VFX::Server* vfx = VFX::Server::Instance();
    // The new shake effect is appended, so its index is the count taken before the call.
    const int before = vfx->GetNumShakeEffects();
    this->server->ShakeCamera();
    ASSERT_EQ(before + 1, vfx->GetNumShakeEffects());
    const VFX::ShakeEffect* shake = vfx->GetShakeEffectAt(before);
    // The shake sits exactly at the camera's position, (-100, 0, 0).
    EXPECT_TRUE(shake->GetPosition().IsEqual(vector3(-100, 0, 0), 0.0f));
    EXPECT_FLOAT_EQ(20.0f, shake->GetRange());
    EXPECT_DOUBLE_EQ(1.0, shake->GetDuration());
    EXPECT_FLOAT_EQ(0.0006f, shake->GetIntensity());
}

TEST_F(ScServerTest, DifficultyStartsAtOneAndFlagsAreStored)
{
    // Defaults on a fresh server: difficulty 1, state flag off, camera speed 0.1.
    EXPECT_EQ(1, this->server->GetDifficultyLevel());
    this->server->SetDifficultyLevel(3);
    EXPECT_EQ(3, this->server->GetDifficultyLevel());
    EXPECT_FALSE(this->server->GetStateFlag());
    this->server->SetStateFlag(true);
    EXPECT_TRUE(this->server->GetStateFlag());
    EXPECT_FLOAT_EQ(0.1f, this->server->GetCameraSpeed());
}
