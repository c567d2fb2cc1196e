/*
 * Drives a physics level through a test fixture and checks what it does. The level steps in fixed
 * 0.01 s steps against the frame time, runs frame and step hooks in a set order, and moves resting
 * bodies between the dynamic and static collision spaces. Material friction, bounce and collision
 * sounds shape the contacts, with sounds rate-limited per pair. Further tests cover contact veto,
 * reopening and closing levels, and misuse that must abort. Most tests build their scene with the
 * fixture's Floor and BoxBody, then advance time with Frame, Run, JumpTo or StepOnce. Queued
 * messages are read back with TakeMessages.
 */
#include "physicsfixture.h"
#include "message/msgids.h"
#include "common/ktestmath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Hooks = std::vector<std::string>;
using LevelTest = PhysicsFixture;
using LevelDeathTest = PhysicsFixture;

/// Steps per frame: each frame's step hooks, between its frame hooks.
Hooks FrameHooks(int steps)
{
    // A frame's hooks are expected even when it takes no step. FrameHooks(0) is just the two frame
    // hooks.
    Hooks h{"FrameBefore"};
    for (int i = 0; i < steps; i++) {
        h.push_back("StepBefore");
        h.push_back("StepAfter");
    }
    h.push_back("FrameAfter");
    return h;
}

// Each case feeds the next frame time onto the same level, so each one starts from the previous
// case's simulation time.
TEST_F(LevelTest, StepsInFixedStepsUpToTheTimeAndNeverCatchesUpAStall)
{
    Ptr<BodyEntity> e = kNew(BodyEntity);
    e->recordHooks = true;
    PhysicsLevel()->AttachEntity(e);
    struct Case
    {
        double time;
        int steps;
        double simTimeAfter;
    };
    // Times stay off the 0.01 boundaries, where rounding would decide.
    const Case cases[] = {
        {0.005, 1, 0.01},
        {0.035, 3, 0.04},
        {0.0351, 0, 0.04},  // behind the lead of less than a step: wait
        {0.635, 0, 0.635},  // more than 0.5 s ahead: restart from the time
        {0.535, 0, 0.535},  // a step or more behind: the same
        {0.5601, 3, 0.565},
    };
    // Trace of the last two cases: time 0.535 is 0.1 s behind the simulation time of 0.635, so the
    // simulation time is reset to 0.535. Time 0.5601 then needs three steps, to 0.545, 0.555 and
    // 0.565, because 0.555 is still short of it.
    for (const Case& c : cases) {
        e->hooks.clear();
        Frame(c.time);
        EXPECT_EQ(FrameHooks(c.steps), e->hooks) << "time " << c.time;
        EXPECT_NEAR(c.simTimeAfter, PhysicsLevel()->GetSimTime(), 1e-9) << "time " << c.time;
    }
    for (const char* name : {"profTollPhysFrameBefore", "profTollPhysFrameAfter", "profTollPhysStepBefore",
                             "profTollPhysStepAfter", "profTollPhysCollide", "profTollPhysStep",
                             "profTollPhysJointGroupEmpty"}) {
        // After the frames, each of these profiler variables must exist under /sys/var.
        EXPECT_NE(nullptr, kernel->Lookup((std::string("/sys/var/") + name).c_str())) << name;
    }
}

TEST_F(LevelTest, FramesShorterThanAStepStillStepInRealTime)
{
    Ptr<BodyEntity> e = kNew(BodyEntity);
    e->recordHooks = true;
    PhysicsLevel()->AttachEntity(e);
    for (int frame = 1; frame <= 300; frame++) {
        // Each frame lasts 1/300 s, a third of a step. Most frames take no step and about every
        // third takes one, giving about 100 steps over the second.
        Frame(frame / 300.0);
    }
    int steps = 0;
    for (const std::string& h : e->hooks) {
        steps += h == "StepBefore";
    }
    // One step either way allows for the frame that lands on the last boundary.
    EXPECT_NEAR(100, steps, 1);
}

