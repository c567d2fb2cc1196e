// The terrain and grass scene nodes on the Null device: loading with and
// without a chunk file, the saved settings, the two depth ranges of a
// frame with the camera restored, settings that reach a loaded tree (or
// only the next one), and the grass node's three ways out.
#include "terraintestkit.h"
#include "common/ktestobjects.h"
#include "gfx2/kmesh2.h"
#include "scene/krendercontext.h"
#include "scene/ksceneserver.h"
#include "terrain/kchunklodnode.h"
#include "terrain/kterraingrassnode.h"
#include "terrain/kterrainnode.h"
#include "variable/kvariableserver.h"


namespace
{

class kTerrainNodeTest : public kTerrainFixture
{
protected:
    kTerrainNode* NewNode(const std::string& base)
    {
        // The node gets the terrain shader at creation, so frames have an effect pass to open.
        Run("new kterrainnode /usr/t; /usr/t.setshader terrain");
        kTerrainNode* node = static_cast<kTerrainNode*>(kernel->Lookup("/usr/t"));
        // An empty base leaves the node with no chunk or tile file.
        if (!base.empty()) {
            node->SetChunkFile((base + ".chu").c_str());
            node->SetTexQuadFile((base + ".tqt2").c_str());
        }
        return node;
    }
    std::string Flat()
    {
        kTerrainWriter::Layout layout;
        layout.treeDepth = 2;
        layout.chunkQuads = 4;
        layout.chunkDimension = 16.0f;
        kTerrainWriter::Tiles tiles;
        tiles.treeDepth = 2;
        tiles.tileSize = 8;
        return WriteFlat("t", layout, tiles);
    }
    /// One frame of the node as the scene server draws it: its shader's
    /// pass open, the viewer at eye.
    bool Frame(kSceneNode* node, const vector3& eye, kRenderContext& context)
    {
        SetViewer(eye);
        return RenderNodeFrame(node, context);
    }
};

} // namespace

TEST_F(kTerrainNodeTest, WithoutAChunkFileTheNodeLoadsAndDrawsNothing)
{
    kTerrainNode* node = NewNode("");
    // With no chunk file, loading succeeds without building a tree. The node still reports
    // geometry, but a frame draws nothing and returns false.
    EXPECT_TRUE(node->LoadResources());
    EXPECT_EQ(nullptr, node->GetChunkLodTree());
    EXPECT_TRUE(node->HasGeometry());
    kRenderContext context;
    EXPECT_FALSE(Frame(node, vector3(0.0f, 0.0f, 0.0f), context));
    EXPECT_TRUE(gfx->events.empty());
}

TEST_F(kTerrainNodeTest, SettingsAreSavedAfterTheMaterialAndReadBack)
{
    NewNode("");
    Run("sel /usr/t; .setchunkfile terrain:a.chu; .settexquadfile terrain:a.tqt2; .setmaxpixelerror 2.5;"
        " .setmaxtexelsize 0.5; .setterrainscale 3; .setterrainorigin 1 -2 3; sel /");
    kTerrainNode* node = static_cast<kTerrainNode*>(kernel->Lookup("/usr/t"));
    // The shader line comes first, then each terrain setting in a fixed order with floats printed
    // to six places.
    EXPECT_EQ(".setshader \"terrain\"\n"
              ".setchunkfile \"terrain:a.chu\"\n"
              ".settexquadfile \"terrain:a.tqt2\"\n"
              ".setmaxpixelerror 2.500000\n"
              ".setmaxtexelsize 0.500000\n"
              ".setterrainscale 3.000000\n"
              ".setterrainorigin 1.000000 -2.000000 3.000000\n",
              kTestSavedCmds(node, dir));
    EXPECT_EQ("terrain:a.chu", Run("/usr/t.getchunkfile"));
    EXPECT_EQ("terrain:a.tqt2", Run("/usr/t.gettexquadfile"));
    EXPECT_EQ("2.5", Run("/usr/t.getmaxpixelerror"));
    EXPECT_EQ("0.5", Run("/usr/t.getmaxtexelsize"));
    EXPECT_EQ("3.0", Run("/usr/t.getteerainscale"));
    EXPECT_EQ("1.0 -2.0 3.0", Run("/usr/t.getterrainorigin"));

    // Loaded back, the node saves the same settings.
    const std::string first = kTestSavedCmds(node, dir);
    // The node is released before loading, so the saved script recreates /usr/t under /usr rather
    // than clashing with it.
    node->Release();
    kernel->PushCwd(kernel->Lookup("/usr"));
    kRoot* loaded = kernel->Load((dir / "saved.k2").c_str());
    kernel->PopCwd();
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(first, kTestSavedCmds(loaded, dir));
    // A fresh node has the defaults.
    Run("new kterrainnode /usr/fresh");
    // Defaults: pixel error 5, texel size 1, scale 1.
    EXPECT_EQ("5.0", Run("/usr/fresh.getmaxpixelerror"));
    EXPECT_EQ("1.0", Run("/usr/fresh.getmaxtexelsize"));
    EXPECT_EQ("1.0", Run("/usr/fresh.getteerainscale"));
}

