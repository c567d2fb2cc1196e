/*
 * Checks scene nodes, transform nodes and the render context through the kernel's script commands
 * and direct calls. Script text run on a node must save back as the expected commands and read
 * back its values, and a saved model must reload and save to the same text. The scene server's
 * Attach must open groups only for active transform subtrees, with the right parents and model
 * transforms, and must run the node's transform animators with the node as working object. Tests
 * make nodes under /usr through the fixture's kernel and drive them with Run; the scene server
 * records each group Attach opens as a string in its groups list.
 */
#include "scenetestkit.h"
#include "gfx2/kgfxserver2.h"
#include "kernel/kkernelserver.h"
#include "scene/kanimator.h"
#include "scene/krendercontext.h"
#include "scene/ktransformnode.h"
#include <cmath>

namespace
{

// Adds nothing to kSceneFixture; it only gives these tests their own suite name.
class kSceneNodeTest : public kSceneFixture
{
};

/// Counts its animations and checks the working object while it runs.
class kCountingAnimator : public kAnimator
{
public:
    // Reports the type stored in the field, so one class can stand in for a transform or a shader
    // animator.
    Type GetAnimatorType() const override { return type; }
    void Animate(kSceneNode* sceneNode, kRenderContext* /*renderContext*/) override
    {
        calls++;
        // Records the working object at the time of the call, so the test can see that the node
        // was made current while its animators ran.
        cwdDuringAnimate = kKernelServer::Instance()->GetCwd();
        animated = sceneNode;
    }
    // Transform by default; one test switches an instance to Shader to show that only animators of
    // the invoked type run.
    Type type = Transform;
    int calls = 0;
    kRoot* cwdDuringAnimate = nullptr;
    kSceneNode* animated = nullptr;
};

/// Counts UnloadResources.
class kUnloadSpyNode : public kSceneNode
{
public:
    void UnloadResources() override
    {
        (*unloads)++;
        // The base's unloading still runs; the counter only observes it.
        kSceneNode::UnloadResources();
    }
    // Points at a counter owned by the test and must be set before UnloadResources runs.
    int* unloads = nullptr;
};

} // namespace

TEST_F(kSceneNodeTest, ScriptSequencesSaveAsTheirCommands)
{
    struct Case
    {
        const char* script;
        const char* saved;
    };
    // Each pair is a script and the exact text the node saves afterwards. Only the final state is
    // saved: setposition then setposx 5 saves one setposition with x replaced. An identity Euler
    // or quaternion, a zero scale pivot and a local box of 0.0000005 save nothing, while a box of
    // 0.00001 is kept and prints with six decimals. An Euler set before setquat is dropped.
    const Case cases[] = {
        {"", ""},
        {".setposition 1 2 3; .setposx 5", ".setposition 5.000000 2.000000 3.000000\n"},
        {".seteulery 90", ".seteuler 0.000000 90.000000 0.000000\n"},
        {".seteulery 90; .setquat 0 0 0.5 0.5", ".setquat 0.000000 0.000000 0.500000 0.500000\n"},
        {".seteuler 0 0 0", ""},
        {".setquat 0 0 0 1", ""},
        {".setactive false; .setlockviewer true; .setscale 1 2 1",
         ".setactive false\n.setlockviewer true\n.setscale 1.000000 2.000000 1.000000\n"},
        {".setrotatepivot 1 0 0; .setscalepivot 0 0 0",
         ".setrotatepivot 1.000000 0.000000 0.000000\n"},
        {".setrenderpri -3; .setlocalbox 1 2 3 4 5 6; .addhints 5; .addanimator ../anim",
         ".setrenderpri -3\n.setlocalbox 1.000000 2.000000 3.000000 4.000000 5.000000 6.000000\n"
         ".addhints 5\n.addanimator \"../anim\"\n"},
        {".setlocalbox 0.0000005 0 0 0 0 0", ""},
        {".setlocalbox 0.00001 0 0 0 0 0",
         ".setlocalbox 0.000010 0.000000 0.000000 0.000000 0.000000 0.000000\n"},
    };
    // Each case gets a fresh node at the same path, released at the end, so no state carries over
    // from one case to the next.
    for (const Case& c : cases) {
        kRoot* node = kernel->New("ktransformnode", "/usr/n");
        // sel /usr/n makes the node the working object, so the bare dot-commands reach it; sel /
        // restores the root before saving.
        Run(std::string("sel /usr/n; ") + c.script + "; sel /");
        EXPECT_EQ(c.saved, SavedCmds(node)) << c.script;
        node->Release();
    }
}

