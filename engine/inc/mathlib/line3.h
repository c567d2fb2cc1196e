#ifndef K_LINE3_H
#define K_LINE3_H
//------------------------------------------------------------------------------
/**
    A 3D line segment: start point b and direction m (end minus start).
    Points along it are b + t m, t = 0 at the start and 1 at the end.
*/
#include "mathlib/vector3.h"

class line3
{
public:
    line3() {}
    line3(const vector3& p0, const vector3& p1) : b(p0), m(p1 - p0) {}

    void Set(const vector3& p0, const vector3& p1)
    {
        b = p0;
        m = p1 - p0;
    }
    const vector3& Start() const { return b; }
    vector3 End() const { return b + m; }
    float Len() const { return m.Len(); }
    /// The parameter of the point nearest to p (not limited to the
    /// segment); 0 for a line of zero length.
    float ClosestPoint(const vector3& p) const
    {
        const float l2 = Dot(m, m);
        return l2 > 0.0f ? Dot(p - b, m) / l2 : 0.0f;
    }
    /// The point at parameter t.
    vector3 PointAt(float t) const
    {
        return b + m * t;
    }

    vector3 b;
    vector3 m;
};

#endif
