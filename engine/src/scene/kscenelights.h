#ifndef K_SCENELIGHTS_H
#define K_SCENELIGHTS_H
//------------------------------------------------------------------------------
/**
    The scene server's per-light geometry and its choice of shadow lights,
    kept apart from the node walk so that each can be checked by itself:
    the screen rectangle a point light can touch, the clip planes of its
    box, and the four shadow-casting lights of highest priority.

    Rectangles are left, top, right, bottom in 0..1 of the target, y down.
*/
#include "gfx2/klight.h"
#include "mathlib/bbox3.h"
#include "mathlib/matrix44.h"
#include "mathlib/plane.h"
#include "mathlib/vector4.h"
#include "util/karray.h"

namespace kSceneLights
{

/// The screen rectangle of a point light's sphere (centre in world space),
/// seen through view and projection; a sphere reaching behind the near
/// plane is projected from the near plane.
vector4 PointLightScissor(const vector3& centre, float radius, const matrix44& view,
                          const matrix44& projection, float nearPlane);

/// The six faces of a point light's local box as clip planes, given the
/// light group's model matrix times the view-projection matrix.
void PointLightClipPlanes(const matrix44& modelViewProjection, const bbox3& box, kArray<plane>& outPlanes);

/// How much a light deserves to cast shadows: directional lights first,
/// then point lights by nearness relative to their range. A point light
/// without a range (0 or less) comes last.
float ShadowPriority(kLight::Type type, float distance, float range);

/// The lowest priority a light can have.
const float LowestPriority = -3.4e38f;

/// The four slots of the shadow lights: a light takes a free slot, or
/// replaces the first slot of lowest priority when its own is higher.
class ShadowSlots
{
public:
    static const int NumSlots = 4;

    ShadowSlots();
    /// Offers the light record `index` with its priority.
    void Offer(int index, float priority);
    /// Slots in use.
    int GetNumUsed() const;
    /// The light record in a slot (slots 0 to GetNumUsed() - 1).
    int GetIndex(int slot) const;
    float GetPriority(int slot) const;
    /// The shadow light index of a slot: intensity in component slot.
    static vector4 ChannelOf(int slot, float intensity);

private:
    int numUsed;
    int indices[NumSlots];
    float priorities[NumSlots];
};

} // namespace kSceneLights

#endif
