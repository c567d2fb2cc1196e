/*
 * Tests kSubdivShapeNode, which fills a triangle with lattice points for drawing. Lattice calls
 * the static SubdivideTriangle directly and collects each point's x, z and u through a PointSink.
 * NewNode loads the lattice effect, builds a one-triangle mesh and creates the node by script.
 * Render wraps one RenderGeometry in a frame, scene and shader pass, and returns only the draws
 * recorded after ClearCalls.
 */
#include "nodevaluekit.h"
#include "gfx2/kmesh2.h"
#include "kernel/kkernelserver.h"
#include "kernel/kscriptserver.h"
#include "scene/krendercontext.h"
#include "scene/ksubdivshapenode.h"

namespace
{

// 3 coord + 3 normal + 2 uv0 + 2 uv1 + 3 tangent = 13 floats per vertex, the width the node checks
// for.
const int Components = kMesh2::Coord | kMesh2::Normal | kMesh2::Uv0 | kMesh2::Uv1 | kMesh2::Tangent;

/// A 13-float vertex at a position with uv0 (u, v) and the rest zero.
std::vector<float> Vertex(float x, float y, float z, float u = 0.0f, float v = 0.0f)
{
    // Normal (0, 1, 0); u and v sit at floats 6 and 7, which is why Collect reads point[6].
    return {x, y, z, 0, 1, 0, u, v, 0, 0, 0, 0, 0};
}

std::vector<float> Join(std::initializer_list<std::vector<float>> parts)
{
    std::vector<float> all;
    for (const auto& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

/// The positions and u of the lattice points, as "x,z:u" texts.
std::vector<std::string> Lattice(const std::vector<float>& p, const std::vector<float>& q,
                                 const std::vector<float>& r, float segmentSize)
{
    struct Collect : kSubdivShapeNode::PointSink
    {
        void Put(const float* point) override
        {
            char text[64];
            // %g keeps texts short: 0.4 prints as "0.4" and 1 as "1".
            snprintf(text, sizeof(text), "%g,%g:%g", point[0], point[2], point[6]);
            out.push_back(text);
        }
        std::vector<std::string> out;
    } collect;
    kSubdivShapeNode::SubdivideTriangle(p.data(), q.data(), r.data(), segmentSize, collect);
    return collect.out;
}

class kSubdivShapeNodeTest : public kNullSceneFixture
{
protected:
    /// A loaded node drawing the triangle mesh "tri.n3d" of the vertices.
    kSubdivShapeNode* NewNode(const std::vector<float>& vertices, int components = Components)
    {
        LoadShader("grass", "shaders:lattice.fx");
        MakeMesh("tri.n3d_194", vertices, {0, 1, 2}, components);
        Run("new ksubdivshapenode /usr/sub; /usr/sub.setshader grass; /usr/sub.setmesh tri.n3d");
        auto* node = static_cast<kSubdivShapeNode*>(kernel->Lookup("/usr/sub"));
        EXPECT_TRUE(node->LoadResources());
        return node;
    }
    std::string Run(const std::string& script)
    {
        kString result;
        auto* ss = static_cast<kScriptServer*>(kernel->Lookup("/sys/servers/script"));
        EXPECT_TRUE(ss->Run(script.c_str(), result)) << result.Get();
        return result.Get();
    }
    /// The draws of one RenderGeometry with the viewer at the origin.
    std::vector<std::string> Render(kSubdivShapeNode* node, bool* outResult = nullptr)
    {
        gfx->SetTransform(kGfxServer2::Model, matrix44());
        gfx->SetTransform(kGfxServer2::View, matrix44());
        EXPECT_TRUE(gfx->BeginFrame());
        EXPECT_TRUE(gfx->BeginScene());
        node->ApplyShader(sceneServer);
        kShader2* shader = gfx->GetShader();
        shader->Begin(true);
        shader->BeginPass(0);
        // Cleared after the shader begins, so the returned draws come only from RenderGeometry.
        Null()->ClearCalls();
        kRenderContext rc;
        const bool result = node->RenderGeometry(sceneServer, &rc);
        if (outResult) {
            *outResult = result;
        }
        std::vector<std::string> draws = Draws();
        shader->EndPass();
        shader->End();
        gfx->EndScene();
        gfx->EndFrame();
        return draws;
    }
};

} // namespace

TEST(kSubdivLattice, RowsShortenAlongTheFirstEdge)
{
    // Edges of 2.5 with segment 1: rows of 3, 2 and 1 points.
    EXPECT_EQ((std::vector<std::string>{"0,0:0", "0,1:0", "0,2:0", "1,0:0.4", "1,1:0.4", "2,0:0.8"}),
              Lattice(Vertex(0, 0, 0), Vertex(2.5f, 0, 0, 1), Vertex(0, 0, 2.5f), 1.0f));
    // A first edge half as long as the second: rows of 4 and 2.
    EXPECT_EQ((std::vector<std::string>{"0,0:0", "0,1:0", "0,2:0", "0,3:0", "1,0:0", "1,1:0"}),
              Lattice(Vertex(0, 0, 0), Vertex(2, 0, 0), Vertex(0, 0, 4), 1.0f));
    // A coarser segment gives fewer points; a degenerate edge none.
    EXPECT_EQ(1u, Lattice(Vertex(0, 0, 0), Vertex(2.5f, 0, 0), Vertex(0, 0, 2.5f), 3.0f).size());
    EXPECT_TRUE(Lattice(Vertex(0, 0, 0), Vertex(0, 0, 0), Vertex(0, 0, 2.5f), 1.0f).empty());
}

TEST_F(kSubdivShapeNodeTest, TrianglesBeyondTheDistanceAreSkippedButCornersOnItCount)
{
    // Every corner exactly 10 from the viewer at the origin.
    kSubdivShapeNode* node = NewNode(Join({Vertex(10, 0, 0), Vertex(0, 10, 0), Vertex(0, 0, 10)}));
    // Edges of about 14.1 with segment 5 yield the six points the draw expects.
    node->SetSegmentSize(5.0f);
    const std::vector<std::string> near = Render(node);
    ASSERT_EQ(1u, near.size());
    EXPECT_EQ("DrawPrimitive(1, 0, 6)", near[0]);

    // Just under 10, so no corner is within reach and the triangle is skipped.
    node->SetMaxDistance(9.99f);
    EXPECT_TRUE(Render(node).empty());
}

TEST_F(kSubdivShapeNodeTest, AFullBufferIsDrawnAndWritingGoesOn)
{
    // Two edges of 320 with segment 1: 320 + 319 + ... + 1 = 51360 points.
    kSubdivShapeNode* node = NewNode(Join({Vertex(0, 0, 0), Vertex(320, 0, 0), Vertex(0, 0, 320)}));
    node->SetMaxDistance(1000.0f);
    // The test expects a first draw of NumVertices - 3 points, then the rest: 51360 - chunk.
    const int chunk = kDynamicMesh::NumVertices - 3;
    EXPECT_EQ((std::vector<std::string>{"DrawPrimitive(1, 0, " + std::to_string(chunk) + ")",
                                        "DrawPrimitive(1, 0, " + std::to_string(51360 - chunk) + ")"}),
              Render(node));
}

TEST_F(kSubdivShapeNodeTest, NothingIsDrawnBelowDx9OrFromAMeshOfAnotherLayout)
{
    kSubdivShapeNode* node = NewNode(Join({Vertex(0, 0, 0), Vertex(2, 0, 0), Vertex(0, 0, 2)}));
    // The DX8 override makes RenderGeometry draw nothing and return false; InvalidFeatureSet
    // removes the override.
    gfx->SetFeatureSetOverride(kGfxServer2::DX8);
    bool result = true;
    EXPECT_TRUE(Render(node, &result).empty());
    EXPECT_FALSE(result);
    gfx->SetFeatureSetOverride(kGfxServer2::InvalidFeatureSet);
    Render(node, &result);
    EXPECT_TRUE(result);
    node->Release();

    // Coord and normal only: 6 floats per vertex, short of the 13 the node needs.
    kMesh2* narrow = MakeMesh("narrow.n3d_194", {0, 0, 0, 0, 1, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 0},
                              {0, 1, 2}, kMesh2::Coord | kMesh2::Normal);
    (void)narrow;
    Run("new ksubdivshapenode /usr/narrow; /usr/narrow.setshader grass; /usr/narrow.setmesh narrow.n3d");
    auto* other = static_cast<kSubdivShapeNode*>(kernel->Lookup("/usr/narrow"));
    ASSERT_TRUE(other->LoadResources());
    EXPECT_TRUE(Render(other, &result).empty());
    EXPECT_FALSE(result);
    EXPECT_TRUE(kernel.log.Contains("kSubdivShapeNode: mesh 'narrow.n3d' of object 'narrow' has 6 floats per vertex, needs 13"));
}

TEST_F(kSubdivShapeNodeTest, SavesSegmentAndDistanceAndRefusesZero)
{
    Run("new ksubdivshapenode /usr/sub; /usr/sub.setsegmentsize 0.25; /usr/sub.setmaxdistance 20");
    EXPECT_EQ("0.25", Run("/usr/sub.getsegmentsize"));
    EXPECT_EQ("20.0", Run("/usr/sub.getmaxdistance"));
    auto* node = static_cast<kSubdivShapeNode*>(kernel->Lookup("/usr/sub"));
    EXPECT_EQ(194, node->GetMeshUsage());
    // Zero segment size and negative distance fail assertions.
    EXPECT_DEATH(node->SetSegmentSize(0.0f), "s > 0.0f");
    EXPECT_DEATH(node->SetMaxDistance(-1.0f), "d > 0.0f");
}
