/*
 * Tests the keyframe animators of the scene module: key arrays sampled under the loop and clamp
 * rules, the loop-type words, and the shader, UV and transform animators that nodes run through
 * InvokeAnimators. Each fixture test builds nodes and animators with script commands through Run.
 * It then calls AnimateAt, which puts a single "time" variable into a fresh render context, and
 * reads the result back through getters or script queries. Death tests check that bad key arrays,
 * loop words, channel variables and UV layers end the program with a given message. The last test
 * saves each animator class as commands, loads the file again and compares the two.
 */
#include "scenetestkit.h"
#include "kernel/kkernelserver.h"
#include "mathlib/kmath.h"
#include "scene/kabstractshadernode.h"
#include "scene/kanimkeyarray.h"
#include "scene/kanimlooptype.h"
#include "scene/kanimator.h"
#include "scene/krendercontext.h"
#include "scene/kshaderanimator.h"
#include "scene/ktransformanimator.h"
#include "scene/ktransformnode.h"
#include "scene/kuvanimator.h"
#include "variable/kvariableserver.h"
#include <sstream>
#include <vector>

namespace
{

class kAnimatorTest : public kSceneFixture
{
protected:
    // Returns the handle the variable server gives for name; tests compare it with the handles an
    // animator stores for its channel and channel offset.
    kVariable::Handle Handle(const char* name)
    {
        return kVariableServer::Instance()->GetVariableHandleByName(name);
    }
    /// Runs a node's animators of one type in a context whose "time" is time.
    void AnimateAt(const char* nodePath, int animatorType, float time)
    {
        // A new context on each call, so nothing from an earlier call remains; only "time" is set,
        // so an animator on any other channel finds no variable here.
        kRenderContext rc;
        rc.AddVariable(kVariable(Handle("time"), time));
        // The path must name an existing scene node; the cast and the lookup are not checked.
        static_cast<kSceneNode*>(kernel->Lookup(nodePath))->InvokeAnimators(animatorType, &rc);
    }
};

/// Fatal errors reach standard error through the kernel's log handler.
class kAnimatorDeathTest : public kKernelFixture
{
};

/// The numbers of a script result.
std::vector<float> Floats(const std::string& text)
{
    // Reads whitespace-separated numbers until the first token that is not one, so "0.0 90.0 0.0"
    // gives three floats and any word ends the list early.
    std::istringstream in(text);
    std::vector<float> out;
    float f = 0.0f;
    while (in >> f) {
        out.push_back(f);
    }
    return out;
}

void ExpectFloats(const std::vector<float>& expected, const std::string& got,
                  const std::string& what)
{
    const std::vector<float> values = Floats(got);
    // ASSERT returns only from this helper on a size mismatch, so the loop never indexes past
    // values; the calling test keeps running and is marked failed.
    ASSERT_EQ(expected.size(), values.size()) << what << ": " << got;
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_NEAR(expected[i], values[i], 1e-4f) << what << ": " << got;
    }
}

kAnimKeyArray<float> FloatKeys(const std::vector<std::pair<float, float>>& keys)
{
    kAnimKeyArray<float> array(4);
    for (const auto& k : keys) {
        // Keys are appended in the given order and not sorted; the Sample cases list them in
        // ascending time.
        array.Append(kAnimKey<float>(k.first, k.second));
    }
    return array;
}

} // namespace

