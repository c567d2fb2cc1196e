// A small scene drawn by the scene server through the project's render path
// on OpenGL (llvmpipe): textured shape nodes with the material effect, lit
// by a directional light, and a stream of particles rising between them,
// compared with a reference image. The first run
// (or a run without the reference) writes the reference into the source
// tree; the image of every run is kept as scene.png in the temporary folder.
#include "ksceneservertestkit.h"
#include "common/ktestskip.h"
#include "screenshotkit.h"
#include "content/kmeshbuilder.h"
#include "content/kmeshwriter.h"
#include "particle/kparticleclasses.h"
#include "particle/kparticleserver.h"
#include "particle/kparticleshapenode.h"
#include "scene/kshapenode.h"
#include "variable/kvariableserver.h"

#include <stb_image_write.h>

#include <string>

namespace
{

const char* const Reference = KESTREL_TEST_DATA "/scene/smallscene.png";

/// A PNG of 2 x 2 pixels of one colour with alpha.
void WriteSparkPng(const std::string& path)
{
    const uint8_t pixels[2 * 2 * 4] = {255, 240, 160, 230, 255, 240, 160, 230, 255, 240, 160, 230, 255, 240, 160, 230};
    ASSERT_TRUE(stbi_write_png(path.c_str(), 2, 2, 4, pixels, 2 * 4));
}

/// Emits from one point upwards: every index names vertex 0, so the
/// random choice of the vertex cannot move the particles between runs.
kMeshData EmitterMesh()
{
    kMeshData mesh;
    mesh.vertexComponents = kMesh2::Coord | kMesh2::Normal;
    for (int i = 0; i < 3; i++) {
        const float vertex[6] = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
        mesh.vertices.insert(mesh.vertices.end(), vertex, vertex + 6);
    }
    mesh.indices = {0, 0, 0};
    mesh.groups.push_back({0, 3, 0, 1, 0, 0});
    return mesh;
}

envelopecurve Constant(float v)
{
    return envelopecurve(v, v, v, v, 0.2f, 0.8f, 0.0f, 0.0f, 0);
}


} // namespace

class kSceneScreenshotTest : public kSceneServerFixture
{
protected:
    void SetUp() override
    {
        kSceneServerFixture::SetUp();
        kAddModules(kernel.Get(), kParticleClasses);
        this->particles = static_cast<kParticleServer*>(kernel->New("kparticleserver", "/sys/servers/particle"));
    }

    void TearDown() override
    {
        // The emitters go with the particle server, while the graphics server lives.
        for (auto& c : this->contexts) {
            c.second->GetRootNode()->RenderContextDestroyed(c.second.get());
        }
        this->contexts.clear();
        this->particles->Release();
        kSceneServerFixture::TearDown();
    }

    /// A flat box ("box.kvx2") and a smooth ball ("ball.kvx2") in the folder.
    void SaveBoxAndBall()
    {
        kMeshBuilder box;
        box.Box(1.6f, 1.6f, 1.6f);
        ASSERT_TRUE(kMeshWriter::Save(box.Finish(), dir / "box.kvx2"));
        kMeshBuilder ball;
        ball.Sphere(0.9f, 12, 16);
        ASSERT_TRUE(kMeshWriter::Save(ball.Finish(), dir / "ball.kvx2"));
    }

    /// A fountain without spread, birth delay or start rotation, so that
    /// the random tables (seeded from the clock) change nothing.
    void AddFountain(const vector3& pos)
    {
        ASSERT_TRUE(kMeshWriter::Save(EmitterMesh(), dir / "emitter.kvx2"));
        WriteSparkPng(dir / "spark.png");
        kParticleShapeNode* node =
            static_cast<kParticleShapeNode*>(kernel->New("kparticleshapenode", "/usr/scene/fountain"));
        node->SetShader("particle");
        node->SetMesh((dir / "emitter.kvx2").c_str());
        node->SetTexture(kShaderState::DiffMap0, (dir / "spark.png").c_str());
        node->SetCurve(kParticleEmitter::EmissionFrequency, Constant(15.0f));
        node->SetCurve(kParticleEmitter::ParticleLifeTime, Constant(1.0f));
        node->SetCurve(kParticleEmitter::ParticleStartVelocity, Constant(1.6f));
        node->SetCurve(kParticleEmitter::ParticleScale, envelopecurve(0.12f, 0.2f, 0.2f, 0.05f, 0.2f, 0.8f, 0.0f, 0.0f, 0));
        node->SetCurve(kParticleEmitter::ParticleAlpha, Constant(1.0f));
        node->SetRGBCurve(vector3envelopecurve(vector3(1.0f, 1.0f, 0.4f), vector3(1.0f, 0.8f, 0.2f),
                                               vector3(1.0f, 0.5f, 0.1f), vector3(0.8f, 0.2f, 0.1f), 0.2f, 0.8f));
        kRenderContext& rc = AddInstance("fountain", node, pos);
        kVariableServer* vs = kVariableServer::Instance();
        rc.AddVariable(kVariable(vs->GetVariableHandleByName("time"), 0.0f));
        kVariable wind(kVariable::Float4, vs->GetVariableHandleByName("wind"));
        wind.SetFloat4(vector4(0.0f, 0.0f, 0.0f, 0.0f));
        rc.AddVariable(wind);
        this->fountain = &rc;
    }

