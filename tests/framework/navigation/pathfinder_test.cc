#include "navfixture.h"
#include "foundation/ptr.h"
#include "navigation/map.h"
#include "navigation/path3d.h"
#include "navigation/pathfinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using PathFinderTest = NavFixture;

Ptr<Navigation::Map> BuildMap(const TestMesh& mesh)
{
    Ptr<Navigation::Map> map = kNew(Navigation::Map);
    EXPECT_TRUE(map->Build("test.k3d2", mesh.vertices, mesh.indices));
    return map;
}

std::vector<vector3> Points(const Navigation::Path3D& path)
{
    std::vector<vector3> points;
    for (int i = 0; i < path.GetNumPoints(); i++) {
        points.push_back(path.GetPointAt(i));
    }
    return points;
}

::testing::AssertionResult SamePoints(const std::vector<vector3>& expected, const Navigation::Path3D& path)
{
    const std::vector<vector3> actual = Points(path);
    bool same = expected.size() == actual.size();
    for (size_t i = 0; same && i < expected.size(); i++) {
        same = expected[i].IsEqual(actual[i], 1e-5f);
    }
    if (same) {
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "path:";
    for (const vector3& p : actual) {
        failure << " (" << p.x << ", " << p.y << ", " << p.z << ")";
    }
    return failure;
}

Ptr<Navigation::Path3D> Find(Navigation::Map* map, const vector3& from, const vector3& to)
{
    Ptr<Navigation::PathFinder> finder = kNew(Navigation::PathFinder);
    if (map) {
        finder->SetMap(map);
    }
    return finder->FindPath(from, to);
}

struct PathCase
{
    const char* what;
    vector3 from;
    vector3 to;
    std::vector<vector3> expected;
};

// The strip of two squares has the nodes (0.5, 0, 0.5), (1, 0, 0.5) and
// (1.5, 0, 0.5), linked in a row.
const PathCase StripCases[] = {
    // The middle node is projected to the line from (0, 0, 0) to the target
    // at t = 9/17 and moves along its link to (1.5, 0, 0.5) to x = 18/17.
    { "chain node pulled along its link", vector3(0.0f, 0.0f, 0.0f), vector3(2.0f, 0.0f, 0.5f),
      { vector3(18.0f / 17.0f, 0.0f, 0.5f), vector3(2.0f, 0.0f, 0.5f) } },
    // The end nodes are neighbours: the node near the target stays, since
    // its only link points away from the line.
    { "neighbouring end nodes", vector3(0.5f, 0.0f, 0.0f), vector3(2.5f, 0.0f, 0.5f),
      { vector3(1.5f, 0.0f, 0.5f), vector3(2.5f, 0.0f, 0.5f) } },
    { "one end node", vector3(1.0f, 0.0f, 0.0f), vector3(1.0f, 0.0f, 1.0f), { vector3(1.0f, 0.0f, 1.0f) } },
    // A node already on the line keeps its place; the chain holds neither
    // end node.
    { "straight along the nodes", vector3(0.5f, 0.0f, 0.5f), vector3(2.5f, 0.0f, 0.5f),
      { vector3(1.0f, 0.0f, 0.5f), vector3(2.5f, 0.0f, 0.5f) } },
};

TEST_F(PathFinderTest, StripPathsHoldTheSmoothedChainAndTheTarget)
{
    Ptr<Navigation::Map> map = BuildMap(TestMesh::Strip(2));
    for (const PathCase& c : StripCases) {
        Ptr<Navigation::Path3D> path = Find(map, c.from, c.to);
        EXPECT_TRUE(SamePoints(c.expected, *path)) << c.what;
    }
}

TEST_F(PathFinderTest, WithoutAWayThePathIsTheTarget)
{
    const vector3 from(0.2f, 0.0f, 0.4f);
    const vector3 to(12.8f, 0.0f, 0.6f);
    EXPECT_TRUE(SamePoints({ to }, *Find(nullptr, from, to))) << "no map";

    Ptr<Navigation::Map> unbuilt = kNew(Navigation::Map);
    EXPECT_TRUE(SamePoints({ to }, *Find(unbuilt, from, to))) << "map without nodes";

    TestMesh islands = TestMesh::Strip(3);
    islands.Add(TestMesh::Strip(3, 10.0f));
    Ptr<Navigation::Map> map = BuildMap(islands);
    EXPECT_TRUE(SamePoints({ to }, *Find(map, from, to))) << "two unconnected strips";
}

/// Length of the walk from a point through a path.
float WalkLength(const vector3& from, const Navigation::Path3D& path)
{
    float length = 0.0f;
    vector3 prev = from;
    for (int i = 0; i < path.GetNumPoints(); i++) {
        length += Distance(prev, path.GetPointAt(i));
        prev = path.GetPointAt(i);
    }
    return length;
}

struct GridCase
{
    vector3 from;
    vector3 to;
    /// The way runs along the squares' diagonals, so the graph has it
    /// nearly straight; otherwise its links make a staircase at best.
    bool alongDiagonals;
};

const GridCase GridCases[] = {
    { vector3(0.2f, 0.0f, 0.3f), vector3(9.7f, 0.0f, 9.6f), true },
    { vector3(9.8f, 0.0f, 0.1f), vector3(0.3f, 0.0f, 9.9f), false },
    { vector3(0.4f, 0.0f, 5.2f), vector3(9.6f, 0.0f, 4.7f), false },
    { vector3(7.5f, 0.0f, 2.5f), vector3(2.5f, 0.0f, 3.5f), false },
};

TEST_F(PathFinderTest, GridPathsWalkFromTheStartToTheTarget)
{
    Ptr<Navigation::Map> map = BuildMap(TestMesh::Grid(10, 10));
    for (const GridCase& c : GridCases) {
        Ptr<Navigation::Path3D> path = Find(map, c.from, c.to);
        const std::string points = SamePoints({}, *path).message();
        ASSERT_GT(path->GetNumPoints(), 2) << points;
        EXPECT_EQ(c.to, path->GetPointAt(path->GetNumPoints() - 1)) << points;
        for (int i = 0; i < path->GetNumPoints(); i++) {
            const vector3& p = path->GetPointAt(i);
            EXPECT_NE(c.from, p) << i;
            EXPECT_TRUE(p.x >= 0.0f && p.x <= 10.0f && p.z >= 0.0f && p.z <= 10.0f && p.y == 0.0f)
                << points;
        }
        // The walk begins next to from and never takes a detour.
        EXPECT_LT(Distance(c.from, path->GetPointAt(0)), 1.5f) << points;
        const float walk = WalkLength(c.from, *path);
        const vector3 d = c.to - c.from;
        EXPECT_LT(walk, std::fabs(d.x) + std::fabs(d.z) + 0.5f) << points;
        if (c.alongDiagonals) {
            EXPECT_LT(walk, 1.05f * d.Len()) << points;
        }
    }
}

} // namespace
