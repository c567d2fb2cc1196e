// Debug shapes and occlusion queries of the Direct3D 9 server: on Null what
// reaches the device, on OpenGL what the shape effect draws and what the
// queries count behind a wall.
#include "shadertestkit.h"
#include "common/ktestskip.h"
#include "gfx2/kd3d9occlusionquery.h"
#include "platform/gfx/gfxcall.h"

#include <algorithm>

namespace
{

// Builds a uniform scale by scale with a move to at stored in row 3, m[3][0..2], over the identity
// that matrix44() gives; Placed(2, (1,2,3)) scales by 2 and moves to (1,2,3).
matrix44 Placed(float scale, const vector3& at)
{
    matrix44 m;
    m.m[0][0] = scale;
    m.m[1][1] = scale;
    m.m[2][2] = scale;
    m.m[3][0] = at.x;
    m.m[3][1] = at.y;
    m.m[3][2] = at.z;
    return m;
}

// Compares every element exactly, with no tolerance: a model matrix that is set and restored must
// come back with equal elements, not close ones.
bool SameMatrix(const matrix44& a, const matrix44& b)
{
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++) {
            if (a.m[r][c] != b.m[r][c]) {
                return false;
            }
        }
    }
    return true;
}

/// A quad across x and y from -size to size at depth z, as four position
/// floats a vertex (one more than the position, to check the stride).
struct WallQuad
{
    // The corners go (-1,-1), (1,-1), (-1,1), (1,1), the order a strip of two triangles needs to
    // cover the quad; the fourth float, 123, is padding that no reader of the position should pick
    // up.
    explicit WallQuad(float size, float z)
    {
        const float corners[4][2] = { { -1, -1 }, { 1, -1 }, { -1, 1 }, { 1, 1 } };
        for (int i = 0; i < 4; i++) {
            const float v[4] = { corners[i][0] * size, corners[i][1] * size, z, 123.0f };
            // Vertex i takes floats 4i to 4i+3, so floats holds four vertices of 16 bytes.
            std::copy(v, v + 4, &floats[i * 4]);
        }
    }
    float floats[16];
};

} // namespace

class kD3D9ShapesTest : public kShaderTest
{
protected:
    void SetUp() override
    {
        kShaderTest::SetUp();
        Open();
        // Every test begins inside a scene with the device's call log emptied, so counts see only
        // the test's own calls.
        null = Null();
        ASSERT_TRUE(gfx->BeginFrame());
        ASSERT_TRUE(gfx->BeginScene());
        null->ClearCalls();
    }
    void TearDown() override
    {
        // A test may have closed the display, so the scene and frame are ended only while a device
        // is still there.
        if (gfx && gfx->GetD3D9Device()) {
            gfx->EndScene();
            gfx->EndFrame();
        }
        kShaderTest::TearDown();
    }
    /// The server's shape shader ("shape", loaded with the display).
    kD3D9Shader* ShapeShader()
    {
        // Each handle returned here is pushed on owned.
        kShader2* shader = gfx->NewShader("shape");
        owned.push_back(shader);
        return static_cast<kD3D9Shader*>(shader);
    }
    /// The calls of one type, in order.
    std::vector<gfx::Call> CallsOf(gfx::CallType type) const
    {
        std::vector<gfx::Call> out;
        for (const gfx::Call& c : null->GetCalls()) {
            if (c.type == type) {
                out.push_back(c);
            }
        }
        return out;
    }

    gfx::NullDevice* null = nullptr;
};

TEST_F(kD3D9ShapesTest, ShapesDrawThroughTheShapeEffectInTheirColourAndRestoreModel)
{
    ASSERT_TRUE(ShapeShader()->IsLoaded());
    const matrix44 before = gfx->GetTransform(kGfxServer2::Model);
    const vector4 color(0.25f, 0.5f, 0.75f, 1.0f);
    gfx->BeginShapes();
    // One DrawShape per shape type, all with the same colour and placement, must give exactly one
    // indexed draw each.
    for (int type = 0; type < kGfxServer2::NumShapeTypes; type++) {
        gfx->DrawShape(kGfxServer2::ShapeType(type), Placed(2.0f, vector3(1, 2, 3)), color);
    }
    gfx->EndShapes();
    EXPECT_EQ(size_t(kGfxServer2::NumShapeTypes), null->CountCalls(gfx::CallDrawIndexedPrimitive));
    // Only red and blue are compared; the colour must be what the shape effect's MatDiffuse holds
    // after the last shape.
    const vector4 effectColor = EffectVector(ShapeShader(), "MatDiffuse");
    EXPECT_EQ(color.x, effectColor.x);
    EXPECT_EQ(color.z, effectColor.z);
    // The shapes set the model matrix while drawing; after EndShapes it must equal the one read
    // before.
    EXPECT_TRUE(SameMatrix(before, gfx->GetTransform(kGfxServer2::Model)));
}

