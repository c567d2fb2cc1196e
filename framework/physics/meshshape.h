#ifndef TOLL_PHYSICS_MESHSHAPE_H
#define TOLL_PHYSICS_MESHSHAPE_H
//------------------------------------------------------------------------------
/**
    @class Physics::MeshShape
    A triangle mesh read from a mesh file ("kvx2" or "k3d2") when the shape
    attaches, for level geometry and collide meshes. ODE works on the
    shape's own copies of the vertices and indices, kept while it is
    attached. Mesh shapes have no mass, and two of them never collide: they
    are in category 1, which their collide bits leave out.

    A file of another extension, one that does not load, or a mesh without
    positions stops the program with a line naming the file.
*/
#include "physics/shape.h"
#include "util/kstring.h"

namespace Physics
{

class MeshShape : public Shape
{
public:
    TOLL_DECLARE_RTTI

    MeshShape();
    /// Detaches an attached shape, freeing its mesh data.
    virtual ~MeshShape();

    void RenderDebug(const matrix44& t) override;
    bool Attach(dSpaceID space) override;
    void Detach() override;

    /// Only while detached.
    void SetFilename(const kString& name);
    const kString& GetFilename() const;
    int GetNumVertices() const;
    /// Floats per vertex; the first three are the position.
    int GetVertexWidth() const;
    int GetNumIndices() const;

private:
    /// Reads the file into the buffers; fatal when it does not load.
    void LoadMesh();

    kString filename;
    float* vertexBuffer;
    uint* indexBuffer;
    int numVertices;
    int vertexWidth;
    int numIndices;
    dTriMeshDataID odeTriMeshDataId;
};

} // namespace Physics

#endif
