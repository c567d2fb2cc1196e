/*
 * Tests Control::ActiveMotion on a character inside the ControlFixture world. Walker fits a
 * physics CharEntity, a FakePathMotion and a Recorder into its controller slots. FakePathMotion
 * replaces Goto with a preset path, so path following can be tested without the navigation server.
 * Messages reach the walker through Send and take effect on the next Frame. The tests then read
 * the character's desired velocity and look-at direction, the smoothed entity transform, and the
 * messages the Recorder collected.
 */
#include "controlfixture.h"
#include "control/activemotion.h"
#include "message/msgids.h"
#include "physics/charentity.h"
#include "common/ktestmath.h"

#include <gtest/gtest.h>

namespace
{

/// Follows a path it is given instead of asking the navigation server.
class FakePathMotion : public Control::ActiveMotion
{
public:
    // Sets up the state that path following reads (the path, index 0 and the moving flag) and
    // records each target, so tests can check the arguments of Goto messages.
    void Goto(const vector3& target) override
    {
        this->gotoTargets.push_back(target);
        this->gotoPath = this->fakePath;
        this->pathIndex = 0;
        this->moving = true;
    }

    Ptr<Navigation::Path3D> fakePath;
    std::vector<vector3> gotoTargets;
};

/// A character: a physics character entity, an active motion and a
/// recorder of motion messages in the graphics controller slot (set up
/// before the motion, as a graphics controller is).
class Walker : public Game::Entity
{
public:
    Walker()
    {
        this->motion = kNew(FakePathMotion);
        this->recorder = kNew(Recorder);
    }
    // The entity calls these create hooks during activation; each one hands over an object built
    // in the constructor.
    void CreatePhysicsEntity() override { this->SetPhysicsEntity(kNew(Physics::CharEntity)); }
    void CreateMotionController() override { this->SetMotionController(this->motion); }
    void CreateGraphicsController() override { this->SetGraphicsController(this->recorder); }

    Physics::CharEntity* Char() const { return static_cast<Physics::CharEntity*>(this->GetPhysicsEntity()); }

    Ptr<FakePathMotion> motion;
    Ptr<Recorder> recorder;
};

class ActiveMotionTest : public ControlFixture
{
protected:
    ActiveMotionTest()
    {
        Floor();
        this->walker = kNew(Walker);
        this->walker->SetTransform(At(0, 0, 0));
        // The recorder keeps only MotionStop and MotionSetSpeed, so its ids show which of these
        // messages reached the graphics slot.
        this->walker->recorder->accepted = {Message::MotionStop, Message::MotionSetSpeed};
        Level()->AddEntity(this->walker);
    }