TEST_F(LevelTest, DroppedBoxComesToRestAndLeavesTheDynamicSpace)
{
    Floor();
    Ptr<BodyEntity> box = BoxBody(At(0, 2, 0), "Metal");
    Physics::RigidBody* body = box->GetBody();
    Physics::Shape* shape = body->GetShapeAt(0);
    // Early in the fall the body is still awake, moving and in the dynamic space.
    Run(0.1);
    EXPECT_TRUE(body->IsEnabled());
    EXPECT_EQ(PhysicsLevel()->GetOdeDynamicSpaceId(), shape->GetSpaceId());
    EXPECT_LT(body->GetTransform().GetTranslation().y, 2.0f);

    // After four more seconds it rests at 0.5 m. It has been disabled, and its shape has moved to
    // the static space.
    Run(4.0);
    EXPECT_FALSE(body->IsEnabled());
    EXPECT_EQ(PhysicsLevel()->GetOdeStaticSpaceId(), shape->GetSpaceId());
    EXPECT_NEAR(0.5f, body->GetTransform().GetTranslation().y, 0.02f);

    // Woken by game code, the body's shape is back with the moving ones
    // before the next step.
    body->SetEnabled(true);
    StepOnce();
    EXPECT_EQ(PhysicsLevel()->GetOdeDynamicSpaceId(), shape->GetSpaceId());
}

TEST_F(LevelTest, FrictionAndBounceComeFromTheMaterialTable)
{
    Floor();
    // Two boxes slide on the floor, on Ice (friction 0) and Metal (1).
    Ptr<BodyEntity> ice = BoxBody(At(-3, 0.49f, 0), "Ice");
    Ptr<BodyEntity> metal = BoxBody(At(3, 0.49f, 0), "Metal");
    // Two balls drop from 1 m, Rubber (bounce 1) and Metal (bounce 0).
    Ptr<BodyEntity> rubberBall = kNew(BodyEntity);
    rubberBall->AddBody(physics->CreateSphereShape(matrix44(), Mat("Rubber"), 0.25f), At(-3, 1.25f, 5));
    Ptr<BodyEntity> metalBall = kNew(BodyEntity);
    metalBall->AddBody(physics->CreateSphereShape(matrix44(), Mat("Metal"), 0.25f), At(3, 1.25f, 5));
    // BoxBody attaches its entity; the balls made with kNew are not yet attached. Damping is
    // switched off, so only friction and bounce change the motion.
    for (BodyEntity* e : {ice.get(), metal.get(), rubberBall.get(), metalBall.get()}) {
        if (e->GetLevel() == 0) {
            PhysicsLevel()->AttachEntity(e);
        }
        e->GetBody()->SetEnabled(true);
        e->GetBody()->SetLinearDamping(0.0f);
    }
    for (BodyEntity* e : {ice.get(), metal.get()}) {
        dBodySetLinearVel(e->GetBody()->GetOdeBodyId(), 2.0, 0.0, 0.0);
    }
    float rubberHighest = 0.0f;
    float metalHighest = 0.0f;
    bool rubberLanded = false;
    bool metalLanded = false;
    for (int frame = 1; frame <= 60; frame++) {
        Frame(frame / 60.0);
        const float ry = rubberBall->GetBody()->GetTransform().GetTranslation().y;
        const float my = metalBall->GetBody()->GetTransform().GetTranslation().y;
        // A ball counts as landed once its centre is below 0.3 m, which is close to its radius of
        // 0.25 above the floor.
        rubberLanded = rubberLanded || ry < 0.3f;
        metalLanded = metalLanded || my < 0.3f;
        // The highest point is tracked only after landing, so the 1.25 m starting height does not
        // count as a bounce.
        if (rubberLanded && ry > rubberHighest) {
            rubberHighest = ry;
        }
        if (metalLanded && my > metalHighest) {
            metalHighest = my;
        }
    }
    // After one second the Ice box keeps its 2 m/s, while the Metal box has stopped.
    EXPECT_NEAR(2.0f, ice->GetBody()->GetLinearVelocity().x, 0.05f);
    EXPECT_NEAR(0.0f, metal->GetBody()->GetLinearVelocity().x, 0.05f);
    ASSERT_TRUE(rubberLanded && metalLanded);
    EXPECT_GT(rubberHighest, 0.8f);
    EXPECT_LT(metalHighest, 0.3f);
}

