// Shadow casters and shadow nodes on the Null device: the volume a caster
// writes for a light, when it recomputes its lit flags, what it refuses,
// the distance culling of the nodes and processor skinning of a group.
#include "ksceneservertestkit.h"
#include "shadowmeshkit.h"
#include "character/kcharskeleton.h"
#include "scene/kshadownode.h"
#include "scene/kshadowskinshapenode.h"
#include "shadow2/kshadowserver2.h"
#include "shadow2/kskinnedshadowcaster2.h"
#include "shadow2/kstaticshadowcaster2.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

kLight Light(kLight::Type type, const vector3& pos)
{
    kLight light;
    light.SetType(type);
    matrix44 m;
    m.Translate(pos);
    light.SetTransform(m);
    return light;
}

} // namespace

class kShadowCasterTest : public kSceneServerFixture
{
protected:
    void SetUp() override
    {
        kSceneServerFixture::SetUp();
        Open(DefaultSection("Off"));
    }
    void TearDown() override
    {
        for (kShadowCaster2* c : this->casters) {
            c->Release();
        }
        kSceneServerFixture::TearDown();
    }

    std::string Save(const kMeshData& mesh, const char* name)
    {
        const std::string path = dir / name;
        EXPECT_TRUE(kMeshWriter::Save(mesh, path));
        return path;
    }
    /// A loaded caster of a file (null when it refused the file).
    kShadowCaster2* Caster(kShadowServer2::CasterType type, const std::string& path, int group = 0)
    {
        kShadowCaster2* c =
            kShadowServer2::Instance()->LoadShadowCaster(type, path.c_str(), group, "test");
        if (c) {
            this->casters.push_back(c);
        }
        return c;
    }
    std::vector<kShadowCaster2*> casters;
};

TEST_F(kShadowCasterTest, CubeVolumeHoldsSilhouetteQuadsAndBothCaps)
{
    kShadowCaster2* cube = Caster(kShadowServer2::Static, Save(ShadowCube(1.0f), "cube.kvx2"));
    ASSERT_TRUE(cube);
    ASSERT_EQ(12, cube->GetNumFaces());
    const struct
    {
        const char* what;
        kLight light;
        int litFaces;
        int indices;
    } cases[] = {
        // A directional light's z axis along +z: only the +z side has it at its back.
        {"directional", Light(kLight::Directional, vector3()), 2, 24 + 36},
        {"point far in front", Light(kLight::Point, vector3(0, 0, 100)), 10, 24 + 36},
        // Seen from inside every face turns its back: no silhouette.
        {"point inside", Light(kLight::Point, vector3(0.1f, 0.2f, 0.3f)), 12, 36},
        {"spot as point", Light(kLight::Spot, vector3(0, 0, 100)), 10, 24 + 36},
    };
    for (const auto& c : cases) {
        cube->SetupShadowVolume(c.light, c.light.GetTransform());
        int lit = 0;
        for (int i = 0; i < cube->GetNumFaces(); i++) {
            lit += cube->GetFace(i).lit ? 1 : 0;
        }
        EXPECT_EQ(c.litFaces, lit) << c.what;
        ASSERT_EQ(c.indices, cube->GetNumDrawIndices()) << c.what;
        const ushort* v = cube->GetVolumeIndices();
        const int sides = c.indices - 36;
        for (int q = 0; q < sides; q += 6) {
            // Quad (a, b): a, b, a+1, b, b+1, a+1 over the w = 0 copies.
            const ushort a = v[q];
            const ushort b = v[q + 1];
            EXPECT_EQ(0, a % 2);
            EXPECT_EQ(0, b % 2);
            const ushort quad[6] = {a, b, ushort(a + 1), b, ushort(b + 1), ushort(a + 1)};
            for (int k = 0; k < 6; k++) {
                EXPECT_EQ(quad[k], v[q + k]) << c.what << " quad " << q / 6;
            }
        }
        // The dark cap from the pushed copies (odd), then the lit cap (even).
        const int darkEnd = sides + 3 * (12 - c.litFaces);
        for (int i = sides; i < c.indices; i++) {
            EXPECT_EQ(i < darkEnd ? 1 : 0, v[i] % 2) << c.what << " index " << i;
        }
    }
}

