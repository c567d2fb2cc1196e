/*
 * Tests kCharacter2 and kCharSkeleton against a small animation written by kAnimWriter. The
 * fixture creates the resource and animation servers, saves and loads a four-group animation,
 * builds one state per group whose single clip is weighted by the variable under weightHandle, and
 * gives the character a two-joint skeleton. Tests pick an active state with SetActiveState(index,
 * start time, offset), call EvaluateSkeleton at a time with a variable context, and then read
 * joint transforms. Other tests cover the previous-state rules, locked joints, copies, event
 * emission and the skeleton's checks on parent order.
 */
#include "anim2/kanim2classes.h"
#include "anim2/kanimationserver.h"
#include "anim2/kanimeventhandler.h"
#include "anim2/kanimstate.h"
#include "character/kcharacter2.h"
#include "common/ktestkernel.h"
#include "common/ktestmath.h"
#include "common/ktesttempdir.h"
#include "content/kanimwriter.h"
#include "mathlib/kmath.h"
#include "resource/kresourceclasses.h"
#include "resource/kresourceserver.h"
#include "variable/kvariablecontext.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Every clip's weight is read through this handle: the fixture's context maps it to 1, and one
// test maps it to 0.
const kVariable::Handle weightHandle = 21;

// Converts degrees to radians for FromAxisAngle about z; RotZ(90) turns x onto y.
quaternion RotZ(float degrees)
{
    quaternion q;
    q.FromAxisAngle(vector3(0, 0, 1), degrees * K_PI / 180.0f);
    return q;
}

// Translations and scales become keys with w = 0.
vector4 Key(const vector3& v)
{
    return vector4(v.x, v.y, v.z, 0.0f);
}

vector4 Key(const quaternion& q)
{
    return vector4(q.x, q.y, q.z, q.w);
}

/// The six curves of a two-joint pose: root (t, q), child (t); scales 1.
std::vector<vector4> Pose(const vector3& rootT, const quaternion& rootQ, const vector3& childT)
{
    const vector3 one(1, 1, 1);
    return { Key(rootT), Key(rootQ), Key(one), Key(childT), Key(quaternion()), Key(one) };
}

// Records the time of each event it receives; it reads the event from owner, not from the track
// passed in, so owner must be set before any event arrives.
class kRecordingHandler : public kAnimEventHandler
{
public:
    void HandleEvent(const kAnimEventTrack& /*track*/, int eventIndex) override
    {
        this->times.push_back(this->owner->GetEvent(eventIndex).GetTime());
    }
    const kAnimEventTrack* owner = nullptr;
    std::vector<float> times;
};