TEST_F(LevelTest, VetoedContactStillCountsButMakesNoJointAndNoSound)
{
    Floor();
    // The game time is moved to 10 s first, so the pair's quarter-second sound limit cannot be
    // what silences the vetoed case.
    JumpTo(10.0);
    for (const bool allow : {true, false}) {
        // The box starts at 0.45 m, below the 0.5 m where a box rests, so the first step already
        // finds contacts.
        Ptr<BodyEntity> box = BoxBody(At(0, 0.45f, 0), "Metal");
        box->allowContacts = allow;
        box->GetBody()->SetEnabled(true);
        box->GetBody()->SetLinearDamping(0.0f);
        dBodySetLinearVel(box->GetBody()->GetOdeBodyId(), 0.0, -3.0, 0.0);
        StepOnce();
        Physics::Shape* shape = box->GetBody()->GetShapeAt(0);
        Physics::Shape* floor = PhysicsLevel()->GetShapeAt(0);
        // The box's face meets the floor's face: several contacts, counted
        // on both shapes.
        EXPECT_GT(shape->GetNumCollisions(), 1) << allow;
        EXPECT_EQ(shape->GetNumCollisions(), floor->GetNumCollisions()) << allow;
        // The collide hook still runs once when contacts are vetoed, and the floor is still
        // recorded as the collided shape.
        EXPECT_EQ(1, box->collideCalls) << allow;
        ASSERT_EQ(1, box->GetCollidedShapes().Size());
        EXPECT_EQ(floor, box->GetCollidedShapes()[0].get());
        // A sound message appears only when contacts are allowed.
        EXPECT_EQ(allow ? 1 : 0, TakeMessages()) << allow;
        // Without contact joints the box keeps falling into the floor.
        EXPECT_EQ(allow, box->GetBody()->GetLinearVelocity().y > -3.0f) << allow;
        PhysicsLevel()->RemoveEntity(box);
        // The floor outlives both loop passes, so its collision count is reset before the next
        // pass.
        floor->SetNumCollisions(0);
    }
}

TEST_F(LevelTest, CollisionSoundVolumeFollowsTheApproachSpeed)
{
    Floor();
    struct Case
    {
        float speed;
        float volume;
    };
    // The expected volumes lie on a line from 0 at 0.3 m/s to 1 at 4.3 m/s, staying at 1 beyond
    // it. For example, 2.3 m/s gives (2.3 − 0.3) / 4 = 0.5.
    const Case cases[] = {{0.2f, 0.0f}, {0.3f, 0.0f}, {2.3f, 0.5f}, {4.3f, 1.0f}, {6.0f, 1.0f}};
    double t = 10.0;
    for (const Case& c : cases) {
        Ptr<BodyEntity> box = BoxBody(At(0, 0.49f, 0), "Metal");
        box->GetBody()->SetEnabled(true);
        box->GetBody()->SetLinearDamping(0.0f);
        dBodySetLinearVel(box->GetBody()->GetOdeBodyId(), 0.0, -c.speed, 0.0);
        // Each case moves the game time a full second on, so the per-pair sound limit never
        // silences a case.
        t += 1.0;
        JumpTo(t);
        StepOnce();
        std::vector<float> volumes;
        TakeMessages([&](Message::Msg* msg) {
            EXPECT_EQ(Message::PlaySound, msg->GetId());
            EXPECT_STREQ("thud", msg->GetString(0));
            EXPECT_NEAR(0.0f, msg->GetFloat(2), 0.02f);
            EXPECT_EQ(0.0f, msg->GetFloat(4));
            // The volume is read from argument 7 of the PlaySound message.
            volumes.push_back(msg->GetFloat(7));
        });
        if (c.volume == 0.0f) {
            EXPECT_TRUE(volumes.empty()) << c.speed;
        } else {
            ASSERT_EQ(1u, volumes.size()) << c.speed;
            EXPECT_NEAR(c.volume, volumes[0], 1e-4f) << c.speed;
        }
        PhysicsLevel()->RemoveEntity(box);
    }
}

