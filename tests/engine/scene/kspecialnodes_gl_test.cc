// Pixels of the special scene nodes on OpenGL (llvmpipe): a blend shape
// drawing the weighted middle of two targets, a swing node's stem leaning
// with the wind, and a reflection camera's render target showing the scene
// mirrored at its plane.
#include "nodevaluekit.h"
#include "content/kmeshbuilder.h"
#include "content/kmeshwriter.h"
#include "gfx2/kmesh2.h"
#include "kernel/kkernelserver.h"
#include "kernel/kscriptserver.h"
#include "scene/kblendshapenode.h"
#include "scene/krendercontext.h"
#include "scene/kreflectioncameranode.h"
#include "scene/kswingshapenode.h"
#include "screenshotkit.h"
#include "variable/kvariableserver.h"

namespace
{

const uint32_t Red = 0xFFFF0000;
const int QuadComponents = kMesh2::Coord | kMesh2::Normal | kMesh2::Uv0;

/// A quad of position, normal (+z) and uv from (x0, y0) to (x1, y1) at z.
std::vector<float> Quad(float x0, float y0, float x1, float y1, float z)
{
    return {x0, y0, z, 0, 0, 1, 0, 0, x1, y0, z, 0, 0, 1, 1, 0,
            x1, y1, z, 0, 0, 1, 1, 1, x0, y1, z, 0, 0, 1, 0, 1};
}

const std::vector<ushort> QuadIndices = {0, 1, 2, 0, 2, 3};

/// A vertical quad across x in -1..1 at depth z from y0 to y1, in the
/// vertex layout of Quad.
std::vector<float> Wall(float y0, float y1, float z)
{
    return Quad(-1.0f, y0, 1.0f, y1, z);
}

class kSpecialNodesGlTest : public kGlSceneFixture
{
protected:
    std::string Run(const std::string& script)
    {
        kString result;
        auto* ss = static_cast<kScriptServer*>(kernel->Lookup("/sys/servers/script"));
        EXPECT_TRUE(ss->Run(script.c_str(), result)) << result.Get();
        return result.Get();
    }
    /// A flat colour effect for plain meshes.
    kShader2* FlatShader(const char* alias, float r, float g, float b)
    {
        const std::string file = dir / (std::string(alias) + ".fx");
        char text[512];
        snprintf(text, sizeof(text),
                 "#kfx 1\n#include \"shaders:shared.fx\"\n"
                 "glsl vertex vs { in vec4 a_POSITION0;\n"
                 "void main() { gl_Position = mul(a_POSITION0, ModelViewProjection); } }\n"
                 "glsl fragment fs { void main() { o_COLOR0 = vec4(%g, %g, %g, 1.0); } }\n"
                 "technique t { pass p { VertexProgram = vs; FragmentProgram = fs;\n"
                 " CullMode = None; ZEnable = True; ZWriteEnable = True; } }\n",
                 r, g, b);
        dir.Write(std::string(alias) + ".fx", text);
        return LoadShader(alias, file.c_str());
    }
    /// One frame of a node drawn as the scene server draws it, over a red
    /// clear with identity transforms.
    void DrawNode(kSceneNode* node, kRenderContext* rc)
    {
        gfx->SetTransform(kGfxServer2::View, matrix44());
        gfx->SetTransform(kGfxServer2::Projection, matrix44());
        gfx->SetTransform(kGfxServer2::Model, matrix44());
        ASSERT_TRUE(gfx->BeginFrame());
        ASSERT_TRUE(gfx->BeginScene());
        gfx->Clear(kGfxServer2::AllBuffers, 1, 0, 0, 1, 1, 0);
        ASSERT_TRUE(node->ApplyShader(sceneServer));
        kShader2* shader = gfx->GetShader();
        ASSERT_TRUE(node->RenderShader(sceneServer, rc));
        ASSERT_EQ(1, shader->Begin(true));
        shader->BeginPass(0);
        ASSERT_TRUE(node->ApplyGeometry(sceneServer));
        ASSERT_TRUE(node->RenderGeometry(sceneServer, rc));
        shader->EndPass();
        shader->End();
        gfx->EndScene();
        gfx->EndFrame();
    }
    /// Draws the mesh's group 0 with the shader in the current scene.
    void Draw(kShader2* shader, kMesh2* mesh)
    {
        gfx->SetShader(shader);
        gfx->SetMesh(mesh, mesh);
        gfx->SetVertexRange(0, mesh->GetNumVertices());
        gfx->SetIndexRange(0, mesh->GetNumIndices());
        gfx->DrawIndexed(kGfxServer2::TriangleList);
    }
    kTestTempDir dir;
};

} // namespace