/// A two-joint skeleton (root at the origin, child 1 along x) and an
/// animation of four groups: 0 the bind pose, 1 the root raised by 2 and
/// turned 90 degrees about z, 2 the root sliding along x by 2 per second,
/// 3 the root raised by 4.
class kCharacter2Test : public kKernelFixture
{
protected:
    kCharacter2Test()
    {
        kAddModules(this->kernel.Get(), kResourceClasses);
        kAddModules(this->kernel.Get(), kAnim2Classes);
        this->rs = static_cast<kResourceServer*>(
            this->kernel->New("kresourceserver", "/sys/servers/resource"));
        this->anims = static_cast<kAnimationServer*>(
            this->kernel->New("kanimationserver", "/sys/servers/anim"));

        kAnimWriter w;
        AddStill(w, Pose(vector3(0, 0, 0), quaternion(), vector3(1, 0, 0)));
        AddStill(w, Pose(vector3(0, 2, 0), RotZ(90), vector3(1, 0, 0)));
        // Each curve of group 2 gets two keys from p0 to p2, which moves the root from x = 0 to x
        // = 4.
        std::vector<std::vector<vector4>> slide;
        const std::vector<vector4> p0 = Pose(vector3(0, 0, 0), quaternion(), vector3(1, 0, 0));
        const std::vector<vector4> p2 = Pose(vector3(4, 0, 0), quaternion(), vector3(1, 0, 0));
        std::vector<int> ipol;
        for (size_t c = 0; c < p0.size(); c++) {
            slide.push_back({ p0[c], p2[c] });
            ipol.push_back((c % 3 == 1) ? kAnimWriter::Quat : kAnimWriter::Linear);
        }
        // With keys 2 s apart, the root slides 2 units per second and is clamped at the last key.
        w.AddGroup(ipol, slide, 2.0f, kAnimWriter::Clamp);
        AddStill(w, Pose(vector3(0, 4, 0), quaternion(), vector3(1, 0, 0)));
        const std::string path = this->dir / "walk.kanim2";
        EXPECT_TRUE(w.Save(path));
        // The animation is created in memory, given the saved path and then loaded from it.
        this->anim = this->anims->NewMemoryAnimation(path.c_str());
        this->anim->SetFilename(path.c_str());
        EXPECT_TRUE(this->anim->Load());

        this->states.SetFlags(0);
        for (int g = 0; g < 4; g++) {
            kAnimState s;
            s.SetAnimGroupIndex(g);
            // Only the walk state fades in, over 0.5 s; the others switch at once.
            s.SetFadeInTime(g == 1 ? 0.5f : 0.0f);
            s.BeginClips(1);
            s.SetClip(0, kAnimClip(0, 6, weightHandle));
            this->states.Append(s);
        }
        this->states[0].SetName("idle");
        this->states[1].SetName("walk");
        // Weight 1 lets each clip drive its curves fully.
        this->vars.AddVariable(kVariable(weightHandle, 1.0f));

        this->character = kNew(kCharacter2);
        kCharSkeleton& skel = this->character->GetSkeleton();
        skel.BeginJoints(2);
        // The root has no parent (-1); the hand is joint 1, hangs from joint 0 and sits 1 along x
        // in the bind pose.
        skel.SetJoint(0, -1, vector3(0, 0, 0), quaternion(), vector3(1, 1, 1), "root");
        skel.SetJoint(1, 0, vector3(1, 0, 0), quaternion(), vector3(1, 1, 1), "hand");
        this->character->SetAnimation(this->anim);
        this->character->SetAnimStateArray(&this->states);
    }
    // Release runs in reverse order of creation: the character before the animation, the animation
    // before its server.
    ~kCharacter2Test() override
    {
        this->character->Release();
        this->anim->Release();
        this->anims->Release();
        this->rs->Release();
    }

    // Adds a group with a single key at time 1, whose curves hold the given constants, and clamps
    // it.
    static void AddStill(kAnimWriter& w, const std::vector<vector4>& values)
    {
        kAnimWriter::Group group;
        group.numKeys = 1;
        group.keyTime = 1.0f;
        group.loopType = kAnimWriter::Clamp;
        for (size_t c = 0; c < values.size(); c++) {
            kAnimWriter::Curve curve;
            curve.ipolType = (c % 3 == 1) ? kAnimWriter::Quat : kAnimWriter::Linear;
            curve.constValue = values[c];
            group.curves.push_back(curve);
        }
        w.groups.push_back(group);
    }

    const kCharJoint& Joint(int i) const
    {
        return this->character->GetSkeleton().GetJointAt(i);
    }

    kTestTempDir dir;
    kResourceServer* rs;
    kAnimationServer* anims;
    kAnimation* anim;
    kArray<kAnimState> states;
    kVariableContext vars;
    kCharacter2* character;
};

} // namespace

TEST_F(kCharacter2Test, BindPoseGivesIdentitySkinMatrices)
{
    const kCharJoint& hand = Joint(1);
    EXPECT_EQ(&Joint(0), hand.GetParentJoint());
    EXPECT_TRUE(Near(hand.GetPoseMatrix().GetTranslation(), vector3(1, 0, 0)));
    // No active state: evaluation keeps the bind pose.
    this->character->EvaluateSkeleton(3.0f, &this->vars);
    for (int i = 0; i < 2; i++) {
        // When the world matrix equals the pose matrix, the skin matrix is identity.
        EXPECT_TRUE(Near(Joint(i).GetSkinMatrix44(), matrix44())) << i;
        EXPECT_TRUE(Near(Joint(i).GetWorldMatrix(), Joint(i).GetPoseMatrix())) << i;
    }
    EXPECT_EQ(1, this->character->GetSkeleton().GetJointIndexByName("hand"));
    EXPECT_EQ(-1, this->character->GetSkeleton().GetJointIndexByName("foot"));
}

