/*
 * Tests the curve animators that read animation files through the animation server: the transform
 * curve animator setting a transform node's position, rotation and scale, and the blend shape
 * animator setting target weights. SetUp writes two files with kAnimWriter into the test
 * directory, and the tests build nodes by script whose animator names one file and group.
 * AnimateAt runs one animator type with a "time" variable; blend shape nodes also animate when
 * drawn. Other tests check shared loading and release of animations, logging once for a missing or
 * unfitting animation, retrying a failed load under a new name, and keyframe animators in a
 * script-built scene and a material node.
 */
#include "nodevaluekit.h"
#include "anim2/kanim2classes.h"
#include "anim2/kanimation.h"
#include "content/kanimwriter.h"
#include "kernel/kkernelserver.h"
#include "mathlib/quaternion.h"
#include "resource/kresourceserver.h"
#include "scene/kblendshapeanimator.h"
#include "scene/kblendshapenode.h"
#include "scene/kmaterialnode.h"
#include "scene/krendercontext.h"
#include "scene/ktransformcurveanimator.h"
#include "scene/ktransformnode.h"
#include "variable/kvariableserver.h"

#include <cstdio>
#include <functional>

namespace
{

/// Scene nodes with the animation server, and a walk animation: group 0
/// moves, turns and scales over two one-second frames; group 1 has only
/// two curves.
class kCurveAnimatorTest : public kValueFixture
{
protected:
    void SetUp() override
    {
        kValueFixture::SetUp();
        // The animation classes are registered before the animation server object is created from
        // them.
        kAddModules(kernel.Get(), kAnim2Classes);
        kernel->New("kanimationserver", "/sys/servers/anim");
        // A 90-degree turn about y, so the halfway rotation is 45 degrees.
        const quaternion turned(0.0f, 0.70710677f, 0.0f, 0.70710677f);
        kAnimWriter w;
        // Group 0: position (0,0,0)→(2,4,6), rotation identity→turned and scale (1,1,1)→(3,1,1),
        // each with two keys one second apart.
        w.AddGroup({kAnimWriter::Linear, kAnimWriter::Quat, kAnimWriter::Linear},
                   {{vector4(0, 0, 0, 0), vector4(2, 4, 6, 0)},
                    {vector4(0, 0, 0, 1), vector4(turned.x, turned.y, turned.z, turned.w)},
                    {vector4(1, 1, 1, 0), vector4(3, 1, 1, 0)}},
                   1.0f, kAnimWriter::Clamp);
        // Group 1 has only two curves, fewer than a transform animator reads.
        w.AddGroup({kAnimWriter::Linear, kAnimWriter::Linear},
                   {{vector4(0, 0, 0, 0), vector4(1, 1, 1, 0)},
                    {vector4(0, 0, 0, 0), vector4(1, 1, 1, 0)}},
                   1.0f, kAnimWriter::Clamp);
        this->walk = dir / "walk.kax2";
        ASSERT_TRUE(w.Save(this->walk));

        // Nine weight curves: curve i goes from i to i + 10 in one second.
        kAnimWriter faces;
        std::vector<std::vector<vector4>> keys;
        for (int i = 0; i < 9; i++) {
            keys.push_back({vector4(float(i), 0, 0, 0), vector4(float(i + 10), 0, 0, 0)});
        }
        // Group 0 has nine curves, more than a blend shape node has targets; group 1 holds -1 and
        // -2 at both keys.
        faces.AddGroup(std::vector<int>(9, kAnimWriter::Linear), keys, 1.0f, kAnimWriter::Clamp);
        faces.AddGroup({kAnimWriter::Linear, kAnimWriter::Linear},
                       {{vector4(-1, 0, 0, 0), vector4(-1, 0, 0, 0)},
                        {vector4(-2, 0, 0, 0), vector4(-2, 0, 0, 0)}},
                       1.0f, kAnimWriter::Clamp);
        this->faces = dir / "faces.kanim2";
        ASSERT_TRUE(faces.Save(this->faces));
    }
    void TearDown() override
    {
        kSceneFixture::TearDown();
        // The animation server is released after the scene fixture's teardown.
        kernel->Lookup("/sys/servers/anim")->Release();
    }
    kVariable::Handle Handle(const char* name)
    {
        return kVariableServer::Instance()->GetVariableHandleByName(name);
    }
    void AnimateAt(kSceneNode* node, int animatorType, float time)
    {
        kRenderContext rc;
        rc.AddVariable(kVariable(Handle("time"), time));
        node->InvokeAnimators(animatorType, &rc);
    }
    /// A transform node /usr/t animated by /usr/t/tc.
    kTransformNode* NewAnimatedNode(const std::string& animation, int group)
    {
        Run("new ktransformnode /usr/t; sel /usr/t; new ktransformcurveanimator tc;"
            " tc.setanimation \"" + animation + "\"; tc.setanimationgroup " +
            std::to_string(group) + "; .addanimator tc; sel /");
        return static_cast<kTransformNode*>(kernel->Lookup("/usr/t"));
    }
    /// A blend shape node /usr/b of numShapes targets of weight 100 (the
    /// others 0), animated by /usr/b/bs.
    kBlendShapeNode* NewBlendShapeNode(int numShapes, const std::string& animation, int group)
    {
        std::string script = "new kblendshapenode /usr/b; sel /usr/b;";
        for (int i = 0; i < numShapes; i++) {
            // Every target gets weight 100, so weights left alone stand apart from animated ones.
            script += " .setmeshat " + std::to_string(i) + " m" + std::to_string(i) + ".kvx2;" +
                      " .setweightat " + std::to_string(i) + " 100;";
        }
        Run(script + " new kblendshapeanimator bs; bs.setanimation \"" + animation +
            "\"; bs.setanimationgroup " + std::to_string(group) + "; .addanimator bs; sel /");
        return static_cast<kBlendShapeNode*>(kernel->Lookup("/usr/b"));
    }
    std::vector<float> Weights(const kBlendShapeNode* node)
    {
        std::vector<float> w;
        // Reads all MaxShapes slots, including unused ones, which read 0.
        for (int i = 0; i < kBlendShapeNode::MaxShapes; i++) {
            w.push_back(node->GetWeightAt(i));
        }
        return w;
    }
    kTransformCurveAnimator* Animator()
    {
        return static_cast<kTransformCurveAnimator*>(kernel->Lookup("/usr/t/tc"));
    }

