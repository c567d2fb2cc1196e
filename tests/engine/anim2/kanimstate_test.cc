/*
 * Checks kAnimState against an animation the fixture loads with two groups of four constant
 * curves. Sample blends the clips' curves by weights read from a kVariableContext into the
 * fixture's key buffers, and EmitAnimEvents passes the clips' event tracks to a kAnimEventHandler.
 * The emission tests call Sample first, because EmitAnimEvents uses the clip weights of the last
 * Sample unless weights are handed to it. The failure cases show that a state with nothing to
 * blend leaves the keys untouched and logs a misfit at most once. The remaining tests pin the clip
 * assertions, the base handler's log line and deep copies.
 */
#include "anim2testkit.h"
#include "anim2/kanimeventhandler.h"
#include "anim2/kanimstate.h"
#include "common/ktestmath.h"
#include "mathlib/kmath.h"
#include "variable/kvariablecontext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Variable handles that TwoClips gives its two clips as weight channels; SetWeights stores values
// under them.
const kVariable::Handle weight0 = 11;
const kVariable::Handle weight1 = 12;

/// What a handler was told, one entry per event.
struct Seen
{
    std::string track;
    float time;
    vector3 translation;
    vector3 scale;
};

// Records each event it is handed, in call order, so a test can compare the whole sequence
// EmitAnimEvents reported.
class kRecordingHandler : public kAnimEventHandler
{
public:
    // The event is read through its index into the track, and name, time, translation and scale
    // are copied out, so a record stays valid after the track changes.
    void HandleEvent(const kAnimEventTrack& track, int eventIndex) override
    {
        const kAnimEvent& e = track.GetEvent(eventIndex);
        this->seen.push_back(
            { track.GetName().Get(), e.GetTime(), e.GetTranslation(), e.GetScale() });
    }
    std::vector<Seen> seen;
};

// Packs a rotation about the Z axis as (x, y, z, w), the layout of the fixture's Quat curves and
// expected rotations; RotZ(90) has z and w both equal to sqrt(0.5).
vector4 RotZ(float degrees)
{
    quaternion q;
    q.FromAxisAngle(vector3(0, 0, 1), degrees * K_PI / 180.0f);
    return vector4(q.x, q.y, q.z, q.w);
}

// Only the time and the x of the translation are set; scale keeps kAnimEvent's default.
kAnimEvent Event(float time, float x)
{
    kAnimEvent e;
    e.SetTime(time);
    e.SetTranslation(vector3(x, 0, 0));
    return e;
}

/// A track of events at the given times, event i translated by i + 1.
kAnimEventTrack Track(const char* name, const std::vector<float>& times)
{
    kAnimEventTrack t;
    t.SetName(name);
    t.SetNumEvents(int(times.size()));
    for (size_t i = 0; i < times.size(); i++) {
        // Translations count from 1, so Track("step", { 0.3f, 0.505f }) yields events with x of 1
        // and 2, which the merge tests then weigh.
        t.SetEvent(int(i), Event(times[i], float(i + 1)));
    }
    return t;
}

/// Two clips of two curves each: a position and a Quat rotation.
kAnimState TwoClips(int group)
{
    // Clip 0 covers curves 0 and 1 under weight0, and clip 1 covers curves 2 and 3 under weight1.
    // BeginClips sizes the clip array before SetClip fills it, and both clips must have the same
    // curve count.
    kAnimState state;
    state.SetName("walk");
    state.SetAnimGroupIndex(group);
    state.BeginClips(2);
    state.SetClip(0, kAnimClip(0, 2, weight0));
    state.SetClip(1, kAnimClip(2, 2, weight1));
    return state;
}

class kAnimStateTest : public kAnimFixture
{
protected:
    kAnimStateTest()
    {
        // Group 0 holds still values; group 1 repeats every second.
        kAnimWriter w;
        for (int g = 0; g < 2; g++) {
            kAnimWriter::Group group;
            group.numKeys = (0 == g) ? 1 : 10;
            group.keyTime = (0 == g) ? 1.0f : 0.1f;
            group.loopType = (0 == g) ? kAnimWriter::Clamp : kAnimWriter::Repeat;
            // The curves alternate a position and a rotation: clip 0 sees (1, 2, 3) at 0 degrees
            // and clip 1 sees (5, 6, 7) at 90 degrees. Only constant values are set, and the blend
            // test expects exactly these values back.
            const vector4 values[] = { vector4(1, 2, 3, 0), RotZ(0), vector4(5, 6, 7, 0), RotZ(90) };
            for (int c = 0; c < 4; c++) {
                kAnimWriter::Curve curve;
                curve.ipolType = (c % 2) ? kAnimWriter::Quat : kAnimWriter::Linear;
                curve.constValue = values[c];
                group.curves.push_back(curve);
            }
            w.groups.push_back(group);
        }
        // Load can return null, which each test checks before using anim.
        this->anim = this->Load(w, "clips.kanim2");
        this->handler = kNew(kRecordingHandler);
    }
    // The handler is always released; anim only when the load produced one.
    ~kAnimStateTest() override
    {
        this->handler->Release();
        if (this->anim) {
            this->anim->Release();
        }
    }