    /// Frames a tenth of a second apart until the time, as an application does.
    void RunUntil(const matrix44& viewer, float seconds)
    {
        const int handle = kVariableServer::Instance()->GetVariableHandleByName("time");
        for (int frame = 0; frame * 0.1f <= seconds + 1e-4f; frame++) {
            this->particles->Trigger();
            this->fountain->GetVariable(handle)->SetFloat(float(frame) * 0.1f);
            Frame(viewer);
        }
    }

    kParticleServer* particles = nullptr;
    kRenderContext* fountain = nullptr;
};

TEST_F(kSceneScreenshotTest, ShapesWithTheMaterialEffectDrawThroughTheRenderPath)
{
    if (!OpenGl("", 128, 128)) {
        K_TEST_NO_GL();
    }
    ASSERT_NO_FATAL_FAILURE(SaveBoxAndBall());
    WriteColourPng(dir / "orange.png", 230, 140, 40);
    WriteColourPng(dir / "blue.png", 60, 120, 230);

    const struct
    {
        const char* name;
        const char* mesh;
        const char* texture;
        vector3 pos;
        vector3 euler;
    } shapes[] = {
        {"box", "box.kvx2", "orange.png", vector3(-1.2f, 0.0f, 0.0f), vector3(0.5f, 0.7f, 0.0f)},
        {"ball", "ball.kvx2", "blue.png", vector3(1.2f, 0.0f, 0.0f), vector3(0.0f, 0.0f, 0.0f)},
    };
    for (const auto& s : shapes) {
        kShapeNode* node = static_cast<kShapeNode*>(kernel->New("kshapenode", (std::string("/usr/scene/") + s.name).c_str()));
        node->SetShader("static");
        node->SetMesh((dir / s.mesh).c_str());
        node->SetTexture(kShaderState::DiffMap0, (dir / s.texture).c_str());
        node->SetEuler(s.euler);
        node->SetVector(kShaderState::MatDiffuse, vector4(1, 1, 1, 1));
        AddInstance(s.name, node, s.pos);
    }
    // A light from the upper right, in front of the shapes.
    kTestLightNode* sun = Add<kTestLightNode>("ktestlightnode", "sun", vector3(0, 0, 0));
    sun->light.SetType(kLight::Directional);
    sun->light.SetDiffuse(vector4(1.0f, 1.0f, 1.0f, 1.0f));
    sun->light.SetAmbient(vector4(0.25f, 0.25f, 0.25f, 1.0f));
    sun->SetEuler(vector3(-0.5f, 0.6f, 0.0f));

    AddFountain(vector3(0.0f, -1.0f, 0.5f));

    matrix44 viewer;
    viewer.Translate(vector3(0.0f, 0.0f, 6.0f));
    RunUntil(viewer, 1.2f);

    const std::string shot = dir / "scene.png";
    SaveBackBufferPng(gfx->GetD3D9Device(), shot);
    KeepShot(shot, "smallscene.png");

    const kTestRgbImage image = kTestLoadPng(shot);
    ASSERT_EQ(128, image.w);
    // The two shapes are lit and textured, the corners stay the clear colour.
    auto at = [&image](int x, int y, int c) { return image.At(x, y, c); };
    EXPECT_GT(at(48, 68, 0), at(48, 68, 2)) << "the box is orange";
    EXPECT_GT(at(84, 64, 2), at(84, 64, 0)) << "the ball is blue";
    EXPECT_EQ(0, at(2, 2, 0) + at(2, 2, 1) + at(2, 2, 2));
    // The particles rise from below the gap between the shapes.
    int bright = 0;
    for (int y = 40; y < 90; y++) {
        bright += (at(64, y, 0) > 150 && at(64, y, 1) > 60) ? 1 : 0;
    }
    EXPECT_GT(bright, 3) << "particles between the shapes";

    if (WriteMissingReference(shot, Reference)) {
        K_TEST_CANNOT_RUN() << "wrote the reference image " << Reference;
    }
    ExpectLikeReference(shot, Reference);
}

