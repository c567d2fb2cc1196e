// The particle shape node: its commands in degrees, the order it saves
// them in, and the emitter it keeps per render context through the scene
// server's groups.
#include "particletestkit.h"
#include "common/ktestcall.h"
#include "common/ktesttempdir.h"
#include "particle/kparticleshapenode.h"
#include "scene/krendercontext.h"
#include "scene/ksceneserver.h"
#include "variable/kvariableserver.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <string>
#include <vector>

namespace
{

// Each test gets a scene server and a particle shape node at "/usr/p". TearDown releases whatever
// `node` points to at the end, so a test that swaps in a loaded node must store it back in `node`.
class kParticleShapeNodeTest : public kParticleFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp comes first because `kernel`, `gfx` and `server` are used below and in
        // the tests.
        kParticleFixture::SetUp();
        this->scene = static_cast<kSceneServer*>(kernel->New("ksceneserver", "/sys/servers/scene"));
        this->node = static_cast<kParticleShapeNode*>(kernel->New("kparticleshapenode", "/usr/p"));
        // No render path here: the alias stays unresolved, the node unloaded.
        this->node->SetShader("particles");
    }

    void TearDown() override
    {
        // Releases run in the reverse order of creation: node, then scene, then the base fixture.
        this->node->Release();
        this->scene->Release();
        kParticleFixture::TearDown();
    }

    /// A context of the node with "time" and "wind" (unless left out).
    void Bind(kRenderContext& ctx, bool withTime = true, bool withWind = true)
    {
        kVariableServer* vs = kVariableServer::Instance();
        ctx.SetRootNode(this->node);
        // Without "time", Group still passes, but RenderGeometry stops the program (see the death
        // test).
        if (withTime) {
            ctx.AddVariable(kVariable(vs->GetVariableHandleByName("time"), 0.0f));
        }
        // "wind" is a Float4 set to zero. Without it, Group stops the program.
        if (withWind) {
            kVariable wind(kVariable::Float4, vs->GetVariableHandleByName("wind"));
            wind.SetFloat4(vector4(0, 0, 0, 0));
            ctx.AddVariable(wind);
        }
        // Called only after the root node and variables are in place on the context.
        this->node->RenderContextCreated(&ctx);
    }

    void SetTime(kRenderContext& ctx, float t)
    {
        // Needs a context bound with "time".
        ctx.GetVariable(kVariableServer::Instance()->GetVariableHandleByName("time"))->SetFloat(t);
    }

    /// One group of the node for the context, as the scene server opens it.
    void Group(kRenderContext& ctx)
    {
        // One Begin/End pair is enough for the node to create or update the context's emitter, as
        // the tests below check right after it.
        this->scene->BeginGroup(this->node, &ctx);
        this->scene->EndGroup();
    }

    kSceneServer* scene = nullptr;
    kParticleShapeNode* node = nullptr;
};

// Google Test runs suites whose names end in DeathTest before the others; the alias keeps the
// fixture's setup.
typedef kParticleShapeNodeTest kParticleShapeNodeDeathTest;

} // namespace

TEST_F(kParticleShapeNodeTest, AnglesAreDegreesInTheCommandsAndRadiansInside)
{
    // Inputs are queued in command order: eight floats, then one int.
    kTestCall set(node, "setparticlerotationvelocity");
    for (float f : {90.0f, 90.0f, 180.0f, -90.0f, 0.3f, 0.6f, 2.0f, 0.0f}) {
        set->In()->SetF(f);
    }
    set->In()->SetI(1);
    set.Run();
    // 90 degrees in becomes pi/2 (about 1.5708) in the first key value.
    EXPECT_FLOAT_EQ(K_PI / 2, node->GetCurve(kParticleEmitter::ParticleRotationVelocity).keyFrameValues[0]);
    // The getter returns every value in the order it was set, converted back to degrees where
    // needed.
    kTestCall get(node, "getparticlerotationvelocity");
    get.Run();
    EXPECT_FLOAT_EQ(90.0f, get->Out()->GetF());
    EXPECT_FLOAT_EQ(90.0f, get->Out()->GetF());
    EXPECT_FLOAT_EQ(180.0f, get->Out()->GetF());
    EXPECT_FLOAT_EQ(-90.0f, get->Out()->GetF());
    EXPECT_FLOAT_EQ(0.3f, get->Out()->GetF());
    EXPECT_FLOAT_EQ(0.6f, get->Out()->GetF());
    EXPECT_FLOAT_EQ(2.0f, get->Out()->GetF());
    EXPECT_FLOAT_EQ(0.0f, get->Out()->GetF());
    EXPECT_EQ(1, get->Out()->GetI());

    kTestCall rot(node, "setstartrotation");
    rot->In()->SetF(45.0f);
    rot.Run();
    // 45 degrees becomes pi/4 (about 0.7854) inside the node.
    EXPECT_FLOAT_EQ(K_PI / 4, node->GetStartRotation());
    kTestCall getRot(node, "getstartrotation");
    getRot.Run();
    EXPECT_FLOAT_EQ(45.0f, getRot->Out()->GetF());
}

