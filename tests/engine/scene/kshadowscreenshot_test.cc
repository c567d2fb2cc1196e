// A skinned character with a bent knee casting its stencil shadow on a
// floor, drawn by the scene server through the project's render path on
// OpenGL (llvmpipe) and compared with a reference image. The first run
// (or a run without the reference) writes the reference into the source
// tree; every run keeps its image as shadow.png in the temporary folder.
#include "ksceneservertestkit.h"
#include "common/ktestskip.h"
#include "screenshotkit.h"
#include "shadowmeshkit.h"
#include "character/kcharacter2.h"
#include "content/kmeshbuilder.h"
#include "scene/kshadownode.h"
#include "scene/kshadowskinshapenode.h"
#include "scene/kshapenode.h"
#include "scene/kskinanimator.h"
#include "scene/kskinshapenode.h"
#include "shadow2/kshadowcaster2.h"
#include "variable/kvariableserver.h"

#include <string>

namespace
{

const char* const Reference = KESTREL_TEST_DATA "/scene/skinnedshadow.png";

/// Two closed boxes stacked along y, the lower on joint 0, the upper on
/// joint 1: the shadow mesh of the character (positions, weights, joints).
kMeshData ShadowColumn()
{
    kMeshData mesh;
    mesh.vertexComponents = kMesh2::Coord | kMesh2::Weights | kMesh2::JIndices;
    const kMeshData box = ShadowCube(0.5f);
    for (int j = 0; j < 2; j++) {
        const uint16_t base = uint16_t(mesh.NumVertices());
        for (int v = 0; v < 8; v++) {
            const float* p = &box.vertices[size_t(3 * v)];
            const float corner[11] = {p[0] * 0.5f, p[1] + 0.5f + float(j), p[2] * 0.5f, 1, 0, 0, 0, float(j), 0, 0, 0};
            mesh.vertices.insert(mesh.vertices.end(), corner, corner + 11);
        }
        for (uint16_t i : box.indices) {
            mesh.indices.push_back(uint16_t(base + i));
        }
    }
    mesh.groups.push_back({0, 16, 0, 24, 0, 0});
    AddShadowEdges(mesh);
    return mesh;
}

} // namespace

class kShadowScreenshotTest : public kSceneServerFixture
{
protected:
    /// A grey floor 12 units wide whose top lies at y = 0.
    void AddFloor()
    {
        kMeshBuilder floor;
        floor.Box(12.0f, 0.2f, 12.0f);
        ASSERT_TRUE(kMeshWriter::Save(floor.Finish(), dir / "floor.kvx2"));
        WriteColourPng(dir / "grey.png", 200, 200, 200);
        kShapeNode* ground = static_cast<kShapeNode*>(kernel->New("kshapenode", "/usr/scene/floor"));
        ground->SetShader("static");
        ground->SetMesh((dir / "floor.kvx2").c_str());
        ground->SetTexture(kShaderState::DiffMap0, (dir / "grey.png").c_str());
        ground->SetVector(kShaderState::MatDiffuse, vector4(1, 1, 1, 1));
        AddInstance("floor", ground, vector3(0.0f, -0.1f, 0.0f));
    }
};