    std::string walk;
    std::string faces;
};

} // namespace

TEST_F(kCurveAnimatorTest, TransformCurvesSetPositionQuaternionAndScale)
{
    kTransformNode* node = NewAnimatedNode(walk, 0);
    EXPECT_EQ(walk, Run("/usr/t/tc.getanimation"));
    EXPECT_EQ("0", Run("/usr/t/tc.getanimationgroup"));
    node->SetEuler(vector3(0.3f, 0.0f, 0.0f));
    // At 0.5 position is half of (2,4,6) and scale is halfway from 1 to 3 in x; the rotation is
    // compared with the animation's own sample of curves 0 to 2.
    AnimateAt(node, kAnimator::Transform, 0.5f);

    kAnimation* anim = Animator()->GetLoadedAnimation();
    ASSERT_NE(nullptr, anim);
    vector4 expected[3];
    anim->SampleCurves(0.5f, 0, 0, 3, expected);
    EXPECT_TRUE(node->GetPosition().IsEqual(vector3(1.0f, 2.0f, 3.0f), 1e-5f));
    // Animating sets a quaternion, which moves the node off the euler angles set above.
    EXPECT_FALSE(node->UsesEuler());
    const quaternion& q = node->GetQuat();
    EXPECT_TRUE(vector4(q.x, q.y, q.z, q.w).IsEqual(expected[1], 1e-6f));
    // The y part of a 45-degree turn about y, sin(22.5 degrees).
    EXPECT_NEAR(0.38268343f, q.y, 1e-5f);
    EXPECT_TRUE(node->GetScale().IsEqual(vector3(2.0f, 1.0f, 1.0f), 1e-5f));
    // The group's clamp rule holds past its end, not the animator's loop type.
    AnimateAt(node, kAnimator::Transform, 9.0f);
    // At 9 the position holds the last key (2,4,6) even though the animator's own rule is loop.
    EXPECT_TRUE(node->GetPosition().IsEqual(vector3(2.0f, 4.0f, 6.0f), 1e-4f));
}