TEST_F(kParticleShapeNodeTest, SavesItsCommandsInOrderAndLoadsThemBack)
{
    node->SetMesh("meshes:p.kvx2");
    node->SetCurve(kParticleEmitter::ParticleRotationVelocity,
                   envelopecurve(K_PI / 2, 0, 0, 0, 0.2f, 0.8f, 0, 0, 0));
    node->SetStartRotation(K_PI);
    node->SetLoop(false);
    kTestTempDir dir;
    // Default values are saved too, for example velocity factor 1, activity distance 10 and render
    // oldest first true.
    ASSERT_TRUE(node->SaveAs((dir / "p.k2").c_str()));
    const std::string text = dir.Read("p.k2");
    const char* const order[] = {
        ".setmesh",          ".setemissionfrequency",     ".setparticlelifetime",   ".setparticlestartvelocity",
        ".setparticlerotationvelocity 90.000000", ".setparticlescale", ".setparticleweight",
        ".setparticlergb",   ".setparticlealpha",         ".setparticlesidevelocity1", ".setparticlesidevelocity2",
        ".setparticleairresistance", ".setparticlevelocityfactor 1.000000", ".setemissionduration",
        ".setloop false",    ".setactivitydistance 10.000000", ".setspreadangle", ".setbirthdelay",
        ".setstartrotation 180.000000", ".setrenderoldestfirst true",
    };
    // Each command is searched for from the previous match onward, so a command found out of order
    // fails the assert. For example, pi/2 must be written as "90.000000" and pi as "180.000000".
    size_t at = 0;
    for (const char* cmd : order) {
        const size_t found = text.find(cmd, at);
        ASSERT_NE(std::string::npos, found) << cmd << " after " << at << " in\n" << text;
        at = found;
    }

    // The saved node is released before the loaded one replaces it in `node`, which TearDown then
    // releases.
    node->Release();
    node = static_cast<kParticleShapeNode*>(kernel->Load((dir / "p.k2").c_str()));
    ASSERT_NE(nullptr, node);
    EXPECT_NEAR(K_PI / 2, node->GetCurve(kParticleEmitter::ParticleRotationVelocity).keyFrameValues[0], 1e-6f);
    EXPECT_NEAR(K_PI, node->GetStartRotation(), 1e-6f);
    EXPECT_FALSE(node->GetLoop());
}

