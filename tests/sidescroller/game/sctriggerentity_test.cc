// Triggers hand their action to their target; turrets read their own
// columns and no enemy columns; riders sit on the vehicle.
#include "scfixture.h"
#include "game/sccharentity.h"
#include "game/schelicoptercharacters.h"
#include "game/scserver.h"
#include "character/kcharacter2.h"
#include "game/scnpcentity.h"
#include "game/sctriggerentity.h"
#include "game/scturrententity.h"
#include "physics/shape.h"

namespace
{

class ScTriggerTest : public ScFixture
{
protected:
    // Adds an NPC from the g1_ballon row, named "gate", at z = 10. It is the entity the trigger's
    // target resolves to.
    Game::ScNpcEntity* AddGate()
    {
        Game::Entity* npc = this->server->CreateEntity("NPC");
        npc->SetDbLocation("db:NPC:g1_ballon");
        npc->SetName("gate");
        npc->SetTransform(At(0, 0, 10));
        this->level->AddEntity(npc);
        return static_cast<Game::ScNpcEntity*>(npc);
    }
    Game::ScTriggerEntity* AddTrigger()
    {
        // Adds a trigger from the Switch row at z = 20.
        return this->Add<Game::ScTriggerEntity>("Trigger", "db:Trigger:Switch", vector3(0, 0, 20));
    }
};

TEST_F(ScTriggerTest, EachFrameTouchedExecutesTheActionAgain)
{
    this->AddPlayerAndCamera();
    Game::ScNpcEntity* gate = this->AddGate();
    Game::ScTriggerEntity* trigger = this->AddTrigger();
    // The row's action, one command of the enemies' language.
    EXPECT_EQ(Game::ScNpcEntity::CmdKillYourself, trigger->GetAction().command);
    ASSERT_NE(nullptr, trigger->GetBox());
    // The trigger's collision box carries the trigger's unique id as its user data.
    EXPECT_EQ(uint(trigger->GetUniqueId()), trigger->GetBox()->GetUserData());
    double t = 1.0;
    // The target is not resolved until a frame has run.
    this->Frame(t);
    EXPECT_EQ(gate, trigger->GetTarget());

    trigger->SetAction(Game::ScNpcEntity::ParseActionText("CreateGold(5)", "switch"));
    // Each firing runs the action again, so three firings of CreateGold(5) give 3 × 5 = 15 points.
    for (int frame = 0; frame < 3; frame++) {
        trigger->Fire();
        this->Frame(t += 0.1);
    }
    EXPECT_EQ(15, this->server->GetPoints());
}

TEST_F(ScTriggerTest, ADyingOrRemovedTargetDoesNothing)
{
    this->AddPlayerAndCamera();
    Game::ScNpcEntity* gate = this->AddGate();
    Game::ScTriggerEntity* trigger = this->AddTrigger();
    this->Frame(1.0);
    // The row's default action, CmdKillYourself, sets the gate dying.
    trigger->Fire();
    EXPECT_TRUE(gate->IsDying());
    const int points = this->server->GetPoints();
    // A dying target ignores further actions, so the points do not change.
    trigger->SetAction(Game::ScNpcEntity::ParseActionText("CreateGold(5)", "switch"));
    trigger->Fire();
    EXPECT_EQ(points, this->server->GetPoints());

    Game::ScNpcEntity* other = this->AddGate();
    trigger->SetTarget(other);
    // A target removed from the level is likewise ignored.
    this->level->RemoveEntity(other);
    trigger->Fire();
    EXPECT_EQ(points, this->server->GetPoints());
}

TEST_F(ScTriggerTest, WithoutATargetFireDoesNothingAndTheBoxLeavesWithTheTrigger)
{
    this->AddPlayerAndCamera();
    // The trigger adds exactly one shape, and removing it takes that shape away again.
    const int shapes = NumShapes();
    Game::ScTriggerEntity* trigger = this->AddTrigger();
    EXPECT_EQ(shapes + 1, NumShapes());
    this->Frame(1.0);
    EXPECT_EQ(nullptr, trigger->GetTarget());
    trigger->Fire();
    EXPECT_EQ(0, this->server->GetPoints());
    this->level->RemoveEntity(trigger);
    EXPECT_EQ(shapes, NumShapes());
}

//------------------------------------------------------------------------------
TEST_F(ScTriggerTest, ATurretReadsItsOwnColumnsOnly)
{
    this->AddPlayerAndCamera();
    // A "Geschuetz" from the Gatling row, placed at (0, -26, 20).
    auto* turret = this->Add<Game::ScTurrentEntity>("Geschuetz", "db:Geschuetz:Gatling", vector3(0, -26, 20));
    EXPECT_TRUE(turret->IsShooting());
    EXPECT_FLOAT_EQ(0.5f, turret->GetFireRate());
    EXPECT_FLOAT_EQ(1.0f, turret->GetPauseTime());
    EXPECT_EQ(150, turret->GetTurretPoints());
    EXPECT_STREQ("Weapon7", turret->GetWeaponRowName().Get());
    EXPECT_EQ(1, turret->GetNumWeapons());
    EXPECT_EQ(0, turret->GetCurrentWeaponIndex());
    // The enemy's columns keep the constructor's values.
    EXPECT_FLOAT_EQ(300.0f, turret->GetHitpoints());
    EXPECT_EQ(0, turret->GetOnHitActions().Size());
    EXPECT_EQ(0, turret->GetOnDeathActions().Size());
    EXPECT_EQ(0, turret->GetPoints());
    EXPECT_STREQ("NPC", turret->GetKind().Get());
    ASSERT_NE(nullptr, turret->GetCollideShape());
    // These two frames run the turret's update with no further expectation.
    this->Frame(1.0);
    this->Frame(1.1);
}

//------------------------------------------------------------------------------
TEST_F(ScTriggerTest, RidersOneAndTwoSitTurnedAboutRiderZeroKeepsTheVehicles)
{
    this->AddPlayerAndCamera();
    const char* const rows[] = { "Rider0", "Rider1", "Rider2" };
    for (const char* row : rows) {
        SCOPED_TRACE(row);
        auto* rider = this->Add<Game::ScHelicopterCharacters>(
            "HelicopterCharacters", (kString("db:CharactersOnHelicopter:") + row).Get(), vector3(0, 0, 0));
        EXPECT_STREQ("PC", rider->GetKind().Get());
        EXPECT_FLOAT_EQ(1000.0f, rider->GetHitpoints());
        // The offset (0, 1, -2) is added to the vehicle's place (0, 5, 30), giving y = 6 and z =
        // 28.
        rider->SetOffset(vector3(0.0f, 1.0f, -2.0f));
        rider->FollowVehicle(At(0.0f, 5.0f, 30.0f));
        const matrix44& m = rider->GetTransform();
        // Rider0 keeps the vehicle's identity axes. Rider1 and Rider2 have the third row's z
        // component as -1.
        const float z = kString(row) == "Rider0" ? 1.0f : -1.0f;
        const float expected[3][3] = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, z } };
        for (int r = 0; r < 3; r++) {
            const vector4 got = m.GetRow(r);
            EXPECT_NEAR(expected[r][0], got.x, 1e-6f) << r;
            EXPECT_NEAR(expected[r][1], got.y, 1e-6f) << r;
            EXPECT_NEAR(expected[r][2], got.z, 1e-6f) << r;
        }
        EXPECT_FLOAT_EQ(6.0f, m.GetTranslation().y);
        EXPECT_FLOAT_EQ(28.0f, m.GetTranslation().z);
        // Its box follows.
        ASSERT_NE(nullptr, rider->GetCollideShape());
        // The collision shape is moved along with the rider to z = 28.
        EXPECT_FLOAT_EQ(28.0f, rider->GetCollideShape()->GetTransform().GetTranslation().z);
        rider->SetAnimSpeed(0.001f);
        EXPECT_FLOAT_EQ(0.001f, rider->GetAnimSpeed());
        // Hide and Show switch the visibility of the main graphics entity.
        rider->Hide();
        EXPECT_FALSE(rider->GetMainGraphicsEntity()->IsVisible());
        rider->Show();
        EXPECT_TRUE(rider->GetMainGraphicsEntity()->IsVisible());
    }
}