TEST_F(kCurveAnimatorTest, AnimatorsShareTheAnimationAndGiveItBack)
{
    NewAnimatedNode(walk, 0);
    Run("new ktransformcurveanimator /usr/t/other; /usr/t/other.setanimation \"" + walk + "\"");
    kCurveAnimator* other = static_cast<kCurveAnimator*>(kernel->Lookup("/usr/t/other"));
    // Both animators name the same file, so they get one kAnimation holding two references.
    ASSERT_TRUE(Animator()->LoadResources());
    ASSERT_TRUE(other->LoadResources());
    kAnimation* anim = Animator()->GetLoadedAnimation();
    ASSERT_EQ(anim, other->GetLoadedAnimation());
    EXPECT_EQ(2, anim->GetRefCount());

    // Setting a name again, even the same one, drops the loaded animation and its reference.
    other->SetAnimation(walk.c_str());
    EXPECT_EQ(nullptr, other->GetLoadedAnimation());
    EXPECT_FALSE(other->AreResourcesValid());
    EXPECT_EQ(1, anim->GetRefCount());
    Animator()->UnloadResources();
    EXPECT_EQ(nullptr, Animator()->GetLoadedAnimation());
    kResourceServer* rs = static_cast<kResourceServer*>(kernel->Lookup("/sys/servers/resource"));
    // After both animators let go, no animation resource remains.
    EXPECT_EQ(0, rs->GetNumResources(kResource::Animation));
}

