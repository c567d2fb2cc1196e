#ifndef K_LINE2_H
#define K_LINE2_H
//------------------------------------------------------------------------------
/**
    A 2D line segment: start point b and direction m (end minus start).
*/
#include "mathlib/vector2.h"

class line2
{
public:
    line2() {}
    line2(const vector2& p0, const vector2& p1) : b(p0), m(p1 - p0) {}

    void Set(const vector2& p0, const vector2& p1)
    {
        b = p0;
        m = p1 - p0;
    }
    const vector2& Start() const { return b; }
    vector2 End() const { return b + m; }
    float Len() const { return m.Len(); }

    vector2 b;
    vector2 m;
};

#endif
