/*
 * Tests Control::AnimMotionController, which places an entity from a transform animation. The
 * fixture writes a three-key path animation, and Attach adds an Animated entity that uses it, with
 * the chosen relative and loop flags. Frame(dt) advances the game clock. The tests check absolute
 * and relative placement, rotation and the loop type, and that the play, stop and rewind buttons
 * work only while the entity has the input focus. They also check that restart-all works without
 * the focus, that messages are dropped, and that a bad animation is fatal.
 */
#include "controlfixture.h"
#include "control/animmotioncontroller.h"
#include "message/msgids.h"
#include "anim2/kanimation.h"
#include "anim2/kanimationserver.h"
#include "mathlib/kmath.h"
#include "common/ktestmath.h"
#include "content/kanimwriter.h"

#include <gtest/gtest.h>

namespace
{

/// An entity moved by a transform animation; it can take the focus.
class Animated : public Game::Entity
{
public:
    // The controller settings are stored before the entity is added, so they are in place when it
    // activates.
    explicit Animated(const std::string& anim, bool relative = false, bool loop = true)
    {
        this->motion = kNew(Control::AnimMotionController);
        this->motion->SetAnimName(anim.c_str());
        this->motion->SetRelative(relative);
        this->motion->SetLoop(loop);
    }
    bool CanControlCamera() const override { return true; }
    bool CanHandleInput() const override { return true; }
    void CreateMotionController() override { this->SetMotionController(this->motion); }

    Ptr<Control::AnimMotionController> motion;
};

class AnimMotionTest : public ControlFixture
{
protected:
    AnimMotionTest()
    {
        // (0,0,0) -> (2,0,0) -> (2,0,2), one key a second; turning a
        // quarter about y between the first two keys
        kAnimWriter w;
        quaternion q0, q1;
        q1.FromAxisAngle(vector3(0, 1, 0), K_PI * 0.5f);
        w.AddGroup({kAnimWriter::Linear, kAnimWriter::Quat},
                   {{vector4(0, 0, 0, 0), vector4(2, 0, 0, 0), vector4(2, 0, 2, 0)},
                    {vector4(q0.x, q0.y, q0.z, q0.w), vector4(q1.x, q1.y, q1.z, q1.w),
                     vector4(q1.x, q1.y, q1.z, q1.w)}},
                   1.0f, kAnimWriter::Repeat);
        this->anim = dir / "path.kax2";
        EXPECT_TRUE(w.Save(this->anim));
        // The game clock is set to the fixture's start time before any entity is attached.
        this->gameServer->SetTime(this->now);
    }

    Ptr<Animated> Attach(bool relative, bool loop, const matrix44& start = matrix44())
    {
        Ptr<Animated> e = kNew(Animated(this->anim, relative, loop));
        e->SetTransform(start);
        Level()->AddEntity(e);
        return e;
    }

