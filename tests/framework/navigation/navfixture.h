#ifndef TOLL_TEST_NAVIGATION_NAVFIXTURE_H
#define TOLL_TEST_NAVIGATION_NAVFIXTURE_H
//------------------------------------------------------------------------------
/**
    The navigation tests' meshes, all in the x-z plane: a closed fan around
    a centre vertex, a strip of squares one unit wide and a grid. Each is a
    triangle list that Map::Build takes as it is, or that the fixture
    writes as a mesh file, and a fixture with a muted kernel whose log the
    tests read.
*/
#include "gfx2/kmesh2.h"
#include "navigation/map.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"
#include "content/kmeshwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

struct TestMesh
{
    kArray<vector3> vertices;
    kArray<int> indices;

    void Triangle(int a, int b, int c)
    {
        this->indices.Append(a);
        this->indices.Append(b);
        this->indices.Append(c);
    }

    /// Vertex 0 at the origin, vertices 1 to n on a circle, one triangle per
    /// spoke pair, counter-clockwise seen from above.
    static TestMesh Fan(int n, float radius)
    {
        TestMesh m;
        m.vertices.Append(vector3(0.0f, 0.0f, 0.0f));
        for (int i = 0; i < n; i++) {
            const float a = 2.0f * K_PI * float(i) / float(n);
            m.vertices.Append(vector3(radius * std::cos(a), 0.0f, radius * std::sin(a)));
        }
        for (int i = 0; i < n; i++) {
            m.Triangle(0, 1 + i, 1 + (i + 1) % n);
        }
        return m;
    }

    /// Squares from x = 0 to x = n, z from 0 to 1: bottom vertex i is
    /// (i, 0, 0) at index i, top vertex i is (i, 0, 1) at index n + 1 + i.
    /// Its nodes lie on the centre line z = 0.5.
    static TestMesh Strip(int n, float xOffset = 0.0f)
    {
        TestMesh m;
        for (int row = 0; row < 2; row++) {
            for (int i = 0; i <= n; i++) {
                m.vertices.Append(vector3(xOffset + float(i), 0.0f, float(row)));
            }
        }
        const int top = n + 1;
        for (int i = 0; i < n; i++) {
            m.Triangle(i, i + 1, top + i);
            m.Triangle(i + 1, top + i + 1, top + i);
        }
        return m;
    }

    /// w by h unit squares from the origin, each cut along its diagonal
    /// from (x, z) to (x + 1, z + 1).
    static TestMesh Grid(int w, int h)
    {
        TestMesh m;
        for (int z = 0; z <= h; z++) {
            for (int x = 0; x <= w; x++) {
                m.vertices.Append(vector3(float(x), 0.0f, float(z)));
            }
        }
        for (int z = 0; z < h; z++) {
            for (int x = 0; x < w; x++) {
                const int v = z * (w + 1) + x;
                m.Triangle(v, v + 1, v + w + 2);
                m.Triangle(v, v + w + 2, v + w + 1);
            }
        }
        return m;
    }

    /// Appends another mesh, its vertices after these.
    void Add(const TestMesh& other)
    {
        const int base = this->vertices.Size();
        for (int i = 0; i < other.vertices.Size(); i++) {
            this->vertices.Append(other.vertices[i]);
        }
        for (int i = 0; i < other.indices.Size(); i++) {
            this->indices.Append(base + other.indices[i]);
        }
    }
};

class NavFixture : public ::testing::Test
{
protected:
    NavFixture()
    {
        this->kernel.log.Mute();
        this->kernel.log.Clear();
    }

    /// Writes the mesh into the temporary folder as a file of the name's
    /// format, each vertex its position and a texture coordinate from its
    /// index; returns the path.
    std::string SaveMesh(const TestMesh& mesh, const std::string& name,
                         int components = kMesh2::Coord | kMesh2::Uv0)
    {
        kMeshData data;
        data.vertexComponents = components;
        const int width = kVertexWidthFromMask(components);
        for (int i = 0; i < mesh.vertices.Size(); i++) {
            const vector3& v = mesh.vertices[i];
            const float floats[] = { v.x, v.y, v.z, float(i), -float(i) };
            for (int f = 0; f < width; f++) {
                data.vertices.push_back(floats[f % 5]);
            }
        }
        for (int i = 0; i < mesh.indices.Size(); i++) {
            data.indices.push_back(uint16_t(mesh.indices[i]));
        }
        data.groups.push_back({ 0, mesh.vertices.Size(), 0, mesh.indices.Size() / 3, 0, 0 });
        const std::string path = this->dir / name;
        EXPECT_TRUE(kMeshWriter::Save(data, path)) << path;
        return path;
    }

    kTestKernel kernel;
    kTestTempDir dir;
};

/// A node's links, in their order.
inline std::vector<int>
Neighbors(const Navigation::Map& map, int node)
{
    int count = 0;
    const int* links = map.GetNeighbors(node, count);
    return std::vector<int>(links, links + count);
}

/// Every link appears once per node, points at another node and comes back.
inline ::testing::AssertionResult
LinksAreSymmetric(const Navigation::Map& map)
{
    for (int a = 0; a < map.GetNumNodes(); a++) {
        const std::vector<int> na = Neighbors(map, a);
        for (size_t i = 0; i < na.size(); i++) {
            const int b = na[i];
            if (b < 0 || b >= map.GetNumNodes() || b == a) {
                return ::testing::AssertionFailure() << "node " << a << " links to " << b;
            }
            if (std::count(na.begin(), na.end(), b) != 1) {
                return ::testing::AssertionFailure() << "node " << a << " links twice to " << b;
            }
            const std::vector<int> nb = Neighbors(map, b);
            if (std::find(nb.begin(), nb.end(), a) == nb.end()) {
                return ::testing::AssertionFailure() << "node " << b << " has no link back to " << a;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

/// The index of the node at a position, -1 when none is there.
inline int
NodeAt(const Navigation::Map& map, const vector3& p)
{
    for (int i = 0; i < map.GetNumNodes(); i++) {
        if (map.GetNodePosition(i).IsEqual(p, 1e-5f)) {
            return i;
        }
    }
    return -1;
}

#endif