TEST(kAnimKeyArrayTest, SamplesLoopAndClampAsTheirRulesSay)
{
    const kAnimLoopType::Type Loop = kAnimLoopType::Loop;
    const kAnimLoopType::Type Clamp = kAnimLoopType::Clamp;
    struct Case
    {
        std::vector<std::pair<float, float>> keys;
        kAnimLoopType::Type loop;
        float time;
        bool found;
        float sampledTime;
        float value;
    };
    // Each row gives the keys as (time, value), the rule, the query time, whether Sample succeeds,
    // and the wrapped time and value it returns. Empty, one-key and zero-length arrays (both keys
    // at 0) give no sample. With keys at 0 and 2, Loop wraps 5 to 1, -1 to 1 and 4 to 0; Clamp
    // holds 5 and 2 at 1.999, just short of the last key, and raises -1 to 0. With keys 0→0, 1→10,
    // 3→0, time 2 lies halfway from 10 to 0, giving 5, and Loop wraps 3.5 to 0.5, halfway from 0
    // to 10.
    const Case cases[] = {
        {{}, Loop, 0.5f, false, 0.0f, 0.0f},
        {{{0.0f, 3.0f}}, Clamp, 0.0f, false, 0.0f, 0.0f},
        {{{0.0f, 3.0f}, {0.0f, 4.0f}}, Clamp, 0.0f, false, 0.0f, 0.0f},
        {{{0.0f, 0.0f}, {2.0f, 2.0f}}, Loop, 5.0f, true, 1.0f, 1.0f},
        {{{0.0f, 0.0f}, {2.0f, 2.0f}}, Loop, -1.0f, true, 1.0f, 1.0f},
        {{{0.0f, 0.0f}, {2.0f, 2.0f}}, Loop, 4.0f, true, 0.0f, 0.0f},
        {{{0.0f, 0.0f}, {2.0f, 2.0f}}, Clamp, 5.0f, true, 1.999f, 1.999f},
        {{{0.0f, 0.0f}, {2.0f, 2.0f}}, Clamp, 2.0f, true, 1.999f, 1.999f},
        {{{0.0f, 0.0f}, {2.0f, 2.0f}}, Clamp, -1.0f, true, 0.0f, 0.0f},
        // The key just reached starts the next span.
        {{{0.0f, 0.0f}, {1.0f, 10.0f}, {3.0f, 0.0f}}, Clamp, 1.0f, true, 1.0f, 10.0f},
        {{{0.0f, 0.0f}, {1.0f, 10.0f}, {3.0f, 0.0f}}, Clamp, 2.0f, true, 2.0f, 5.0f},
        {{{0.0f, 0.0f}, {1.0f, 10.0f}, {3.0f, 0.0f}}, Loop, 3.5f, true, 0.5f, 5.0f},
    };
    for (const Case& c : cases) {
        const kAnimKeyArray<float> keys = FloatKeys(c.keys);
        // Both outputs start at -100, so a value the call did not write shows up as a mismatch.
        float sampledTime = -100.0f;
        float value = -100.0f;
        const bool found = keys.Sample(c.time, c.loop, sampledTime, value);
        const std::string what = std::to_string(keys.Size()) + " keys, " +
                                 kAnimLoopType::ToString(c.loop) + " at " + std::to_string(c.time);
        ASSERT_EQ(c.found, found) << what;
        // Outputs are compared only on success; no value is required of them when Sample returns
        // false.
        if (found) {
            EXPECT_NEAR(c.sampledTime, sampledTime, 1e-5f) << what;
            EXPECT_NEAR(c.value, value, 1e-4f) << what;
        }
    }
}

TEST(kAnimKeyArrayTest, IntBlendsTruncateTowardZero)
{
    kAnimKeyArray<int> keys(4);
    keys.Append(kAnimKey<int>(0.0f, 0));
    keys.Append(kAnimKey<int>(1.0f, 10));
    keys.Append(kAnimKey<int>(2.0f, -10));
    float t = 0.0f;
    int v = 0;
    // At 0.45 the blend of 0 and 10 is 4.5, which is stored as 4.
    ASSERT_TRUE(keys.Sample(0.45f, kAnimLoopType::Clamp, t, v));
    EXPECT_EQ(4, v);
    // -9.5 becomes -9, not -10.
    ASSERT_TRUE(keys.Sample(1.975f, kAnimLoopType::Clamp, t, v));
    EXPECT_EQ(-9, v);
}

TEST_F(kAnimatorDeathTest, AFirstKeyAfterZeroIsAnError)
{
    const kAnimKeyArray<float> keys = FloatKeys({{0.5f, 1.0f}, {1.0f, 2.0f}});
    float t = 0.0f;
    float v = 0.0f;
    // Keys must begin at time 0: Sample asserts on the first key's time, and the death message
    // carries the failing expression.
    EXPECT_DEATH(keys.Sample(0.7f, kAnimLoopType::Loop, t, v), "Front\\(\\).GetTime\\(\\) == 0.0f");
}

TEST(kAnimLoopTypeTest, WordsAndValuesMapBothWays)
{
    EXPECT_STREQ("loop", kAnimLoopType::ToString(kAnimLoopType::Loop));
    EXPECT_STREQ("clamp", kAnimLoopType::ToString(kAnimLoopType::Clamp));
    // FromString accepts exactly the two words ToString gives back.
    EXPECT_EQ(kAnimLoopType::Loop, kAnimLoopType::FromString("loop"));
    EXPECT_EQ(kAnimLoopType::Clamp, kAnimLoopType::FromString("clamp"));
}