    // Both weights are set together, so a clip of weight 0 is still present in the context.
    // NothingToBlend clears the context first to reach the case without any variables.
    void SetWeights(float w0, float w1)
    {
        this->vars.AddVariable(kVariable(weight0, w0));
        this->vars.AddVariable(kVariable(weight1, w1));
    }

    kAnimation* anim = nullptr;
    kRecordingHandler* handler = nullptr;
    kVariableContext vars;
    // Sample writes the blended curves of a clip, position then rotation, into keys. Both buffers
    // hold four entries, matching the count 4 passed to Sample.
    vector4 keys[4];
    vector4 scratch[4];
};

} // namespace

TEST_F(kAnimStateTest, ClipsBlendByTheirNormalisedWeights)
{
    ASSERT_NE(nullptr, this->anim);
    kAnimState state = TwoClips(0);
    struct Case
    {
        float w0;
        float w1;
        vector4 position;
        vector4 rotation;
    };
    // In the first case, weights 1 and 3 normalise to 0.25 and 0.75. The position is then 0.25 ×
    // (1, 2, 3) + 0.75 × (5, 6, 7) = (4, 5, 6), and the rotation turns 0.75 × 90 = 67.5 degrees.
    const Case cases[] = {
        // Positions blend 1 : 3; the second rotation enters with 0.75.
        { 1.0f, 3.0f, vector4(4, 5, 6, 0), RotZ(67.5f) },
        // A single weighted clip passes unscaled.
        { 0.2f, 0.0f, vector4(1, 2, 3, 0), RotZ(0) },
        { 0.0f, 0.5f, vector4(5, 6, 7, 0), RotZ(90) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w0 << " : " << c.w1);
        this->SetWeights(c.w0, c.w1);
        // Filled with -1, so the checks below show that Sample wrote the raw weights from the
        // context, not their normalised shares.
        float weights[2] = { -1.0f, -1.0f };
        ASSERT_TRUE(
            state.Sample(0.0f, this->anim, &this->vars, this->keys, this->scratch, 4, weights));
        EXPECT_TRUE(Near(this->keys[0], c.position));
        EXPECT_TRUE(Near(this->keys[1], c.rotation));
        EXPECT_EQ(c.w0, weights[0]);
        EXPECT_EQ(c.w1, weights[1]);
        // The clip keeps its raw weight as well, and event emission reads it later.
        EXPECT_EQ(c.w1, state.GetClipAt(1).GetWeight());
    }
}