TEST_F(kCharacter2Test, ActiveStateDrivesTheJointHierarchy)
{
    // State 1 raises the root to (0, 2, 0) and turns it 90 degrees, so the hand's offset (1, 0, 0)
    // becomes (0, 1, 0) and its world position is (0, 3, 0).
    this->character->SetActiveState(1, 0.0f, 0.0f);
    this->character->EvaluateSkeleton(1.0f, &this->vars);
    // The child's local x axis is turned onto y and lifted with the root.
    EXPECT_TRUE(Near(Joint(1).GetWorldMatrix().GetTranslation(), vector3(0, 3, 0)));
    // Row 0 of the world matrix is the joint's x axis, which now points along y.
    EXPECT_TRUE(Near(Joint(1).GetWorldMatrix().GetRow(0), vector4(0, 1, 0, 0)));
    // A bind-pose point at the child's tip follows it.
    EXPECT_TRUE(Near(Joint(1).GetSkinMatrix44().TransformCoord(vector3(1, 0, 0)),
                     vector3(0, 3, 0)));
    // The root's skin matrix maps the same point to the same place, because both joints move
    // rigidly with the root.
    EXPECT_TRUE(Near(Joint(0).GetSkinMatrix44().TransformCoord(vector3(1, 0, 0)),
                     vector3(0, 3, 0)));
}

TEST_F(kCharacter2Test, FadeInBlendsFromThePreviousState)
{
    this->character->SetActiveState(0, 0.0f, 0.0f);
    // Switching at t = 1 starts a 0.5 s fade from idle into walk.
    this->character->SetActiveState(1, 1.0f, 0.0f);
    EXPECT_EQ(0, this->character->GetPrevStateIndex());
    // Half way through the 0.5 s fade: translation and rotation midpoints.
    this->character->EvaluateSkeleton(1.25f, &this->vars);
    // At t = 1.25 the fade is half done: the root is halfway from 0 to 2 in y and halfway from 0
    // to 90 degrees about z.
    EXPECT_TRUE(Near(Joint(0).GetTranslate(), vector3(0, 1, 0)));
    EXPECT_TRUE(Near(Joint(0).GetRotate(), RotZ(45), 1e-4f));
    // After the fade only the new state counts.
    this->character->EvaluateSkeleton(2.0f, &this->vars);
    EXPECT_TRUE(Near(Joint(0).GetTranslate(), vector3(0, 2, 0)));
}

TEST_F(kCharacter2Test, StateSwitchesKeepTheRightPreviousState)
{
    struct Switch
    {
        int state;
        float time;
        int prev;
    };
    struct Case
    {
        const char* name;
        std::vector<Switch> switches;
    };
    const Case cases[] = {
        { "first switch has no previous state", { { 0, 0.0f, -1 } } },
        { "a later switch remembers the outgoing state", { { 0, 0.0f, -1 }, { 1, 1.0f, 0 } } },
        // The walk state is still fading in at 1.3, so idle keeps fading out.
        { "switching within a fade keeps the earlier state",
          { { 0, 0.0f, -1 }, { 1, 1.0f, 0 }, { 2, 1.3f, 0 } } },
        { "after the fade the faded-in state is the previous one",
          { { 0, 0.0f, -1 }, { 1, 1.0f, 0 }, { 2, 1.6f, 1 } } },
        { "restarting a state fades in from itself", { { 1, 0.0f, -1 }, { 1, 2.0f, 1 } } },
    };
    for (const Case& c : cases) {
        // Each case uses a fresh character with only the state array set, so no earlier switch
        // carries over.
        kCharacter2* ch = kNew(kCharacter2);
        ch->SetAnimStateArray(&this->states);
        for (const Switch& s : c.switches) {
            ch->SetActiveState(s.state, s.time, 0.0f);
            EXPECT_EQ(s.prev, ch->GetPrevStateIndex()) << c.name;
            EXPECT_EQ(s.state, ch->GetActiveStateIndex()) << c.name;
            EXPECT_FLOAT_EQ(s.time, ch->GetStateStarted()) << c.name;
        }
        ch->Release();
    }
}

TEST_F(kCharacter2Test, OffsetAndEarlyTimesPlaceTheSample)
{
    // Sampled at the offset at the moment of the switch: 2 per second.
    this->character->SetActiveState(2, 5.0f, 1.5f);
    this->character->EvaluateSkeleton(5.0f, &this->vars);
    EXPECT_TRUE(Near(Joint(0).GetTranslate(), vector3(3, 0, 0)));
    // A time before the start restarts the state there.
    this->character->EvaluateSkeleton(4.0f, &this->vars);
    EXPECT_FLOAT_EQ(4.0f, this->character->GetStateStarted());
    EXPECT_TRUE(Near(Joint(0).GetTranslate(), vector3(3, 0, 0)));
}

