/*
 * Implements the per-light helpers that the scene server calls. They compute a point light's
 * screen rectangle from its sphere, turn its local box faces into clip-space planes, and keep the
 * four shadow lights of highest priority in fixed slots. None of them reads scene state: the
 * server passes in transforms and distances and reads back rectangles, planes and slot contents.
 */
#include "kscenelights.h"

#include <algorithm>

namespace kSceneLights
{

namespace
{

/// A view-space point through the projection, y turned downwards.
vector3 Project(const matrix44& projection, const vector3& p)
{
    const vector4 h = projection.Transform(vector4(p.x, p.y, p.z, 1.0f));
    // A zero w would divide by zero, so the point is then used without perspective division.
    const float w = (h.w != 0.0f) ? h.w : 1.0f;
    // y is negated so that rectangles run top to bottom.
    return vector3(h.x / w, -(h.y / w), h.z / w);
}

float Saturate(float f)
{
    return std::min(1.0f, std::max(0.0f, f));
}

} // namespace

vector4 PointLightScissor(const vector3& centre, float radius, const matrix44& view,
                          const matrix44& projection, float nearPlane)
{
    vector3 viewCentre = view.TransformCoord(centre);
    // z2 is the sphere's side toward the viewer, clamped so it is never nearer than -nearPlane.
    // For example, a centre at z -0.5 with radius 2 and near plane 1 gives min(1.5, -1) = -1.
    const float z2 = std::min(viewCentre.z + radius, -nearPlane);
    viewCentre.z = std::min(viewCentre.z, -nearPlane);
    const vector3 c = Project(projection, viewCentre);
    // The projected offset of the corner (radius, radius) at depth z2 gives the rectangle's
    // half-size around the projected centre.
    const vector3 h = Project(projection, vector3(radius, radius, z2));
    // Maps -1..1 to 0..1 by (v + 1) / 2 and clamps each edge. For example, c.x 0 and h.x 0.5 give
    // a left edge of 0.25 and a right edge of 0.75; top uses +h.y because y was flipped.
    return vector4(Saturate((c.x - h.x + 1.0f) * 0.5f), Saturate((c.y + h.y + 1.0f) * 0.5f),
                   Saturate((c.x + h.x + 1.0f) * 0.5f), Saturate((c.y - h.y + 1.0f) * 0.5f));
}

void PointLightClipPlanes(const matrix44& modelViewProjection, const bbox3& box, kArray<plane>& outPlanes)
{
    // Planes go with the transposed inverse of the point matrix.
    matrix44 n = modelViewProjection;
    n.Invert();
    n.Transpose();
    // Each vector is a local plane (a, b, c, d) that is non-negative inside the box. For example,
    // (-1, 0, 0, vmax.x) gives vmax.x - x >= 0.
    const vector4 faces[6] = {
        vector4(-1, 0, 0, box.vmax.x), vector4(1, 0, 0, -box.vmin.x), vector4(0, -1, 0, box.vmax.y),
        vector4(0, 1, 0, -box.vmin.y), vector4(0, 0, -1, box.vmax.z), vector4(0, 0, 1, -box.vmin.z),
    };
    // Emptied first, so the array always ends up with exactly six planes.
    outPlanes.Clear();
    for (const vector4& f : faces) {
        const vector4 p = n.Transform(f);
        outPlanes.Append(plane(p.x, p.y, p.z, p.w));
    }
}

float ShadowPriority(kLight::Type type, float distance, float range)
{
    switch (type) {
        case kLight::Directional:
            // A fixed high value, so a directional light outranks any point light whose distance
            // is not negative.
            return 100000.0f;
        case kLight::Point:
            // For example, distance 5 with range 10 gives -0.5, which ranks above distance 8 with
            // the same range at -0.8.
            return (range > 0.0f) ? -(distance / range) : LowestPriority;
        default:
            // Spot and any other types get 0.
            return 0.0f;
    }
}

ShadowSlots::ShadowSlots() :
    numUsed(0),
    indices{},
    priorities{}
{
}

void ShadowSlots::Offer(int index, float priority)
{
    // Until all four slots are filled, each light is taken whatever its priority.
    if (this->numUsed < NumSlots) {
        this->indices[this->numUsed] = index;
        this->priorities[this->numUsed] = priority;
        this->numUsed++;
        return;
    }
    // The strict < keeps the first of several equal lowest priorities, and that slot is the one
    // replaced.
    int lowest = 0;
    for (int i = 1; i < NumSlots; i++) {
        if (this->priorities[i] < this->priorities[lowest]) {
            lowest = i;
        }
    }
    // An equal priority does not replace, so on a tie the light already held stays.
    if (priority > this->priorities[lowest]) {
        this->indices[lowest] = index;
        this->priorities[lowest] = priority;
    }
}

int ShadowSlots::GetNumUsed() const
{
    return this->numUsed;
}

int ShadowSlots::GetIndex(int slot) const
{
    k_assert((slot >= 0) && (slot < this->numUsed));
    return this->indices[slot];
}

float ShadowSlots::GetPriority(int slot) const
{
    k_assert((slot >= 0) && (slot < this->numUsed));
    return this->priorities[slot];
}

vector4 ShadowSlots::ChannelOf(int slot, float intensity)
{
    k_assert((slot >= 0) && (slot < NumSlots));
    float c[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // For example, slot 2 with intensity 0.8 gives (0, 0, 0.8, 0).
    c[slot] = intensity;
    return vector4(c[0], c[1], c[2], c[3]);
}

} // namespace kSceneLights
