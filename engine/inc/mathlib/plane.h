#ifndef K_PLANE_H
#define K_PLANE_H
//------------------------------------------------------------------------------
/**
    A plane a x + b y + c z + d = 0; (a, b, c) is its normal. Points with a
    positive distance lie on the normal's side. A plane transforms like a row
    vector: by the transpose of the inverse of the point matrix.
*/
#include "mathlib/vector4.h"

class plane
{
public:
    plane() : a(0.0f), b(0.0f), c(0.0f), d(0.0f) {}
    plane(float a_, float b_, float c_, float d_) : a(a_), b(b_), c(c_), d(d_) {}
    /// Through a point with a normal.
    plane(const vector3& point, const vector3& normal)
        : a(normal.x), b(normal.y), c(normal.z), d(-Dot(normal, point))
    {
    }

    void Set(float a_, float b_, float c_, float d_)
    {
        a = a_;
        b = b_;
        c = c_;
        d = d_;
    }
    vector3 Normal() const
    {
        return vector3(a, b, c);
    }
    /// Signed distance of a point times the normal's length.
    float Distance(const vector3& p) const
    {
        return a * p.x + b * p.y + c * p.z + d;
    }
    vector4 GetVector4() const
    {
        return vector4(a, b, c, d);
    }

    float a, b, c, d;
};

#endif