TEST_F(kCharacter2Test, WithoutWeightsOrAnimationTheJointsKeepTheirPose)
{
    this->character->SetActiveState(3, 0.0f, 0.0f);
    this->character->EvaluateSkeleton(0.0f, &this->vars);
    EXPECT_TRUE(Near(Joint(0).GetTranslate(), vector3(0, 4, 0)));

    // All clip weights 0: the last values stay, the skeleton still evaluates.
    kVariableContext zero;
    zero.AddVariable(kVariable(weightHandle, 0.0f));
    // The hand's translation is set by hand; with zero weight nothing overwrites it, so its world
    // position is the root's (0, 4, 0) plus (2, 0, 0).
    this->character->GetSkeleton().GetJointAt(1).SetTranslate(vector3(2, 0, 0));
    this->kernel.log.Mute();
    this->character->SetActiveState(1, 1.0f, 0.0f);
    // The zero-weight context drives state 1, and the root keeps the raise of 4 left by state 3.
    this->character->EvaluateSkeleton(2.0f, &zero);
    EXPECT_TRUE(Near(Joint(0).GetTranslate(), vector3(0, 4, 0)));
    EXPECT_TRUE(Near(Joint(1).GetWorldMatrix().GetTranslation(), vector3(2, 4, 0)));

    // A character whose animation went keeps its pose and has no durations.
    EXPECT_FLOAT_EQ(4.0f, this->character->GetStateDuration(2));
    this->character->ClearAnimation();
    this->character->EvaluateSkeleton(3.0f, &this->vars);
    EXPECT_TRUE(Near(Joint(0).GetTranslate(), vector3(0, 4, 0)));
    EXPECT_FLOAT_EQ(0.0f, this->character->GetStateDuration(2));
    // Fade-in time belongs to the state, so it survives ClearAnimation.
    EXPECT_FLOAT_EQ(0.5f, this->character->GetStateFadeInTime(1));
}

TEST_F(kCharacter2Test, DisabledAnimationOnlyEvaluatesTheSkeleton)
{
    this->character->SetAnimEnabled(false);
    this->character->SetActiveState(1, 0.0f, 0.0f);
    this->character->EvaluateSkeleton(1.0f, &this->vars);
    // With animation off, state 1 does not move the hand from its bind position (1, 0, 0).
    EXPECT_TRUE(Near(Joint(1).GetWorldMatrix().GetTranslation(), vector3(1, 0, 0)));
}

TEST_F(kCharacter2Test, LockedJointKeepsItsMatrixAndChildrenFollow)
{
    matrix44 m;
    m.Translate(vector3(5, 0, 0));
    // SetMatrix locks the root, so evaluation keeps m and ignores state 1 for that joint.
    this->character->GetSkeleton().GetJointAt(0).SetMatrix(m);
    this->character->SetActiveState(1, 0.0f, 0.0f);
    this->character->EvaluateSkeleton(1.0f, &this->vars);
    EXPECT_TRUE(Near(Joint(0).GetWorldMatrix(), m));
    // The hand follows its locked parent: (5, 0, 0) plus its offset of 1 gives (6, 0, 0).
    EXPECT_TRUE(Near(Joint(1).GetWorldMatrix().GetTranslation(), vector3(6, 0, 0)));
    // Unlocked, the animation drives it again.
    this->character->GetSkeleton().GetJointAt(0).SetLockMatrix(false);
    this->character->EvaluateSkeleton(1.0f, &this->vars);
    // Once unlocked, state 1 moves the hand to (0, 3, 0) again.
    EXPECT_TRUE(Near(Joint(1).GetWorldMatrix().GetTranslation(), vector3(0, 3, 0)));
}

TEST_F(kCharacter2Test, CopiesOwnTheirSkeletonAndShareTheHandler)
{
    kAnimEventHandler* handler = kNew(kAnimEventHandler);
    this->character->SetAnimEventHandler(handler);
    this->character->SetActiveState(1, 0.0f, 0.0f);
    kCharacter2* copy = kNew(kCharacter2)(*this->character);
    // The handler's count is 2: one reference from the original and one from the copy.
    EXPECT_EQ(2, handler->GetRefCount());
    // The copy itself starts with no references, as a fresh kNew object does.
    EXPECT_EQ(0, copy->GetRefCount());
    EXPECT_EQ(1, copy->GetActiveStateIndex());
    EXPECT_EQ(this->anim, copy->GetAnimation());
    // The copy's parents point into the copy, so it animates on its own.
    EXPECT_EQ(&copy->GetSkeleton().GetJointAt(0),
              copy->GetSkeleton().GetJointAt(1).GetParentJoint());
    copy->EvaluateSkeleton(1.0f, &this->vars);
    EXPECT_TRUE(Near(copy->GetSkeleton().GetJointAt(1).GetWorldMatrix().GetTranslation(),
                     vector3(0, 3, 0)));
    // Only the copy was evaluated, so the original's hand stays at its bind position.
    EXPECT_TRUE(Near(Joint(1).GetWorldMatrix().GetTranslation(), vector3(1, 0, 0)));
    copy->Release();
    // Releasing the copy returns its reference to the handler.
    EXPECT_EQ(1, handler->GetRefCount());
    // Swapping handlers gives the old one back.
    this->character->SetAnimEventHandler(nullptr);
    EXPECT_EQ(0, handler->GetRefCount());
    handler->Release();
}