TEST_F(kAnimatorDeathTest, AnyOtherLoopWordOrValueIsFatal)
{
    // Matching is exact: a different case, a trailing space, an empty word or an unknown word each
    // end the program, with the word quoted in the message.
    for (const char* word : {"Loop", "CLAMP", "clamp ", "", "repeat"}) {
        EXPECT_DEATH(kAnimLoopType::FromString(word),
                     std::string("invalid loop type '") + word + "'")
            << word;
    }
    // Only the two enum values have names; 2 lies past them.
    EXPECT_DEATH(kAnimLoopType::ToString(kAnimLoopType::Type(2)), "invalid enum value!");
}

TEST_F(kAnimatorTest, ChannelAndLoopTypeComeFromScripts)
{
    // The base kanimator starts on the "time" channel with the loop rule.
    kAnimator* anim = static_cast<kAnimator*>(kernel->New("kanimator", "/usr/a"));
    EXPECT_EQ("time", Run("/usr/a.getchannel"));
    EXPECT_EQ(Handle("time"), anim->GetChannelVarHandle());
    // The offset variable is named after the channel with "Offset" appended.
    EXPECT_EQ(Handle("timeOffset"), anim->GetChannelOffsetVarHandle());
    EXPECT_EQ("loop", Run("/usr/a.getlooptype"));

    // Both setters run in one script; the getters must report the new channel and the clamp word.
    Run("/usr/a.setchannel walk; /usr/a.setlooptype clamp");
    EXPECT_EQ("walk", Run("/usr/a.getchannel"));
    EXPECT_EQ("clamp", Run("/usr/a.getlooptype"));
    // Find returns a valid handle, so the walkOffset variable exists after setchannel alone.
    EXPECT_NE(kVariable::InvalidHandle,
              kVariableServer::Instance()->FindVariableHandleByName("walkOffset"));
    EXPECT_EQ(Handle("walkOffset"), anim->GetChannelOffsetVarHandle());
    // The plain base class reports InvalidType rather than one of the types that nodes run.
    EXPECT_EQ(kAnimator::InvalidType, anim->GetAnimatorType());
}

TEST_F(kAnimatorTest, AWrongLoopWordInAScriptIsFatal)
{
    kernel->New("kfloatanimator", "/usr/a");
    // The script command goes through the same word check, so an unknown word is as fatal here as
    // in C++.
    EXPECT_DEATH(Run("/usr/a.setlooptype once"), "invalid loop type 'once'");
}

TEST_F(kAnimatorTest, ShaderKeyAnimatorsWriteTheirParameter)
{
    struct Case
    {
        const char* animator;
        float time;
        const char* query;
        std::vector<float> expected;
    };
    // Float keys 1→3 over 0..2 give 1.5 at 0.5; clamped at 7 they hold 2.999 just before the last
    // key. Int keys 0→10 give 4.5 at 0.45, stored as 4 and read back as a number. The vector keys
    // span 0..1, so Loop wraps 1.25 to 0.25, a quarter of the way from (0,0,0,1) to (1,2,4,0).
    const Case cases[] = {
        {"new kfloatanimator a; a.setparamname MatEmissiveIntensity;"
         " a.addkey 0 1; a.addkey 2 3",
         0.5f, ".getfloat MatEmissiveIntensity", {1.5f}},
        {"new kfloatanimator a; a.setparamname MatEmissiveIntensity; a.setlooptype clamp;"
         " a.addkey 0 1; a.addkey 2 3",
         7.0f, ".getfloat MatEmissiveIntensity", {2.999f}},
        {"new kintanimator a; a.setparamname CullMode; a.addkey 0 0; a.addkey 1 10", 0.45f,
         ".getint CullMode", {4.0f}},
        {"new kvectoranimator a; a.setvectorname MatDiffuse;"
         " a.addkey 0 0 0 0 1; a.addkey 1 1 2 4 0",
         1.25f, ".getvector MatDiffuse", {0.25f, 0.5f, 1.0f, 0.75f}},
    };
    for (const Case& c : cases) {
        // Each case builds a fresh material node with the animator as its child a, and releases it
        // at the end so the next case can reuse /usr/m.
        Run(std::string("new kmaterialnode /usr/m; sel /usr/m; ") + c.animator +
            "; .addanimator a; sel /");
        AnimateAt("/usr/m", kAnimator::Shader, c.time);
        // Values of other types are not run by a shader node.
        AnimateAt("/usr/m", kAnimator::Transform, 0.0f);
        // Script queries return text; ExpectFloats compares each number within 1e-4.
        ExpectFloats(c.expected, Run(std::string("/usr/m") + c.query), c.animator);
        kernel->Lookup("/usr/m")->Release();
    }
}