TEST_F(kSpecialNodesGlTest, TwoTargetsAtHalfWeightDrawTheirMiddle)
{
    // Target 0 covers the left half of the screen, target 1 the right half:
    // blended half and half they make the middle half.
    MakeMesh("left.n3d", Quad(-1.0f, -1.0f, 0.0f, 1.0f, 0.0f), QuadIndices, QuadComponents, kMesh2::UsageStatic);
    MakeMesh("right.n3d", Quad(0.0f, -1.0f, 1.0f, 1.0f, 0.0f), QuadIndices, QuadComponents, kMesh2::UsageStatic);
    LoadShader("blend", "shaders:blendshape.fx");
    Run("new kblendshapenode /usr/b; /usr/b.setshader blend; /usr/b.setint CullMode 1;"
        " /usr/b.setmeshat 0 left.n3d; /usr/b.setmeshat 1 right.n3d;"
        " /usr/b.setweightat 0 0.5; /usr/b.setweightat 1 0.5");
    auto* node = static_cast<kBlendShapeNode*>(kernel->Lookup("/usr/b"));
    ASSERT_TRUE(node->LoadResources()) << kernel.log.GetText();

    kRenderContext rc;
    DrawNode(node, &rc);

    // Columns 16..47 are the quad (unlit and untextured: black), the rest the clear.
    for (int x : {2, 13, 50, 61}) {
        EXPECT_EQ(Red, Pixel(x, 32)) << x;
    }
    for (int x : {18, 31, 45}) {
        EXPECT_EQ(0xFF000000u, Pixel(x, 32)) << x;
    }
}

