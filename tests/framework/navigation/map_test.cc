/*
 * Builds Navigation::Map graphs from fans, strips and grids and checks where nodes land and how
 * they link. The tests expect a node at the middle of each edge that two triangles share and one
 * at each vertex the triangles close around, with edge nodes numbered before vertex nodes. A mesh
 * that yields no graph, whether in memory or in a file, must leave the map closed with no nodes
 * and log one line naming the mesh. An unknown format or a missing file ends the process. Every
 * built graph is also checked with LinksAreSymmetric.
 */
#include "navfixture.h"
#include "foundation/ptr.h"
#include "navigation/map.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

namespace
{

using MapTest = NavFixture;
using MapDeathTest = NavFixture;

TEST_F(MapTest, ClosedFanGivesSpokeNodesAndACentreLinkedToAll)
{
    // Six triangles around vertex 0 give six spokes, each shared by two triangles, and a centre
    // the triangles fully enclose, so 6 + 1 = 7 nodes.
    const TestMesh fan = TestMesh::Fan(6, 2.0f);
    Ptr<Navigation::Map> map = kNew(Navigation::Map);
    ASSERT_TRUE(map->Build("fan.k3d2", fan.vertices, fan.indices));
    EXPECT_TRUE(map->IsOpen());
    EXPECT_EQ(kString("fan.k3d2"), map->GetFilename());
    ASSERT_EQ(7, map->GetNumNodes());
    // Spokes by their outer vertex, each at its middle, then the centre.
    for (int i = 0; i < 6; i++) {
        // Fan vertex 1 + i is the outer end of spoke i and the centre is the origin, so halving it
        // gives the spoke's middle: radius 2 puts node 0 at (1, 0, 0).
        const vector3 mid = fan.vertices[1 + i] * 0.5f;
        EXPECT_TRUE(map->GetNodePosition(i).IsEqual(mid, 1e-6f)) << i;
    }
    EXPECT_EQ(vector3(0.0f, 0.0f, 0.0f), map->GetNodePosition(6));
    EXPECT_EQ(std::vector<int>({ 0, 1, 2, 3, 4, 5 }), Neighbors(*map, 6));
    // Neighbors keeps link order, so these lists also fix that order: the two neighbouring spokes,
    // wrapping between 0 and 5, then the centre last.
    EXPECT_EQ(std::vector<int>({ 1, 5, 6 }), Neighbors(*map, 0));
    for (int i = 1; i < 5; i++) {
        EXPECT_EQ(std::vector<int>({ i - 1, i + 1, 6 }), Neighbors(*map, i)) << i;
    }
    EXPECT_EQ(std::vector<int>({ 4, 0, 6 }), Neighbors(*map, 5));
    EXPECT_TRUE(LinksAreSymmetric(*map));
}

TEST_F(MapTest, BorderVerticesGetNoNode)
{
    // Of the nine vertices of 2 x 2 squares only the middle one is inside;
    // the middles of the sides have three shared edges of four.
    const TestMesh grid = TestMesh::Grid(2, 2);
    Ptr<Navigation::Map> map = kNew(Navigation::Map);
    ASSERT_TRUE(map->Build("grid.k3d2", grid.vertices, grid.indices));
    // Grid(2, 2) has 4 diagonals and 2 + 2 inner sides, giving 8 edge nodes, plus the one inner
    // vertex.
    EXPECT_EQ(8 + 1, map->GetNumNodes());
    for (int v = 0; v < grid.vertices.Size(); v++) {
        const bool inside = grid.vertices[v] == vector3(1.0f, 0.0f, 1.0f);
        EXPECT_EQ(inside, NodeAt(*map, grid.vertices[v]) >= 0) << v;
    }
    const int centre = NodeAt(*map, vector3(1.0f, 0.0f, 1.0f));
    // The vertex node comes after every edge node.
    EXPECT_EQ(map->GetNumNodes() - 1, centre);
    // Six edges meet at the middle vertex: four sides and two diagonals.
    EXPECT_EQ(size_t(6), Neighbors(*map, centre).size());
    EXPECT_TRUE(LinksAreSymmetric(*map));
}

TEST_F(MapTest, GridNodesCountEveryInnerEdgeAndVertex)
{
    const int w = 7;
    const int h = 4;
    const TestMesh grid = TestMesh::Grid(w, h);
    Ptr<Navigation::Map> map = kNew(Navigation::Map);
    ASSERT_TRUE(map->Build("grid.k3d2", grid.vertices, grid.indices));
    // For 7 x 4 squares this is 28 diagonals, 3 * 7 + 6 * 4 = 45 inner sides and 6 * 3 = 18 inner
    // vertices, 91 nodes in all.
    const int diagonals = w * h;
    const int innerEdges = (h - 1) * w + (w - 1) * h;
    const int innerVertices = (w - 1) * (h - 1);
    EXPECT_EQ(diagonals + innerEdges + innerVertices, map->GetNumNodes());
    EXPECT_TRUE(LinksAreSymmetric(*map));
}

TEST_F(MapTest, EdgeOfThreeTrianglesGetsOneNode)
{
    // A fin on the first spoke of a closed fan, listed first: the fin and
    // the first fan triangle share the spoke's node, the last fan triangle
    // has none there, and so the centre is no longer surrounded.
    const TestMesh fan = TestMesh::Fan(6, 2.0f);
    TestMesh mesh;
    for (int i = 0; i < fan.vertices.Size(); i++) {
        mesh.vertices.Append(fan.vertices[i]);
    }
    // Vertex 7 lifts the fin out of the plane, and triangle (0, 1, 7) gives spoke 0 a third
    // triangle.
    mesh.vertices.Append(vector3(1.0f, 1.0f, 0.0f));
    mesh.Triangle(0, 1, 7);
    for (int i = 0; i < fan.indices.Size(); i++) {
        mesh.indices.Append(fan.indices[i]);
    }
    Ptr<Navigation::Map> map = kNew(Navigation::Map);
    ASSERT_TRUE(map->Build("fin.k3d2", mesh.vertices, mesh.indices));
    // Six spoke nodes and no centre node.
    ASSERT_EQ(6, map->GetNumNodes());
    EXPECT_EQ(0, NodeAt(*map, fan.vertices[1] * 0.5f));
    EXPECT_EQ(-1, NodeAt(*map, fan.vertices[0]));
    // The left-out triangle links neither the first nor the last spoke.
    EXPECT_EQ(std::vector<int>({ 1 }), Neighbors(*map, 0));
    EXPECT_EQ(std::vector<int>({ 4 }), Neighbors(*map, 5));
    EXPECT_TRUE(LinksAreSymmetric(*map));
}

// One broken-mesh case: a label for failure messages, a factory for the mesh, and the log text
// expected after the mesh name.
struct BadMesh
{
    const char* what;
    std::function<TestMesh()> make;
    const char* line;
};

// Applies one change to a mesh and returns it, so each table entry starts from a fresh Fan or
// Quad.
TestMesh Edit(TestMesh m, const std::function<void(TestMesh&)>& edit)
{
    edit(m);
    return m;
}

// Two triangles share only the diagonal from vertex 0 to 2, giving one node at (0.5, 0, 0.5) with
// no link, which Build rejects.
TestMesh Quad()
{
    TestMesh m;
    m.vertices.Append(vector3(0.0f, 0.0f, 0.0f));
    m.vertices.Append(vector3(1.0f, 0.0f, 0.0f));
    m.vertices.Append(vector3(1.0f, 0.0f, 1.0f));
    m.vertices.Append(vector3(0.0f, 0.0f, 1.0f));
    m.Triangle(0, 1, 2);
    m.Triangle(0, 2, 3);
    return m;
}

// Fan(6) has 7 vertices and 18 indices, so one extra index makes 19. Index 4 lies in triangle 1,
// (0, 2, 3), so copying it into index 5 gives (0 2 2). Erasing Quad's last three indices leaves
// one triangle.
const BadMesh BadMeshes[] = {
    { "index count", [] { return Edit(TestMesh::Fan(6, 1.0f), [](TestMesh& m) { m.indices.Append(0); }); },
      "is no triangle list: 19 indices" },
    { "no triangles", [] { return Edit(TestMesh::Fan(6, 1.0f), [](TestMesh& m) { m.indices.Clear(); }); },
      "has no triangles" },
    { "index past the vertices", [] { return Edit(TestMesh::Fan(6, 1.0f), [](TestMesh& m) { m.indices[4] = 7; }); },
      "triangle 1 uses vertex 7 of 7" },
    { "negative index", [] { return Edit(TestMesh::Fan(6, 1.0f), [](TestMesh& m) { m.indices[0] = -1; }); },
      "triangle 0 uses vertex -1 of 7" },
    { "vertex twice", [] { return Edit(TestMesh::Fan(6, 1.0f), [](TestMesh& m) { m.indices[5] = m.indices[4]; }); },
      "triangle 1 uses a vertex twice (0 2 2)" },
    { "not a number",
      [] {
          return Edit(TestMesh::Fan(6, 1.0f), [](TestMesh& m) {
              m.vertices[3].y = std::numeric_limits<float>::quiet_NaN();
          });
      },
      "vertex 3 is no finite position" },
    { "single triangle",
      [] {
          return Edit(Quad(), [](TestMesh& m) {
              for (int i = 0; i < 3; i++) {
                  m.indices.Erase(m.indices.Size() - 1);
              }
          });
      },
      "has no edge that two triangles share" },
    { "quad", Quad, "way node 0 at (0.5, 0, 0.5) has no neighbour" },
};

TEST_F(MapTest, MeshesThatMakeNoGraphFailWithALineNamingThem)
{
    // Each case starts with an empty log and a new map.
    for (const BadMesh& bad : BadMeshes) {
        kernel.log.Clear();
        const TestMesh mesh = bad.make();
        Ptr<Navigation::Map> map = kNew(Navigation::Map);
        EXPECT_FALSE(map->Build("levels/bad.k3d2", mesh.vertices, mesh.indices)) << bad.what;
        EXPECT_FALSE(map->IsOpen()) << bad.what;
        EXPECT_EQ(0, map->GetNumNodes()) << bad.what;
        // The whole log must equal this one line, so any other output also fails the case.
        const std::string line = std::string("Map: navigation mesh 'levels/bad.k3d2' ") + bad.line + "\n";
        EXPECT_EQ(line, kernel.log.GetText()) << bad.what;
    }
}

// Rebuilding an open map replaces its graph and filename; a failed build and Close both empty it.
TEST_F(MapTest, SecondBuildHoldsOnlyTheNewGraph)
{
    const TestMesh fan = TestMesh::Fan(6, 2.0f);
    const TestMesh strip = TestMesh::Strip(3);
    Ptr<Navigation::Map> map = kNew(Navigation::Map);
    ASSERT_TRUE(map->Build("fan.k3d2", fan.vertices, fan.indices));
    ASSERT_TRUE(map->Build("strip.k3d2", strip.vertices, strip.indices));
    EXPECT_EQ(kString("strip.k3d2"), map->GetFilename());
    // Three diagonals and two inner sides; no vertex is inside a strip.
    EXPECT_EQ(5, map->GetNumNodes());
    EXPECT_TRUE(LinksAreSymmetric(*map));

    // A failed build leaves nothing of the graph before it.
    const TestMesh quad = Quad();
    EXPECT_FALSE(map->Build("quad.k3d2", quad.vertices, quad.indices));
    EXPECT_FALSE(map->IsOpen());
    EXPECT_EQ(0, map->GetNumNodes());

    ASSERT_TRUE(map->Build("fan.k3d2", fan.vertices, fan.indices));
    map->Close();
    EXPECT_FALSE(map->IsOpen());
    EXPECT_TRUE(map->GetFilename().IsEmpty());
    EXPECT_EQ(0, map->GetNumNodes());
}

// The graph built directly from the grid is the reference. The same mesh written as a k3d2 or a
// kvx2 file must load to the same positions and the same ordered link lists.
TEST_F(MapTest, MeshFilesOfBothFormatsGiveTheGraphOfTheirTriangles)
{
    const TestMesh grid = TestMesh::Grid(3, 2);
    Ptr<Navigation::Map> built = kNew(Navigation::Map);
    ASSERT_TRUE(built->Build("grid", grid.vertices, grid.indices));
    for (const char* name : { "grid.k3d2", "grid.kvx2" }) {
        const kString path = SaveMesh(grid, name).c_str();
        Ptr<Navigation::Map> map = kNew(Navigation::Map);
        ASSERT_TRUE(map->Load(path)) << name << "\n" << kernel.log.GetText();
        EXPECT_TRUE(map->IsOpen());
        EXPECT_EQ(path, map->GetFilename());
        ASSERT_EQ(built->GetNumNodes(), map->GetNumNodes()) << name;
        for (int i = 0; i < map->GetNumNodes(); i++) {
            EXPECT_EQ(built->GetNodePosition(i), map->GetNodePosition(i)) << name << " " << i;
            EXPECT_EQ(Neighbors(*built, i), Neighbors(*map, i)) << name << " " << i;
        }
    }
}

TEST_F(MapTest, MeshFilesThatMakeNoGraphFailWithALine)
{
    // With only normals in the vertices, the file has no positions for the loader to read.
    const std::string noPositions = SaveMesh(TestMesh::Fan(6, 1.0f), "normals.kvx2", kMesh2::Normal);
    const std::string quad = SaveMesh(Quad(), "quad.k3d2");
    const std::string outside =
        SaveMesh(Edit(TestMesh::Fan(6, 1.0f), [](TestMesh& m) { m.indices[4] = 9; }), "outside.kvx2");
    const struct
    {
        std::string path;
        const char* line;
    } cases[] = {
        { noPositions, "has no vertex positions" },
        { quad, "way node 0 at (0.5, 0, 0.5) has no neighbour" },
        { outside, "could not be read" },
    };
    for (const auto& c : cases) {
        kernel.log.Clear();
        Ptr<Navigation::Map> map = kNew(Navigation::Map);
        EXPECT_FALSE(map->Load(c.path.c_str())) << c.path;
        EXPECT_FALSE(map->IsOpen()) << c.path;
        const std::string line = "Map: navigation mesh '" + c.path + "' " + c.line + "\n";
        // This checks only that the line is present, so other logged lines do not fail the case.
        EXPECT_NE(std::string::npos, kernel.log.GetText().find(line)) << kernel.log.GetText();
    }
}

TEST_F(MapDeathTest, MeshFilesOfAnotherKindOrMissingAreFatal)
{
    // A death test runs again in a child with a temporary folder of its
    // own, so only names without it are matched whole.
    Ptr<Navigation::Map> map = kNew(Navigation::Map);
    // A name with an unknown extension or with none has no loader.
    EXPECT_DEATH(map->Load("nav.obj"), "Map: No loader for navigation mesh 'nav.obj'!");
    EXPECT_DEATH(map->Load("nav"), "Map: No loader for navigation mesh 'nav'!");
    EXPECT_DEATH(map->Load("no/such/nav.k3d2"), "Map: Failed to open file 'no/such/nav.k3d2'!");
    // A kvx2 file holding nothing but a four-character string still fails to open.
    dir.Write("broken.kvx2", "KVX2");
    EXPECT_DEATH(map->Load((dir / "broken.kvx2").c_str()), "Map: Failed to open file '.*/broken.kvx2'!");
}

TEST_F(MapDeathTest, ClosingAClosedMapAsserts)
{
    Ptr<Navigation::Map> map = kNew(Navigation::Map);
    // Closing a map that was never built trips the isOpen assertion.
    EXPECT_DEATH(map->Close(), "this->isOpen");
}

} // namespace