TEST_F(kAnimatorTest, AnUnknownParameterWarnsEachFrameAndSetsNothing)
{
    Run("new kmaterialnode /usr/m; sel /usr/m; new kfloatanimator a; a.setparamname NoSuchParam;"
        " a.addkey 0 1; a.addkey 1 2; .addanimator a; sel /");
    const kShaderAnimator* anim = static_cast<kShaderAnimator*>(kernel->Lookup("/usr/m/a"));
    // An unknown parameter name is not stored, so the getter returns null.
    EXPECT_EQ(nullptr, anim->GetParamName());
    // Muted output still reaches the log, so GetText below sees the warnings.
    kernel.log.Mute();
    kernel.log.Clear();
    AnimateAt("/usr/m", kAnimator::Shader, 0.5f);
    AnimateAt("/usr/m", kAnimator::Shader, 0.6f);
    const std::string warning = "WARNING: invalid shader parameter in object 'm'\n";
    // Two frames give two identical warnings; repeats are not held back for this animator.
    EXPECT_EQ(warning + warning, kernel.log.GetText());
    const kAbstractShaderNode* node =
        static_cast<kAbstractShaderNode*>(kernel->Lookup("/usr/m"));
    // With no valid parameter, nothing is written into the node's shader parameters.
    EXPECT_EQ(0, node->GetShaderParams().GetNumValidParams());
}

TEST_F(kAnimatorTest, AMissingChannelVariableIsAnError)
{
    Run("new kmaterialnode /usr/m; sel /usr/m; new kfloatanimator a; a.setparamname Scale;"
        " a.setchannel walk; a.addkey 0 1; a.addkey 1 2; .addanimator a; sel /");
    // A shader animator whose channel variable is absent from the context ends the program; the
    // transform animator tested below only warns.
    EXPECT_DEATH(AnimateAt("/usr/m", kAnimator::Shader, 0.5f), "var");
}

TEST_F(kAnimatorTest, UvKeysChangeOnlyTheirLayer)
{
    // Layer 1 gets position keys at 0 and 2, euler keys at 0 and 1 both at 90 degrees, and scale
    // keys at 0 and 2.
    Run("new kmaterialnode /usr/m; sel /usr/m; new kuvanimator uv; .addanimator uv;"
        " uv.addposkey 1 0 0 0; uv.addposkey 1 2 1 0.5;"
        " uv.addeulerkey 1 0 90 0; uv.addeulerkey 1 1 90 0;"
        " uv.addscalekey 1 0 1 1; uv.addscalekey 1 2 3 5; sel /");
    kUvAnimator* uv = static_cast<kUvAnimator*>(kernel->Lookup("/usr/m/uv"));
    // Euler keys are given in degrees by script and kept in radians; geteulerkeyat turns them back
    // into degrees.
    EXPECT_NEAR(K_PI / 2.0f, uv->GetEulerKeyAt(1, 0).GetValue().x, 1e-6f);
    ExpectFloats({0.0f, 90.0f, 0.0f}, Run("/usr/m/uv.geteulerkeyat 1 0"), "uv euler");
    // Keys are counted per layer: layer 1 has two position keys and layer 0 has none.
    EXPECT_EQ("2", Run("/usr/m/uv.getnumposkeys 1"));
    EXPECT_EQ("0", Run("/usr/m/uv.getnumposkeys 0"));
    // At time 1 position is halfway from (0,0) to (1,0.5), so (0.5,0.25), and scale halfway from
    // (1,1) to (3,5), so (2,3); the euler keys span 0..1, so Loop wraps 1 to 0, still 90 degrees.
    AnimateAt("/usr/m", kAnimator::Shader, 1.0f);
    const kAbstractShaderNode* node =
        static_cast<kAbstractShaderNode*>(kernel->Lookup("/usr/m"));
    EXPECT_TRUE(node->GetUvPos(1).IsEqual(vector2(0.5f, 0.25f), 1e-5f));
    EXPECT_NEAR(K_PI / 2.0f, node->GetUvEuler(1).x, 1e-5f);
    EXPECT_TRUE(node->GetUvScale(1).IsEqual(vector2(2.0f, 3.0f), 1e-5f));
    // Layers 0, 2 and 3 keep exact defaults: zero offset and rotation, unit scale.
    for (int layer : {0, 2, 3}) {
        EXPECT_TRUE(node->GetUvPos(layer).IsEqual(vector2(0.0f, 0.0f), 0.0f)) << layer;
        EXPECT_TRUE(node->GetUvEuler(layer).IsEqual(vector2(0.0f, 0.0f), 0.0f)) << layer;
        EXPECT_TRUE(node->GetUvScale(layer).IsEqual(vector2(1.0f, 1.0f), 0.0f)) << layer;
    }
}