TEST_F(kSceneScreenshotTest, TheMaterialEffectLightsPerPixelExceptWhereItsDirectionalStandInDrawsTheSame)
{
    if (!OpenGl("", 128, 128)) {
        K_TEST_NO_GL();
    }
    // A flat box and a smooth ball, lit from the upper right.
    ASSERT_NO_FATAL_FAILURE(SaveBoxAndBall());
    WriteColourPng(dir / "grey.png", 200, 200, 200);
    kShapeNode* shapes[2] = {};
    const char* meshes[2] = {"box.kvx2", "ball.kvx2"};
    for (int i = 0; i < 2; i++) {
        const std::string name = "shape" + std::to_string(i);
        shapes[i] = static_cast<kShapeNode*>(kernel->New("kshapenode", ("/usr/scene/" + name).c_str()));
        shapes[i]->SetShader("static");
        shapes[i]->SetMesh((dir / meshes[i]).c_str());
        shapes[i]->SetTexture(kShaderState::DiffMap0, (dir / "grey.png").c_str());
        shapes[i]->SetEuler(vector3(0.5f, 0.7f, 0.0f));
        shapes[i]->SetVector(kShaderState::MatDiffuse, vector4(1, 1, 1, 1));
        AddInstance(name.c_str(), shapes[i], vector3(i ? 1.2f : -1.2f, 0.0f, 0.0f));
    }
    kTestLightNode* light = Add<kTestLightNode>("ktestlightnode", "light", vector3(0, 0, 0));
    light->light.SetDiffuse(vector4(1.0f, 1.0f, 1.0f, 1.0f));
    light->light.SetSpecular(vector4(1.0f, 1.0f, 1.0f, 1.0f));
    light->light.SetAmbient(vector4(0.2f, 0.2f, 0.2f, 1.0f));
    light->SetEuler(vector3(-0.5f, 0.6f, 0.0f));
    matrix44 viewer;
    viewer.Translate(vector3(0.0f, 0.0f, 6.0f));
    // A point light at a position; the range keeps its fading below a
    // hundredth of a step of colour across the shapes, and its box (its
    // screen rectangle and clip planes) holds them all.
    auto pointAt = [&](const vector3& pos) {
        light->light.SetType(kLight::Point);
        light->light.SetRange(1.0e8f);
        light->SetFloat(kShaderState::LightRange, 1.0e8f);
        light->SetLocalBox(bbox3(vector3(0, 0, 0), vector3(1.0e5f, 1.0e5f, 1.0e5f)));
        matrix44 m;
        m.Translate(pos);
        ContextOf("light").SetTransform(m);
    };
    auto shoot = [&](const char* name) {
        Frame(viewer);
        const std::string shot = dir / name;
        SaveBackBufferPng(gfx->GetD3D9Device(), shot);
        KeepShot(shot, name);
        return shot;
    };

    light->light.SetType(kLight::Directional);
    const std::string sun = shoot("standin-sun.png");
    // The direction towards the sun, as the light's transform gives it.
    vector3 towards;
    for (int i = 0; i < scene->GetNumGroups(); i++) {
        if (scene->GetGroupAt(i).sceneNode == light) {
            const matrix44& m = scene->GetGroupAt(i).modelTransform;
            towards = vector3(m.m[2][0], m.m[2][1], m.m[2][2]);
        }
    }
    towards.Normalize();
    ASSERT_GT(towards.Len(), 0.5f);

    // The sun's picture is that of a point light as far in its direction,
    // which only the per-pixel technique draws.
    pointAt(towards * 1.0e4f);
    const std::string far = shoot("standin-far.png");
    ExpectLikeReference(sun, far.c_str());
    const long total = 128 * 128 * 3;

    // A point light near the shapes lights them from many directions: not
    // what the stand-in would draw from its position's direction.
    pointAt(towards * 3.0f);
    const std::string near = shoot("standin-near.png");
    EXPECT_GT(CountDifferingValues(near, far), total / 50);

    // With specular the highlight shows: the stand-in does not run.
    light->light.SetType(kLight::Directional);
    ContextOf("light").SetTransform(matrix44());
    for (kShapeNode* shape : shapes) {
        shape->SetVector(kShaderState::MatSpecular, vector4(1, 1, 1, 1));
    }
    const std::string shiny = shoot("standin-shiny.png");
    EXPECT_GT(CountDifferingValues(shiny, sun), total / 200);
}
