#ifndef K_D3D9MESHARRAY_H
#define K_D3D9MESHARRAY_H
//------------------------------------------------------------------------------
/**
    @class kD3D9MeshArray
    A mesh array with the vertex declaration of its streams (script class
    "kd3d9mesharray"). Each stream with a mesh gets one element per
    component (Coord4 gets none) at offsets from 0 in that stream; usage
    indices count up per usage over the whole declaration, so stream 1's
    position is POSITION 1; texture coordinates get elements only in
    stream 0, elsewhere their bytes are skipped.
*/
#include "gfx2/kmesharray.h"

namespace gfx
{
class VertexDeclaration;
}

class kD3D9MeshArray : public kMeshArray
{
public:
    kD3D9MeshArray();
    ~kD3D9MeshArray() override;

    /// Null until a load succeeded.
    gfx::VertexDeclaration* GetVertexDeclaration() const;

    /// The class module of kd3d9mesharray.
    static const kClassModule Module;

protected:
    bool LoadResource() override;
    void UnloadResource() override;

private:
    void CreateVertexDeclaration();

    gfx::VertexDeclaration* vertexDeclaration;
};

//------------------------------------------------------------------------------
inline gfx::VertexDeclaration* kD3D9MeshArray::GetVertexDeclaration() const
{
    return this->vertexDeclaration;
}

#endif
