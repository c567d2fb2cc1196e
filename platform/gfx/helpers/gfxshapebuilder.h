#ifndef PLATFORM_GFX_HELPERS_GFXSHAPEBUILDER_H
#define PLATFORM_GFX_HELPERS_GFXSHAPEBUILDER_H
//------------------------------------------------------------------------------
/**
    Inside the shape meshes: collects vertices and triangles. A triangle is
    wound so that the cross product of its edges points the way its
    vertices' normals point (out of the shape), whatever order it was given
    in; a triangle without area is left out.
*/
#include "platform/gfx/helpers/gfxshapes.h"

namespace gfx
{

class ShapeBuilder
{
public:
    /// A vertex with the normal made unit length; returns its index.
    uint16_t Add(float x, float y, float z, float nx, float ny, float nz);
    void Triangle(uint16_t a, uint16_t b, uint16_t c);
    /// Two triangles, a b c and a c d.
    void Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d);
    uint32_t NumVertices() const { return uint32_t(this->geometry.vertices.size()); }
    ShapeGeometry Take();

private:
    ShapeGeometry geometry;
};

} // namespace gfx
#endif
