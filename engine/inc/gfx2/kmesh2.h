#ifndef K_MESH2_H
#define K_MESH2_H
//------------------------------------------------------------------------------
/**
    @class kMesh2
    A mesh resource: one vertex buffer of float vertices with a chosen set
    of components (kvertexcomponents.h), one 16-bit index buffer of triangle
    lists, an optional edge buffer for shadow volumes, and groups (draw
    ranges) with boxes. The graphics server binds meshes for drawing
    (SetMesh); the device server's subclass holds the buffers.

    Loading: a mesh without a file name gets empty buffers of the counts and
    components set before (state Empty, for code that fills it); else a
    resource loader object fills it when one is set; else the file is read
    by its extension ("kvx2" binary, "k3d2" text). A file that the reader
    cannot open (missing, not a mesh file of its kind, cut short, a header
    that does not hold together) is a fatal error after the reader's line;
    a mesh whose data cannot be drawn (no triangles, indices out of range)
    fails to load with a line naming it. Group boxes are computed from the
    vertices the group's indices use.
*/
#include "gfx2/kmeshgroup.h"
#include "gfx2/kvertexcomponents.h"
#include "resource/kresource.h"

class kMeshLoader;

class kMesh2 : public kResource
{
public:
    /// Vertex component bits, in the order a vertex holds them.
    enum VertexComponent
    {
        Coord = (1 << 0),
        Normal = (1 << 1),
        Uv0 = (1 << 2),
        Uv1 = (1 << 3),
        Uv2 = (1 << 4),
        Uv3 = (1 << 5),
        Color = (1 << 6),
        Tangent = (1 << 7),
        Binormal = (1 << 8),
        Weights = (1 << 9),
        JIndices = (1 << 10),
        Coord4 = (1 << 11),

        NumVertexComponents = 12,
        AllComponents = ((1 << NumVertexComponents) - 1),
    };

    /// Usage bits: which kind of device buffer the data lives in.
    enum Usage
    {
        /// Written once (the default).
        UsageStatic = (1 << 0),
        /// No device buffer: system memory that the CPU can read.
        UsageSystemCopy = (1 << 1),
        /// Rewritten often; dropped when the device is lost.
        UsageDynamic = (1 << 2),
        /// Rewritten often, in system memory (wins over UsageDynamic).
        UsageDynamicSystem = (1 << 3),
        UsageRtPatches = (1 << 5),
        UsageNPatches = (1 << 6),
        /// Read by vertex shaders even when they are emulated on the CPU.
        UsageVertexShaderNeed = (1 << 7),
    };

    /// An edge of the edge buffer: the two triangles that share it (0xFFFF
    /// when there is only one) and its two vertices.
    struct Edge
    {
        ushort fIndex[2];
        ushort vIndex[2];
    };

    kMesh2();
    /// Unloads a loaded mesh.
    ~kMesh2() override;

    /// The resource of a bundle: the mesh file at a byte range of an open
    /// file, its format told by its first bytes. False with a line when it
    /// cannot be read (no fatal error).
    bool Load(kFile* file, int offset, int length) override;
    using kResource::Load;
    /// Edge bytes when Valid, else 0.
    int GetByteSize() const override;

    //--- buffer access (virtual, after kResource's) ---------------------------
    /// The vertices for reading and writing; null in the base.
    virtual float* LockVertices();
    virtual void UnlockVertices();
    /// The 16-bit indices; null in the base.
    virtual ushort* LockIndices();
    virtual void UnlockIndices();
    /// The edges, which always live in system memory.
    virtual Edge* LockEdges();
    virtual void UnlockEdges();

    //--- layout and counts ------------------------------------------------------
    /// Sets both the vertex and the index usage.
    void SetUsage(int usage);
    /// The vertex usage.
    int GetUsage() const;
    int GetVertexUsage() const;
    int GetIndexUsage() const;
    /// Keeps the 12 component bits of the mask and the vertex width they give.
    void SetVertexComponents(int mask);
    int GetVertexComponents() const;
    /// Floats per vertex.
    int GetVertexWidth() const;
    void SetNumVertices(int num);
    int GetNumVertices() const;
    /// Three per triangle.
    void SetNumIndices(int num);
    int GetNumIndices() const;
    void SetNumEdges(int num);
    int GetNumEdges() const;
    /// Allocates the groups (asserts num > 0 and no groups yet).
    void SetNumGroups(int num);
    int GetNumGroups() const;
    /// A group (asserts the index).
    kMeshGroup& GetGroup(int i);
    const kMeshGroup& GetGroup(int i) const;