TEST_F(kTerrainNodeTest, AFrameDrawsTheFarRangeThenTheNearOneAndRestoresTheCamera)
{
    // 3200 units across: from above its middle the eye sees into both ranges.
    kTerrainNode* node = NewNode(Flat());
    // The flat terrain is 32 units across, so a scale of 100 makes it 3200.
    node->SetTerrainScale(100.0f);
    // The camera is set before loading. The frame below must hand the same near and far planes
    // back.
    gfx->SetCamera(kCamera2(60.0f, 1.0f, 0.1f, 1000.0f));
    ASSERT_TRUE(node->LoadResources());
    kChunkLodTree* tree = node->GetChunkLodTree();
    ASSERT_NE(nullptr, tree);
    EXPECT_TRUE(tree->IsValid());
    const bbox3 box = node->GetLocalBox();
    EXPECT_EQ(tree->GetBoundingBox().vmax.x, box.vmax.x);

    kRenderContext context;
    const vector3 eye(1600.0f, 100.0f, 2200.0f);
    ASSERT_TRUE(Frame(node, eye, context));
    // The far range is drawn first with its own camera, then the depth buffer is cleared. The near
    // range follows with the caller's planes, and the caller's camera is set once more at the end.
    const std::vector<std::string> expected = {"camera 900 160000", "strip", "clear 2",
                                               "camera 0.1 1000", "strip", "camera 0.1 1000"};
    EXPECT_EQ(expected, gfx->events);
    EXPECT_EQ(1000.0f, gfx->GetCamera().GetFarPlane());
    EXPECT_EQ(0.1f, gfx->GetCamera().GetNearPlane());
    // The root is drawn once in each range: one mesh allocated, two rendered, and the same for its
    // tile.
    EXPECT_EQ(2, kTestWatched("terrainNumMeshesRendered"));
    EXPECT_EQ(1, kTestWatched("terrainNumMeshesAllocated"));
    EXPECT_EQ(1, kTestWatched("terrainNumTexturesAllocated"));
    EXPECT_EQ(2, kTestWatched("terrainNumTexturesRendered"));

    // Unloading destroys the tree, and the node's pointer is cleared.
    node->UnloadResources();
    EXPECT_EQ(nullptr, node->GetChunkLodTree());
}

TEST_F(kTerrainNodeTest, PixelErrorReachesALoadedTreeButScaleWaitsForTheNextLoad)
{
    kTerrainNode* node = NewNode(Flat());
    ASSERT_TRUE(node->LoadResources());
    kChunkLodTree* tree = node->GetChunkLodTree();
    kRenderContext context;
    // From high above the root suffices; a finer error splits it from then on.
    const vector3 eye(16.0f, 60.0f, 16.0f);
    for (int i = 0; i < 3; i++) {
        Frame(node, eye, context);
    }
    EXPECT_FALSE(tree->GetRoot()->IsSplit());
    // The script command reaches the already loaded tree at once, and the next frames split the
    // root.
    Run("/usr/t.setmaxpixelerror 0.001");
    EXPECT_EQ(0.001f, tree->GetMaxPixelError());
    for (int i = 0; i < 3; i++) {
        Frame(node, eye, context);
    }
    EXPECT_TRUE(tree->GetRoot()->IsSplit());
    Run("/usr/t.setmaxtexelsize 0.25");
    EXPECT_EQ(0.25f, tree->GetMaxTexelSize());

    const float width = tree->GetBoundingBox().Size().x;
    // Scale and origin are only stored: the loaded tree's box keeps its width until the next load.
    Run("/usr/t.setterrainscale 2; /usr/t.setterrainorigin 0 5 0");
    EXPECT_EQ(width, tree->GetBoundingBox().Size().x);
    node->UnloadResources();
    ASSERT_TRUE(node->LoadResources());
    tree = node->GetChunkLodTree();
    EXPECT_NEAR(2.0f * width, tree->GetBoundingBox().Size().x, 0.01f);
    // An origin of y = 5 is subtracted, so the flat ground centres at -5.
    EXPECT_NEAR(-5.0f, tree->GetBoundingBox().Center().y, 1e-4f);
    // The pixel error set earlier is passed to the new tree at load.
    EXPECT_NEAR(0.001f, tree->GetMaxPixelError(), 1e-9f);
}