TEST_F(kD3D9ShapesTest, ShapeInsideAnotherShadersPassUsesThePushedModelAndRestoresIt)
{
    kD3D9Shader* own = LoadShaderFile("shaders:occlusionquery.fx");
    const matrix44 before = gfx->GetTransform(kGfxServer2::Model);
    gfx->SetShader(own);
    // Begin(true) is expected to report one pass for this effect.
    ASSERT_EQ(1, own->Begin(true));
    own->BeginPass(0);
    // Cleared after BeginPass so only the calls of DrawShapeNS are scanned.
    null->ClearCalls();
    gfx->DrawShapeNS(kGfxServer2::Sphere, Placed(1.0f, vector3(7.25f, 0, 0)));
    own->EndPass();
    own->End();

    // The model matrix reached the program before the one draw.
    bool pushedModelSent = false;
    int draws = 0;
    // The scan stops at the first indexed draw, so draws is at most 1 and only uniforms set before
    // it count; 7.25 is the sphere's x translation, a float picked to be recognised among the
    // uniform values.
    for (const gfx::Call& c : null->GetCalls()) {
        if (c.type == gfx::CallDrawIndexedPrimitive) {
            draws++;
            break;
        }
        if (c.type == gfx::CallSetUniform &&
            std::find(c.floats.begin(), c.floats.end(), 7.25f) != c.floats.end()) {
            pushedModelSent = true;
        }
    }
    EXPECT_EQ(1, draws);
    EXPECT_TRUE(pushedModelSent);
    EXPECT_TRUE(SameMatrix(before, gfx->GetTransform(kGfxServer2::Model)));
}

TEST_F(kD3D9ShapesTest, UserPrimitivesReadOnlyThePositionAtTheirStride)
{
    // A mesh of 32-byte vertices is bound: its layout would read past the
    // caller's 16-byte vertices, and the device would refuse the draws.
    kD3D9Mesh* wide = QuadMesh();
    // The shape primitives below must not take over the layout of this bound mesh.
    gfx->SetMesh(wide, wide);
    const WallQuad quad(0.5f, 0.5f);
    const uint16_t indices[6] = { 0, 1, 2, 2, 1, 3 };
    gfx->BeginShapes();
    // Four vertices of width 4 drawn as a strip of 2 triangles; the indexed call draws the same
    // quad as a list of 2 triangles from 6 indices over 4 vertices.
    gfx->DrawShapePrimitives(kGfxServer2::TriangleStrip, 2, quad.floats, 4, matrix44(), vector4(1, 0, 0, 1));
    gfx->DrawShapeIndexedPrimitives(kGfxServer2::TriangleList, 2, quad.floats, 4, 4, indices,
                                    kGfxServer2::Index16, matrix44(), vector4(1, 0, 0, 1));
    gfx->EndShapes();
    const std::vector<gfx::Call> plain = CallsOf(gfx::CallDrawPrimitiveUP);
    const std::vector<gfx::Call> indexed = CallsOf(gfx::CallDrawIndexedPrimitiveUP);
    ASSERT_EQ(1u, plain.size());
    ASSERT_EQ(1u, indexed.size());
    // Both recorded draws carry 16, four floats of four bytes, as their stride rather than the
    // bound mesh's 32.
    EXPECT_EQ(2u, plain[0].Arg(1));
    EXPECT_EQ(16u, plain[0].Arg(2));
    EXPECT_EQ(4u, indexed[0].Arg(2));
    EXPECT_EQ(16u, indexed[0].Arg(5));
}