TEST_F(kAnimStateTest, NothingToBlendLeavesTheKeysAlone)
{
    ASSERT_NE(nullptr, this->anim);
    const vector4 untouched(-9, -9, -9, -9);
    kAnimState noClips;
    kAnimState misfitGroup = TwoClips(5);
    kAnimState misfitCurves = TwoClips(0);
    misfitCurves.SetClip(1, kAnimClip(3, 2, weight1));
    kAnimState zero = TwoClips(0);
    struct Case
    {
        const char* what;
        kAnimState* state;
        bool weighted;
        bool reported;
    };
    // The first three cases have nothing to blend. The two misfits are a group index 5 where the
    // animation has 2 groups, and a clip taking curves 3 and 4 of a 4-curve group. Only the
    // misfits are logged.
    const Case cases[] = {
        { "no weight variables", &zero, false, false },
        { "weights of 0", &zero, true, false },
        { "no clips", &noClips, true, false },
        { "a group the animation lacks", &misfitGroup, true, true },
        { "curves the group lacks", &misfitCurves, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        this->vars.Clear();
        if (c.weighted) {
            // The zero state gets weights 0 and 0. Every other state gets 1 for clip 0, so only
            // its lack of clips or its misfit stops the blend. The misfit clip 1 is reported
            // although its weight is 0.
            this->SetWeights(&zero == c.state ? 0.0f : 1.0f, 0.0f);
        }
        this->kernel.log.Mute();
        this->kernel.log.Clear();
        // A sentinel that any write by Sample would overwrite.
        for (vector4& k : this->keys) {
            k = untouched;
        }
        // The misfit is told once per state.
        for (int i = 0; i < 2; i++) {
            EXPECT_FALSE(
                c.state->Sample(0.0f, this->anim, &this->vars, this->keys, this->scratch, 4));
        }
        EXPECT_EQ(untouched, this->keys[0]);
        const std::string& log = this->kernel.log.GetText();
        // The misfit line names the state, 'walk' from TwoClips. The second search starts past the
        // first hit, so any further kAnimState line from the two Sample calls fails the case.
        const size_t first = log.find("kAnimState: state 'walk'");
        EXPECT_EQ(c.reported, first != std::string::npos) << log;
        const size_t again = log.find("kAnimState", first == std::string::npos ? 0 : first + 1);
        EXPECT_EQ(std::string::npos, again);
    }
}

TEST_F(kAnimStateTest, ClipsAfterTheFirstNeedItsCurveCount)
{
    kAnimState state = TwoClips(0);
    // The death messages are the assertion texts, with brackets and parentheses escaped for the
    // regex.
    EXPECT_DEATH(state.SetClip(1, kAnimClip(2, 3, weight1)),
                 "this->clipArray\\[0\\].GetNumCurves\\(\\) == clip.GetNumCurves\\(\\)");
    EXPECT_DEATH(kAnimClip(0, 2, kVariable::InvalidHandle),
                 "weightChnHandle != kVariable::InvalidHandle");
}

TEST_F(kAnimStateTest, EventsOfBlendedClipsMergeByTrackAndTime)
{
    ASSERT_NE(nullptr, this->anim);
    kAnimState state = TwoClips(1);
    state.GetClipAt(0).SetNumAnimEventTracks(1);
    state.GetClipAt(0).GetAnimEventTrackAt(0) = Track("step", { 0.5f });
    state.GetClipAt(1).SetNumAnimEventTracks(2);
    state.GetClipAt(1).GetAnimEventTrackAt(0) = Track("dust", { 0.52f });
    kAnimEventTrack later = Track("step", { 0.3f, 0.505f });
    state.GetClipAt(1).GetAnimEventTrackAt(1) = later;
    this->SetWeights(0.5f, 0.5f);
    ASSERT_TRUE(state.Sample(0.5f, this->anim, &this->vars, this->keys, this->scratch, 4));

    // Group 1 is in use. The events at 0.5 (clip 0's step), 0.505 (clip 1's second step) and 0.52
    // (dust) fall in [0.45, 0.6), while clip 1's step at 0.3 does not. The two steps merge into
    // one event reported at 0.5.
    state.EmitAnimEvents(0.45f, 0.6f, this->anim, this->handler);
    const std::vector<Seen>& seen = this->handler->seen;
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ("step", seen[0].track);
    EXPECT_FLOAT_EQ(0.5f, seen[0].time);
    // 1 x 0.5 from the first clip, 2 x 0.5 from the second; scales alike.
    EXPECT_TRUE(Near(seen[0].translation, vector3(1.5f, 0, 0)));
    EXPECT_TRUE(Near(seen[0].scale, vector3(1, 1, 1)));
    EXPECT_EQ("dust", seen[1].track);
    // Dust comes from clip 1 alone, so its translation of 1 is scaled only by that clip's weight:
    // 1 × 0.5 = 0.5.
    EXPECT_TRUE(Near(seen[1].translation, vector3(0.5f, 0, 0)));
}

TEST_F(kAnimStateTest, EmissionCoversHalfOpenSpansAndTheLoopPoint)
{
    ASSERT_NE(nullptr, this->anim);
    kAnimState state = TwoClips(1);
    state.GetClipAt(0).SetNumAnimEventTracks(1);
    state.GetClipAt(0).GetAnimEventTrackAt(0) = Track("t", { 0.05f, 0.5f, 0.95f });
    this->SetWeights(1.0f, 0.0f);
    ASSERT_TRUE(state.Sample(0.0f, this->anim, &this->vars, this->keys, this->scratch, 4));
    struct Case
    {
        float from;
        float to;
        std::vector<float> times;
    };
    // Group 1 repeats every second, so [2.45, 2.55) maps onto [0.45, 0.55) and reports the event
    // at 0.5. [0.9, 1.1) crosses the loop point, and the expected list pins the order 0.05, then
    // 0.95. A span of 0.2 s still reports, while a span of 0.3 s reports nothing.
    const Case cases[] = {
        { 0.9f, 1.1f, { 0.05f, 0.95f } },
        // An event on a frame boundary fires in one frame only.
        { 0.4f, 0.5f, {} },
        { 0.5f, 0.6f, { 0.5f } },
        { 2.45f, 2.55f, { 0.5f } },
        // Long frames and empty or backward spans report nothing.
        { 0.3f, 0.6f, {} },
        { 0.5f, 0.5f, {} },
        { 0.6f, 0.4f, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.from << ", " << c.to << ")");
        // Cleared per case, so each comparison sees only this span's events.
        this->handler->seen.clear();
        state.EmitAnimEvents(c.from, c.to, this->anim, this->handler);
        std::vector<float> times;
        for (const Seen& s : this->handler->seen) {
            times.push_back(s.time);
        }
        EXPECT_EQ(c.times, times);
    }
}

// States are shared by the characters of a model: a character's own clip
// weights decide its events, whoever sampled last.
TEST_F(kAnimStateTest, GivenClipWeightsReplaceTheLastSampledOnes)
{
    ASSERT_NE(nullptr, this->anim);
    kAnimState state = TwoClips(1);
    for (int c = 0; c < 2; c++) {
        state.GetClipAt(c).SetNumAnimEventTracks(1);
        state.GetClipAt(c).GetAnimEventTrackAt(0) = Track(c ? "right" : "left", { 0.5f });
    }
    float mine[2];
    this->SetWeights(1.0f, 0.0f);
    // mine receives the weights 1 and 0. The next Sample sets the state's own weights to 0 and 2.
    ASSERT_TRUE(state.Sample(0.5f, this->anim, &this->vars, this->keys, this->scratch, 4, mine));
    this->SetWeights(0.0f, 2.0f);
    ASSERT_TRUE(state.Sample(0.5f, this->anim, &this->vars, this->keys, this->scratch, 4));

    // With mine, clip 1's weight of 0 keeps "right" out, whatever was sampled last.
    state.EmitAnimEvents(0.45f, 0.55f, this->anim, this->handler, mine);
    ASSERT_EQ(1u, this->handler->seen.size());
    EXPECT_EQ("left", this->handler->seen[0].track);
    this->handler->seen.clear();
    state.EmitAnimEvents(0.45f, 0.55f, this->anim, this->handler);
    ASSERT_EQ(1u, this->handler->seen.size());
    EXPECT_EQ("right", this->handler->seen[0].track);
    // Without given weights, the last sampled ones hold. Clip 1's translation of 1 times its raw
    // weight of 2 gives 2, so event translations use the raw weights, not the normalised share of
    // 1.
    EXPECT_TRUE(Near(this->handler->seen[0].translation, vector3(2, 0, 0)));
}

TEST_F(kAnimStateTest, TheBaseHandlerPrintsEachEvent)
{
    // The base handler logs the track name and the event time with six decimals, one line per
    // event.
    kAnimEventHandler* base = kNew(kAnimEventHandler);
    this->kernel.log.Mute();
    base->HandleEvent(Track("footstep", { 0.25f }), 0);
    EXPECT_TRUE(this->kernel.log.Contains("kAnimEventHandler::HandleEvent(footstep, 0.250000)\n"));
    base->Release();
}

TEST_F(kAnimStateTest, CopiesAreDeep)
{
    kAnimState state = TwoClips(1);
    state.SetFadeInTime(0.3f);
    state.GetClipAt(1).SetNumAnimEventTracks(1);
    state.GetClipAt(1).GetAnimEventTrackAt(0) = Track("t", { 0.1f, 0.2f });
    kAnimState copy;
    // After the assignment the original's event time, event count and clip count all change. The
    // copy keeping every value shows that it holds its own clips and event tracks.
    copy = state;
    state.GetClipAt(1).GetAnimEventTrackAt(0).GetEvent(0).SetTime(0.9f);
    state.GetClipAt(1).GetAnimEventTrackAt(0).SetNumEvents(0);
    state.BeginClips(1);
    ASSERT_EQ(2, copy.GetNumClips());
    EXPECT_EQ(kString("walk"), copy.GetName());
    EXPECT_EQ(1, copy.GetAnimGroupIndex());
    EXPECT_EQ(0.3f, copy.GetFadeInTime());
    const kAnimEventTrack& track = copy.GetClipAt(1).GetAnimEventTrackAt(0);
    ASSERT_EQ(2, track.GetNumEvents());
    EXPECT_EQ(0.1f, track.GetEvent(0).GetTime());
    EXPECT_EQ(2, copy.GetClipAt(1).GetFirstCurveIndex());
    EXPECT_EQ(weight1, copy.GetClipAt(1).GetWeightChannelHandle());
}