TEST_F(kParticleShapeNodeTest, EachContextDrivesItsOwnEmitterInWorldCoordinates)
{
    node->SetCurve(kParticleEmitter::EmissionFrequency, Constant(8.0f));
    node->SetCurve(kParticleEmitter::ParticleLifeTime, Constant(10.0f));
    node->SetPosition(vector3(0, 1, 0));
    kRenderContext a;
    kRenderContext b;
    // Binding two contexts to one node gives two separate emitters.
    Bind(a);
    Bind(b);
    kParticleEmitter* ea = node->GetEmitter(&a);
    ASSERT_NE(nullptr, ea);
    EXPECT_NE(ea, node->GetEmitter(&b));

    matrix44 world;
    world.SetTranslation(vector3(5, 0, 0));
    a.SetTransform(world);
    Group(a);
    // The emitter holds the node position (0,1,0) moved by the world translation (5,0,0), giving
    // (5,1,0).
    EXPECT_TRUE(vector3(5, 1, 0).IsEqual(ea->GetTransform().GetTranslation(), 1e-6f));
    // The group's model transform is identity because the emitter already works in world
    // coordinates.
    EXPECT_TRUE(matrix44().IsEqual(scene->GetGroupAt(scene->GetNumGroups() - 1).modelTransform, 0.0f));
    EXPECT_FLOAT_EQ(10.0f, ea->GetActivityDistance());

    // Not drawn for a frame: the server drops the emitter, and the next
    // frame of the context makes a new one under a new key.
    server->Trigger();
    // After two triggers with no draw in between, the emitter is gone.
    server->Trigger();
    EXPECT_EQ(nullptr, node->GetEmitter(&a));
    Group(a);
    kParticleEmitter* fresh = node->GetEmitter(&a);
    ASSERT_NE(nullptr, fresh);
    // The new emitter's key is stored in the context's first local variable.
    EXPECT_EQ(fresh->GetKey(), a.GetLocalVar(0).GetInt());
    // Drawing triggers it; a negative time counts as 0.
    server->Trigger();
    // Time -1 is treated as 0, and the freshly triggered emitter is alive but not finished.
    SetTime(a, -1.0f);
    EXPECT_TRUE(node->RenderGeometry(scene, &a));
    EXPECT_TRUE(fresh->IsAlive());
    EXPECT_FALSE(fresh->IsFinished());
    // Both contexts are handed back before they leave scope.
    node->RenderContextDestroyed(&a);
    node->RenderContextDestroyed(&b);
}

TEST_F(kParticleShapeNodeTest, ItsEmittersDrawOverTheOutlineOfItsTexture)
{
    kTestTempDir dir;
    // A 4 x 4 sprite that shows in its left half only.
    std::vector<unsigned char> rgba;
    for (int i = 0; i < 16; i++) {
        // i % 4 < 2 makes columns 0 and 1 opaque and columns 2 and 3 clear in every row.
        rgba.insert(rgba.end(), {255, 255, 255, (unsigned char)((i % 4 < 2) ? 255 : 0)});
    }
    ASSERT_TRUE(stbi_write_png((dir / "half.png").c_str(), 4, 4, 4, rgba.data(), 4 * 4));
    // A render path with the particle alias, so that the node's shader and
    // then its textures load.
    dir.Write("rp.xml", "<RenderPath name=\"test\" shaderPath=\"" KESTREL_SOURCE_DIR "/data/shaders/\">\n"
                        "  <Shader name=\"particle\" file=\"shaders:particles.fx\"/>\n"
                        "  <Section name=\"default\"/>\n</RenderPath>\n");
    // The render path is set before Open, which reads it.
    scene->SetRenderPathFilename((dir / "rp.xml").c_str());
    // The scene server opens the display itself.
    gfx->CloseDisplay();
    ASSERT_TRUE(scene->Open());
    // The alias "particle" matches the Shader entry in rp.xml.
    node->SetShader("particle");
    kRenderContext ctx;
    Bind(ctx);
    Group(ctx);
    // No texture: whole quads.
    EXPECT_EQ(nullptr, node->GetEmitter(&ctx)->GetOutline());

    node->SetTexture(kShaderState::DiffMap0, (dir / "half.png").c_str());
    // The texture has to be loaded before the next Group can give the emitter an outline.
    ASSERT_TRUE(node->LoadResources());
    Group(ctx);
    const kParticleOutline* outline = node->GetEmitter(&ctx)->GetOutline();
    ASSERT_NE(nullptr, outline);
    // Two columns of four, each grown by half a texel: 2.5 / 4 of the square.
    EXPECT_NEAR(0.625f, outline->GetBox(0).area, 1e-6f);
    node->RenderContextDestroyed(&ctx);
    // The scene is closed and the display reopened, leaving the display open as the base fixture
    // expects.
    scene->Close();
    ASSERT_TRUE(gfx->OpenDisplay());
}

TEST_F(kParticleShapeNodeDeathTest, ContextsWithoutTimeOrWindStopTheProgram)
{
    // Each EXPECT_DEATH block runs in a child process, so its context and emitter never reach this
    // process's node.
    EXPECT_DEATH(
        {
            kRenderContext ctx;
            Bind(ctx, true, false);
            Group(ctx);
        },
        "No 'wind' variable provided by application!");
    EXPECT_DEATH(
        {
            kRenderContext ctx;
            Bind(ctx, false, true);
            Group(ctx);
            node->RenderGeometry(scene, &ctx);
        },
        "No 'time' variable provided by application!");
}
