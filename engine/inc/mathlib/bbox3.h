#ifndef K_BBOX3_H
#define K_BBOX3_H
//------------------------------------------------------------------------------
/**
    Axis-aligned box from vmin to vmax; the default box is all zeros.

    Touching boxes intersect. Containment is strict on the minimum side
    (vmin < other.vmin) and inclusive on the maximum side, so a box does not
    contain an identical box: its clip status against it is Clipped.
*/
#include "mathlib/matrix44.h"

class bbox3
{
public:
    enum ClipStatus
    {
        Outside = 0,
        Inside = 1,
        Clipped = 2,
    };

    bbox3() {}
    /// From centre and extents (half sizes).
    bbox3(const vector3& center, const vector3& extents)
    {
        SetCenterExtents(center, extents);
    }

    void SetCenterExtents(const vector3& center, const vector3& extents)
    {
        vmin = center - extents;
        vmax = center + extents;
    }
    vector3 Center() const
    {
        return (vmin + vmax) * 0.5f;
    }
    vector3 Size() const
    {
        return vmax - vmin;
    }
    /// Half the size.
    vector3 Extents() const
    {
        return (vmax - vmin) * 0.5f;
    }
    /// Grows the box to include a point.
    void Extend(const vector3& p)
    {
        vmin.Set(std::fmin(vmin.x, p.x), std::fmin(vmin.y, p.y), std::fmin(vmin.z, p.z));
        vmax.Set(std::fmax(vmax.x, p.x), std::fmax(vmax.y, p.y), std::fmax(vmax.z, p.z));
    }
    /// Grows the box to include another box.
    void Extend(const bbox3& box)
    {
        Extend(box.vmin);
        Extend(box.vmax);
    }
    /// The bounding box of the eight corners transformed as points by m.
    void Transform(const matrix44& m);
    /// Overlap on all three axes; touching counts.
    bool Intersects(const bbox3& box) const
    {
        return !(vmax.x < box.vmin.x || vmin.x > box.vmax.x ||
                 vmax.y < box.vmin.y || vmin.y > box.vmax.y ||
                 vmax.z < box.vmin.z || vmin.z > box.vmax.z);
    }
    /// vmin strictly below box.vmin and vmax at or above box.vmax on every axis.
    bool Contains(const bbox3& box) const
    {
        return vmin.x < box.vmin.x && vmax.x >= box.vmax.x &&
               vmin.y < box.vmin.y && vmax.y >= box.vmax.y &&
               vmin.z < box.vmin.z && vmax.z >= box.vmax.z;
    }
    /// Inside when this contains box, Clipped when they intersect, else Outside.
    ClipStatus GetClipStatus(const bbox3& box) const
    {
        if (Contains(box)) {
            return Inside;
        }
        if (Intersects(box)) {
            return Clipped;
        }
        return Outside;
    }
    /// Clip status of this box against the -w .. w volume of a
    /// view-projection matrix.
    ClipStatus GetClipStatus(const matrix44& viewProj) const;
    /// Maps the unit cube centred at the origin onto this box.
    matrix44 ToMatrix44() const
    {
        matrix44 m;
        m.Scale(Size());
        m.Translate(Center());
        return m;
    }
    /// Corner i: x from vmin when bit 0 is set, else vmax; y by bit 1, z by bit 2.
    vector3 Corner(int i) const
    {
        return vector3((i & 1) ? vmin.x : vmax.x, (i & 2) ? vmin.y : vmax.y, (i & 4) ? vmin.z : vmax.z);
    }

    vector3 vmin;
    vector3 vmax;
};

#endif
