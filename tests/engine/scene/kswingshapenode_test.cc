/*
 * Tests the swing shape node through script, save, math and render paths. Scripts and saved
 * commands show the angle in degrees, and the saved value 29.999998 for 30 shows a float round
 * trip. ComputeAngle depends on position and time, and ComputeSwingMatrix tilts a plant's top
 * toward the horizontal wind. In the render tests, NewLoadedNode binds a value shader under the
 * alias "swing", so RenderShader and ApplyShader leave their values in the shader's maps for the
 * checks.
 */
#include "nodevaluekit.h"
#include "kernel/kkernelserver.h"
#include "scene/krendercontext.h"
#include "scene/kswingshapenode.h"
#include "variable/kvariableserver.h"
#include <cmath>

namespace
{

// Fixture for the render tests; NewLoadedNode must run before shader is read.
class kSwingShapeNodeTest : public kValueFixture
{
protected:
    /// A loaded swing node on a value shader that uses every parameter it sets.
    kSwingShapeNode* NewLoadedNode()
    {
        // Registers a value shader under the alias "swing", which the setshader command below
        // names.
        this->shader = BindShader("swing");
        // IsParameterUsed answers true only for these five parameters.
        this->shader->used = {kShaderState::Swing, kShaderState::Wind, kShaderState::BoxMinPos,
                              kShaderState::BoxMaxPos, kShaderState::BoxCenter};
        Run("new kswingshapenode /usr/s; /usr/s.setshader swing; /usr/s.setswingtime 4");
        // Run creates the node at /usr/s, so the lookup finds it; kSceneFixture::TearDown releases
        // /usr and the node with it.
        auto* node = static_cast<kSwingShapeNode*>(kernel->Lookup("/usr/s"));
        EXPECT_TRUE(node->LoadResources());
        return node;
    }
    // Looks up the handle by name in the variable server singleton.
    kVariable::Handle Handle(const char* name) const
    {
        return kVariableServer::Instance()->GetVariableHandleByName(name);
    }
    // Stays null until NewLoadedNode binds it.
    kValueShader* shader = nullptr;
};

} // namespace

// Without any setter, the node starts at 45 degrees and a swing time of 5.
TEST_F(kSwingShapeNodeTest, AnglesAreDegreesInScriptsAndSaved)
{
    Run("new kswingshapenode /usr/s");
    auto* node = static_cast<kSwingShapeNode*>(kernel->Lookup("/usr/s"));
    // Compared with a tolerance because the degrees do not come back exactly.
    EXPECT_NEAR(45.0f, node->GetSwingAngle(), 1e-5f);
    EXPECT_EQ(5.0f, node->GetSwingTime());
    Run("/usr/s.setswingangle 30; /usr/s.setswingtime 2.5");
    EXPECT_NEAR(30.0, std::stod(Run("/usr/s.getswingangle")), 1e-5);
    EXPECT_EQ("2.5", Run("/usr/s.getswingtime"));
    // Saving also writes the group index and the vertex shader flag, and it writes the angle 30 as
    // 29.999998.
    EXPECT_EQ(".setgroupindex 0\n.setvertexshaderneed true\n.setswingangle 29.999998\n.setswingtime 2.500000\n",
              SavedCmds(node));
}

TEST_F(kSwingShapeNodeTest, TheSwingFollowsPositionTimeAndWind)
{
    Run("new kswingshapenode /usr/s; /usr/s.setswingtime 4");
    auto* node = static_cast<kSwingShapeNode*>(kernel->Lookup("/usr/s"));
    // The default 45 degrees, in radians.
    const float a = 0.7853982f;
    // At the origin at time 0 the swing rests at 30% of its angle; a quarter
    // period later (by time or by position) it is at its largest.
    EXPECT_NEAR(0.3f * a, node->ComputeAngle(vector3(0, 0, 0), 0.0f), 1e-6f);
    EXPECT_NEAR(a, node->ComputeAngle(vector3(0, 0, 0), 1.0f), 1e-6f);
    // The components of this position add up to 1, like the time in the case above, and the result
    // is the same peak.
    EXPECT_NEAR(a, node->ComputeAngle(vector3(0.5f, 0.25f, 0.25f), 0.0f), 1e-6f);
    // Three quarters of the period gives -0.4 of the angle. That is 0.7 below the resting 0.3,
    // just as the peak is 0.7 above it.
    EXPECT_NEAR(-0.4f * a, node->ComputeAngle(vector3(0, 0, 0), 3.0f), 1e-6f);

    // No wind: a zero axis, leaving cos on the diagonal.
    const float c = std::cos(0.5f);
    // The row w stays 1, so the result is a pure rotation part.
    EXPECT_TRUE(kSwingShapeNode::ComputeSwingMatrix(vector4(0, 0, 0, 0), 0.5f)
                    .IsEqual(matrix44(c, 0, 0, 0, 0, c, 0, 0, 0, 0, c, 0, 0, 0, 0, 1), 1e-6f));
}