    Ptr<Walker> walker;
};

TEST_F(ActiveMotionTest, ActivationStopsTheEntitysControllersAndSeatsTheSmoothers)
{
    Frame();
    // Activation sends exactly one MotionStop to the entity's controllers.
    EXPECT_EQ(std::vector<int>{Message::MotionStop}, walker->recorder->ids);
    EXPECT_FALSE(walker->motion->IsMoving());
    EXPECT_EQ(Control::Motion::Walk, walker->motion->GetSpeedLevel());
    // The position smoother's goal is set to the entity's start position when it is activated.
    EXPECT_TRUE(Near(walker->motion->GetPositionSmoother().GetGoal(), vector3(0, 0, 0), 1e-3f));
}

TEST_F(ActiveMotionTest, MessagesSetTheCharactersDesire)
{
    // The args give a direction as x and z. Speed levels 0, 1 and 2 move at 0.5, 1.5 and 3, so {1,
    // 1} at level 0 becomes 0.7071 × 0.5 ≈ 0.3536 per axis. Level 7 is outside the table, so the
    // velocity is zero, but the look-at still follows the direction. Turn and stop set a zero
    // velocity, and jump sets y to 1.
    struct Case
    {
        const char* what;
        int id;
        std::vector<float> args;
        int speedLevel;
        vector3 velocity;
        vector3 lookat;
    } cases[] = {
        {"walk along +x", Message::MotionDirection, {2, 0}, 1, vector3(1.5f, 0, 0), vector3(1, 0, 0)},
        {"run along -z", Message::MotionDirection, {0, -7}, 2, vector3(0, 0, -3), vector3(0, 0, -1)},
        {"sneak diagonally", Message::MotionDirection, {1, 1}, 0, vector3(0.3536f, 0, 0.3536f),
         vector3(0.7071f, 0, 0.7071f)},
        {"a level outside the table stands", Message::MotionDirection, {1, 0}, 7, vector3(0, 0, 0),
         vector3(0.7071f, 0, 0.7071f)},
        {"turn", Message::MotionTurn, {0, 3}, 1, vector3(0, 0, 0), vector3(0, 0, 1)},
        {"stop", Message::MotionStop, {}, 1, vector3(0, 0, 0), vector3(0, 0, 1)},
        {"jump", Message::MotionJump, {}, 1, vector3(0, 1, 0), vector3(0, 0, 1)},
    };
    Frame();
    for (const Case& c : cases) {
        // The speed level is set directly before each message, so every case starts at its own
        // level.
        walker->motion->SetSpeedLevel(c.speedLevel);
        Send(walker, c.id, c.args);
        Frame();
        EXPECT_TRUE(Near(walker->Char()->GetDesiredVelocity(), c.velocity, 1e-3f)) << c.what;
        EXPECT_TRUE(Near(walker->Char()->GetDesiredLookat(), c.lookat, 1e-3f)) << c.what;
        EXPECT_TRUE(walker->Char()->GetDesiredVelocitySet()) << c.what;
    }
}

TEST_F(ActiveMotionTest, SpeedMessageChangesTheLevelAndRunsAtThreeByDefault)
{
    Frame();
    SendInt(walker, Message::MotionSetSpeed, 2);
    Send(walker, Message::MotionDirection, {0, 1});
    Frame();
    EXPECT_EQ(2, walker->motion->GetSpeedLevel());
    // Level 2 (run) gives a desired speed of 3.
    EXPECT_NEAR(3.0f, walker->Char()->GetDesiredVelocity().Len(), 1e-5f);
    EXPECT_TRUE(walker->motion->IsMoving());
}

TEST_F(ActiveMotionTest, PausedEntityConsumesMovesButHonoursGoto)
{
    Frame();
    walker->motion->fakePath = kNew(Navigation::Path3D);
    walker->motion->fakePath->AddPoint(vector3(5, 0, 0));
    // While paused, direction and turn messages are taken off the queue but produce no movement.
    walker->SetPaused(true);
    Send(walker, Message::MotionDirection, {1, 0});
    Send(walker, Message::MotionTurn, {1, 0});
    Frame();
    EXPECT_EQ(0, walker->motion->GetNumMsgs());
    EXPECT_TRUE(Near(walker->Char()->GetDesiredVelocity(), vector3(0, 0, 0), 1e-6f));
    EXPECT_FALSE(walker->motion->IsMoving());

    // Goto is still carried out while paused; only following the path waits.
    Send(walker, Message::MotionGoto, {5, 0, 0});
    Frame();
    ASSERT_EQ(1u, walker->motion->gotoTargets.size());
    EXPECT_TRUE(Near(walker->motion->gotoTargets[0], vector3(5, 0, 0), 1e-6f));
    EXPECT_TRUE(walker->motion->IsMoving());
    // following the path waits for the pause to end
    EXPECT_TRUE(Near(walker->Char()->GetDesiredVelocity(), vector3(0, 0, 0), 1e-6f));
    walker->SetPaused(false);
    Frame();
    // Once unpaused, the walker heads for (5,0,0) at walk speed 1.5 along +x.
    EXPECT_TRUE(Near(walker->Char()->GetDesiredVelocity(), vector3(1.5f, 0, 0), 1e-3f));
}

TEST_F(ActiveMotionTest, GotoWalksPointByPointAndStopsAtTheLast)
{
    Frame();
    walker->motion->fakePath = kNew(Navigation::Path3D);
    walker->motion->fakePath->AddPoint(vector3(1, 0, 0));
    walker->motion->fakePath->AddPoint(vector3(1, 0, 1));
    walker->motion->fakePath->AddPoint(vector3(0, 0, 1));
    walker->recorder->ids.clear();
    Send(walker, Message::MotionGoto, {0, 0, 1});

    std::vector<int> indices;
    int frames = 0;
    // The loop ends when the recorder gets its first message (the stop at the end of the path), or
    // after 600 frames, which is 10 s at 60 frames per second. Each new path index is recorded
    // once.
    while (walker->recorder->ids.empty() && frames < 600) {
        Frame();
        frames++;
        if (walker->motion->GetGotoPath() &&
            (indices.empty() || indices.back() != walker->motion->GetPathIndex())) {
            indices.push_back(walker->motion->GetPathIndex());
        }
    }
    // Three points give the indices 0, 1 and 2 in order.
    EXPECT_EQ((std::vector<int>{0, 1, 2}), indices);
    EXPECT_EQ(std::vector<int>{Message::MotionStop}, walker->recorder->ids);
    EXPECT_FALSE(walker->motion->IsMoving());
    EXPECT_EQ(nullptr, walker->motion->GetGotoPath());
    const vector3 end = walker->GetTransform().GetTranslation();
    // The walker must end within 0.3 of the last point, (0,0,1), on the xz plane.
    EXPECT_LT(vector3(end.x - 0, 0, end.z - 1).Len(), 0.3f);
    // the stop reached the motion too: the character stands
    Frame();
    EXPECT_TRUE(Near(walker->Char()->GetDesiredVelocity(), vector3(0, 0, 0), 1e-6f));
}

TEST_F(ActiveMotionTest, EntityFollowsThePhysicsSmoothly)
{
    Frame();
    Send(walker, Message::MotionDirection, {0, 1});
    // 120 frames of 1/60 s is 2 s; at 1.5 m/s the physics moves about 3 along z.
    for (int i = 0; i < 120; i++) {
        Frame();
    }
    const vector3 physicsPos = walker->Char()->GetTransform().GetTranslation();
    const vector3 pos = walker->GetTransform().GetTranslation();
    // a 40 ms lag at 1.5 m/s, below 0.1
    EXPECT_GT(physicsPos.z, 2.0f);
    EXPECT_NEAR(physicsPos.z, pos.z, 0.1f);
    EXPECT_LT(pos.z, physicsPos.z);
    // moving along +z looks along +z, so the heading is pi (z axis = -look)
    EXPECT_NEAR(K_PI, walker->motion->GetHeadingSmoother().GetState(), 0.01f);
    EXPECT_TRUE(Near(walker->GetVelocity(), vector3(0, 0, 1.5f), 1e-3f));
}

TEST_F(ActiveMotionTest, SetTransformPlacesThePhysicsAndDeactivationStops)
{
    Frame();
    // The args are x, y, z and the heading in radians.
    Send(walker, Message::MotionSetTransform, {3, 0, 4, K_PI * 0.5f});
    Frame();
    EXPECT_TRUE(Near(walker->Char()->GetTransform().GetTranslation(), vector3(3, 0, 4), 0.05f));
    Send(walker, Message::MotionDirection, {1, 0});
    Frame();
    Level()->RemoveEntity(walker);
    // After removal the desired velocity must be zero; Char() is guarded in case the physics
    // entity is gone.
    EXPECT_TRUE(Near(walker->Char() ? walker->Char()->GetDesiredVelocity() : vector3(), vector3(0, 0, 0), 1e-6f));
    EXPECT_EQ(nullptr, walker->motion->GetEntity());
    EXPECT_EQ(0, walker->motion->GetNumMsgs());
}

TEST_F(ActiveMotionTest, WithoutACharacterEntityIsAnAssertion)
{
    // Plain keeps the default physics entity rather than a CharEntity, so the motion's assertion
    // on the entity type fires.
    class Plain : public Game::Entity
    {
    public:
        void CreateMotionController() override { this->SetMotionController(kNew(Control::ActiveMotion)); }
    };
    Ptr<Plain> plain = kNew(Plain);
    // the stop sent at activation is the first thing that needs it
    EXPECT_DEATH(
        {
            Level()->AddEntity(plain);
            Frame();
        },
        "physicsEntity && physicsEntity->IsA");
}

} // namespace
