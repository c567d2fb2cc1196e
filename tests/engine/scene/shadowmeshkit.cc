/*
 * Builds small welded test meshes and derives, per group, the edge list a shadow caster uses. Each
 * triangle side is paired with a side of another triangle in the same group that runs the opposite
 * way. ShadowCube and OpenTriangles fill in the vertices, indices and one group, then call
 * AddShadowEdges last, because it reads the groups and indices and rewrites the edge list.
 */
#include "shadowmeshkit.h"
#include "gfx2/kmesh2.h"

#include <map>
#include <utility>

void AddShadowEdges(kMeshData& mesh)
{
    mesh.edges.clear();
    // Maps a directed side (a, b) to the edge it opened, and a later side (b, a) closes that edge.
    // On the cube's -x face, triangle 0 opens 6→0, then triangle 1's side 0→6 finds it, so that
    // edge gets face1 = 1.
    std::map<std::pair<int, int>, size_t> open;
    for (size_t g = 0; g < mesh.groups.size(); g++) {
        kMeshData::Group& group = mesh.groups[g];
        group.firstEdge = int(mesh.edges.size());
        // Cleared for each group, so sides never pair across groups, and a side left open keeps
        // 0xFFFF as face1.
        open.clear();
        for (int t = group.firstTriangle; t < group.firstTriangle + group.numTriangles; t++) {
            for (int k = 0; k < 3; k++) {
                const int a = mesh.indices[size_t(3 * t + k)];
                const int b = mesh.indices[size_t(3 * t + (k + 1) % 3)];
                auto twin = open.find({b, a});
                if (twin != open.end()) {
                    mesh.edges[twin->second].face1 = uint16_t(t);
                    open.erase(twin);
                    continue;
                }
                // A second side running the same direction replaces the entry, so the older edge
                // can no longer be closed.
                open[{a, b}] = mesh.edges.size();
                mesh.edges.push_back({uint16_t(t), 0xFFFF, uint16_t(a), uint16_t(b)});
            }
        }
        group.numEdges = int(mesh.edges.size()) - group.firstEdge;
    }
}

kMeshData ShadowCube(float h)
{
    kMeshData mesh;
    mesh.vertexComponents = kMesh2::Coord;
    for (int i = 0; i < 8; i++) {
        // Bits 0, 1 and 2 of i pick the sign of x, y and z, so corner 5 is (h, -h, h).
        mesh.vertices.push_back((i & 1) ? h : -h);
        mesh.vertices.push_back((i & 2) ? h : -h);
        mesh.vertices.push_back((i & 4) ? h : -h);
    }
    // Counter-clockwise seen from outside: -x, +x, -y, +y, -z, +z.
    const uint16_t quads[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                  {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (const auto& q : quads) {
        // Splits each quad into (q0,q1,q2) and (q0,q2,q3), which keeps its winding. All 36 sides
        // then find their reverse, giving 18 edges with two faces each.
        mesh.indices.insert(mesh.indices.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    }
    mesh.groups.push_back({0, 8, 0, 12, 0, 0});
    AddShadowEdges(mesh);
    return mesh;
}

kMeshData OpenTriangles(int count)
{
    kMeshData mesh;
    mesh.vertexComponents = kMesh2::Coord;
    for (int t = 0; t < count; t++) {
        // Each triangle gets its own three vertices, spaced 2 apart in x, so no corner index is
        // shared and every edge keeps face1 0xFFFF.
        const float x = float(t) * 2.0f;
        const float corners[3][3] = {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}};
        for (const auto& c : corners) {
            mesh.vertices.insert(mesh.vertices.end(), {c[0], c[1], c[2]});
        }
        mesh.indices.insert(mesh.indices.end(),
                            {uint16_t(3 * t), uint16_t(3 * t + 1), uint16_t(3 * t + 2)});
    }
    mesh.groups.push_back({0, 3 * count, 0, count, 0, 0});
    AddShadowEdges(mesh);
    return mesh;
}
