#ifndef PLATFORM_GFX_HELPERS_GFXSHAPES_H
#define PLATFORM_GFX_HELPERS_GFXSHAPES_H
//------------------------------------------------------------------------------
/**
    The shape meshes of the Direct3D helper library: box, cylinder, sphere,
    torus and teapot, with a position and a normal per vertex (POSITION and
    NORMAL, three floats each) and 16-bit indices, in the managed pool.

    - Box: width along x, height along y, depth along z, centred.
    - Cylinder: along z from -length/2 (radius1) to +length/2 (radius2),
      with both caps; slices around z, stacks along z.
    - Sphere: poles on the z axis; slices around z, stacks from pole to pole.
    - Torus: around the z axis; innerRadius is the radius of the tube,
      outerRadius the distance of the tube's centre from the axis; sides
      around the tube, rings around the axis.
    - Teapot: the classic patch teapot, y up, centred on its bounding box's
      middle height, about 3.2 long and 1.6 high.

    Triangles are clockwise seen from outside in a left-handed view (the
    cross product of their edges b - a and c - a points out), as Direct3D
    draws front faces. DrawSubset(0) draws the whole mesh with the device's
    program and leaves stream 0, the indices and the declaration as it
    found them; other subsets draw nothing.
*/
#include "platform/gfx/gfxobject.h"
#include "platform/gfx/gfxtypes.h"

#include <vector>

namespace gfx
{

class Device;
class IndexBuffer;
class VertexBuffer;
class VertexDeclaration;

struct ShapeVertex
{
    float x, y, z;
    float nx, ny, nz;
};

/// The vertices and triangle indices of a shape.
struct ShapeGeometry
{
    std::vector<ShapeVertex> vertices;
    std::vector<uint16_t> indices;
};

ShapeGeometry BoxGeometry(float width, float height, float depth);
ShapeGeometry CylinderGeometry(float radius1, float radius2, float length, uint32_t slices, uint32_t stacks);
ShapeGeometry SphereGeometry(float radius, uint32_t slices, uint32_t stacks);
ShapeGeometry TorusGeometry(float innerRadius, float outerRadius, uint32_t sides, uint32_t rings);
ShapeGeometry TeapotGeometry();

class ShapeMesh : public RefObject
{
public:
    Device* GetDevice() const { return this->device; }
    uint32_t GetNumVertices() const { return this->numVertices; }
    uint32_t GetNumFaces() const { return this->numFaces; }
    Result DrawSubset(uint32_t subset);

private:
    friend Result CreateShapeMesh(Device*, const ShapeGeometry&, ShapeMesh**);

    ShapeMesh() = default;
    ~ShapeMesh() override;

    Device* device = nullptr;
    VertexBuffer* vertexBuffer = nullptr;
    IndexBuffer* indexBuffer = nullptr;
    VertexDeclaration* declaration = nullptr;
    uint32_t numVertices = 0;
    uint32_t numFaces = 0;
};

/// A mesh of the geometry; INVALIDCALL for an empty one or one with more
/// than 65536 vertices.
Result CreateShapeMesh(Device* device, const ShapeGeometry& geometry, ShapeMesh** outMesh);

/// INVALIDCALL for sizes that are not positive (a cylinder's radii may be
/// 0), or for fewer than 3 slices, sides or rings, 2 stacks of a sphere or
/// 1 stack of a cylinder.
Result CreateBox(Device* device, float width, float height, float depth, ShapeMesh** outMesh);
Result CreateCylinder(Device* device, float radius1, float radius2, float length, uint32_t slices, uint32_t stacks,
                      ShapeMesh** outMesh);
Result CreateSphere(Device* device, float radius, uint32_t slices, uint32_t stacks, ShapeMesh** outMesh);
Result CreateTorus(Device* device, float innerRadius, float outerRadius, uint32_t sides, uint32_t rings,
                   ShapeMesh** outMesh);
Result CreateTeapot(Device* device, ShapeMesh** outMesh);

} // namespace gfx
#endif
