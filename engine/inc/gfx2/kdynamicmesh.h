#ifndef K_DYNAMICMESH_H
#define K_DYNAMICMESH_H
//------------------------------------------------------------------------------
/**
    @class kDynamicMesh
    Geometry that the CPU writes anew every frame (GUI quads, particles,
    subdivided surfaces), drawn in chunks through one large dynamic mesh.
    Not an engine object: its owner keeps it as a member.

    The caller sets and begins the shader and its pass, then Begin hands out
    the locked vertex buffer, Swap draws what was written and hands the
    buffer out again (discarded, so writing starts afresh), End draws the
    rest and unbinds the mesh. The writer calls Swap before it would write
    past the maximum that Begin gave, at a whole number of primitives.

    Shared dynamic meshes of one layout use one mesh resource, named "dyn_"
    and one letter for each component, usage bit and indexing; every bit
    has its own letter, so two layouts never share a buffer.
*/
#include "gfx2/kgfxserver2.h"
#include "kernel/kref.h"
#include "util/kstring.h"

class kMesh2;

class kDynamicMesh
{
public:
    /// Vertices of the mesh.
    static const int NumVertices = 0xC000;
    /// Indices of an indexed mesh.
    static const int NumIndices = 0x4000;

    kDynamicMesh();
    /// Gives the mesh back.
    ~kDynamicMesh();

    kDynamicMesh(const kDynamicMesh&) = delete;
    kDynamicMesh& operator=(const kDynamicMesh&) = delete;

    /// Takes the shared mesh of the layout, or a unique one, and loads it
    /// with empty buffers when nobody has; always true.
    bool Initialize(kGfxServer2::PrimitiveType primType, int vertexComponents, int usageFlags,
                    bool indexedRendering, bool shared);
    /// True while the mesh is loaded with its buffers.
    bool IsValid() const;
    /// Binds the mesh and hands out its locked vertices and their number
    /// (asserts a non-indexed mesh).
    void Begin(float*& outVertexPointer, int& outMaxNumVertices);
    /// Draws numVertices vertices and hands out the buffer again; returns
    /// the new pointer too.
    float* Swap(int numVertices, float*& outVertexPointer);
    /// Draws numVertices vertices (none for 0) and unbinds the mesh.
    void End(int numVertices);

    /// The mesh, or null before Initialize.
    kMesh2* GetMesh() const;
    /// The resource name of the shared mesh of a layout.
    static kString GetSharedMeshName(int vertexComponents, int usageFlags, bool indexedRendering);

private:
    bool indexedRendering;
    kRef<kMesh2> refMesh;
    kGfxServer2::PrimitiveType primitiveType;
};

#endif
