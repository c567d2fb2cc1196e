/*
 * Tests animation groups' key lookup and time spans, and the animation server: memory animations
 * shared by resource name, no streaming animations, unloading on shutdown and a single instance.
 * Group cases run as tables through MakeGroup with a scoped trace per row, so a failing row names
 * its time; the server tests use the fixture's servers and temporary folder.
 */
#include "anim2testkit.h"
#include "anim2/kmemoryanimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Group = kAnimation::Group;

namespace
{

Group MakeGroup(Group::LoopType loop, int numKeys, float keyTime, int stride = 1, int startKey = 0)
{
    Group g;
    g.SetLoopType(loop);
    g.SetNumKeys(numKeys);
    g.SetKeyTime(keyTime);
    g.SetKeyStride(stride);
    g.SetStartKey(startKey);
    return g;
}

} // namespace

TEST(kAnimationGroup, DefaultsAreAnEmptyRepeatingGroup)
{
    const Group g;
    EXPECT_EQ(Group::Repeat, g.GetLoopType());
    EXPECT_EQ(0, g.GetNumCurves());
    EXPECT_EQ(0, g.GetNumKeys());
    EXPECT_EQ(0.0f, g.GetDuration());
    const kAnimation::Curve c;
    EXPECT_EQ(-1, c.GetFirstKeyIndex());
    EXPECT_EQ(vector4(0, 0, 0, 0), c.GetConstValue());
}

TEST(kAnimationGroup, TimeToIndexClampsWrapsAndScalesByTheStride)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        Group group;
        float time;
        int index0;
        int index1;
        float inbetween;
    };
    // Worked rows: clamp with 10 keys of 0.25 s at time 5 runs past the last key, so both keys are
    // 9; stride 3 at 0.3 s is 1.2 keys, so keys 1 and 2 scale to 3 and 6 with 0.2 between; repeat
    // at 0.1 s with stride 2 at time 2.35 is 23.5 keys, which wraps to 3.5, giving 6 and 8 with
    // 0.5; start key 5 turns 6.5 keys into 1.5.
    const Case cases[] = {
        { MakeGroup(Group::Clamp, 10, 0.25f), 5.0f, 9, 9, 0.0f },
        { MakeGroup(Group::Clamp, 10, 0.25f, 3), 0.3f, 3, 6, 0.2f },
        { MakeGroup(Group::Repeat, 10, 0.1f), -0.15f, 9, 0, -0.5f },
        { MakeGroup(Group::Repeat, 10, 0.1f, 2), 2.35f, 6, 8, 0.5f },
        { MakeGroup(Group::Clamp, 4, 1.0f, 1, 5), 6.5f, 1, 2, 0.5f },
        // Times far out and non-numbers stay defined.
        { MakeGroup(Group::Repeat, 7, 1e-30f), 1e30f, 6, 0, 0.0f },
        { MakeGroup(Group::Clamp, 7, 1.0f, 1, -2147483647), 1.0f, 6, 6, 0.0f },
        { MakeGroup(Group::Repeat, 7, 1.0f), nan, 0, 1, 0.0f },
        // Without frames or frame time every time is frame 0.
        { MakeGroup(Group::Repeat, 0, 1.0f), 3.0f, 0, 0, 0.0f },
        { MakeGroup(Group::Clamp, 5, 0.0f), 3.0f, 0, 0, 0.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "time " << c.time << " keys " << c.group.GetNumKeys());
        int i0 = -1;
        int i1 = -1;
        float f = -1.0f;
        c.group.TimeToIndex(c.time, i0, i1, f);
        EXPECT_EQ(c.index0, i0);
        EXPECT_EQ(c.index1, i1);
        EXPECT_NEAR(c.inbetween, f, 1e-4f);
    }
}