// Either curve animator without a fitting animation changes nothing and
// says so once, not every frame.
TEST_F(kCurveAnimatorTest, AnimatorsWithoutAFittingAnimationDoNothing)
{
    struct Case
    {
        bool blendShape;
        std::string animation;
        int group;
        std::string logged;
    };
    dir.Write("cut.kax2", "2XAK");
    // Walk's group 1 exists but has two curves, so the transform animator reports no group of 3
    // curves; groups 7 and -1 do not exist. The blend shape animator reports only a missing group.
    // An empty name logs nothing.
    const Case cases[] = {
        {false, "", 0, ""},
        {false, (dir / "walk.nope"), 0, "kTransformCurveAnimator: Error loading animation '"},
        {false, walk, 1, "has no group 1 of 3 curves (object 'tc')"},
        {false, walk, 7, "has no group 7 of 3 curves (object 'tc')"},
        {false, walk, -1, "has no group -1 of 3 curves (object 'tc')"},
        {true, "", 0, ""},
        {true, (dir / "faces.nope"), 0, "kBlendShapeAnimator: Error loading animation '"},
        {true, faces, 2,
         "kBlendShapeAnimator: animation '" + faces + "' has no group 2 (object 'bs')"},
        {true, faces, -1, "has no group -1 (object 'bs')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation + " " + std::to_string(c.group));
        kSceneNode* node = nullptr;
        int type = kAnimator::Transform;
        std::function<std::vector<float>()> state;
        if (c.blendShape) {
            kBlendShapeNode* b = NewBlendShapeNode(2, c.animation, c.group);
            state = [this, b]() { return Weights(b); };
            node = b;
            type = kAnimator::BlendShape;
        } else {
            kTransformNode* t = NewAnimatedNode(c.animation, c.group);
            // A known position shows whether anything was written.
            t->SetPosition(vector3(7.0f, 8.0f, 9.0f));
            state = [t]() {
                const vector3& p = t->GetPosition();
                return std::vector<float>{p.x, p.y, p.z};
            };
            node = t;
        }
        const std::vector<float> before = state();
        kernel.log.Mute();
        kernel.log.Clear();
        AnimateAt(node, type, 0.5f);
        const std::string firstFrame = kernel.log.GetText();
        // The second frame must add no text to the log.
        AnimateAt(node, type, 0.6f);
        EXPECT_NE(std::string::npos, firstFrame.find(c.logged)) << firstFrame;
        EXPECT_EQ(firstFrame, kernel.log.GetText());
        EXPECT_EQ(before, state());
        // Releasing the node frees its path for the next case.
        node->Release();
    }
    kResourceServer* rs = static_cast<kResourceServer*>(kernel->Lookup("/sys/servers/resource"));
    // No failed case leaves an animation resource behind.
    EXPECT_EQ(0, rs->GetNumResources(kResource::Animation));

    // A file cut short cannot be read: that ends the program, naming it.
    kBlendShapeNode* cut = NewBlendShapeNode(2, dir / "cut.kax2", 0);
    // The four-byte file cannot be read, and the loader ends the program with the file's name in
    // the message.
    EXPECT_DEATH(AnimateAt(cut, kAnimator::BlendShape, 0.5f),
                 "LoadKax2\\(\\): Could not read file .*/cut.kax2!");
    cut->Release();
}

TEST_F(kCurveAnimatorTest, ATransformAnimatorMovesANodeOfAScriptBuiltScene)
{
    Run("new ktransformnode /usr/scene; sel /usr/scene;"
        " new ktransformnode box; sel box; .setposition 0 1 0;"
        " new ktransformanimator mover; mover.setlooptype clamp;"
        " mover.addposkey 0 0 0 0; mover.addposkey 4 8 0 0; .addanimator mover; sel /");
    kRenderContext rc;
    rc.AddVariable(kVariable(Handle("time"), 1.0f));
    rc.SetRootNode(static_cast<kSceneNode*>(kernel->Lookup("/usr/scene")));
    // Attaching runs the animators: at time 1 the box is a quarter of the way from (0,0,0) to
    // (8,0,0), so (2,0,0), the key replacing the y of 1 set by script.
    sceneServer->Attach(&rc);
    ASSERT_EQ(2, sceneServer->GetNumGroups());
    EXPECT_TRUE(sceneServer->GetGroupAt(1).modelTransform.GetTranslation().IsEqual(
        vector3(2.0f, 0.0f, 0.0f), 1e-5f));

    // Past the last key the clamped animator holds just before it.
    rc.GetVariable(Handle("time"))->SetFloat(10.0f);
    sceneServer->Attach(&rc);
    // Groups are not cleared between attaches, so the second pass adds two more and the box is at
    // index 3.
    ASSERT_EQ(4, sceneServer->GetNumGroups());
    EXPECT_TRUE(sceneServer->GetGroupAt(3).modelTransform.GetTranslation().IsEqual(
        vector3(7.998f, 0.0f, 0.0f), 1e-4f));
}

TEST_F(kCurveAnimatorTest, AMaterialNodeHandsTheAnimatedValueToItsShader)
{
    kRecordingShader* shader = AddShader("solid", 0);
    // The recording shader lists MatEmissiveIntensity as a parameter it uses.
    shader->used = {kShaderState::MatEmissiveIntensity};
    Run("new kmaterialnode /usr/m; sel /usr/m; .setshader solid;"
        " new kfloatanimator glow; glow.setparamname MatEmissiveIntensity;"
        " glow.addkey 0 0; glow.addkey 1 4; .addanimator glow; sel /");
    kMaterialNode* node = static_cast<kMaterialNode*>(kernel->Lookup("/usr/m"));
    ASSERT_TRUE(node->LoadResources());
    kRenderContext rc;
    rc.AddVariable(kVariable(Handle("time"), 0.25f));
    // RenderShader animates the node at 0.25, a quarter of 0→4, so the shader receives 1.
    ASSERT_TRUE(node->RenderShader(sceneServer, &rc));
    ASSERT_FALSE(shader->received.empty());
    const kShaderParams& params = shader->received.front();
    ASSERT_TRUE(params.IsParameterValid(kShaderState::MatEmissiveIntensity));
    EXPECT_FLOAT_EQ(1.0f, params.GetArg(kShaderState::MatEmissiveIntensity).GetFloat());
}

// Target i takes the x of curve i, for as many curves as the group, the
// node and a blend shape node's limit allow.
TEST_F(kCurveAnimatorTest, BlendShapeCurvesSetTheTargetWeights)
{
    struct Case
    {
        int numShapes;
        int group;
        std::vector<float> weights;
    };
    // At 0.5 curve i gives i + 5. Three targets get 5, 6, 7 and the rest read 0; seven targets
    // stop at 11 though group 0 has nine curves; group 1 sets -1 and -2 and leaves the other
    // targets at 100; with no targets every slot reads 0.
    const Case cases[] = {
        {3, 0, {5, 6, 7, 0, 0, 0, 0}},
        {7, 0, {5, 6, 7, 8, 9, 10, 11}},
        {7, 1, {-1, -2, 100, 100, 100, 100, 100}},
        {0, 0, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.numShapes) + " targets, group " + std::to_string(c.group));
        kBlendShapeNode* node = NewBlendShapeNode(c.numShapes, faces, c.group);
        kBlendShapeAnimator* bs = static_cast<kBlendShapeAnimator*>(kernel->Lookup("/usr/b/bs"));
        EXPECT_EQ(kAnimator::BlendShape, bs->GetAnimatorType());
        EXPECT_EQ(std::to_string(c.group), Run("/usr/b/bs.getanimationgroup"));
        AnimateAt(node, kAnimator::BlendShape, 0.5f);
        EXPECT_EQ(c.weights, Weights(node));
        EXPECT_TRUE(bs->AreResourcesValid());
        // Other animator types leave the weights alone.
        AnimateAt(node, kAnimator::Transform, 0.0f);
        EXPECT_EQ(c.weights, Weights(node));
        node->Release();
    }
}