TEST_F(kShadowScreenshotTest, SkinnedCharacterCastsItsStencilShadowOnTheFloor)
{
    if (!OpenGl("", 160, 120)) {
        K_TEST_NO_GL();
    }
    kMeshBuilder body(kMeshBuilder::Skinned);
    for (int j = 0; j < 2; j++) {
        body.SetJoint(j);
        body.Push().Translate(0.0f, 0.5f + float(j), 0.0f);
        body.Box(0.5f, 1.0f, 0.5f);
        body.Pop();
    }
    ASSERT_TRUE(kMeshWriter::Save(body.Finish(), dir / "body.kvx2"));
    ASSERT_TRUE(kMeshWriter::Save(ShadowColumn(), dir / "bodyshadow.kvx2"));
    WriteColourPng(dir / "red.png", 220, 60, 50);

    AddFloor();

    // The character: an animator with two joints, the skin and its shadow.
    kTransformNode* root = static_cast<kTransformNode*>(kernel->New("ktransformnode", "/usr/scene/char"));
    kSkinAnimator* anim = static_cast<kSkinAnimator*>(kernel->New("kskinanimator", "/usr/scene/char/anim"));
    anim->BeginJoints(2);
    anim->SetJoint(0, -1, vector3(), quaternion(), vector3(1, 1, 1), "hip");
    anim->SetJoint(1, 0, vector3(0, 1, 0), quaternion(), vector3(1, 1, 1), "knee");
    anim->EndJoints();
    kSkinShapeNode* skin = static_cast<kSkinShapeNode*>(kernel->New("kskinshapenode", "/usr/scene/char/skin"));
    skin->SetShader("skinned");
    skin->SetMesh((dir / "body.kvx2").c_str());
    skin->SetTexture(kShaderState::DiffMap0, (dir / "red.png").c_str());
    skin->SetVector(kShaderState::MatDiffuse, vector4(1, 1, 1, 1));
    skin->SetSkinAnimator("../anim");
    skin->BeginFragments(1);
    skin->SetFragGroupIndex(0, 0);
    skin->BeginJointPalette(0, 2);
    skin->SetJointIndices(0, 0, {0, 1, 0, 0, 0, 0, 0, 0});
    skin->EndJointPalette(0);
    skin->EndFragments();
    kShadowSkinShapeNode* shadow =
        static_cast<kShadowSkinShapeNode*>(kernel->New("kshadowskinshapenode", "/usr/scene/char/shadow"));
    shadow->SetMesh((dir / "bodyshadow.kvx2").c_str());
    shadow->SetSkinAnimator("../anim");
    kRenderContext& rc = AddInstance("char", root, vector3(0.0f, 0.0f, 0.0f));
    rc.AddVariable(kVariable(kVariableServer::Instance()->GetVariableHandleByName("time"), 0.0f));
    // The knee bent 50 degrees towards +x, locked against the animation.
    matrix44 knee;
    knee.RotateZ(-50.0f * 3.14159265f / 180.0f);
    knee.Translate(vector3(0.0f, 1.0f, 0.0f));
    anim->GetCharacter(&rc)->GetSkeleton().GetJointAt(1).SetMatrix(knee);

    kTestLightNode* lamp = Add<kTestLightNode>("ktestlightnode", "lamp", vector3(-2.0f, 5.0f, 1.5f));
    // A low sun from the upper left, behind the viewer.
    lamp->light.SetType(kLight::Directional);
    lamp->SetEuler(vector3(-0.9f, -0.5f, 0.0f));
    lamp->light.SetCastShadows(true);
    lamp->light.SetDiffuse(vector4(1.0f, 1.0f, 1.0f, 1.0f));
    lamp->light.SetAmbient(vector4(0.3f, 0.3f, 0.3f, 1.0f));

    matrix44 viewer;
    viewer.RotateX(-0.6f);
    viewer.Translate(vector3(0.5f, 3.2f, 3.6f));
    Frame(viewer);
    const std::string shot = dir / "shadow.png";
    SaveBackBufferPng(gfx->GetD3D9Device(), shot);
    KeepShot(shot, "skinnedshadow.png");
    // Every effect of the render path built (a failing one is named in the log).
    for (const char* fx : {"skinned.fx", "skinned_shadow.fx", "shadowmask.fx", "shadow.fx"}) {
        EXPECT_FALSE(kernel.log.Contains(fx)) << kernel.log.GetText();
    }
    ASSERT_NE(nullptr, shadow->GetShadowCaster());
    EXPECT_GT(shadow->GetShadowCaster()->GetNumDrawIndices(), 0);

    const kTestRgbImage image = kTestLoadPng(shot);
    ASSERT_EQ(160, image.w);
    // The floor in the character's shadow keeps half its light; beside it
    // and away from it the floor is fully lit.
    EXPECT_LT(image.Grey(80, 64), 150) << "in the shadow";
    EXPECT_GT(image.Grey(110, 64), 200) << "beside the shadow";
    EXPECT_GT(image.Grey(120, 90), 200) << "in front of the character";
    if (WriteMissingReference(shot, Reference)) {
        K_TEST_CANNOT_RUN() << "wrote the reference image " << Reference;
    }
    ExpectLikeReference(shot, Reference);
}

// A rigid caster above the floor and the viewer between them, inside the
// volume: depth-fail counting still shades the floor under the caster, and
// the floor outside it stays lit.
TEST_F(kShadowScreenshotTest, ViewerInsideTheVolumeSeesTheShadow)
{
    if (!OpenGl("", 96, 96)) {
        K_TEST_NO_GL();
    }
    ASSERT_TRUE(kMeshWriter::Save(ShadowCube(0.5f), dir / "cube.kvx2"));
    AddFloor();
    kShadowNode* block = static_cast<kShadowNode*>(kernel->New("kshadownode", "/usr/scene/block"));
    block->SetMesh((dir / "cube.kvx2").c_str());
    block->SetLocalBox(bbox3(vector3(), vector3(0.5f, 0.5f, 0.5f)));
    AddInstance("block", block, vector3(0.0f, 2.0f, 0.0f));
    // The sun straight above.
    kTestLightNode* sun = Add<kTestLightNode>("ktestlightnode", "sun", vector3(0.0f, 0.0f, 0.0f));
    sun->light.SetType(kLight::Directional);
    sun->light.SetCastShadows(true);
    sun->light.SetDiffuse(vector4(1.0f, 1.0f, 1.0f, 1.0f));
    sun->light.SetAmbient(vector4(0.3f, 0.3f, 0.3f, 1.0f));
    sun->SetEuler(vector3(-1.5707963f, 0.0f, 0.0f));

    matrix44 viewer;
    viewer.RotateX(-1.5707963f);
    viewer.Translate(vector3(0.0f, 1.0f, 0.0f));
    Frame(viewer);
    const std::string shot = dir / "inside.png";
    SaveBackBufferPng(gfx->GetD3D9Device(), shot);
    KeepShot(shot, "insidevolume.png");
    const kTestRgbImage image = kTestLoadPng(shot);
    ASSERT_EQ(96, image.w);
    EXPECT_LT(image.Grey(48, 48), 150) << "under the caster";
    EXPECT_GT(image.Grey(2, 2), 150) << "beside the caster";
}