//------------------------------------------------------------------------------
TEST_F(ScTriggerTest, RidersStartIdleAndReplayTheirQueuedOverlayForItsLength)
{
    this->AddPlayerAndCamera();
    // The server clock is set to 1.0 before the rider is added, so start below reads 1.0.
    this->Frame(1.0);
    auto* rider = this->Add<Game::ScHelicopterCharacters>("HelicopterCharacters",
                                                          "db:CharactersOnHelicopter:Rider0", vector3(0, 0, 0));
    Graphics::Entity* graphics = rider->GetMainGraphicsEntity();
    ASSERT_NE(nullptr, graphics);
    ASSERT_TRUE(graphics->IsA(Graphics::ScCharEntity::RTTI));
    auto* character = static_cast<Graphics::ScCharEntity*>(graphics);
    EXPECT_EQ(nullptr, character->GetOwner());
    ASSERT_NE(nullptr, character->GetCharacter());
    EXPECT_EQ(character->GetCharacter()->FindStateIndex("idle"), character->GetBaseAnimationIndex());
    // The base animation is idle, starting from its beginning.
    EXPECT_EQ(0.0, character->GetBaseAnimationTimeOffset()) << "idle starts at its beginning";
    EXPECT_STREQ("idle", rider->GetAnimationName().Get());

    rider->SetAnimation("bogen");
    // Updating plays the queued "bogen" as an overlay and sets the next animation time to now plus
    // the overlay's length.
    rider->UpdateAnimation();
    EXPECT_STREQ("bogen", rider->GetAnimationName().Get());
    const double length = character->GetOverlayAnimationDuration();
    EXPECT_GT(length, 0.1);
    const double start = Game::ScServer::Instance()->GetTime();
    EXPECT_NEAR(start + length, rider->GetNextAnimationTime(), 1e-9);
    // Until it has played, the queued name does not start again; then it does.
    this->Frame(1.0 + length * 0.5);
    // At half the length, updating neither restarts the overlay nor moves the next time.
    rider->UpdateAnimation();
    EXPECT_NEAR(start + length, rider->GetNextAnimationTime(), 1e-9);
    // After length + 0.01 the name has fallen back to idle. The next update replays "bogen", with
    // a next time measured from the new frame time.
    this->Frame(1.0 + length + 0.01);
    EXPECT_STREQ("idle", rider->GetAnimationName().Get());
    rider->UpdateAnimation();
    EXPECT_STREQ("bogen", rider->GetAnimationName().Get());
    EXPECT_NEAR(Game::ScServer::Instance()->GetTime() + length, rider->GetNextAnimationTime(), 1e-9);
}

} // namespace