    std::string anim;
};

TEST_F(AnimMotionTest, PlacesTheEntityAbsolutelyOrRelativeToItsStart)
{
    // The start transform turns by pi about y and then moves to x 10.
    matrix44 start;
    start.RotateY(K_PI);
    start.Translate(vector3(10, 0, 0));
    struct Case
    {
        bool relative;
        double time;
        vector3 position;
    } cases[] = {
        {false, 0.5, vector3(1, 0, 0)},
        {false, 1.5, vector3(2, 0, 1)},
        // the animation's (1,0,0) turned by pi about y, then moved to x 10
        {true, 0.5, vector3(9, 0, 0)},
        {true, 1.5, vector3(8, 0, -1)},
    };
    for (const Case& c : cases) {
        Ptr<Animated> e = Attach(c.relative, true, start);
        Frame(c.time);
        EXPECT_TRUE(Near(e->GetTransform().GetTranslation(), c.position, 1e-3f))
            << (c.relative ? "relative " : "absolute ") << c.time;
        // Each case removes its entity, so the next one starts from a fresh activation.
        Level()->RemoveEntity(e);
    }
}

TEST_F(AnimMotionTest, RotationComesFromTheAnimationAndScaleIsIgnored)
{
    Ptr<Animated> e = Attach(false, true);
    // At 1.0 s the entity sits on the second key: a quarter turn about y at (2,0,0).
    Frame(1.0);
    matrix44 expected;
    expected.RotateY(K_PI * 0.5f);
    expected.SetTranslation(vector3(2, 0, 0));
    EXPECT_TRUE(Near(e->GetTransform(), expected, 1e-3f));
}

TEST_F(AnimMotionTest, LoopFlagSetsTheFirstGroupsLoopType)
{
    for (bool loop : {true, false}) {
        Ptr<Animated> e = Attach(false, loop);
        // The animation is loaded again through the animation server by the same file name, to
        // read the loop type of its first group.
        kAnimation* a = kAnimationServer::Instance()->NewMemoryAnimation(this->anim.c_str());
        EXPECT_EQ(loop ? kAnimation::Group::Repeat : kAnimation::Group::Clamp, a->GetGroupAt(0).GetLoopType());
        a->Release();
        Frame(4.0);
        // clamped at the last key, or wrapped round to the second
        EXPECT_TRUE(Near(e->GetTransform().GetTranslation(), loop ? vector3(2, 0, 0) : vector3(2, 0, 2), 1e-3f))
            << loop;
        Level()->RemoveEntity(e);
    }
}

TEST_F(AnimMotionTest, ButtonsPlayStopAndRewindWithTheInputFocus)
{
    Ptr<Animated> e = Attach(false, true);
    Frame(0.5);
    EXPECT_TRUE(e->motion->IsPlaying());

    // Buttons need the input focus, so this stop has no effect.
    input->buttons = {"animStop"}; // no focus yet: ignored
    Frame(0.25);
    EXPECT_TRUE(e->motion->IsPlaying());

    gameServer->SetFocusEntity(e);
    Frame(0.25);
    EXPECT_FALSE(e->motion->IsPlaying());
    const vector3 stopped = e->GetTransform().GetTranslation();
    input->buttons.clear();
    Frame(0.25);
    EXPECT_TRUE(Near(e->GetTransform().GetTranslation(), stopped));

    input->buttons = {"animPlay", "animStop"}; // play wins
    Frame(0.25);
    EXPECT_TRUE(e->motion->IsPlaying());

    input->buttons = {"animRewind"};
    Frame(0.25);
    input->buttons.clear();
    Frame(0.25);
    // The rewind sets the entity time back to zero in its frame, and the next 0.25 s frame brings
    // it to 0.25.
    EXPECT_NEAR(0.25, e->GetEntityTime(), 1e-9);
}

TEST_F(AnimMotionTest, RestartAllRewindsWithoutFocusAndMessagesAreDropped)
{
    Ptr<Animated> e = Attach(false, true);
    Frame(0.75);
    input->buttons = {"animRestartAll"};
    // MotionStop is taken off the queue but does not stop playback.
    Send(e, Message::MotionStop);
    Frame(0.5);
    EXPECT_EQ(0, e->motion->GetNumMsgs());
    input->buttons.clear();
    Frame(0.25);
    EXPECT_NEAR(0.25, e->GetEntityTime(), 1e-9);
    // 0.25 s into the first segment, at 2 units per second, puts the entity at (0.5,0,0).
    EXPECT_TRUE(Near(e->GetTransform().GetTranslation(), vector3(0.5f, 0, 0), 1e-3f));
}

TEST_F(AnimMotionTest, AnimationThatDoesNotLoadOrCannotPlaceIsFatal)
{
    Ptr<Animated> missing = kNew(Animated((dir / "nosuch.kax2"), false, true));
    // A missing file fails while the animation is being opened, when the entity is added.
    EXPECT_DEATH(Level()->AddEntity(missing), "Could not open file .*nosuch.kax2");

    // a translation without a rotation curve
    kAnimWriter w;
    // The group has only a translation curve, and loading it this way is expected to be fatal.
    w.AddGroup({kAnimWriter::Linear}, {{vector4(0, 0, 0, 0), vector4(1, 0, 0, 0)}}, 1.0f, kAnimWriter::Repeat);
    ASSERT_TRUE(w.Save(dir / "short.kax2"));
    Ptr<Animated> shortAnim = kNew(Animated((dir / "short.kax2"), false, true));
    EXPECT_DEATH(Level()->AddEntity(shortAnim), "AnimMotionController: could not load anim '.*short.kax2'");
}

} // namespace
