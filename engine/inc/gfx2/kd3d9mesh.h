#ifndef K_D3D9MESH_H
#define K_D3D9MESH_H
//------------------------------------------------------------------------------
/**
    @class kD3D9Mesh
    A mesh in device buffers (script class "kd3d9mesh"). The usage picks
    the buffer kind: write-only in the managed pool by default; dynamic in
    the default pool, locked with discard (UsageDynamic), or dynamic in
    system memory (UsageDynamicSystem); or no device buffer but a block of
    system memory (UsageSystemCopy). A loaded mesh has a vertex declaration
    of one element per component in stream 0.

    A dynamic mesh loses its buffers with the device (state Lost) and gets
    empty ones after the reset (state Empty): its owner refills it every
    frame. Every other mesh keeps its content across a loss.
*/
#include "gfx2/kmesh2.h"

namespace gfx
{
class IndexBuffer;
class VertexBuffer;
class VertexDeclaration;
}

class kD3D9Mesh : public kMesh2
{
public:
    kD3D9Mesh();
    ~kD3D9Mesh() override;

    /// True, though nothing loads in the background.
    bool CanLoadAsync() const override;
    /// Vertex, index and edge bytes when Valid, else 0.
    int GetByteSize() const override;
    void OnLost() override;
    void OnRestored() override;

    float* LockVertices() override;
    void UnlockVertices() override;
    ushort* LockIndices() override;
    void UnlockIndices() override;

    /// The device objects, null when there are none (system copy, unloaded).
    gfx::VertexBuffer* GetVertexBuffer() const;
    gfx::IndexBuffer* GetIndexBuffer() const;
    gfx::VertexDeclaration* GetVertexDeclaration() const;

    /// The class module of kd3d9mesh.
    static const kClassModule Module;

protected:
    bool LoadResource() override;
    void UnloadResource() override;
    void CreateVertexBuffer() override;
    void CreateIndexBuffer() override;

private:
    /// The device usage, pool and lock flags of a mesh usage.
    void ChooseBufferKind(int usage, uint32_t& outUsage, uint32_t& outPool,
                          uint32_t& outLockFlags) const;
    /// False when the device refuses the layout (it has both Coord and Coord4).
    bool CreateVertexDeclaration();

    uint32_t vertexLockFlags;
    uint32_t indexLockFlags;
    gfx::VertexBuffer* vertexBuffer;
    gfx::IndexBuffer* indexBuffer;
    gfx::VertexDeclaration* vertexDeclaration;
    float* privVertexBuffer;
    ushort* privIndexBuffer;
};

//------------------------------------------------------------------------------
inline gfx::VertexBuffer* kD3D9Mesh::GetVertexBuffer() const
{
    return this->vertexBuffer;
}

inline gfx::IndexBuffer* kD3D9Mesh::GetIndexBuffer() const
{
    return this->indexBuffer;
}

inline gfx::VertexDeclaration* kD3D9Mesh::GetVertexDeclaration() const
{
    return this->vertexDeclaration;
}

#endif
