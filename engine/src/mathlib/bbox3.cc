/*
 * Works on a box's eight corners: it refits the box around its transformed corners and classifies
 * it against a view-projection clip volume.
 */
#include "mathlib/bbox3.h"

void bbox3::Transform(const matrix44& m)
{
    // A copy is needed because Extend changes vmin and vmax while corners are still being read.
    const bbox3 src(*this);
    const vector3 first = m.TransformCoord(src.Corner(0));
    vmin = first;
    vmax = first;
    for (int i = 1; i < 8; i++) {
        Extend(m.TransformCoord(src.Corner(i)));
    }
}

bbox3::ClipStatus bbox3::GetClipStatus(const matrix44& viewProj) const
{
    // All bits start set, so after the loop a bit survives only if every corner lies outside that
    // plane.
    int andFlags = 0xffff;
    int orFlags = 0;
    for (int i = 0; i < 8; i++) {
        const vector4 p = viewProj.Transform(vector4(Corner(i), 1.0f));
        int clip = 0;
        if (p.x < -p.w) {
            clip |= 1;
        }
        if (p.x > p.w) {
            clip |= 2;
        }
        if (p.y < -p.w) {
            clip |= 4;
        }
        if (p.y > p.w) {
            clip |= 8;
        }
        if (p.z < -p.w) {
            clip |= 32;
        }
        if (p.z > p.w) {
            clip |= 16;
        }
        andFlags &= clip;
        orFlags |= clip;
    }
    if (orFlags == 0) {
        return Inside;
    }
    if (andFlags != 0) {
        return Outside;
    }
    return Clipped;
}