TEST_F(kShadowCasterTest, LitFlagsFollowOnlyRealLightChanges)
{
    kShadowCaster2* cube = Caster(kShadowServer2::Static, Save(ShadowCube(1.0f), "cube.kvx2"));
    ASSERT_TRUE(cube);
    kLight light = Light(kLight::Point, vector3(0, 0, 10));
    cube->SetupShadowVolume(light, light.GetTransform());
    ASSERT_EQ(1, cube->GetNumLitUpdates());
    const struct
    {
        kLight light;
        int updates;
    } steps[] = {
        {Light(kLight::Point, vector3(0.0005f, 0, 10)), 1},
        {Light(kLight::Point, vector3(0.002f, 0, 10)), 2},
        {Light(kLight::Point, vector3(0.002f, 0, 10)), 2},
        {Light(kLight::Directional, vector3(0.002f, 0, 10)), 3},
    };
    for (const auto& s : steps) {
        cube->SetupShadowVolume(s.light, s.light.GetTransform());
        EXPECT_EQ(s.updates, cube->GetNumLitUpdates());
    }
}

TEST_F(kShadowCasterTest, OpenMeshVolumesStayInsideTheirBuffer)
{
    // Every edge of a lone triangle is a silhouette edge: 6 x 3 + 3 per face,
    // more than the 12 per face a closed mesh needs.
    kShadowCaster2* open = Caster(kShadowServer2::Static, Save(OpenTriangles(40), "open.kvx2"));
    ASSERT_TRUE(open);
    for (const vector3& pos : {vector3(0, 0, 5), vector3(0, 0, -5)}) {
        const kLight light = Light(kLight::Point, pos);
        open->SetupShadowVolume(light, light.GetTransform());
        EXPECT_EQ(40 * 21, open->GetNumDrawIndices());
        const ushort* v = open->GetVolumeIndices();
        for (int i = 0; i < open->GetNumDrawIndices(); i++) {
            ASSERT_LT(v[i], 2 * 3 * 40);
        }
    }
}

TEST_F(kShadowCasterTest, BadEdgesAreDroppedAndHugeMeshesRefused)
{
    // An edge of group 0 that names the triangle of group 1 is dropped.
    kMeshData cube = ShadowCube(1.0f);
    cube.indices.insert(cube.indices.end(), {0, 1, 2});
    cube.edges.push_back({12, 0xFFFF, 0, 1});
    cube.groups[0].numEdges += 1;
    cube.groups.push_back({0, 8, 12, 1, int(cube.edges.size()), 0});
    kernel.log.Clear();
    kShadowCaster2* c = Caster(kShadowServer2::Static, Save(cube, "strayedge.kvx2"));
    ASSERT_TRUE(c);
    EXPECT_TRUE(kernel.log.Contains("1 edges of group 0")) << kernel.log.GetText();
    const kLight light = Light(kLight::Directional, vector3());
    c->SetupShadowVolume(light, light.GetTransform());
    EXPECT_EQ(60, c->GetNumDrawIndices());

    // An edge outside the whole file: no caster, and a line.
    kMeshData broken = ShadowCube(1.0f);
    broken.edges.push_back({99, 0xFFFF, 0, 999});
    broken.groups[0].numEdges += 1;
    kernel.log.Clear();
    EXPECT_EQ(nullptr, Caster(kShadowServer2::Static, Save(broken, "badedge.kvx2")));
    EXPECT_TRUE(kernel.log.Contains("casts no shadow")) << kernel.log.GetText();

    // Doubled, 32,769 vertices no longer fit 16-bit indices.
    kMeshData huge = OpenTriangles(10923);
    ASSERT_GT(huge.NumVertices(), 32768);
    EXPECT_EQ(nullptr, Caster(kShadowServer2::Static, Save(huge, "huge.kvx2")));
    EXPECT_TRUE(kernel.log.Contains("more than 32768")) << kernel.log.GetText();
    // A rigid mesh is no skin mesh.
    EXPECT_EQ(nullptr, Caster(kShadowServer2::Skinned, dir / "strayedge.kvx2"));
    EXPECT_TRUE(kernel.log.Contains("lacks vertex components")) << kernel.log.GetText();
}