TEST_F(kAnimatorTest, UvLayersOutsideTheStagesAreErrors)
{
    kernel->New("kuvanimator", "/usr/uv");
    // Valid layers run from 0 to 3; both 4 and -1 fail the assert on texLayer.
    EXPECT_DEATH(Run("/usr/uv.addposkey 4 0 0 0"), "texLayer");
    EXPECT_DEATH(Run("/usr/uv.addposkey -1 0 0 0"), "texLayer");
}

TEST_F(kAnimatorTest, TransformKeysMoveTheNode)
{
    Run("new ktransformnode /usr/t; sel /usr/t; new ktransformanimator ta; .addanimator ta;"
        " ta.addposkey 0 0 0 0; ta.addposkey 2 2 4 6;"
        " ta.addeulerkey 0 0 0 0; ta.addeulerkey 1 0 90 0;"
        " ta.addscalekey 0 1 1 1; ta.addscalekey 1 1 1 1; sel /");
    kTransformNode* node = static_cast<kTransformNode*>(kernel->Lookup("/usr/t"));
    // Setting a quaternion first shows that the euler keys switch the node back to euler rotation.
    node->SetQuat(quaternion(0.0f, 0.0f, 0.0f, 1.0f));
    // The script answer is the key's time followed by its angles in degrees.
    ExpectFloats({1.0f, 0.0f, 90.0f, 0.0f}, Run("/usr/t/ta.geteulerkeyat 1"), "euler");
    // At 0.5 position is a quarter of (0,0,0)→(2,4,6), so (0.5,1,1.5); the euler keys 0→90 degrees
    // over 0..1 give 45 degrees, pi/4.
    AnimateAt("/usr/t", kAnimator::Transform, 0.5f);
    EXPECT_TRUE(node->GetPosition().IsEqual(vector3(0.5f, 1.0f, 1.5f), 1e-5f));
    EXPECT_TRUE(node->UsesEuler());
    EXPECT_NEAR(K_PI / 4.0f, node->GetEuler().y, 1e-5f);
    // The matrix follows the animated values.
    EXPECT_TRUE(node->GetTransform().GetTranslation().IsEqual(vector3(0.5f, 1.0f, 1.5f), 1e-5f));
    // Shader animation does not touch transform animators.
    AnimateAt("/usr/t", kAnimator::Shader, 1.5f);
    EXPECT_TRUE(node->GetPosition().IsEqual(vector3(0.5f, 1.0f, 1.5f), 1e-5f));
}

TEST_F(kAnimatorTest, TransformAnimatorWithoutItsChannelWarnsAndUsesTimeZero)
{
    Run("new ktransformnode /usr/t; sel /usr/t; new ktransformanimator ta; .addanimator ta;"
        " ta.setchannel walk; ta.addposkey 0 1 2 3; ta.addposkey 1 5 5 5; sel /");
    kernel.log.Mute();
    kernel.log.Clear();
    // The context holds only "time", so channel walk is missing; the animator warns and samples at
    // time 0, which gives the first position key (1,2,3).
    AnimateAt("/usr/t", kAnimator::Transform, 0.5f);
    EXPECT_EQ("Warning: kTransformAnimator::Animate() ChannelVariable 'walk' not found!\n",
              kernel.log.GetText());
    const kTransformNode* node = static_cast<kTransformNode*>(kernel->Lookup("/usr/t"));
    EXPECT_TRUE(node->GetPosition().IsEqual(vector3(1.0f, 2.0f, 3.0f), 0.0f));
}

