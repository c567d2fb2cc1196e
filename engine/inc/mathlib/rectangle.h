#ifndef K_RECTANGLE_H
#define K_RECTANGLE_H
//------------------------------------------------------------------------------
/**
    An axis-aligned 2D rectangle from its top-left corner v0 (x0, y0) to its
    bottom-right corner v1 (x1, y1), y downwards: GUI rectangles in screen
    units, pixel rectangles of images, texture-coordinate rectangles.
    A plain value type; the default is all zero.
*/
#include "mathlib/vector2.h"

class rectangle
{
public:
    rectangle() {}
    rectangle(const vector2& topLeft, const vector2& bottomRight) : v0(topLeft), v1(bottomRight) {}
    rectangle(float x0, float y0, float x1, float y1) : v0(x0, y0), v1(x1, y1) {}

    void Set(const vector2& topLeft, const vector2& bottomRight)
    {
        v0 = topLeft;
        v1 = bottomRight;
    }
    float Width() const { return v1.x - v0.x; }
    float Height() const { return v1.y - v0.y; }
    vector2 Size() const { return vector2(Width(), Height()); }
    vector2 Midpoint() const { return vector2((v0.x + v1.x) * 0.5f, (v0.y + v1.y) * 0.5f); }
    /// True when the point lies inside, edges included.
    bool Inside(const vector2& p) const
    {
        return v0.x <= p.x && p.x <= v1.x && v0.y <= p.y && p.y <= v1.y;
    }
    /// Both corners moved by d.
    void Move(const vector2& d)
    {
        v0 += d;
        v1 += d;
    }
    bool operator==(const rectangle& r) const { return v0 == r.v0 && v1 == r.v1; }
    bool operator!=(const rectangle& r) const { return !(*this == r); }

    vector2 v0;
    vector2 v1;
};

#endif
