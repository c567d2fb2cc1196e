/*
 * Tests the blend shape node: its target list set through setmeshat, resource loading into a mesh
 * array, drawing, the two weight vectors it hands the shader, and saving. NewNode creates the node
 * at /usr/b unless given another path. BindShader and the fixture's recording gfx values capture
 * what ApplyGeometry and RenderGeometry send. Targets are counted up to the highest set index, and
 * indices outside 0 to MaxShapes - 1 are fatal.
 */
#include "nodevaluekit.h"
#include "gfx2/kmesh2.h"
#include "gfx2/kmesharray.h"
#include "kernel/kkernelserver.h"
#include "scene/kblendshapenode.h"
#include "scene/krendercontext.h"

namespace
{

class kBlendShapeNodeTest : public kValueFixture
{
protected:
    kBlendShapeNode* NewNode(const char* path = "/usr/b")
    {
        return static_cast<kBlendShapeNode*>(kernel->New("kblendshapenode", path));
    }
};

} // namespace

TEST_F(kBlendShapeNodeTest, SettingAMeshGrowsTheTargetsAndTheSameNameKeepsTheNodeValid)
{
    kBlendShapeNode* node = NewNode();
    BindShader("blend");
    // Setting index 2 alone makes three targets; indices 0 and 1 exist with empty names.
    Run("/usr/b.setshader blend; /usr/b.setmeshat 2 c.n3d");
    EXPECT_EQ("3", Run("/usr/b.getnumshapes"));
    EXPECT_EQ("", Run("/usr/b.getmeshat 0"));
    EXPECT_EQ("c.n3d", Run("/usr/b.getmeshat 2"));

    Run("/usr/b.setmeshat 0 a.n3d; /usr/b.setmeshat 1 b.n3d");
    EXPECT_TRUE(node->LoadResources());
    // Setting the same name or group index again keeps loaded resources valid; a different mesh
    // name invalidates them.
    Run("/usr/b.setmeshat 1 b.n3d");
    EXPECT_TRUE(node->AreResourcesValid());
    Run("/usr/b.setgroupindex 0");
    EXPECT_TRUE(node->AreResourcesValid());
    Run("/usr/b.setmeshat 1 d.n3d");
    EXPECT_FALSE(node->AreResourcesValid());

    // Clearing the last target drops it; clearing an inner one does not.
    Run("/usr/b.setmeshat 2 {}");
    // Dropping index 2 leaves 2 targets; clearing index 0 leaves a gap, not a shorter list.
    EXPECT_EQ("2", Run("/usr/b.getnumshapes"));
    Run("/usr/b.setmeshat 0 {}");
    EXPECT_EQ("2", Run("/usr/b.getnumshapes"));
}

TEST_F(kBlendShapeNodeTest, LoadingPutsTheTargetsIntoStreamsAndDrawsTheFirstTargetsGroup)
{
    kBlendShapeNode* node = NewNode();
    BindShader("blend");
    Run("/usr/b.setshader blend; /usr/b.setmeshat 0 a.n3d; /usr/b.setmeshat 1 b.n3d");
    ASSERT_TRUE(node->LoadResources());
    kMeshArray* array = node->GetMeshArray();
    ASSERT_NE(nullptr, array);
    ASSERT_NE(nullptr, array->GetMeshAt(0));
    ASSERT_NE(nullptr, array->GetMeshAt(1));
    // Only the two set targets get meshes; slot 2 stays null.
    EXPECT_EQ(nullptr, array->GetMeshAt(2));
    EXPECT_EQ(129, array->GetMeshAt(1)->GetUsage());
    // Each target's box is its mesh group's box.
    EXPECT_EQ("0.0 0.0 0.0 1.0 1.0 1.0", Run("/usr/b.getlocalboxat 1"));

    // Applying geometry hands the node's own mesh array to the gfx server.
    ASSERT_TRUE(node->ApplyGeometry(sceneServer));
    EXPECT_EQ(array, gfx->GetMeshArray());

    kRenderContext rc;
    EXPECT_TRUE(node->RenderGeometry(sceneServer, &rc));
    // Drawing issues a single triangle-list primitive.
    EXPECT_EQ(std::vector<int>{kGfxServer2::TriangleList}, valueGfx->primitives);

    node->UnloadResources();
    // Unloading drops the mesh array.
    EXPECT_EQ(nullptr, node->GetMeshArray());
}

TEST_F(kBlendShapeNodeTest, AnEmptyFirstTargetOrAFailedMeshDrawsNothing)
{
    kBlendShapeNode* node = NewNode();
    BindShader("blend");
    // Target 0 has no mesh, so applying fails even though loading succeeded.
    Run("/usr/b.setshader blend; /usr/b.setmeshat 1 b.n3d");
    EXPECT_TRUE(node->LoadResources());
    EXPECT_FALSE(node->ApplyGeometry(sceneServer));

    kBlendShapeNode* bad = NewNode("/usr/bad");
    Run("/usr/bad.setshader blend; /usr/bad.setmeshat 0 bad.n3d");
    // A mesh that cannot be loaded makes LoadResources fail and logs the object's name, and
    // applying then fails too.
    EXPECT_FALSE(bad->LoadResources());
    EXPECT_TRUE(kernel.log.Contains("could not load the meshes of object 'bad'"));
    EXPECT_FALSE(bad->ApplyGeometry(sceneServer));
}