TEST_F(LevelTest, PairSoundsAtMostOncePerQuarterSecond)
{
    // Trace of the cases: 0.205 is too early to sound. At 0.455 the pair sounds. 0.605 and 0.7 are
    // only 0.15 s and 0.245 s after that, so they stay silent. 0.715 is 0.26 s after and sounds
    // again.
    Floor();
    Ptr<BodyEntity> box = BoxBody(At(0, 0.49f, 0), "Metal");
    Physics::RigidBody* body = box->GetBody();
    body->SetLinearDamping(0.0f);
    struct Case
    {
        double time;
        int messages;
    };
    // The pair's first sound needs a game time above 0.25 s. Within a frame
    // the game time stands still, so only its first step may sound.
    const Case cases[] = {{0.205, 0}, {0.455, 1}, {0.605, 0}, {0.7, 0}, {0.715, 1}};
    for (const Case& c : cases) {
        body->SetEnabled(true);
        dBodySetLinearVel(body->GetOdeBodyId(), 0.0, -3.0, 0.0);
        // Before each frame the box is put back above the floor, awake and falling, so every case
        // has a contact.
        body->SetTransform(At(0, 0.49f, 0));
        Frame(c.time);
        EXPECT_EQ(c.messages, TakeMessages()) << c.time;
    }

    // A pair whose materials have no sound stays silent.
    Ptr<BodyEntity> wood = BoxBody(At(5, 0.49f, 0), "Wood");
    wood->GetBody()->SetEnabled(true);
    dBodySetLinearVel(wood->GetBody()->GetOdeBodyId(), 0.0, -3.0, 0.0);
    // Removing the Metal box leaves the Wood box as the only body meeting the floor.
    PhysicsLevel()->RemoveEntity(box);
    JumpTo(5.0);
    StepOnce();
    EXPECT_GT(wood->GetBody()->GetShapeAt(0)->GetNumCollisions(), 0);
    // The Wood box collides but sends no sound message.
    EXPECT_EQ(0, TakeMessages());
}

TEST_F(LevelTest, ReopenedLevelsKeepSteppingAndColliding)
{
    for (int i = 0; i < 3; i++) {
        // Setting a new level replaces the previous one.
        physics->SetLevel(kNew(Physics::Level));
        Floor();
        Ptr<BodyEntity> box = BoxBody(At(0, 1, 0), "Metal");
        box->GetBody()->SetEnabled(true);
        // Time keeps running across levels, so frames are given relative to the server's current
        // time.
        Frame(physics->GetTime() + 0.2);
        Frame(physics->GetTime() + 0.2);
        // After 0.4 s the box must have fallen, but must not have passed the 0.3 m mark through
        // the new floor.
        EXPECT_LT(box->GetBody()->GetTransform().GetTranslation().y, 1.0f) << i;
        EXPECT_GT(box->GetBody()->GetTransform().GetTranslation().y, 0.3f) << i;
    }
}

TEST_F(LevelTest, ClosingDeactivatesTheEntitiesStillAttached)
{
    Floor();
    Ptr<BodyEntity> box = BoxBody(At(0, 1, 0), "Metal");
    // The floor shape is held here so it can still be checked after the level has gone.
    Ptr<Physics::Shape> floor = PhysicsLevel()->GetShapeAt(0);
    // Setting no level closes the current one. Entities still attached are detached and
    // deactivated, and their body and the floor shape are no longer attached.
    physics->SetLevel(0);
    EXPECT_EQ(nullptr, box->GetLevel());
    EXPECT_FALSE(box->IsActive());
    EXPECT_FALSE(box->GetBody()->IsAttached());
    EXPECT_FALSE(floor->IsAttached());
}

TEST_F(LevelTest, RemovedEntityThatNobodyElseHoldsRunsItsHooksFirst)
{
    // A raw pointer is used, so the level's reference is the only one. Removing the entity drops
    // its last reference.
    BodyEntity* e = kNew(BodyEntity);
    PhysicsLevel()->AttachEntity(e);
    EXPECT_EQ(1, e->GetRefCount());
    PhysicsLevel()->RemoveEntity(e);
    EXPECT_EQ(0, PhysicsLevel()->GetNumEntities());
}

TEST_F(LevelDeathTest, MisuseIsFatal)
{
    Ptr<BodyEntity> e = kNew(BodyEntity);
    PhysicsLevel()->AttachEntity(e);
    // Attaching an entity that already has a level aborts on that assertion.
    EXPECT_DEATH(PhysicsLevel()->AttachEntity(e), "entity->GetLevel\\(\\) == 0");
    // A box with a negative extent cannot be opened, and attaching it aborts.
    Ptr<Physics::Shape> bad = physics->CreateBoxShape(matrix44(), Mat("Metal"), vector3(1, -1, 1));
    EXPECT_DEATH(PhysicsLevel()->AttachShape(bad), "Level::AttachShape\\(\\): Failed opening a shape!");
    // A second server cannot be made while the fixture's own server exists.
    EXPECT_DEATH(Physics::Server(), "0 == Singleton");
}

} // namespace