TEST_F(kCurveAnimatorTest, AFailedBlendShapeLoadIsTriedAgainForANewName)
{
    // No reader takes this extension: the load fails without ending the
    // program (a file that cannot be read would end it).
    const std::string late = dir / "late.kanim";
    // Renaming gives the faces file an extension no reader takes.
    ASSERT_EQ(0, std::rename(faces.c_str(), late.c_str()));
    kBlendShapeNode* node = NewBlendShapeNode(1, late, 0);
    kBlendShapeAnimator* bs = static_cast<kBlendShapeAnimator*>(kernel->Lookup("/usr/b/bs"));
    kernel.log.Mute();
    EXPECT_FALSE(bs->LoadResources());
    EXPECT_FALSE(bs->AreResourcesValid());
    EXPECT_EQ(nullptr, bs->GetLoadedAnimation());

    // The name is not tried again every frame...
    kernel.log.Clear();
    // No reload is tried, nothing is logged, and target 0 keeps its weight of 100.
    AnimateAt(node, kAnimator::BlendShape, 0.5f);
    EXPECT_EQ("", kernel.log.GetText());
    EXPECT_EQ(100.0f, node->GetWeightAt(0));

    // ...but a new one is.
    const std::string mended = dir / "late.kanim2";
    ASSERT_EQ(0, std::rename(late.c_str(), mended.c_str()));
    // A new name makes the next frame load again, and at 0.5 curve 0 gives 5.
    Run("/usr/b/bs.setanimation \"" + mended + "\"");
    AnimateAt(node, kAnimator::BlendShape, 0.5f);
    EXPECT_EQ(5.0f, node->GetWeightAt(0));
    EXPECT_TRUE(bs->AreResourcesValid());
}

TEST_F(kCurveAnimatorTest, ABlendShapeNodeDrawsWithTheAnimatedWeights)
{
    kValueShader* shader = BindShader("blend");
    NewBlendShapeNode(5, faces, 0);
    // The animator reads channel smile, so the context supplies smile rather than time.
    Run("/usr/b/bs.setchannel smile");
    kBlendShapeNode* node = static_cast<kBlendShapeNode*>(kernel->Lookup("/usr/b"));
    kRenderContext rc;
    rc.AddVariable(kVariable(Handle("smile"), 0.25f));
    // Drawing animates the weights: at 0.25 curve i gives i + 2.5, so targets 0-3 send 2.5 to 5.5
    // and target 4 sends 6.5 in the second vector.
    ASSERT_TRUE(node->RenderGeometry(sceneServer, &rc));
    EXPECT_EQ(5, shader->ints[kShaderState::VertexStreams]);
    EXPECT_TRUE(shader->vectors[kShaderState::VertexWeights1].IsEqual(
        vector4(2.5f, 3.5f, 4.5f, 5.5f), 1e-5f));
    EXPECT_TRUE(shader->vectors[kShaderState::VertexWeights2].IsEqual(
        vector4(6.5f, 0.0f, 0.0f, 0.0f), 1e-5f));
}
