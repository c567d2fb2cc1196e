/*
 * A collision shape built from a mesh file. Attach runs the base class's attach and then loads the
 * vertices and 32-bit indices into buffers that the shape owns. Over those buffers it builds ODE
 * triangle-mesh data and adds a triangle-mesh geometry to the given space. Detach undoes these
 * steps in reverse order. The buffers and the mesh data exist only between Attach and Detach, and
 * the asserts in both methods enforce this. RenderDebug draws the same buffers.
 */
#include "physics/meshshape.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/kk3d2loader.h"
#include "gfx2/kkvx2loader.h"
#include "gfx2/kmesh2.h"
#include "kernel/kfileserver2.h"

#include <cstring>

TOLL_IMPLEMENT_RTTI(Physics::MeshShape, Physics::Shape)

namespace Physics
{

//------------------------------------------------------------------------------
MeshShape::MeshShape() :
    Shape(Mesh),
    vertexBuffer(0),
    indexBuffer(0),
    numVertices(0),
    vertexWidth(0),
    numIndices(0),
    odeTriMeshDataId(0)
{
}

//------------------------------------------------------------------------------
MeshShape::~MeshShape()
{
    // An attached shape would otherwise keep its ODE geometry, mesh data and buffers.
    if (this->IsAttached()) {
        this->Detach();
    }
}

//------------------------------------------------------------------------------
void
MeshShape::SetFilename(const kString& name)
{
    // LoadMesh reads the filename at attach time, so it may only change while the shape is
    // detached.
    k_assert(!this->IsAttached());
    this->filename = name;
}

const kString&
MeshShape::GetFilename() const
{
    return this->filename;
}

int
MeshShape::GetNumVertices() const
{
    return this->numVertices;
}

int
MeshShape::GetVertexWidth() const
{
    return this->vertexWidth;
}

int
MeshShape::GetNumIndices() const
{
    return this->numIndices;
}

//------------------------------------------------------------------------------
void
MeshShape::LoadMesh()
{
    const char* name = this->filename.Get();
    const char* ext = this->filename.GetExtension();
    kMeshLoader* loader = nullptr;
    const char* kind = nullptr;
    // The extension alone picks the loader; any other extension is reported through kError.
    if (ext && 0 == strcmp(ext, "k3d2")) {
        loader = kNew(kK3d2Loader);
        kind = "k3d2";
    } else if (ext && 0 == strcmp(ext, "kvx2")) {
        loader = kNew(kKvx2Loader);
        kind = "kvx2";
    } else {
        kError("MeshShape: invalid file extension in '%s'\n", name);
    }
    loader->SetFilename(name);
    // 32-bit indices match the uint buffer and the triangle stride that Attach hands to ODE.
    loader->SetIndexType(kMeshLoader::Index32);
    if (!loader->Open(kFileServer2::Instance())) {
        kError("MeshShape: Failed to open %s file '%s'!\n", kind, name);
    }
    // The mesh data needs vertex positions; vertexWidth counts every float of a vertex, including
    // components ODE does not use.
    if (0 == (loader->GetVertexComponents() & kMesh2::Coord)) {
        kError("MeshShape: mesh file '%s' has no vertex positions\n", name);
    }
    this->numVertices = loader->GetNumVertices();
    this->vertexWidth = loader->GetVertexWidth();
    this->numIndices = loader->GetNumIndices();
    this->vertexBuffer = kNewArray(float, size_t(this->numVertices) * size_t(this->vertexWidth) + 1);
    this->indexBuffer = kNewArray(uint, size_t(this->numIndices) + 1);
    // The sizes are in bytes; for example, 100 vertices 8 floats wide are 3200 bytes. Indices are
    // read only if the vertices were read.
    const bool loaded =
        loader->ReadVertices(this->vertexBuffer, this->numVertices * this->vertexWidth * int(sizeof(float))) &&
        loader->ReadIndices(this->indexBuffer, this->numIndices * int(sizeof(uint)));
    // The loader is closed and freed before any read failure is reported.
    loader->Close();
    kDelete(loader);
    if (!loaded) {
        kError("MeshShape: Failed to load mesh file '%s'\n", name);
    }
}

//------------------------------------------------------------------------------
bool
MeshShape::Attach(dSpaceID space)
{
    // If the base attach fails, nothing is loaded or built.
    if (!Shape::Attach(space)) {
        return false;
    }
    k_assert(!this->filename.IsEmpty());
    k_assert(0 == this->vertexBuffer);
    k_assert(0 == this->indexBuffer);
    // Category 1, colliding with everything but category 1.
    this->SetCategoryBits(1);
    this->SetCollideBits(~1u);
    this->LoadMesh();
    this->odeTriMeshDataId = dGeomTriMeshDataCreate();
    // The vertex stride is vertexWidth floats, so ODE skips the other components of each vertex.
    // Each triangle is 3 indices, 12 bytes.
    dGeomTriMeshDataBuildSingle(this->odeTriMeshDataId, this->vertexBuffer, this->vertexWidth * int(sizeof(float)),
                                this->numVertices, this->indexBuffer, this->numIndices, 3 * int(sizeof(uint)));
    // The geometry is created outside any space and handed to AttachGeom together with the target
    // space.
    this->AttachGeom(dCreateTriMesh(0, this->odeTriMeshDataId, 0, 0, 0), space);
    return true;
}

//------------------------------------------------------------------------------
/** The geometry goes before the mesh data it reads. */
void
MeshShape::Detach()
{
    k_assert(this->IsAttached());
    k_assert(0 != this->vertexBuffer);
    k_assert(0 != this->indexBuffer);
    // The buffers are freed only after the mesh data that points into them is destroyed.
    Shape::Detach();
    dGeomTriMeshDataDestroy(this->odeTriMeshDataId);
    this->odeTriMeshDataId = 0;
    kDeleteArray(this->vertexBuffer);
    kDeleteArray(this->indexBuffer);
    this->vertexBuffer = 0;
    this->indexBuffer = 0;
}

//------------------------------------------------------------------------------
void
MeshShape::RenderDebug(const matrix44& t)
{
    // A detached shape has no buffers to draw.
    if (!this->IsAttached()) {
        return;
    }
    // Every 3 indices make one triangle, so 300 indices draw 100 triangles. The shape's transform
    // is combined with the parent transform t.
    kGfxServer2::Instance()->DrawShapeIndexedPrimitives(
        kGfxServer2::TriangleList, this->numIndices / 3, this->vertexBuffer, this->numVertices, this->vertexWidth,
        this->indexBuffer, kGfxServer2::Index32, this->GetTransform() * t, this->GetDebugColor());
}

} // namespace Physics