// Spans are half-open, so an event on the boundary of two frames fires
// once; a repeating span across the loop point holds the times after it.
TEST(kAnimationGroup, IsInTimeRangeTakesHalfOpenSpansAcrossTheLoop)
{
    const Group clamp = MakeGroup(Group::Clamp, 10, 0.1f);
    const Group repeat = MakeGroup(Group::Repeat, 10, 0.1f);
    const Group empty = MakeGroup(Group::Repeat, 0, 0.1f);
    struct Case
    {
        const Group* group;
        float time;
        float from;
        float to;
        bool in;
    };
    // With 10 keys of 0.1 s the repeating loop lasts 1 s, so the span 0.9 to 1.1 holds 0.95 and
    // 0.05 but not 0.15, and 3.2 to 3.3 holds 0.25. A span whose end does not lie after its start
    // is empty, and a group without keys holds nothing.
    const Case cases[] = {
        { &clamp, 0.5f, 0.5f, 0.6f, true },
        { &clamp, 0.6f, 0.5f, 0.6f, false },
        { &clamp, 3.0f, 2.9f, 3.1f, true },
        { &clamp, 0.5f, 0.6f, 0.5f, false },
        { &repeat, 0.95f, 0.9f, 1.1f, true },
        { &repeat, 0.05f, 0.9f, 1.1f, true },
        { &repeat, 0.15f, 0.9f, 1.1f, false },
        { &repeat, 0.85f, 0.9f, 1.1f, false },
        { &repeat, 0.25f, 3.2f, 3.3f, true },
        { &repeat, 0.32f, 3.2f, 3.3f, false },
        { &repeat, 0.95f, -0.1f, 0.0f, true },
        { &repeat, 0.5f, 0.0f, 1.0f, true },
        { &repeat, 0.5f, 0.5f, 0.5f, false },
        { &empty, 0.0f, 0.0f, 1.0f, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.time << " in [" << c.from << ", " << c.to << ")");
        EXPECT_EQ(c.in, c.group->IsInTimeRange(c.time, c.from, c.to));
    }
}

//------------------------------------------------------------------------------
using kAnimationServerTest = kAnimFixture;

TEST_F(kAnimationServerTest, MemoryAnimationsAreSharedByName)
{
    EXPECT_EQ(this->anims, kAnimationServer::Instance());
    kAnimation* a = this->anims->NewMemoryAnimation("anims:walk.kax2");
    kAnimation* b = this->anims->NewMemoryAnimation("anims:walk.kax2");
    kAnimation* c = this->anims->NewMemoryAnimation("anims:run.kax2");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // a and b are one object, hence two references; the resource's name is the path with ':' and
    // '.' turned into '_'.
    EXPECT_EQ(2, a->GetRefCount());
    EXPECT_STREQ("anims_walk_kax2", a->GetName());
    EXPECT_TRUE(a->IsA(this->kernel->FindClass("kmemoryanimation")));
    EXPECT_EQ(a, this->rs->FindResource("anims:walk.kax2", kResource::Animation));
    EXPECT_TRUE(a->IsUnloaded());
    EXPECT_FALSE(a->CanLoadAsync());
    a->Release();
    b->Release();
    c->Release();
    // Once each reference is released, no resource is left under the animation type.
    EXPECT_EQ(0, this->rs->GetNumResources(kResource::Animation));
}

TEST_F(kAnimationServerTest, ThereAreNoStreamingAnimations)
{
    // The log is muted because the call is expected to report an error that names it.
    this->kernel.log.Mute();
    EXPECT_EQ(nullptr, this->anims->NewStreamingAnimation());
    EXPECT_TRUE(this->kernel.log.Contains("NewStreamingAnimation"));
}

TEST_F(kAnimationServerTest, GoingAwayUnloadsEveryAnimation)
{
    kAnimWriter w;
    w.AddGroup({ kAnimWriter::Step }, { { vector4(1, 0, 0, 0) } }, 1.0f, kAnimWriter::Repeat);
    kAnimation* anim = this->Load(w, "held.kanim2");
    ASSERT_NE(nullptr, anim);
    EXPECT_TRUE(anim->IsValid());
    // Releasing the server unloads the animation the test still holds; the fixture's destructor
    // then finds no animation server and skips it.
    this->anims->Release();
    EXPECT_TRUE(anim->IsUnloaded());
    EXPECT_DEATH(kAnimationServer::Instance(), "Singleton");
    anim->Release();
}

TEST_F(kAnimationServerTest, OnlyOneServer)
{
    // A second server at another path must fail the singleton check and end the death-test child.
    EXPECT_DEATH(this->kernel->New("kanimationserver", "/sys/servers/anim_b"), "0 == Singleton");
}