TEST_F(kD3D9ShapesTest, BadShapeCallsAreFatal)
{
    const WallQuad quad(0.5f, 0.5f);
    // Outside BeginShapes the call dies on the bracket assertion; inside, a width of 2 floats a
    // vertex is refused since a position needs at least 3.
    EXPECT_DEATH(gfx->DrawShape(kGfxServer2::Box, matrix44(), vector4()), "this->inBeginShapes");
    gfx->BeginShapes();
    EXPECT_DEATH(gfx->DrawShapePrimitives(kGfxServer2::TriangleStrip, 2, quad.floats, 2, matrix44(), vector4()),
                 "vertexWidth >= 3");
    gfx->EndShapes();
}

//------------------------------------------------------------------------------
class kD3D9OcclusionQueryTest : public kD3D9ShapesTest
{
protected:
    void SetUp() override
    {
        kD3D9ShapesTest::SetUp();
        query = gfx->NewOcclusionQuery();
        // A query object is made for every test and released in TearDown before the base class
        // ends the scene and frame.
        ASSERT_TRUE(query);
    }
    void TearDown() override
    {
        if (query) {
            query->Release();
        }
        kD3D9ShapesTest::TearDown();
    }
    /// One query of a box tagged with tag.
    void OneQuery(void* tag)
    {
        // Begin, one box, End: tag is what GetUserData returns for query 0.
        query->Begin();
        query->AddShapeQuery(kGfxServer2::Box, matrix44(), tag);
        query->End();
    }

    kOcclusionQuery* query = nullptr;
};

TEST_F(kD3D9OcclusionQueryTest, StatusFollowsTheDevicesAnswer)
{
    struct Case
    {
        const char* name;
        bool createFails;
        uint32_t samples;
        uint32_t notReadyPolls;
        bool occluded;
        size_t boxDraws;
    };
    // Each case sets how the Null device answers: whether making a device query fails, how many
    // samples pass, and how many polls say not ready first. A failed creation draws no box and the
    // box counts as not occluded; an answer of 0 samples that comes late is still occluded.
    const Case cases[] = {
        { "no pixel passed", false, 0, 0, true, 1 },
        { "some pixels passed", false, 12, 0, false, 1 },
        { "the answer comes late", false, 0, 5, true, 1 },
        { "no device query could be made", true, 0, 0, false, 0 },
    };
    int tag = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        null->SetQueriesFail(c.createFails);
        null->SetOcclusionAnswer(c.samples, c.notReadyPolls);
        null->ClearCalls();
        OneQuery(&tag);
        EXPECT_EQ(c.boxDraws, null->CountCalls(gfx::CallDrawIndexedPrimitive));
        // Each OneQuery begins afresh, so one query is counted per case, whatever the earlier
        // cases left.
        ASSERT_EQ(1, query->GetNumQueries());
        EXPECT_EQ(&tag, query->GetUserData(0));
        EXPECT_EQ(c.occluded, query->GetOcclusionStatus(0));
    }
    // Query creation is made to succeed again so the device answers normally for TearDown.
    null->SetQueriesFail(false);
}

TEST_F(kD3D9OcclusionQueryTest, ManyQueriesGrowTheArrayByDoublingAndBeginClearsThem)
{
    std::vector<int> tags(300);
    query->Begin();
    for (int& t : tags) {
        query->AddShapeQuery(kGfxServer2::Box, matrix44(), &t);
    }
    query->End();
    EXPECT_EQ(300, query->GetNumQueries());
    // The array grows by doubling, so 300 queries leave a capacity of 512 rather than 300.
    EXPECT_EQ(512, static_cast<kD3D9OcclusionQuery*>(query)->GetCapacity());
    EXPECT_EQ(&tags[299], query->GetUserData(299));
    // A new Begin drops the 300 earlier queries.
    OneQuery(nullptr);
    EXPECT_EQ(1, query->GetNumQueries());
}

TEST_F(kD3D9OcclusionQueryTest, MisorderedCallsAreFatal)
{
    query->Begin();
    // Begin inside Begin and reading a status before End both die on !this->inBegin; adding after
    // End dies on this->inBegin.
    EXPECT_DEATH(query->Begin(), "!this->inBegin");
    EXPECT_DEATH(query->GetOcclusionStatus(0), "!this->inBegin");
    query->End();
    EXPECT_DEATH(query->AddShapeQuery(kGfxServer2::Box, matrix44(), nullptr), "this->inBegin");
}

