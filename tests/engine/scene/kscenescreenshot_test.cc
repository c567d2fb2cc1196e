// A small scene drawn by the scene server through the project's render path
// on OpenGL (llvmpipe): textured shape nodes with the material effect, lit
// by a directional light, compared with a reference image. The first run
// (or a run without the reference) writes the reference into the source
// tree; the image of every run is kept as scene.png in the temporary folder.
#include "ksceneservertestkit.h"
#include "screenshotkit.h"
#include "content/kmeshbuilder.h"
#include "content/kmeshwriter.h"
#include "scene/kshapenode.h"

#include <string>

namespace
{

const char* const Reference = KESTREL_TEST_DATA "/scene/smallscene.png";

} // namespace

class kSceneScreenshotTest : public kSceneServerFixture
{
};

TEST_F(kSceneScreenshotTest, ShapesWithTheMaterialEffectDrawThroughTheRenderPath)
{
    if (!OpenGl("", 128, 128)) {
        GTEST_SKIP() << "no OpenGL 3.3 core context here";
    }
    kMeshBuilder box;
    box.Box(1.6f, 1.6f, 1.6f);
    ASSERT_TRUE(kMeshWriter::Save(box.Finish(), dir / "box.kvx2"));
    kMeshBuilder ball;
    ball.Sphere(0.9f, 12, 16);
    ASSERT_TRUE(kMeshWriter::Save(ball.Finish(), dir / "ball.kvx2"));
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

    matrix44 viewer;
    viewer.Translate(vector3(0.0f, 0.0f, 6.0f));
    Frame(viewer);
    const std::string shot = dir / "scene.png";
    SaveBackBufferPng(gfx->GetD3D9Device(), shot);
    KeepShot(shot, "smallscene.png");

    const kShotImage image = LoadPng(shot);
    ASSERT_EQ(128, image.w);
    // The two shapes are lit and textured, the corners stay the clear colour.
    auto at = [&image](int x, int y, int c) { return image.At(x, y, c); };
    EXPECT_GT(at(48, 68, 0), at(48, 68, 2)) << "the box is orange";
    EXPECT_GT(at(84, 64, 2), at(84, 64, 0)) << "the ball is blue";
    EXPECT_EQ(0, at(2, 2, 0) + at(2, 2, 1) + at(2, 2, 2));

    if (WriteMissingReference(shot, Reference)) {
        GTEST_SKIP() << "wrote the reference image " << Reference;
    }
    ExpectLikeReference(shot, Reference);
}