    /// Byte sizes of the buffers made at the next load (each asserts s > 0).
    void SetVertexBufferByteSize(int s);
    void SetIndexBufferByteSize(int s);
    void SetEdgeBufferByteSize(int s);

    /// Floats per vertex of a component mask.
    static int GetVertexWidthFromMask(int mask);

    /// The class module of kmesh2.
    static const kClassModule Module;

protected:
    bool LoadResource() override;
    void UnloadResource() override;

    //--- buffer creation (virtual, after the locks) ----------------------------
    /// Fatal in the base: the device server's mesh makes the buffers.
    virtual void CreateVertexBuffer();
    virtual void CreateIndexBuffer();
    /// Allocates edgeBufferByteSize bytes of system memory.
    virtual void CreateEdgeBuffer();

    /// Opens the loader (index width set here) and fills the mesh; false
    /// (with a line) when the content cannot be used. An Open failure, a
    /// missing, foreign or cut-short file alike, is fatal when asked so.
    bool LoadFile(kMeshLoader* meshLoader, bool openFailureIsFatal);
    /// Drops what a failed load left behind; the mesh is Unloaded again.
    void AbandonLoad();
    /// True while a load reads from a byte range (Load with a file).
    bool IsLoadingRange() const;

    int vertexUsage;
    int indexUsage;
    int vertexComponentMask;
    int vertexWidth;
    int numVertices;
    int numEdges;
    int numIndices;
    int numGroups;
    kMeshGroup* groups;
    int vertexBufferByteSize;
    int indexBufferByteSize;
    int edgeBufferByteSize;
    Edge* privEdgeBuffer;

private:
    /// Asks for the components that emulated vertex shaders can read.
    void RestrictComponents(kMeshLoader* meshLoader);
    /// LoadFile, deleting the loader and cleaning up after a failure.
    bool LoadAndDelete(kMeshLoader* meshLoader, bool openFailureIsFatal);
    /// The byte range given to Load, as a loader.
    kMeshLoader* NewRangeLoader() const;
    /// Checks what the loader found before buffers are made of it.
    bool CheckLoadedCounts(const kMeshLoader* meshLoader) const;

    /// The byte range of a running Load with a file.
    kFile* rangeFile;
    int rangeOffset;
    int rangeLength;
};

//------------------------------------------------------------------------------
inline void kMesh2::SetUsage(int usage)
{
    this->vertexUsage = usage;
    this->indexUsage = usage;
}

inline int kMesh2::GetUsage() const
{
    return this->vertexUsage;
}

inline int kMesh2::GetVertexUsage() const
{
    return this->vertexUsage;
}

inline int kMesh2::GetIndexUsage() const
{
    return this->indexUsage;
}

inline void kMesh2::SetVertexComponents(int mask)
{
    this->vertexComponentMask = mask & AllComponents;
    this->vertexWidth = GetVertexWidthFromMask(this->vertexComponentMask);
}

inline int kMesh2::GetVertexComponents() const
{
    return this->vertexComponentMask;
}

inline int kMesh2::GetVertexWidth() const
{
    return this->vertexWidth;
}

inline void kMesh2::SetNumVertices(int num)
{
    this->numVertices = num;
}

inline int kMesh2::GetNumVertices() const
{
    return this->numVertices;
}

inline void kMesh2::SetNumIndices(int num)
{
    this->numIndices = num;
}

inline int kMesh2::GetNumIndices() const
{
    return this->numIndices;
}

inline void kMesh2::SetNumEdges(int num)
{
    this->numEdges = num;
}

inline int kMesh2::GetNumEdges() const
{
    return this->numEdges;
}

inline int kMesh2::GetNumGroups() const
{
    return this->numGroups;
}

inline kMeshGroup& kMesh2::GetGroup(int i)
{
    k_assert((i >= 0) && (i < this->numGroups));
    return this->groups[i];
}

inline const kMeshGroup& kMesh2::GetGroup(int i) const
{
    k_assert((i >= 0) && (i < this->numGroups));
    return this->groups[i];
}

inline bool kMesh2::IsLoadingRange() const
{
    return 0 != this->rangeFile;
}

inline int kMesh2::GetVertexWidthFromMask(int mask)
{
    return kVertexWidthFromMask(mask);
}

inline void kMesh2::SetVertexBufferByteSize(int s)
{
    k_assert(s > 0);
    this->vertexBufferByteSize = s;
}

inline void kMesh2::SetIndexBufferByteSize(int s)
{
    k_assert(s > 0);
    this->indexBufferByteSize = s;
}

inline void kMesh2::SetEdgeBufferByteSize(int s)
{
    k_assert(s > 0);
    this->edgeBufferByteSize = s;
}

#endif