TEST_F(kShadowCasterTest, SkinnedCasterSkinsItsGroupFromItsFirstVertex)
{
    // Group 0: 100 unused corners; group 1: a triangle from vertex 100 whose
    // corners follow joint 1, joint 0 and a joint the skeleton lacks.
    kMeshData mesh;
    mesh.vertexComponents = kMesh2::Coord | kMesh2::Weights | kMesh2::JIndices;
    for (int i = 0; i < 100; i++) {
        mesh.vertices.insert(mesh.vertices.end(), {float(i), 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    }
    const float tri[3][11] = {{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
                              {1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
                              {0, 1, 0, 0.5f, 0.5f, 0, 0, 1, 7, 0, 0}};
    for (const auto& v : tri) {
        mesh.vertices.insert(mesh.vertices.end(), v, v + 11);
    }
    mesh.indices = {0, 1, 2, 100, 101, 102};
    mesh.groups.push_back({0, 100, 0, 1, 0, 0});
    mesh.groups.push_back({100, 3, 1, 1, 0, 0});
    AddShadowEdges(mesh);
    kShadowCaster2* base = Caster(kShadowServer2::Skinned, Save(mesh, "skin.kvx2"), 1);
    ASSERT_TRUE(base);
    kSkinnedShadowCaster2* caster = static_cast<kSkinnedShadowCaster2*>(base);
    ASSERT_EQ(1, caster->GetNumFaces());
    EXPECT_TRUE(caster->GetFace(0).point.IsEqual(vector3(0, 0, 0), 1e-5f));

    kCharSkeleton skel;
    skel.BeginJoints(2);
    skel.SetJoint(0, -1, vector3(), quaternion(), vector3(1, 1, 1), "root");
    skel.SetJoint(1, 0, vector3(), quaternion(), vector3(1, 1, 1), "up");
    skel.EndJoints();
    matrix44 up;
    up.Translate(vector3(0, 2, 0));
    skel.GetJointAt(1).SetMatrix(up);
    skel.Evaluate();
    kernel.log.Clear();
    caster->SetCharSkeleton(&skel);
    const kLight light = Light(kLight::Point, vector3(0, 0, 10));
    caster->SetupShadowVolume(light, light.GetTransform());
    // Vertex 100 follows joint 1 up by 2; vertex 102 keeps the half of its
    // weight that names a joint.
    EXPECT_TRUE(caster->GetFace(0).point.IsEqual(vector3(0, 2, 0), 1e-5f))
        << caster->GetFace(0).point.x << " " << caster->GetFace(0).point.y;
    EXPECT_TRUE(kernel.log.Contains("names joint 7")) << kernel.log.GetText();
    EXPECT_EQ(21, caster->GetNumDrawIndices());
}

TEST_F(kShadowCasterTest, SmallFarCastersAreLeftOut)
{
    const struct
    {
        float diagonal;
        float distance;
        bool casts;
    } rigid[] = {{2.5f, 31.0f, false}, {2.5f, 30.0f, true}, {3.0f, 1000.0f, true}, {0.0f, 5.0f, true}};
    for (const auto& r : rigid) {
        EXPECT_EQ(r.casts, kShadowNode::CastsAt(r.diagonal, r.distance)) << r.diagonal << " " << r.distance;
    }
    EXPECT_FALSE(kShadowSkinShapeNode::CastsAt(30.0f));
    EXPECT_TRUE(kShadowSkinShapeNode::CastsAt(29.9f));

    // Through the node and the shadow server: a caster of diagonal 2.5 on
    // either side of 30 from the viewer at the origin.
    const std::string cube = Save(ShadowCube(0.5f), "small.kvx2");
    kShadowNode* node = static_cast<kShadowNode*>(kernel->New("kshadownode", "/usr/small"));
    node->SetMesh(cube.c_str());
    node->SetLocalBox(bbox3(vector3(), vector3(1.25f / 1.7320508f, 1.25f / 1.7320508f,
                                                1.25f / 1.7320508f)));
    ASSERT_TRUE(node->LoadResources());
    kShadowServer2* shadow = kShadowServer2::Instance();
    kGfxServer2* g = kGfxServer2::Instance();
    g->SetTransform(kGfxServer2::View, matrix44());
    kRenderContext rc;
    for (const float z : {-31.0f, -30.0f}) {
        const int before = node->GetShadowCaster()->GetNumLitUpdates();
        ASSERT_TRUE(g->BeginFrame());
        ASSERT_TRUE(g->BeginScene());
        ASSERT_TRUE(shadow->BeginScene());
        shadow->BeginLight(Light(kLight::Point, vector3(0, 10, z)));
        matrix44 model;
        model.Translate(vector3(0, 0, z));
        node->RenderShadow(scene, &rc, model);
        shadow->EndLight();
        shadow->EndScene();
        g->EndScene();
        g->EndFrame();
        EXPECT_EQ(z > -30.5f ? before + 1 : before, node->GetShadowCaster()->GetNumLitUpdates()) << z;
    }
    node->Release();
}

TEST_F(kShadowCasterTest, ShadowSkinWithoutAnimatorCastsNothingAndSaysSoOnce)
{
    kMeshData mesh = OpenTriangles(2);
    mesh.vertexComponents = kMesh2::Coord | kMesh2::Weights | kMesh2::JIndices;
    std::vector<float> skinned;
    for (size_t v = 0; v < mesh.vertices.size() / 3; v++) {
        skinned.insert(skinned.end(), mesh.vertices.begin() + long(3 * v), mesh.vertices.begin() + long(3 * v + 3));
        skinned.insert(skinned.end(), {1, 0, 0, 0, 0, 0, 0, 0});
    }
    mesh.vertices = skinned;
    kShadowSkinShapeNode* node =
        static_cast<kShadowSkinShapeNode*>(kernel->New("kshadowskinshapenode", "/usr/lonely"));
    node->SetMesh(Save(mesh, "strip.kvx2").c_str());
    node->SetSkinAnimator("../nobody");
    ASSERT_TRUE(node->LoadResources());
    kGfxServer2::Instance()->SetTransform(kGfxServer2::View, matrix44());
    kRenderContext rc;
    kernel.log.Clear();
    EXPECT_FALSE(node->RenderShadow(scene, &rc, matrix44()));
    EXPECT_FALSE(node->RenderShadow(scene, &rc, matrix44()));
    const std::string log = kernel.log.GetText();
    EXPECT_NE(std::string::npos, log.find("no skin animator '../nobody'")) << log;
    EXPECT_EQ(log.find("no skin animator"), log.rfind("no skin animator")) << "said once";
    EXPECT_EQ(0, node->GetShadowCaster()->GetNumLitUpdates());

    // A node without a mesh loads no caster and says so.
    kShadowNode* empty = static_cast<kShadowNode*>(kernel->New("kshadownode", "/usr/empty"));
    kernel.log.Clear();
    EXPECT_FALSE(empty->LoadResources());
    EXPECT_TRUE(empty->AreResourcesValid()) << "not retried every frame";
    EXPECT_EQ(nullptr, empty->GetShadowCaster());
    EXPECT_TRUE(kernel.log.Contains("names no mesh")) << kernel.log.GetText();
    EXPECT_TRUE(empty->RenderShadow(scene, &rc, matrix44()));
    empty->Release();
    node->Release();
}
