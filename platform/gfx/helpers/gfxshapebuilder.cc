/*
 * Accumulates a ShapeGeometry: Add appends a vertex with its normal scaled to unit length,
 * Triangle appends three indices after dropping degenerate triangles and fixing the winding, and
 * Take moves the result out. Triangle reads vertices by index, so they must be added first.
 */
#include "platform/gfx/helpers/gfxshapebuilder.h"

#include <cmath>
#include <utility>

namespace gfx
{

uint16_t ShapeBuilder::Add(float x, float y, float z, float nx, float ny, float nz)
{
    const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A zero normal stays zero instead of dividing by zero; for example, (0, 3, 4) becomes (0,
    // 0.6, 0.8).
    const float scale = length > 0.0f ? 1.0f / length : 0.0f;
    this->geometry.vertices.push_back({x, y, z, nx * scale, ny * scale, nz * scale});
    // Indices are 16-bit, so only vertices up to index 65535 are addressable.
    return uint16_t(this->geometry.vertices.size() - 1);
}

void ShapeBuilder::Triangle(uint16_t a, uint16_t b, uint16_t c)
{
    const ShapeVertex& va = this->geometry.vertices[a];
    const ShapeVertex& vb = this->geometry.vertices[b];
    const ShapeVertex& vc = this->geometry.vertices[c];
    const float e1[3] = {vb.x - va.x, vb.y - va.y, vb.z - va.z};
    const float e2[3] = {vc.x - va.x, vc.y - va.y, vc.z - va.z};
    // n is the cross product e1 x e2; its length is twice the triangle's area.
    const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    const float area2 = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    const float scale = std::fabs(e1[0]) + std::fabs(e1[1]) + std::fabs(e1[2]) + std::fabs(e2[0]) +
                        std::fabs(e2[1]) + std::fabs(e2[2]);
    // The cut-off grows with the square of the edge sizes; for example, edges whose components sum
    // to 2 give 4e-6. A NaN fails the comparison, so such a triangle is dropped as well.
    if (!(area2 > 1e-6f * scale * scale)) {
        return;
    }
    const float facing = n[0] * (va.nx + vb.nx + vc.nx) + n[1] * (va.ny + vb.ny + vc.ny) + n[2] * (va.nz + vb.nz + vc.nz);
    if (facing < 0.0f) {
        // When n points against the sum of the three normals, swapping b and c reverses the
        // winding so it points with them.
        std::swap(b, c);
    }
    this->geometry.indices.insert(this->geometry.indices.end(), {a, b, c});
}

void ShapeBuilder::Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d)
{
    this->Triangle(a, b, c);
    this->Triangle(a, c, d);
}

ShapeGeometry ShapeBuilder::Take()
{
    // A builder serves one shape; after Take its contents have been moved out.
    return std::move(this->geometry);
}

} // namespace gfx