TEST_F(kSpecialNodesGlTest, TheSwingNodesStemLeansWithTheWind)
{
    // A stem 0.2 wide from the bottom of the screen to its top, swung at its
    // largest angle of 30 degrees about its foot: its top comes to (1, 0.73),
    // so halfway up the screen it crosses x = 0.58 (column 50) downwind.
    kMeshBuilder stem;
    stem.Box(0.2f, 2.0f, 0.2f);
    ASSERT_TRUE(kMeshWriter::Save(stem.Finish(), dir / "stem.kvx2"));
    LoadShader("swing", "shaders:swing.fx");
    Run("new kswingshapenode /usr/s; /usr/s.setshader swing; /usr/s.setmesh " + (dir / "stem.kvx2") +
        "; /usr/s.setswingangle 30; /usr/s.setswingtime 4");
    auto* node = static_cast<kSwingShapeNode*>(kernel->Lookup("/usr/s"));
    ASSERT_TRUE(node->LoadResources()) << kernel.log.GetText();
    kVariableServer* vars = kVariableServer::Instance();

    struct Case
    {
        const char* what;
        vector4 wind;
        int downwind;
        int upwind;
    };
    const Case cases[] = {
        {"wind along +x", vector4(1, 0, 0, 1), 50, 13},
        {"wind along -x", vector4(-1, 0, 0, 1), 13, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kRenderContext rc;
        // A quarter of the swing time: the angle is at its largest.
        rc.AddVariable(kVariable(vars->GetVariableHandleByName("time"), 1.0f));
        kVariable wind(kVariable::Float4, vars->GetVariableHandleByName("wind"));
        wind.SetFloat4(c.wind);
        rc.AddVariable(wind);

        DrawNode(node, &rc);
        const std::string shot = dir / "swing.png";
        SaveBackBufferPng(gfx->GetD3D9Device(), shot);
        KeepShot(shot, c.wind.x > 0 ? "swing_x.png" : "swing_minus_x.png");

        // The foot stays at the bottom centre; halfway up the stem is downwind
        // (unlit and untextured: black on the red clear).
        EXPECT_EQ(0xFF000000u, Pixel(32, 62));
        EXPECT_EQ(0xFF000000u, Pixel(c.downwind, 32));
        EXPECT_EQ(Red, Pixel(32, 32));
        EXPECT_EQ(Red, Pixel(c.upwind, 32));
    }
}

TEST_F(kSpecialNodesGlTest, AReflectionCameraDrawsTheMirroredSceneIntoItsTarget)
{
    // The eye sits 1 above a mirror at y = 0 and looks level down -z. Above
    // the mirror a green wall (y 2..3), below it a blue one (y -0.8..-0.2).
    kMesh2* green = MakeMesh("green", Wall(2.0f, 3.0f, -5.0f), QuadIndices, QuadComponents, kMesh2::UsageStatic);
    kMesh2* blue = MakeMesh("blue", Wall(-0.8f, -0.2f, -5.0f), QuadIndices, QuadComponents, kMesh2::UsageStatic);
    kShader2* greenShader = FlatShader("green", 0, 1, 0);
    kShader2* blueShader = FlatShader("blue", 0, 0, 1);
    kTexture2* target = gfx->NewRenderTarget("mirror", 64, 64, kTexture2::X8R8G8B8, kTexture2::RenderTargetColor);
    ASSERT_TRUE(target);
    owned.push_back(target);

    Run("new kreflectioncameranode /usr/mirror; /usr/mirror.setrenderpathsection reflection");
    auto* camera = static_cast<kReflectionCameraNode*>(kernel->Lookup("/usr/mirror"));
    matrix44 view;
    view.SetTranslation(vector3(0, -1, 0));
    matrix44 projection;
    projection.PerspFovRh(1.5707964f, 1.0f, 0.1f, 100.0f);
    ASSERT_TRUE(camera->RenderCamera(matrix44(), view, projection));

    gfx->SetRenderTarget(0, target);
    gfx->SetTransform(kGfxServer2::Model, matrix44());
    gfx->PushTransform(kGfxServer2::View, camera->GetViewMatrix());
    gfx->PushTransform(kGfxServer2::Projection, camera->GetProjectionMatrix());
    ASSERT_TRUE(gfx->BeginFrame());
    ASSERT_TRUE(gfx->BeginScene());
    gfx->Clear(kGfxServer2::AllBuffers, 1, 0, 0, 1, 1, 0);
    Draw(greenShader, green);
    Draw(blueShader, blue);
    gfx->EndScene();
    gfx->EndFrame();
    gfx->PopTransform(kGfxServer2::View);
    gfx->PopTransform(kGfxServer2::Projection);
    gfx->SetRenderTarget(0, nullptr);

    // Seen from the mirrored eye at y = -1 the green wall is 3..4 above it:
    // rows 6..12 of the target (the plain view would put it at rows 19..25).
    EXPECT_EQ(0xFF00FF00u, Pixel(32, 9, target));
    EXPECT_EQ(Red, Pixel(32, 22, target));
    // The blue wall lies below the mirror, which clips it away.
    EXPECT_EQ(Red, Pixel(32, 29, target));
}

TEST_F(kSpecialNodesGlTest, TheNodesEffectsBuildOnOpenGl)
{
    for (const char* file : {"shaders:blendshape.fx", "shaders:swing.fx", "shaders:lattice.fx"}) {
        SCOPED_TRACE(file);
        kShader2* shader = LoadShader(file, file);
        ASSERT_TRUE(shader->IsValid());
        ASSERT_NE(nullptr, shader->GetTechnique());
        EXPECT_EQ(1, shader->Begin(true));
        shader->End();
    }
    EXPECT_FALSE(kernel.log.Contains("rror")) << kernel.log.GetText();
}