//------------------------------------------------------------------------------
class kD3D9ShapesGlTest : public kShaderTest
{
protected:
    void SetUp() override
    {
        kShaderTest::SetUp();
        if (!OpenGl(64, 64)) {
            K_TEST_NO_GL();
        }
        // Identity view and projection: the shapes are placed in clip space,
        // depth 0 in front.
        gfx->SetTransform(kGfxServer2::View, matrix44());
        gfx->SetTransform(kGfxServer2::Projection, matrix44());
    }
    void BeginFrame()
    {
        ASSERT_TRUE(gfx->BeginFrame());
        ASSERT_TRUE(gfx->BeginScene());
        // Clears to black with full alpha, depth 1.0 and stencil 0.
        gfx->Clear(kGfxServer2::AllBuffers, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0);
    }
    void EndFrame()
    {
        gfx->EndScene();
        gfx->PresentScene();
        gfx->EndFrame();
    }
    /// The wall: a green quad over the middle half of the target at depth 0.2.
    void DrawWall()
    {
        // Size 0.5 spans clip x and y from -0.5 to 0.5, pixels 16 to 48 of the 64, at depth 0.2,
        // drawn as user primitives of width 4.
        const WallQuad wall(0.5f, 0.2f);
        gfx->BeginShapes();
        gfx->DrawShapePrimitives(kGfxServer2::TriangleStrip, 2, wall.floats, 4, matrix44(),
                                 vector4(0, 1, 0, 1));
        gfx->EndShapes();
    }
};

TEST_F(kD3D9ShapesGlTest, ABoxBehindTheWallIsHiddenAndOneBesideItIsNot)
{
    BeginFrame();
    DrawWall();
    gfx->BeginShapes();
    // In front of the wall on the left, and fully behind it in the middle.
    gfx->DrawShape(kGfxServer2::Box, Placed(0.25f, vector3(-0.75f, 0.0f, 0.1f)), vector4(1, 0, 0, 1));
    gfx->DrawShape(kGfxServer2::Box, Placed(0.25f, vector3(0.0f, 0.0f, 0.6f)), vector4(0, 0, 1, 1));
    gfx->EndShapes();

    // The queries follow the boxes, so the wall is already in the depth buffer: the box at x 0
    // sits wholly behind it, while the one at x 0.5 reaches past the wall's right edge at 0.5.
    kOcclusionQuery* query = gfx->NewOcclusionQuery();
    int hidden = 0;
    int partly = 0;
    query->Begin();
    query->AddShapeQuery(kGfxServer2::Box, Placed(0.4f, vector3(0.0f, 0.0f, 0.6f)), &hidden);
    query->AddShapeQuery(kGfxServer2::Box, Placed(0.4f, vector3(0.5f, 0.0f, 0.6f)), &partly);
    query->End();
    EndFrame();

    ASSERT_EQ(2, query->GetNumQueries());
    // Results are read only after the frame has ended.
    EXPECT_TRUE(query->GetOcclusionStatus(0));
    EXPECT_FALSE(query->GetOcclusionStatus(1));
    EXPECT_EQ(&partly, query->GetUserData(1));
    query->Release();

    // The wall and the box in front show; the box behind and the queries do not.
    EXPECT_EQ(0xFF00FF00u, ReadBackPixel(32, 32));
    EXPECT_EQ(0xFFFF0000u, ReadBackPixel(8, 32));
    EXPECT_EQ(0xFF000000u, ReadBackPixel(60, 32));
}

TEST_F(kD3D9ShapesGlTest, EveryShapeMeshDrawsInTheShapeColour)
{
    // Each shape type gets its own cleared frame; white is compared exactly, alpha included, at
    // least 40 pixels must match, and the corner pixel (1,1) must stay black.
    for (int type = 0; type < kGfxServer2::NumShapeTypes; type++) {
        SCOPED_TRACE(type);
        BeginFrame();
        gfx->BeginShapes();
        gfx->DrawShape(kGfxServer2::ShapeType(type), Placed(0.3f, vector3(0.0f, 0.0f, 0.5f)),
                       vector4(1, 1, 1, 1));
        gfx->EndShapes();
        EndFrame();
        int white = 0;
        for (int y = 0; y < 64; y++) {
            for (int x = 0; x < 64; x++) {
                white += ReadBackPixel(x, y) == 0xFFFFFFFFu ? 1 : 0;
            }
        }
        EXPECT_GE(white, 40);
        EXPECT_EQ(0xFF000000u, ReadBackPixel(1, 1));
    }
}