TEST_F(kTerrainNodeTest, AChunkFileThatFailsToLoadFailsTheNode)
{
    const std::string base = Flat();
    std::string bytes = ReadFile(base + ".chu");
    // The chunk count at byte 20 becomes 9, more than a two-level tree has, so the tree fails to
    // load.
    bytes[20] = 9;
    WriteFile(base + ".chu", bytes);
    kTerrainNode* node = NewNode(base);
    EXPECT_FALSE(node->LoadResources());
    EXPECT_EQ(nullptr, node->GetChunkLodTree());
    EXPECT_TRUE(kernel.log.Contains(("kTerrainNode: Error loading .chu file " + base + ".chu\n").c_str()));
}

TEST_F(kTerrainNodeTest, GrassDrawsItsPointsOnlyWithAttributesAndANewEnoughDevice)
{
    Run("new kterraingrassnode /usr/g; /usr/g.setshader grass");
    auto* node = static_cast<kTerrainGrassNode*>(kernel->Lookup("/usr/g"));
    ASSERT_TRUE(node->LoadResources());
    EXPECT_TRUE(node->HasGeometry());
    // A point mesh of three coordinate-only vertices in one group, standing in for the grass
    // points the node draws.
    kMesh2* mesh = gfx->NewMesh(nullptr);
    resources.push_back(mesh);
    mesh->SetVertexComponents(kMesh2::Coord);
    mesh->SetNumVertices(3);
    mesh->SetNumGroups(1);
    ASSERT_TRUE(mesh->Load());
    kTerrainGrassAttrs attrs;
    attrs.mesh = mesh;
    attrs.texGenS.Set(0.5f, 0.0f, 0.0f, 0.0f);

    kRenderContext context;
    // Without the attributes in the render context the node logs one warning naming itself and
    // draws nothing.
    EXPECT_FALSE(Frame(node, vector3(0.0f, 0.0f, 0.0f), context));
    EXPECT_TRUE(kernel.log.Contains("kTerrainGrassNode: warning, no render context attributes for 'g'\n"));

    const kVariable::Handle h = kVariableServer::Instance()->FindVariableHandleByName("TerrainGrassAttrs");
    ASSERT_NE(kVariable::InvalidHandle, h);
    // The attributes are handed over through the context variable registered under
    // TerrainGrassAttrs, pointing at the local struct.
    context.AddVariable(kVariable(h, static_cast<void*>(&attrs)));
    Null()->ClearCalls();
    EXPECT_TRUE(Frame(node, vector3(0.0f, 0.0f, 0.0f), context));
    // One DrawPrimitive covers all three vertices.
    ASSERT_EQ(1u, Null()->CountCalls(gfx::CallDrawPrimitive));
    for (const gfx::Call& call : Null()->GetCalls()) {
        if (gfx::CallDrawPrimitive == call.type) {
            EXPECT_EQ("DrawPrimitive(1, 0, 3)", call.Text());
        }
    }

    // With the DX8SB feature set forced, the node returns false without drawing. The override is
    // reset afterwards so later tests use the device's own feature set.
    gfx->SetFeatureSetOverride(kGfxServer2::DX8SB);
    Null()->ClearCalls();
    EXPECT_FALSE(Frame(node, vector3(0.0f, 0.0f, 0.0f), context));
    EXPECT_EQ(0u, Null()->CountCalls(gfx::CallDrawPrimitive));
    gfx->SetFeatureSetOverride(kGfxServer2::InvalidFeatureSet);
}
