/*
 * Turns a triangle mesh into the map's way-node graph. Load picks a reader by extension, and
 * ReadMesh copies positions and 32-bit indices out of it. Build validates them with
 * CheckTriangles; then GraphBuilder sorts per-corner and per-edge records to find shared edges and
 * enclosed vertices, and links the nodes it creates. Build rejects an empty graph or an isolated
 * node, and StoreGraph packs the rest into flat per-node link ranges. Every failure goes through
 * Fail, which prints and clears the nodes, leaving isOpen false.
 */
#include "navigation/map.h"
#include "gfx2/kk3d2loader.h"
#include "gfx2/kkvx2loader.h"
#include "gfx2/kmesh2.h"
#include "kernel/kfileserver2.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

TOLL_IMPLEMENT_RTTI(Navigation::Map, Foundation::RefCounted)

namespace Navigation
{

/// A node while the graph is built.
struct Map::GraphNode
{
    vector3 position;
    // Indices into the builder's output node array; Link keeps each one at most once.
    kArray<int> neighbors;
};

namespace
{

using GraphNode = Map::GraphNode;

/// A triangle's corner: one index of the list.
struct Corner
{
    // vertex is the mesh vertex index, face the triangle (index / 3) and cornerIndex the 0..2 slot
    // within it; node stays -1 until AddVertexNodes gives the vertex a node.
    int vertex;
    int node;
    int face;
    int cornerIndex;
};

/// A triangle's edge j, from its corner j to corner (j + 1) mod 3, with the
/// two vertices ordered so that the triangles sharing it give equal keys.
struct Edge
{
    int low;
    int high;
    // node stays -1 unless AddEdgeNodes pairs this edge with another triangle's copy.
    int node;
    int face;
    int edgeIndex;
};

struct Triangle
{
    // Pointers into the sorted corners and edges arrays, filled only after sorting, since sorting
    // moves the records.
    Corner* corners[3];
    Edge* edges[3];
};



// Puts all corners of one vertex next to each other in triangle order, so AddVertexNodes can walk
// each vertex as one run.
bool
CornerBefore(const Corner& a, const Corner& b)
{
    if (a.vertex != b.vertex) {
        return a.vertex < b.vertex;
    }
    return a.face < b.face;
}

// Equal edges sort next to each other, lowest triangle first, which is why the first two triangles
// in index order are the ones paired.
bool
EdgeBefore(const Edge& a, const Edge& b)
{
    if (a.low != b.low) {
        return a.low < b.low;
    }
    if (a.high != b.high) {
        return a.high < b.high;
    }
    return a.face < b.face;
}

/// The reader for a mesh file's extension; any other is a fatal error.
kMeshLoader*
NewMeshLoader(const kString& filename)
{
    if (filename.CheckExtension("k3d2")) {
        return kNew(kK3d2Loader);
    }
    if (filename.CheckExtension("kvx2")) {
        return kNew(kKvx2Loader);
    }
    kError("Map: No loader for navigation mesh '%s'!", filename.Get());
}

bool
IsFinite(const vector3& v)
{
    // Rejects NaN and both infinities in any coordinate.
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

//------------------------------------------------------------------------------
/**
    Builds the nodes of a checked triangle list from sorted corner and edge
    records, which live only as long as the builder.
*/
class GraphBuilder
{
public:
    // Keeps references only: the arrays passed in must outlive the builder, and nodes are appended
    // to outNodes.
    GraphBuilder(const kArray<vector3>& vertices, const kArray<int>& indices,
                 kArray<GraphNode>& outNodes);
    void Run();

private:
    void MakeRecords();
    void SortRecords();
    void AddEdgeNodes();
    void AddVertexNodes();
    /// Links a new edge node with the nodes of the triangle's other edges.
    void LinkOtherEdges(int node, const Edge& edge);
    /// True when both edges that meet at the corner have nodes.
    bool IsSurrounded(const Corner& corner) const;
    int AddNode(const vector3& position);
    void Link(int a, int b);

    const kArray<vector3>& vertices;
    const kArray<int>& indices;
    kArray<GraphNode>& nodes;
    kArray<Corner> corners;
    kArray<Edge> edges;
    kArray<Triangle> triangles;
};

GraphBuilder::GraphBuilder(const kArray<vector3>& v, const kArray<int>& i,
                           kArray<GraphNode>& outNodes) :
    vertices(v),
    indices(i),
    nodes(outNodes)
{
}

void
GraphBuilder::Run()
{
    // Triangle pointers need sorted records, and AddVertexNodes reads the edge nodes that
    // AddEdgeNodes sets.
    this->MakeRecords();
    this->SortRecords();
    // Every shared edge pair and every used vertex gives at most one node,
    // so the nodes never move while they are linked.
    const int numIndices = this->indices.Size();
    // Example: 2 triangles over 4 vertices give 6 indices, so 3 + 4 = 7 slots are reserved.
    this->nodes.GrowTo(numIndices / 2 + std::min(numIndices, this->vertices.Size()));
    this->AddEdgeNodes();
    this->AddVertexNodes();
}

void
GraphBuilder::MakeRecords()
{
    const int numIndices = this->indices.Size();
    // One corner and one edge record per index; CheckTriangles has already made the count a
    // multiple of 3.
    this->corners.SetFixedSize(numIndices);
    this->edges.SetFixedSize(numIndices);
    this->triangles.SetFixedSize(numIndices / 3);
    for (int i = 0; i < numIndices; i++) {
        const int face = i / 3;
        const int j = i % 3;
        const int v0 = this->indices[i];
        // The next corner of the same triangle, wrapping: i = 5 is face 1, j = 2, so v1 =
        // indices[3].
        const int v1 = this->indices[face * 3 + (j + 1) % 3];
        this->corners[i] = Corner{ v0, -1, face, j };
        // min and max make edge 7-4 of one triangle and edge 4-7 of its neighbour give the same
        // key.
        this->edges[i] = Edge{ std::min(v0, v1), std::max(v0, v1), -1, face, j };
    }
}

void
GraphBuilder::SortRecords()
{
    std::sort(this->corners.Begin(), this->corners.End(), CornerBefore);
    std::sort(this->edges.Begin(), this->edges.End(), EdgeBefore);
    const int numTriangles = this->triangles.Size();
    for (int t = 0; t < numTriangles; t++) {
        for (int j = 0; j < 3; j++) {
            // Cleared to null so the assert below catches any slot left unfilled.
            this->triangles[t].corners[j] = nullptr;
            this->triangles[t].edges[j] = nullptr;
        }
    }
    const int numRecords = this->corners.Size();
    // corners and edges both hold one record per index, so one loop fills both tables.
    for (int i = 0; i < numRecords; i++) {
        Corner& c = this->corners[i];
        this->triangles[c.face].corners[c.cornerIndex] = &c;
        Edge& e = this->edges[i];
        this->triangles[e.face].edges[e.edgeIndex] = &e;
    }
    for (int t = 0; t < numTriangles; t++) {
        for (int j = 0; j < 3; j++) {
            k_assert(0 != this->triangles[t].corners[j] && 0 != this->triangles[t].edges[j]);
        }
    }
}

void
GraphBuilder::AddEdgeNodes()
{
    const int numEdges = this->edges.Size();
    int i = 0;
    // Stops one short because each step compares a record with the next.
    while (i < numEdges - 1) {
        Edge& edge0 = this->edges[i];
        Edge& edge1 = this->edges[i + 1];
        // A border edge, used by one triangle, keeps node -1.
        if (edge0.low != edge1.low || edge0.high != edge1.high) {
            i++;
            continue;
        }
        const int m = this->AddNode((this->vertices[edge0.low] + this->vertices[edge0.high]) * 0.5f);
        edge0.node = m;
        edge1.node = m;
        k_assert(this->triangles[edge0.face].edges[edge0.edgeIndex] == &edge0);
        k_assert(this->triangles[edge1.face].edges[edge1.edgeIndex] == &edge1);
        // Link skips other edges that have no node yet and links both ways, so when a later pair
        // gives such an edge its node, the link to this one is made then.
        this->LinkOtherEdges(m, edge0);
        this->LinkOtherEdges(m, edge1);
        // An edge pairs with one other: a third triangle on it gets no node.
        i += 2;
    }
}

void
GraphBuilder::LinkOtherEdges(int node, const Edge& edge)
{
    const Triangle& t = this->triangles[edge.face];
    this->Link(node, t.edges[(edge.edgeIndex + 1) % 3]->node);
    this->Link(node, t.edges[(edge.edgeIndex + 2) % 3]->node);
}

bool
GraphBuilder::IsSurrounded(const Corner& corner) const
{
    const Triangle& t = this->triangles[corner.face];
    // Edge cornerIndex starts at this corner and edge (cornerIndex + 2) % 3 ends at it; for corner
    // 0 these are edges 0 (corner 0 to 1) and 2 (corner 2 to 0).
    return -1 != t.edges[corner.cornerIndex]->node && -1 != t.edges[(corner.cornerIndex + 2) % 3]->node;
}

void
GraphBuilder::AddVertexNodes()
{
    const int numCorners = this->corners.Size();
    int first = 0;
    while (first < numCorners) {
        const int vertex = this->corners[first].vertex;
        int end = first;
        bool surrounded = true;
        // Walks the run of corners at one vertex; a single triangle with an unshared edge at the
        // vertex, as on the mesh border, leaves the vertex without a node.
        for (; end < numCorners && this->corners[end].vertex == vertex; end++) {
            surrounded = surrounded && this->IsSurrounded(this->corners[end]);
        }
        if (surrounded) {
            const int o = this->AddNode(this->vertices[vertex]);
            for (int i = first; i < end; i++) {
                Corner& corner = this->corners[i];
                corner.node = o;
                // The edge leaving the vertex in this triangle.
                this->Link(o, this->triangles[corner.face].edges[corner.cornerIndex]->node);
            }
        }
        first = end;
    }
}

int
GraphBuilder::AddNode(const vector3& position)
{
    GraphNode node;
    node.position = position;
    return this->nodes.Append(node);
}

void
GraphBuilder::Link(int a, int b)
{
    if (-1 == a || -1 == b) {
        return;
    }
    kArray<int>& na = this->nodes[a].neighbors;
    // Find gives null when b is not yet listed, so a pair linked from several triangles gets one
    // entry.
    if (!na.Find(b)) {
        na.Append(b);
    }
    kArray<int>& nb = this->nodes[b].neighbors;
    if (!nb.Find(a)) {
        nb.Append(a);
    }
}

} // namespace

//------------------------------------------------------------------------------
Map::Map() :
    positions(0, 16),
    isOpen(false)
{
}

//------------------------------------------------------------------------------
Map::~Map()
{
}

//------------------------------------------------------------------------------
void
Map::Close()
{
    k_assert(this->isOpen);
    this->filename.Delete();
    this->ClearNodes();
    this->isOpen = false;
}

//------------------------------------------------------------------------------
void
Map::ClearNodes()
{
    this->positions.Clear();
    this->firstLink.Clear();
    this->links.Clear();
    this->linkLengths.Clear();
}

//------------------------------------------------------------------------------
bool
Map::Load(const kString& name)
{
    // Load and Build both reset the map first, so a failed load leaves it closed and empty; the
    // name is set early so Fail can print it.
    if (this->isOpen) {
        this->Close();
    }
    this->ClearNodes();
    this->filename = name;
    kMeshLoader* loader = NewMeshLoader(name);
    loader->SetFilename(name.Get());
    // 32-bit indices match the int array ReadMesh fills; asking for positions only makes each
    // vertex 3 floats.
    loader->SetIndexType(kMeshLoader::Index32);
    loader->SetValidVertexComponents(kMesh2::Coord);
    // A file that won't open frees the loader and then stops with a fatal error.
    if (!loader->Open(kFileServer2::Instance())) {
        kDelete(loader);
        kError("Map: Failed to open file '%s'!", name.Get());
    }
    kArray<vector3> vertices;
    kArray<int> indices;
    const bool read = this->ReadMesh(loader, vertices, indices);
    // The loader is closed and freed whether or not the read worked.
    loader->Close();
    kDelete(loader);
    return read && this->Build(name, vertices, indices);
}

//------------------------------------------------------------------------------
bool
Map::ReadMesh(kMeshLoader* loader, kArray<vector3>& outVertices, kArray<int>& outIndices)
{
    const int numVertices = loader->GetNumVertices();
    const int numIndices = loader->GetNumIndices();
    if (0 == numVertices || 0 == numIndices) {
        return this->Fail("has no triangles");
    }
    if (3 != loader->GetVertexWidth()) {
        return this->Fail("has no vertex positions");
    }
    kArray<float> floats;
    floats.SetFixedSize(3 * numVertices);
    outIndices.SetFixedSize(numIndices);
    // Sizes are in bytes: 4 vertices are 12 floats, 48 bytes when sizeof(float) is 4.
    if (!loader->ReadVertices(floats.Begin(), int(sizeof(float)) * 3 * numVertices) ||
        !loader->ReadIndices(outIndices.Begin(), int(sizeof(int)) * numIndices)) {
        return this->Fail("could not be read");
    }
    outVertices.SetFixedSize(numVertices);
    for (int i = 0; i < numVertices; i++) {
        outVertices[i].Set(floats[3 * i], floats[3 * i + 1], floats[3 * i + 2]);
    }
    return true;
}

//------------------------------------------------------------------------------
bool
Map::Build(const kString& name, const kArray<vector3>& vertices, const kArray<int>& indices)
{
    if (this->isOpen) {
        this->Close();
    }
    this->ClearNodes();
    this->filename = name;
    if (!this->CheckTriangles(vertices, indices)) {
        return false;
    }
    kArray<GraphNode> graph;
    GraphBuilder builder(vertices, indices, graph);
    builder.Run();
    // No shared edge means no edge node, and a vertex node needs edge nodes around it, so the
    // graph is empty only in that case.
    if (0 == graph.Size()) {
        return this->Fail("has no edge that two triangles share");
    }
    for (int i = 0; i < graph.Size(); i++) {
        // Example: two triangles forming a quad share one edge; its node has no other shared edge
        // to link to and no vertex is surrounded, so the build fails here.
        if (0 == graph[i].neighbors.Size()) {
            const vector3& p = graph[i].position;
            return this->Fail("way node %d at (%g, %g, %g) has no neighbour", i, p.x, p.y, p.z);
        }
    }
    this->StoreGraph(graph);
    this->isOpen = true;
    return true;
}

//------------------------------------------------------------------------------
void
Map::StoreGraph(const kArray<GraphNode>& graph)
{
    int numLinks = 0;
    for (int i = 0; i < graph.Size(); i++) {
        numLinks += graph[i].neighbors.Size();
    }
    this->positions.GrowTo(graph.Size());
    // One extra entry closes the last node's range: nodes with 2 and 3 links give firstLink 0, 2,
    // 5.
    this->firstLink.GrowTo(graph.Size() + 1);
    this->links.GrowTo(numLinks);
    this->linkLengths.GrowTo(numLinks);
    for (int i = 0; i < graph.Size(); i++) {
        this->positions.Append(graph[i].position);
        this->firstLink.Append(this->links.Size());
        const kArray<int>& neighbors = graph[i].neighbors;
        for (int j = 0; j < neighbors.Size(); j++) {
            this->links.Append(neighbors[j]);
            this->linkLengths.Append(Distance(graph[i].position, graph[neighbors[j]].position));
        }
    }
    this->firstLink.Append(this->links.Size());
}

//------------------------------------------------------------------------------
bool
Map::CheckTriangles(const kArray<vector3>& vertices, const kArray<int>& indices)
{
    const int numIndices = indices.Size();
    // An empty list passes this test (0 % 3 is 0) and is caught by the next one.
    if (0 != numIndices % 3) {
        return this->Fail("is no triangle list: %d indices", numIndices);
    }
    if (0 == numIndices) {
        return this->Fail("has no triangles");
    }
    for (int i = 0; i < numIndices; i++) {
        const int v = indices[i];
        if (v < 0 || v >= vertices.Size()) {
            return this->Fail("triangle %d uses vertex %d of %d", i / 3, v, vertices.Size());
        }
        // Only vertices that some triangle uses are checked.
        if (!IsFinite(vertices[v])) {
            return this->Fail("vertex %d is no finite position", v);
        }
    }
    for (int t = 0; t < numIndices; t += 3) {
        const int a = indices[t];
        const int b = indices[t + 1];
        const int c = indices[t + 2];
        // A triangle using a vertex twice would also give two equal edge keys, which AddEdgeNodes
        // would pair within that one triangle.
        if (a == b || b == c || a == c) {
            return this->Fail("triangle %d uses a vertex twice (%d %d %d)", t / 3, a, b, c);
        }
    }
    return true;
}

//------------------------------------------------------------------------------
bool
Map::Fail(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    // Text longer than 255 characters is cut off.
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    kPrintf("Map: navigation mesh '%s' %s\n", this->filename.Get(), text);
    // Build returns right after this, before isOpen is set, so no partial graph stays behind.
    this->ClearNodes();
    return false;
}

} // namespace Navigation