TEST_F(kSceneNodeTest, ScriptCommandsReadBackTheirValues)
{
    kTransformNode* node = static_cast<kTransformNode*>(kernel->New("ktransformnode", "/usr/n"));
    // seteulery takes degrees and stores radians: 90 degrees reads back as 1.5707964. setposx
    // changes only x, so the position becomes 7 2 3.
    Run("/usr/n.setposition 1 2 3; /usr/n.setposx 7; /usr/n.seteulery 90");
    EXPECT_EQ("7.0 2.0 3.0", Run("/usr/n.getposition"));
    EXPECT_EQ(1.5707964f, node->GetEuler().y);
    // Setting an Euler angle switches the node to Euler rotation, and a later setquat switches it
    // back.
    EXPECT_TRUE(node->UsesEuler());
    Run("/usr/n.setquat 0 0 0 1");
    EXPECT_FALSE(node->UsesEuler());

    Run("/usr/n.setlocalbox 1 2 3 4 5 6");
    EXPECT_EQ("1.0 2.0 3.0 4.0 5.0 6.0", Run("/usr/n.getlocalbox"));
    // setlocalbox takes a centre and then extents: centre (1,2,3) with extents (4,5,6) gives vmin
    // (-3,-3,-3) and vmax (5,7,9).
    EXPECT_TRUE(node->GetLocalBox().vmin.IsEqual(vector3(-3.0f, -3.0f, -3.0f), 0.0f));
    EXPECT_TRUE(node->GetLocalBox().vmax.IsEqual(vector3(5.0f, 7.0f, 9.0f), 0.0f));

    Run("/usr/n.addhints 1");
    // hashints 3 is true only when both bits are set: bit 1 alone gives false, and adding bit 2
    // gives true.
    EXPECT_EQ("false", Run("/usr/n.hashints 3"));
    Run("/usr/n.addhints 2");
    EXPECT_EQ("true", Run("/usr/n.hashints 3"));
    // Clearing bit 1 out of 3 leaves 2.
    Run("/usr/n.clearhints 1");
    EXPECT_EQ("2", Run("/usr/n.gethints"));
}

TEST_F(kSceneNodeTest, SavedSceneReloadsToTheSameText)
{
    // A model with a shape child carrying shader, mesh, texture and shader parameters, plus a
    // kenv, so that the saved text covers several kinds of commands.
    Run("new ktransformnode /usr/model; sel /usr/model; .setposition 1 2 3; .seteuler 0 45 0;"
        " new kshapenode mesh; sel mesh; .setscale 2 2 2; .setshader solid; .setmesh meshes:box.kvx2;"
        " .settexture DiffMap0 textures:a.dds; .setvector MatDiffuse 1 0.5 0.25 1; .setint CullMode 2;"
        " .setuvpos 1 0.5 0; sel ..; new kenv note; sel /");
    kRoot* model = kernel->Lookup("/usr/model");
    ASSERT_TRUE(model->SaveAs((dir / "model.k2").c_str()));
    const std::string first = dir.Read("model.k2");
    model->Release();

    // Loading runs with /usr as the working object, and PopCwd restores the previous one
    // afterwards.
    kernel->PushCwd(kernel->Lookup("/usr"));
    kRoot* loaded = kernel->Load((dir / "model.k2").c_str());
    kernel->PopCwd();
    ASSERT_NE(nullptr, loaded);
    // Saving the reloaded model over the same file must give identical text, so a save and load
    // round trip neither loses nor adds anything.
    ASSERT_TRUE(loaded->SaveAs((dir / "model.k2").c_str()));
    EXPECT_EQ(first, dir.Read("model.k2"));
    // The first argument of setuvpos prints as an integer and the rest as six-decimal floats.
    EXPECT_NE(std::string::npos, first.find(".setuvpos 1 0.500000 0.000000")) << first;
}

TEST_F(kSceneNodeTest, PivotsMapAPointInTheirOrder)
{
    kTransformNode* node = static_cast<kTransformNode*>(kernel->New("ktransformnode", "/usr/n"));
    node->SetScale(vector3(2.0f, 2.0f, 2.0f));
    node->SetScalePivot(vector3(1.0f, 0.0f, 0.0f));
    node->SetRotatePivot(vector3(0.0f, 1.0f, 0.0f), false);
    node->SetEuler(vector3(0.0f, 0.0f, 1.5707964f));
    node->SetPosition(vector3(10.0f, 0.0f, 0.0f));
    // ((p - sp) S + sp - rp) R + rp + t, with R turning x into y.
    const vector3 p = node->GetTransform().TransformCoord(vector3(2.0f, 0.0f, 0.0f));
    // Traced: (2,0,0) minus the scale pivot is (1,0,0), scaled gives (2,0,0), plus sp minus rp
    // gives (3,-1,0), the turn gives (1,3,0), plus rp gives (1,4,0), and plus t gives (11,4,0).
    EXPECT_TRUE(p.IsEqual(vector3(11.0f, 4.0f, 0.0f), 0.0001f)) << p.x << " " << p.y << " " << p.z;
}