TEST_F(kCharacter2Test, EventsAreReportedInStateTime)
{
    kAnimClip& clip = this->states[1].GetClipAt(0);
    clip.SetNumAnimEventTracks(1);
    kAnimEventTrack& track = clip.GetAnimEventTrackAt(0);
    track.SetName("step");
    kAnimEvent e;
    e.SetTime(0.6f);
    track.AddEvent(e);
    kRecordingHandler* handler = kNew(kRecordingHandler);
    handler->owner = &track;
    // Nothing without a handler.
    this->character->SetActiveState(1, 10.0f, 0.5f);
    this->character->EmitAnimEvents(10.0f, 10.2f);
    this->character->SetAnimEventHandler(handler);
    // The skeleton is evaluated once at the start time before any events are emitted.
    this->character->EvaluateSkeleton(10.0f, &this->vars);
    // State time 0.5 .. 0.55 holds nothing; 0.55 .. 0.65 holds the step.
    this->character->EmitAnimEvents(10.0f, 10.05f);
    EXPECT_TRUE(handler->times.empty());
    // The window 10.05 to 10.15 maps to state time 0.55 to 0.65, which holds the step at 0.6.
    this->character->EmitAnimEvents(10.05f, 10.15f);
    ASSERT_EQ(1u, handler->times.size());
    this->character->SetAnimEventHandler(nullptr);
    handler->Release();
}

TEST_F(kCharacter2Test, SkeletonRefusesParentsThatDoNotComeFirst)
{
    kCharSkeleton skel;
    skel.BeginJoints(3);
    this->kernel.log.Mute();
    EXPECT_TRUE(skel.SetJoint(0, -1, vector3(1, 0, 0), quaternion(), vector3(1, 1, 1), "a"));
    // A joint naming itself or a later joint would loop in evaluation.
    EXPECT_FALSE(skel.SetJoint(1, 1, vector3(1, 0, 0), quaternion(), vector3(1, 1, 1), "b"));
    EXPECT_FALSE(skel.SetJoint(2, 7, vector3(1, 0, 0), quaternion(), vector3(1, 1, 1), "c"));
    // The refusal is logged with the joint's index, its name and the parent it named.
    EXPECT_TRUE(this->kernel.log.Contains("joint 1 'b' names parent 1"));
    // A refused joint keeps parent -1 and no parent pointer.
    EXPECT_EQ(-1, skel.GetJointAt(1).GetParentJointIndex());
    EXPECT_EQ(nullptr, skel.GetJointAt(2).GetParentJoint());
    // Joint 2 has no parent, so its world translation is just its own (1, 0, 0).
    skel.Evaluate();
    EXPECT_TRUE(Near(skel.GetJointAt(2).GetWorldMatrix().GetTranslation(), vector3(1, 0, 0)));
    // The same count keeps the joints; another count makes new ones.
    skel.BeginJoints(3);
    EXPECT_EQ(kString("c"), skel.GetJointAt(2).GetName());
    skel.BeginJoints(2);
    EXPECT_TRUE(skel.GetJointAt(1).GetName().IsEmpty());
}

using kCharSkeletonDeathTest = kKernelFixture;

TEST_F(kCharSkeletonDeathTest, SelfAssignmentAndZeroJointsAssert)
{
    kCharSkeleton skel;
    // A skeleton with zero joints fails the assertion.
    EXPECT_DEATH(skel.BeginJoints(0), "num > 0");
    kCharSkeleton* alias = &skel;
    // Assigning the skeleton to itself through a pointer fails the self-assignment assertion.
    EXPECT_DEATH(skel = *alias, "&src != this");
}
