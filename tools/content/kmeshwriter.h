#ifndef K_MESHWRITER_H
#define K_MESHWRITER_H
//------------------------------------------------------------------------------
/**
    Writes meshes in the engine's two mesh file formats: binary "kvx2" and
    text "k3d2". A kMeshData holds what both store: the vertex components,
    the vertices (the components in bit order, see gfx2/kvertexcomponents.h),
    triangles as index triples, edges and groups.

        kMeshData mesh;
        mesh.vertexComponents = Coord | Uv0;          // the kMesh2 bits
        mesh.vertices = { ... 5 floats per vertex ... };
        mesh.indices = { 0, 1, 2 };
        mesh.groups.push_back({ 0, 3, 0, 1, 0, 0 });
        kMeshWriter::Save(mesh, "export/meshes/tri.kvx2");

    The writer takes the data as given and checks nothing, so tests can
    write broken files too.
*/
#include <cstdint>
#include <string>
#include <vector>

struct kMeshData
{
    struct Group
    {
        int firstVertex;
        int numVertices;
        int firstTriangle;
        int numTriangles;
        int firstEdge;
        int numEdges;
    };
    struct Edge
    {
        uint16_t face0;
        uint16_t face1;
        uint16_t vertex0;
        uint16_t vertex1;
    };

    int vertexComponents = 0;
    /// Floats per vertex as written in the file; below 0 writes the width
    /// of the components.
    int vertexWidth = -1;
    std::vector<float> vertices;
    /// Three per triangle.
    std::vector<uint16_t> indices;
    std::vector<Edge> edges;
    std::vector<Group> groups;

    /// The width written: vertexWidth, or the components' width.
    int FileVertexWidth() const;
    /// The vertices that vertices holds at the components' width.
    int NumVertices() const;
    int NumTriangles() const;
};

class kMeshWriter
{
public:
    /// The binary file's bytes.
    static std::string ToKvx2(const kMeshData& mesh);
    /// The text file's lines.
    static std::string ToK3d2(const kMeshData& mesh);
    /// Writes the format the extension names (".kvx2" or ".k3d2"); false
    /// for another extension or when writing fails.
    static bool Save(const kMeshData& mesh, const std::string& path);
};

#endif