TEST_F(kSceneNodeTest, AttachOpensGroupsOnlyForActiveSubtreesAndSkipsOtherObjects)
{
    Run("new ktransformnode /usr/a; new ktransformnode /usr/a/b; new kenv /usr/a/note;"
        " new ktransformnode /usr/a/hidden; new ktransformnode /usr/a/hidden/c;"
        " new kscenenode /usr/a/plain; new ktransformnode /usr/a/plain/d;"
        " /usr/a/hidden.setactive false; /usr/a.setposition 0 5 0; /usr/a/plain/d.setposition 1 0 0");
    kRenderContext rc;
    matrix44 world;
    world.Translate(vector3(100.0f, 0.0f, 0.0f));
    rc.SetTransform(world);
    rc.SetRootNode(static_cast<kSceneNode*>(kernel->Lookup("/usr/a")));
    rc.GetRootNode()->RenderContextCreated(&rc);
    sceneServer->Attach(&rc);

    // Only a, b and d open groups: the kenv is skipped, the inactive hidden subtree (with its
    // child c) opens none, and the kscenenode plain opens none of its own, so d's parent is a's
    // group.
    const std::vector<std::string> expected = {"a@0", "b@1", "d@1"};
    EXPECT_EQ(expected, sceneServer->groups);
    ASSERT_EQ(3, sceneServer->GetNumGroups());
    EXPECT_EQ(-1, sceneServer->GetGroupAt(0).parentIndex);
    EXPECT_EQ(0, sceneServer->GetGroupAt(2).parentIndex);
    // World (100,0,0), plus a's (0,5,0), plus d's (1,0,0) gives (101,5,0); plain adds no offset.
    EXPECT_TRUE(sceneServer->GetGroupAt(2).modelTransform.GetTranslation().IsEqual(
        vector3(101.0f, 5.0f, 0.0f), 0.0f));
    // After Attach the context holds the index of the last group opened, d's.
    EXPECT_EQ(2, rc.GetSceneGroupIndex());
    rc.GetRootNode()->RenderContextDestroyed(&rc);
}

TEST_F(kSceneNodeTest, LockViewerKeepsTheParentRotationAndSitsAtTheEye)
{
    kTransformNode* parent = static_cast<kTransformNode*>(kernel->New("ktransformnode", "/usr/p"));
    kTransformNode* sky = static_cast<kTransformNode*>(kernel->New("ktransformnode", "/usr/p/sky"));
    parent->SetEuler(vector3(0.0f, 0.7f, 0.0f));
    parent->SetPosition(vector3(3.0f, 0.0f, 0.0f));
    sky->SetPosition(vector3(0.0f, 0.0f, 9.0f));
    sky->SetLockViewer(true);
    matrix44 view;
    view.Translate(vector3(-4.0f, -5.0f, -6.0f));
    // The view translates by (-4,-5,-6), so the eye sits at (4,5,6) in world space.
    kGfxServer2::Instance()->SetTransform(kGfxServer2::View, view);

    kRenderContext rc;
    rc.SetRootNode(parent);
    sceneServer->Attach(&rc);
    ASSERT_EQ(2, sceneServer->GetNumGroups());
    const matrix44& model = sceneServer->GetGroupAt(1).modelTransform;
    const matrix44& parentModel = sceneServer->GetGroupAt(0).modelTransform;
    // The sky's own position and the parent's are dropped, and the locked node's translation is
    // the eye.
    EXPECT_TRUE(model.GetTranslation().IsEqual(vector3(4.0f, 5.0f, 6.0f), 0.0f));
    // Only the top three rows, the rotation part, are compared; they must equal the parent's 0.7
    // yaw.
    for (int row = 0; row < 3; row++) {
        EXPECT_TRUE(model.GetRow(row).IsEqual(parentModel.GetRow(row), 0.00001f)) << row;
    }
}