TEST_F(kAnimatorTest, SavedAnimatorsReadBackToTheSameCommands)
{
    struct Case
    {
        const char* cls;
        const char* script;
        const char* saved;
    };
    // Each row gives the class, the script run on /usr/a and the exact commands saved. Channel and
    // loop type come first in every row. A bogus parameter name is not stored, so no setparamname
    // line is written. Int keys keep integer values. UV keys are saved by layer, 2 before 3, and
    // within a layer as position, euler then scale, whatever the order they were added in; euler
    // values come back in degrees. A curve animator writes its group even with no animation set.
    const Case cases[] = {
        {"kanimator", "", ".setchannel \"time\"\n.setlooptype \"loop\"\n"},
        {"kshaderanimator", ".setchannel walk; .setlooptype clamp; .setparamname MatDiffuse",
         ".setchannel \"walk\"\n.setlooptype \"clamp\"\n.setparamname \"MatDiffuse\"\n"},
        {"kshaderanimator", ".setparamname Bogus", ".setchannel \"time\"\n.setlooptype \"loop\"\n"},
        {"kfloatanimator", ".setparamname Scale; .addkey 0 1.5; .addkey 2 -1",
         ".setchannel \"time\"\n.setlooptype \"loop\"\n.setparamname \"Scale\"\n"
         ".addkey 0.000000 1.500000\n.addkey 2.000000 -1.000000\n"},
        {"kintanimator", ".addkey 0 3; .addkey 1 -7",
         ".setchannel \"time\"\n.setlooptype \"loop\"\n.addkey 0.000000 3\n.addkey 1.000000 -7\n"},
        {"kvectoranimator", ".addkey 0 1 2 3 4",
         ".setchannel \"time\"\n.setlooptype \"loop\"\n"
         ".addkey 0.000000 1.000000 2.000000 3.000000 4.000000\n"},
        {"kuvanimator",
         ".addscalekey 2 0 1 1; .addposkey 3 0 1 2; .addeulerkey 2 0 90 45; .addposkey 2 1 5 6",
         ".setchannel \"time\"\n.setlooptype \"loop\"\n"
         ".addposkey 2 1.000000 5.000000 6.000000\n"
         ".addeulerkey 2 0.000000 90.000000 45.000000\n"
         ".addscalekey 2 0.000000 1.000000 1.000000\n"
         ".addposkey 3 0.000000 1.000000 2.000000\n"},
        {"ktransformanimator",
         ".addscalekey 0 2 2 2; .addeulerkey 0 0 90 0; .addposkey 0 1 2 3; .addposkey 1 4 5 6",
         ".setchannel \"time\"\n.setlooptype \"loop\"\n"
         ".addposkey 0.000000 1.000000 2.000000 3.000000\n"
         ".addposkey 1.000000 4.000000 5.000000 6.000000\n"
         ".addeulerkey 0.000000 0.000000 90.000000 0.000000\n"
         ".addscalekey 0.000000 2.000000 2.000000 2.000000\n"},
        {"ktransformcurveanimator", ".setanimation anims:walk.kax2; .setanimationgroup 2",
         ".setchannel \"time\"\n.setlooptype \"loop\"\n"
         ".setanimation \"anims:walk.kax2\"\n.setanimationgroup 2\n"},
        {"ktransformcurveanimator", "", ".setchannel \"time\"\n.setlooptype \"loop\"\n"
                                        ".setanimationgroup 0\n"},
        {"kblendshapeanimator", ".setchannel smile; .setanimation anims:face.kanim2; "
                                ".setanimationgroup 3",
         ".setchannel \"smile\"\n.setlooptype \"loop\"\n"
         ".setanimation \"anims:face.kanim2\"\n.setanimationgroup 3\n"},
    };
    for (const Case& c : cases) {
        kRoot* anim = kernel->New(c.cls, "/usr/a");
        Run(std::string("sel /usr/a; ") + c.script + "; sel /");
        const std::string saved = SavedCmds(anim);
        EXPECT_EQ(c.saved, saved) << c.cls << ": " << c.script;
        const std::string text = dir.Read("saved.k2");
        // Released before the load, which runs with /usr as the current object.
        anim->Release();

        // The saved file builds the same animator again.
        kernel->PushCwd(kernel->Lookup("/usr"));
        kRoot* loaded = kernel->Load((dir / "saved.k2").c_str());
        // PopCwd runs before the ASSERT, so a failed load cannot leave /usr as the current object
        // for later cases.
        kernel->PopCwd();
        ASSERT_NE(nullptr, loaded) << c.cls;
        // Saving the loaded object again must give the same text, so each saved command reads back
        // to the same state.
        EXPECT_EQ(saved, SavedCmds(loaded)) << c.cls;
        loaded->Release();
    }
}
