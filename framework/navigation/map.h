#ifndef TOLL_NAVIGATION_MAP_H
#define TOLL_NAVIGATION_MAP_H
//------------------------------------------------------------------------------
/**
    @class Navigation::Map
    The walkable area of a level as a graph of way nodes, built once from a
    triangle mesh. A node sits at the middle of every edge that two
    triangles share, and at every mesh vertex that triangles surround on all
    sides; nodes that border a common triangle are linked. An edge of more
    than two triangles pairs two of them (the first in triangle order); the
    others get no node there. Links are symmetric, each appears once per
    node, carries its length, and after a successful build every node has
    at least one. Mesh coordinates are world coordinates.

    Node order: the edge nodes in the order of their edges sorted by their
    two vertex indices (low, high; ties in triangle order), then the vertex
    nodes by vertex index. A node's neighbours are in the order the links
    were made.

    The mesh is outside data: one that makes no navigation graph (not a
    triangle list, indices outside its vertices, a triangle using a vertex
    twice, a position that is no finite number, a node without a neighbour)
    fails to load with a line naming the file, and the map stays closed.
*/
#include "foundation/refcounted.h"
#include "mathlib/vector3.h"
#include "util/karray.h"
#include "util/kstring.h"

class kMeshLoader;

namespace Navigation
{

class Map : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    Map();
    virtual ~Map();

    /// Builds the graph from a mesh file: "k3d2" or "kvx2" by extension.
    /// Another extension and a file that does not open are fatal errors; a
    /// mesh that makes no graph gives false with a line naming the file.
    /// An open map is closed first.
    bool Load(const kString& filename);
    /// Builds the graph from triangles in memory: vertex positions and
    /// three indices per triangle. name stands for the file in messages
    /// and becomes the map's file name. An open map is closed first.
    bool Build(const kString& name, const kArray<vector3>& vertices, const kArray<int>& indices);
    /// Asserts that the map is open; forgets the file name and the nodes.
    void Close();
    bool IsOpen() const;
    /// The mesh of the loaded map.
    const kString& GetFilename() const;

    //--- the graph ------------------------------------------------------------
    int GetNumNodes() const;
    const vector3& GetNodePosition(int index) const;
    /// The node's links: outCount indices of linked nodes.
    const int* GetNeighbors(int index, int& outCount) const;
    /// The distances to the linked nodes, in the order of GetNeighbors.
    const float* GetLinkLengths(int index) const;

    /// A node while the graph is built, known only to the builder.
    struct GraphNode;

private:
    /// Reads positions and indices of an open mesh file; false with a line
    /// when it holds no triangles or can't be read.
    bool ReadMesh(kMeshLoader* loader, kArray<vector3>& outVertices, kArray<int>& outIndices);
    /// Fails the build of the mesh with a line naming it.
    bool Fail(const char* format, ...) K_PRINTF_FORMAT(2, 3);
    /// False with a line when the triangles can't make a graph.
    bool CheckTriangles(const kArray<vector3>& vertices, const kArray<int>& indices);
    void ClearNodes();
    /// Packs the built nodes and their links into the map's blocks.
    void StoreGraph(const kArray<GraphNode>& graph);

    kString filename;
    kArray<vector3> positions;
    /// Node i's links are links[firstLink[i]] to links[firstLink[i + 1] - 1],
    /// all in one block so that a search touches little memory.
    kArray<int> firstLink;
    kArray<int> links;
    kArray<float> linkLengths;
    bool isOpen;
};

//------------------------------------------------------------------------------
inline bool
Map::IsOpen() const
{
    return this->isOpen;
}

inline const kString&
Map::GetFilename() const
{
    return this->filename;
}

inline int
Map::GetNumNodes() const
{
    return this->positions.Size();
}

inline const vector3&
Map::GetNodePosition(int index) const
{
    return this->positions[index];
}

inline const int*
Map::GetNeighbors(int index, int& outCount) const
{
    const int first = this->firstLink[index];
    outCount = this->firstLink[index + 1] - first;
    return this->links.Begin() + first;
}

inline const float*
Map::GetLinkLengths(int index) const
{
    return this->linkLengths.Begin() + this->firstLink[index];
}

} // namespace Navigation

#endif