TEST_F(kSceneNodeTest, AnimatorsRunByTypeWithTheNodeAsWorkingObject)
{
    kTransformNode* node = static_cast<kTransformNode*>(kernel->New("ktransformnode", "/usr/n"));
    kCountingAnimator& transformAnim = *kNew(kCountingAnimator);
    kCountingAnimator& shaderAnim = *kNew(kCountingAnimator);
    shaderAnim.type = kAnimator::Shader;
    transformAnim.SetName("ta");
    shaderAnim.SetName("sa");
    // The animators become children of the node, so the short names given to AddAnimator resolve
    // from it.
    node->AddTail(&transformAnim);
    node->AddTail(&shaderAnim);
    node->AddAnimator("ta");
    node->AddAnimator("sa");
    kRoot* cwdBefore = kernel->GetCwd();

    kRenderContext rc;
    rc.SetRootNode(node);
    sceneServer->Attach(&rc);
    // Attach runs transform animators only, once; the shader animator is not called.
    EXPECT_EQ(1, transformAnim.calls);
    EXPECT_EQ(0, shaderAnim.calls);
    EXPECT_EQ(node, transformAnim.cwdDuringAnimate);
    EXPECT_EQ(node, transformAnim.animated);
    // The working object is restored after the animators ran.
    EXPECT_EQ(cwdBefore, kernel->GetCwd());

    node->AddAnimator("nothing/there");
    // An animator path that names nothing stops the program with a message that contains the path.
    EXPECT_DEATH(node->InvokeAnimators(kAnimator::Transform, &rc), "nothing/there");
}

TEST_F(kSceneNodeTest, TheLastReleaseUnloadsOnce)
{
    int unloads = 0;
    kUnloadSpyNode* node = kNew(kUnloadSpyNode);
    node->unloads = &unloads;
    // Two references: the first Release leaves one and unloads nothing, and the second is the last
    // and unloads exactly once.
    node->AddRef();
    node->LoadResources();
    node->Release();
    EXPECT_EQ(0, unloads);
    node->Release();
    EXPECT_EQ(1, unloads);
}

TEST_F(kSceneNodeTest, RenderPriorityOutOfRangeIsAProgrammingError)
{
    kSceneNode* node = static_cast<kSceneNode*>(kernel->New("kscenenode", "/usr/n"));
    // Both ends of the range, -127 and 127, are accepted; 128 stops the program on the assertion.
    node->SetRenderPri(-127);
    node->SetRenderPri(127);
    EXPECT_DEATH(node->SetRenderPri(128), "pri >= -127");
}

TEST_F(kSceneNodeTest, RenderContextStartsAsTheFrameworkExpects)
{
    kRenderContext rc;
    EXPECT_EQ(27, rc.GetFlags());
    EXPECT_EQ(-1, rc.GetFrameId());
    EXPECT_TRUE(rc.GetGlobalBox().Extents().IsEqual(vector3(1000.0f, 1000.0f, 1000.0f), 0.0f));
    // AddLocalVar returns the new variable's index, 0 and then 1, so 0 + 1 + 1 = 2.
    EXPECT_EQ(2, rc.AddLocalVar(kVariable(3, 1)) + rc.AddLocalVar(kVariable(4, 2)) + 1);
    // Reading index 5, past the two variables added, yields a Void variable and grows the list to
    // six entries.
    EXPECT_EQ(kVariable::Void, rc.GetLocalVar(5).GetType());
    EXPECT_EQ(6, rc.GetNumLocalVars());
    rc.AddVariable(kVariable(7, 1.0f));
    rc.AddVariable(kVariable(7, 2.0f));
    // Of two variables with handle 7, the later one is read back.
    EXPECT_EQ(2.0f, rc.GetVariable(7)->GetFloat());
    EXPECT_EQ(nullptr, rc.GetVariable(8));
}

TEST_F(kSceneNodeTest, ASetMatrixStaysUntilUnlocked)
{
    kTransformNode* node = static_cast<kTransformNode*>(kernel->New("ktransformnode", "/usr/n"));
    matrix44 m;
    m.Translate(vector3(1.0f, 2.0f, 3.0f));
    node->SetMatrix(m);
    // While a matrix is set, SetPosition does not change the transform.
    node->SetPosition(vector3(9.0f, 9.0f, 9.0f));
    EXPECT_TRUE(node->IsMatrixSet());
    EXPECT_TRUE(node->GetTransform().GetTranslation().IsEqual(vector3(1.0f, 2.0f, 3.0f), 0.0f));
    // Unlock drops the set matrix, and the transform is rebuilt from the position given meanwhile,
    // (9,9,9).
    node->Unlock();
    EXPECT_FALSE(node->IsMatrixSet());
    EXPECT_TRUE(node->GetTransform().GetTranslation().IsEqual(vector3(9.0f, 9.0f, 9.0f), 0.0f));
}
