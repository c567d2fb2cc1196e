/*
 * Tests mesh collision shapes loaded from files in a temporary meshes directory. A helper builds a
 * flat square mesh, with or without normals, and saves it in one of two formats. Another helper
 * attaches it to the level as a Soil floor. The tests cover resting on the floor and colliding
 * with other shapes, ray hits that follow the mesh's transform, debug drawing, and load failures.
 */
#include "physicsfixture.h"
#include "shaperecorder.h"
#include "physics/meshshape.h"
#include "gfx2/kmesh2.h"
#include "common/ktestmath.h"
#include "content/kmeshwriter.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Each test first saves a mesh with Save, then passes the returned name to MeshFloor or
// CreateMeshShape.
class MeshShapeTest : public PhysicsFixture
{
protected:
    void SetUp() override
    {
        // Mesh names of the form meshes:file resolve to this test's temporary directory.
        kFileServer2::Instance()->SetAssign("meshes", (dir / "meshes").c_str());
        dir.MakeDir("meshes");
    }

    /// A square of 2 x half triangles at height y, with normals when asked
    /// (so the vertices are wider than their positions).
    static kMeshData Square(float half, float y, bool normals)
    {
        kMeshData mesh;
        // Each vertex holds three position floats, plus three normal floats when normals are asked
        // for. That is why the width is 6 instead of 3.
        mesh.vertexComponents = kMesh2::Coord | (normals ? kMesh2::Normal : 0);
        const float corners[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
        for (const auto& c : corners) {
            mesh.vertices.insert(mesh.vertices.end(), {c[0], y, c[1]});
            if (normals) {
                mesh.vertices.insert(mesh.vertices.end(), {0.0f, 1.0f, 0.0f});
            }
        }
        // Wound so that the faces look up.
        mesh.indices = {0, 2, 1, 0, 3, 2};
        // The single group covers all 4 vertices and both triangles.
        mesh.groups.push_back({0, 4, 0, 2, 0, 0});
        return mesh;
    }
    std::string Save(const kMeshData& mesh, const std::string& name)
    {
        EXPECT_TRUE(kMeshWriter::Save(mesh, dir / ("meshes/" + name)));
        // The returned name uses the meshes assign, so it can be passed straight to the loaders.
        return "meshes:" + name;
    }
    Physics::MeshShape* MeshFloor(const std::string& file, const matrix44& m = matrix44())
    {
        // The mesh floor is made of Soil and is attached to the current level as a static shape,
        // with no body.
        Physics::MeshShape* floor = physics->CreateMeshShape(m, Mat("Soil"), file.c_str());
        PhysicsLevel()->AttachShape(floor);
        return floor;
    }
};
using MeshShapeDeathTest = MeshShapeTest;

TEST_F(MeshShapeTest, BoxComesToRestOnAMeshFloorOfEitherFormat)
{
    struct Case
    {
        const char* file;
        bool normals;
    };
    // The k3d2 file is written without normals and the kvx2 file with them, so both vertex widths
    // are loaded.
    const Case cases[] = {{"floor.k3d2", false}, {"floor.kvx2", true}};
    for (const Case& c : cases) {
        // A fresh level per case means the previous case's floor and box are gone.
        physics->SetLevel(kNew(Physics::Level));
        Physics::MeshShape* floor = MeshFloor(Save(Square(10, 0, c.normals), c.file));
        EXPECT_EQ(4, floor->GetNumVertices()) << c.file;
        EXPECT_EQ(c.normals ? 6 : 3, floor->GetVertexWidth()) << c.file;
        // A mesh shape has zero mass.
        EXPECT_EQ(0.0, floor->GetMass().mass);
        Ptr<BodyEntity> box = BoxBody(At(0, 2, 0), "Metal");
        Run(4.0);
        Physics::RigidBody* body = box->GetBody();
        EXPECT_NEAR(0.5f, body->GetTransform().GetTranslation().y, 0.02f) << c.file;
        EXPECT_FALSE(body->IsEnabled()) << c.file;
        // A box resting on the mesh goes to sleep and moves to the static space, as it does on a
        // box floor.
        EXPECT_EQ(PhysicsLevel()->GetOdeStaticSpaceId(), body->GetShapeAt(0)->GetSpaceId()) << c.file;
    }
}

TEST_F(MeshShapeTest, MeshesMeetEverythingButMeshes)
{
    const std::string file = Save(Square(10, 0, false), "floor.k3d2");
    MeshFloor(file);
    // A body whose only shape is a mesh falls through the mesh floor; a
    // box beside it lands.
    Ptr<BodyEntity> meshBody = kNew(BodyEntity);
    // This body's only shape is a mesh. It starts at 0.5 m, the same height as the resting box
    // beside it.
    meshBody->AddBody(physics->CreateMeshShape(matrix44(), Mat("Metal"), Save(Square(0.5f, 0, false), "tile.k3d2").c_str()),
                      At(-3, 0.5f, 0));
    PhysicsLevel()->AttachEntity(meshBody);
    Ptr<BodyEntity> box = BoxBody(At(3, 0.5f, 0), "Metal");
    Run(1.0);
    // In one second of free fall from 0.5 m it drops about 4.9 m. Ending below −2 shows the mesh
    // floor never stopped it.
    EXPECT_LT(meshBody->GetBody()->GetTransform().GetTranslation().y, -2.0f);
    EXPECT_NEAR(0.5f, box->GetBody()->GetTransform().GetTranslation().y, 0.02f);
}

TEST_F(MeshShapeTest, RayFindsTheMeshWhereItIsPlaced)
{
    const std::string file = Save(Square(5, 0, true), "ground.kvx2");
    Physics::MeshShape* ground = MeshFloor(file, At(0, 1.5f, 0));
    ground->SetUserData(4);
    // The ray starts at height 10 and reaches down 20 m, far enough to pass through the mesh at
    // 1.5 m.
    const Physics::ContactPoint* hit =
        physics->GetClosestContactAlongRay(vector3(1, 10, 1), vector3(0, -20, 0), Physics::FilterSet());
    ASSERT_NE(nullptr, hit);
    EXPECT_TRUE(Near(hit->position, vector3(1, 1.5f, 1), 1e-4f));
    // The depth is the distance from the ray's start to the hit: 10 − 1.5 = 8.5.
    EXPECT_NEAR(8.5f, hit->depth, 1e-4f);
    // The user data set on the shape comes back in the contact point.
    EXPECT_EQ(4u, hit->userData);
    // Moved, the mesh is hit at its new height.
    ground->SetTransform(At(0, -2, 0));
    hit = physics->GetClosestContactAlongRay(vector3(1, 10, 1), vector3(0, -20, 0), Physics::FilterSet());
    ASSERT_NE(nullptr, hit);
    EXPECT_NEAR(-2.0f, hit->position.y, 1e-4f);
    // Once the shape is removed, the same ray hits nothing.
    PhysicsLevel()->RemoveShape(ground);
    EXPECT_FALSE(physics->RayCheck(vector3(1, 10, 1), vector3(0, -20, 0), Physics::FilterSet()));
}

TEST_F(MeshShapeTest, DebugDrawingUsesTheMeshOwnTriangles)
{
    // The recorder is installed so that what RenderDebug draws can be inspected.
    ShapeRecorder* gfx = ShapeRecorder::Install(kernel.Get());
    MeshFloor(Save(Square(5, 0, true), "ground.kvx2"), At(0, 1, 0));
    physics->RenderDebug();
    ASSERT_EQ(1u, gfx->drawn.size());
    EXPECT_EQ(2, gfx->drawn[0].numTriangles);
    EXPECT_EQ(4, gfx->drawn[0].numVertices);
    // The mesh is drawn with its own 2 triangles and 4 vertices, at the transform it was placed
    // with.
    EXPECT_TRUE(Near(gfx->drawn[0].model, At(0, 1, 0)));
    EXPECT_TRUE(Near(gfx->drawn[0].color, vector4(1, 1, 0, 0.3f)));
}

TEST_F(MeshShapeDeathTest, FilesThatGiveNoMeshStopWithTheirName)
{
    // Only the k3d2 and kvx2 extensions are accepted; any other extension aborts before the file
    // is opened.
    EXPECT_DEATH(MeshFloor("meshes:floor.obj"), "MeshShape: invalid file extension in 'meshes:floor.obj'");
    EXPECT_DEATH(MeshFloor("meshes:none.k3d2"), "MeshShape: Failed to open k3d2 file 'meshes:none.k3d2'!");
    EXPECT_DEATH(MeshFloor("meshes:none.kvx2"), "MeshShape: Failed to open kvx2 file 'meshes:none.kvx2'!");
    kMeshData normalsOnly = Square(1, 0, false);
    // Replacing the components with normals alone leaves the mesh without positions, and loading
    // it must abort.
    normalsOnly.vertexComponents = kMesh2::Normal;
    const std::string file = Save(normalsOnly, "flat.k3d2");
    EXPECT_DEATH(MeshFloor(file), "'meshes:flat.k3d2' has no vertex positions");
}

} // namespace