TEST_F(kBlendShapeNodeTest, WeightsGoToTheShaderInTwoVectors)
{
    struct Case
    {
        int targets;
        vector4 weights1;
        bool hasWeights2;
        vector4 weights2;
    };
    // Weights go to components in target order: targets 0-3 fill VertexWeights1, targets 4-6 fill
    // VertexWeights2, and unused components are 0. With 3 targets that is (0.1,0.2,0.3,0) and no
    // second vector; with 0 targets neither vector is set and the stream count is 0.
    const Case cases[] = {
        {0, vector4(), false, vector4()},
        {3, vector4(0.1f, 0.2f, 0.3f, 0.0f), false, vector4()},
        {6, vector4(0.1f, 0.2f, 0.3f, 0.4f), true, vector4(0.5f, 0.6f, 0.0f, 0.0f)},
        {7, vector4(0.1f, 0.2f, 0.3f, 0.4f), true, vector4(0.5f, 0.6f, 0.7f, 0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targets);
        kBlendShapeNode* node = NewNode();
        kValueShader* shader = BindShader("blend");
        for (int i = 0; i < c.targets; i++) {
            node->SetMeshAt(i, "m.n3d");
            node->SetWeightAt(i, 0.1f * float(i + 1));
        }
        // A weight past the targets is not sent.
        if (c.targets < 7) {
            // With 7 targets no free index remains below MaxShapes, so that case skips this step.
            node->SetWeightAt(c.targets, 9.0f);
        }
        kRenderContext rc;
        node->RenderGeometry(sceneServer, &rc);
        EXPECT_EQ(c.targets, shader->ints[kShaderState::VertexStreams]);
        EXPECT_EQ(c.targets > 0, shader->vectors.count(kShaderState::VertexWeights1) > 0);
        if (c.targets > 0) {
            EXPECT_TRUE(shader->vectors[kShaderState::VertexWeights1].IsEqual(c.weights1, 1e-6f));
        }
        EXPECT_EQ(c.hasWeights2, shader->vectors.count(kShaderState::VertexWeights2) > 0);
        if (c.hasWeights2) {
            EXPECT_TRUE(shader->vectors[kShaderState::VertexWeights2].IsEqual(c.weights2, 1e-6f));
        }
        // Both are released so the next case can create /usr/b and bind "blend" anew.
        node->Release();
        shader->Release();
    }
}

TEST_F(kBlendShapeNodeTest, SavesTargetsInOrderWithBoxesOnlyWhenSet)
{
    kBlendShapeNode* node = NewNode();
    Run("/usr/b.setshader blend; /usr/b.setgroupindex 2;"
        " /usr/b.setmeshat 0 a.n3d; /usr/b.setmeshat 1 b.n3d;"
        " /usr/b.setweightat 0 0.25; /usr/b.setweightat 1 0.75;"
        " /usr/b.setlocalboxat 1 1 2 3 0.5 0.5 0.5");
    // Node-wide settings come first, then for each target its mesh, its box only if one was set,
    // and its weight; target 0 has no box line.
    const std::string expected = ".setshader \"blend\"\n"
                                 ".setgroupindex 2\n"
                                 ".setmeshat 0 \"a.n3d\"\n"
                                 ".setweightat 0 0.250000\n"
                                 ".setmeshat 1 \"b.n3d\"\n"
                                 ".setlocalboxat 1 1.000000 2.000000 3.000000 0.500000 0.500000 0.500000\n"
                                 ".setweightat 1 0.750000\n";
    EXPECT_EQ(expected, SavedCmds(node));
    EXPECT_EQ("1.0 2.0 3.0 0.5 0.5 0.5", Run("/usr/b.getlocalboxat 1"));
    EXPECT_EQ("0.75", Run("/usr/b.getweightat 1").substr(0, 4));

    // The saved text loads into the same node.
    const std::string file = dir / "saved.k2";
    // The file is written to the test directory and loaded back; its commands must match the
    // expected text.
    ASSERT_TRUE(node->SaveAs(file.c_str()));
    node->Release();
    kRoot* loaded = kernel->Load(file.c_str());
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(expected, SavedCmds(loaded));
    loaded->Release();
}

TEST_F(kBlendShapeNodeTest, ATargetIndexOutsideTheArrayIsAProgrammingError)
{
    kBlendShapeNode* node = NewNode();
    // Index 7 fails the upper bound and -1 the lower; each assert's text appears in the death
    // message.
    EXPECT_DEATH(node->SetMeshAt(7, "x.n3d"), "index < MaxShapes");
    EXPECT_DEATH(node->GetWeightAt(-1), "index >= 0");
}
