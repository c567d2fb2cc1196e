#ifndef K_CHUNKLODMESH_H
#define K_CHUNKLODMESH_H
//------------------------------------------------------------------------------
/**
    @class kChunkLodMesh
    The mesh of one terrain chunk: its data are read from a byte position of
    a ".chu" file (usually the tree's open file, shared) into an unnamed
    mesh of positions only, drawn as one triangle strip. The file's int16
    positions become world positions through a scale and an offset.

    The data are checked before the mesh is made: a vertex count above 0,
    an index count above 0, indices inside the vertices and everything
    inside the file; a chunk that fails them does not load, with a line
    naming the file and the byte position. A mesh that lost its data is
    loaded again once when drawn; when that fails the chunk is skipped.

    Script class "kchunklodmesh" (parent "kresource"), made unnamed with
    the resource type Other.
*/
#include "kernel/kref.h"
#include "mathlib/vector3.h"
#include "mathlib/vector4.h"
#include "resource/kresource.h"
#include "util/kstring.h"

class kFile;
class kMesh2;
class kShader2;

class kChunkLodMesh : public kResource
{
public:
    kChunkLodMesh();
    /// Releases the mesh and unloads.
    ~kChunkLodMesh() override;

    /// The tree's open file to read from (asserts that none is set yet); the
    /// file stays the tree's.
    void SetChuFile(kFile* file);
    void SetDataPosition(int pos);
    int GetDataPosition() const;
    void SetScale(const vector3& s);
    void SetOffset(const vector3& o);
    /// The chunk's random tint, set at load.
    const vector4& GetColor() const;
    /// The filled mesh, or null.
    kMesh2* GetMesh() const;

    /// Draws the strip inside the caller's pass; the triangles drawn.
    int Render(kShader2* shader);

    static const kClassModule Module;

protected:
    bool LoadResource() override;
    void UnloadResource() override;

private:
    /// Reads and checks the chunk's data, then fills the mesh.
    bool ReadChunk(kFile* file);
    /// Names the file in messages.
    kString FileName() const;

    int dataPosition;
    vector3 scale;
    vector3 offset;
    vector4 color;
    kFile* chuFile;
    bool sharesFile;
    bool reloadFailed;
    kRef<kMesh2> refMesh;
};

//------------------------------------------------------------------------------
inline void kChunkLodMesh::SetDataPosition(int pos)
{
    this->dataPosition = pos;
}

inline int kChunkLodMesh::GetDataPosition() const
{
    return this->dataPosition;
}

inline void kChunkLodMesh::SetScale(const vector3& s)
{
    this->scale = s;
}

inline void kChunkLodMesh::SetOffset(const vector3& o)
{
    this->offset = o;
}

inline const vector4& kChunkLodMesh::GetColor() const
{
    return this->color;
}

#endif