TEST_F(kSwingShapeNodeTest, ThePlantsTopLeansWithTheWind)
{
    struct Case
    {
        const char* what;
        vector4 wind;
        vector3 direction;
    };
    // The x and -z components of a unit vector halfway between +x and -z.
    const float h = std::sqrt(0.5f);
    // The wind lengths are 3, 2, 1 and sqrt(2), and the last case has a y of 5. The expected
    // directions are still unit and flat, so neither length nor the upward part changes the lean.
    const Case cases[] = {
        {"along +x", vector4(3, 0, 0, 1), vector3(1, 0, 0)},
        {"along +z", vector4(0, 0, 2, 1), vector3(0, 0, 1)},
        {"along -x", vector4(-1, 0, 0, 1), vector3(-1, 0, 0)},
        {"between +x and -z, with an upward part", vector4(1, 5, -1, 1), vector3(h, 0, -h)},
    };
    const float angle = 0.5f;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const matrix44 m = kSwingShapeNode::ComputeSwingMatrix(k.wind, angle);
        // Points are row vectors: the top (0, 1, 0) goes to the second row.
        const vector3 top = m.TransformNormal(vector3(0, 1, 0));
        EXPECT_NEAR(std::sin(angle) * k.direction.x, top.x, 1e-6f);
        EXPECT_NEAR(std::cos(angle), top.y, 1e-6f);
        EXPECT_NEAR(std::sin(angle) * k.direction.z, top.z, 1e-6f);
        // A point across the wind stays where it is.
        const vector3 across(-k.direction.z, 0, k.direction.x);
        const vector3 turned = m.TransformNormal(across);
        EXPECT_NEAR(across.x, turned.x, 1e-6f);
        EXPECT_NEAR(0.0f, turned.y, 1e-6f);
        EXPECT_NEAR(across.z, turned.z, 1e-6f);
    }
}

// The node loaded by NewLoadedNode sends its box on ApplyShader, and it sends the swing matrix and
// wind on RenderShader.
TEST_F(kSwingShapeNodeTest, RenderingHandsTheShaderSwingWindAndBox)
{
    kSwingShapeNode* node = NewLoadedNode();
    // With center (0,1,0) and extents (1,1,1), min is (-1,0,-1) and max is (1,2,1), as the checks
    // below expect.
    node->SetLocalBox(bbox3(vector3(0, 1, 0), vector3(1, 1, 1)));
    ASSERT_TRUE(node->ApplyShader(sceneServer));
    EXPECT_EQ(vector4(-1, 0, -1, 1), shader->vectors[kShaderState::BoxMinPos]);
    EXPECT_EQ(vector4(1, 2, 1, 1), shader->vectors[kShaderState::BoxMaxPos]);
    EXPECT_EQ(vector4(0, 1, 0, 1), shader->vectors[kShaderState::BoxCenter]);

    struct Case
    {
        const char* what;
        bool float4;
    };
    // The wind variable may be stored either as a Vector4 or as a Float4, and both must reach the
    // shader unchanged.
    for (const Case& c : {Case{"vector4 wind", false}, Case{"float4 wind", true}}) {
        SCOPED_TRACE(c.what);
        kRenderContext rc;
        // Time 1 with swing time 4 is the quarter period, where ComputeAngle at the origin gave
        // the full angle.
        rc.AddVariable(kVariable(Handle("time"), 1.0f));
        kVariable wind(c.float4 ? kVariable::Float4 : kVariable::Vector4, Handle("wind"));
        c.float4 ? wind.SetFloat4(vector4(0, 0, 2, 1)) : wind.SetVector4(vector4(0, 0, 2, 1));
        rc.AddVariable(wind);
        gfx->SetTransform(kGfxServer2::Model, matrix44());
        // Clearing keeps a matrix from the previous case from passing the check.
        shader->matrices.clear();
        ASSERT_TRUE(node->RenderShader(sceneServer, &rc));
        EXPECT_EQ(vector4(0, 0, 2, 1), shader->vectors[kShaderState::Wind]);
        // Expected with the full 45 degrees in radians, matching ComputeAngle at the origin at
        // time 1.
        const matrix44 expected = kSwingShapeNode::ComputeSwingMatrix(vector4(0, 0, 2, 1), 0.7853982f);
        EXPECT_TRUE(shader->matrices[kShaderState::Swing].IsEqual(expected, 1e-6f));
    }
}

TEST_F(kSwingShapeNodeTest, AContextWithoutTimeOrWindIsAProgrammingError)
{
    kSwingShapeNode* node = NewLoadedNode();
    kRenderContext rc;
    rc.AddVariable(kVariable(Handle("time"), 1.0f));
    // The context has time but no wind. RenderShader stops on its assertion, and the death message
    // must contain its condition text.
    EXPECT_DEATH(node->RenderShader(sceneServer, &rc), "timeVar && windVar");
}
