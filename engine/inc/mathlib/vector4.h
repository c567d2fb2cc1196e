/*
 * Four-float value type whose arithmetic works component by component on all four values, w
 * included, so adding, scaling or lerping homogeneous points also combines their w values.
 * GetVector3 only drops w and never divides by it.
 */
#ifndef K_VECTOR4_H
#define K_VECTOR4_H
//------------------------------------------------------------------------------
/**
    Four-component float vector: homogeneous points, colours, shader
    parameters and animation keys. A plain value type; the default is
    (0, 0, 0, 0).
*/
#include "mathlib/vector3.h"

class vector4
{
public:
    vector4() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // w is given on its own, for example 1 for a point or 0 for a direction, matching how
    // matrix44::Transform weights the fourth row by w.
    vector4(const vector3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    void Set(float x_, float y_, float z_, float w_)
    {
        x = x_;
        y = y_;
        z = z_;
        w = w_;
    }
    /// Euclidean length of all four components.
    float Len() const
    {
        // w counts towards the length, so (3, 0, 0, 4) has length 5, not 3.
        return std::sqrt(x * x + y * y + z * z + w * w);
    }
    /// Divides by the length when it is above K_NORMALIZE_EPSILON.
    void Normalize()
    {
        const float l = Len();
        // A vector at or below the epsilon stays unchanged, so a zero vector stays zero instead of
        // turning into NaN.
        if (l > K_NORMALIZE_EPSILON) {
            x /= l;
            y /= l;
            z /= l;
            w /= l;
        }
    }
    /// The first three components.
    vector3 GetVector3() const
    {
        // w is dropped, not divided out: (2, 4, 6, 2) gives (2, 4, 6).
        return vector3(x, y, z);
    }
    /// True when every component differs by at most tol.
    bool IsEqual(const vector4& v, float tol) const
    {
        // The test runs on each component separately, not on the distance between the vectors; a
        // tol of 0 behaves like operator==.
        return std::fabs(v.x - x) <= tol && std::fabs(v.y - y) <= tol &&
               std::fabs(v.z - z) <= tol && std::fabs(v.w - w) <= tol;
    }

    vector4& operator+=(const vector4& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        w += v.w;
        return *this;
    }
    vector4& operator-=(const vector4& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        w -= v.w;
        return *this;
    }
    vector4& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    bool operator==(const vector4& v) const
    {
        return x == v.x && y == v.y && z == v.z && w == v.w;
    }
    bool operator!=(const vector4& v) const
    {
        return !(*this == v);
    }

    float x, y, z, w;
};

inline vector4 operator+(const vector4& a, const vector4& b)
{
    return vector4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}

inline vector4 operator-(const vector4& a, const vector4& b)
{
    return vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}

inline vector4 operator-(const vector4& v)
{
    return vector4(-v.x, -v.y, -v.z, -v.w);
}

inline vector4 operator*(const vector4& v, float s)
{
    return vector4(v.x * s, v.y * s, v.z * s, v.w * s);
}

inline vector4 operator*(float s, const vector4& v)
{
    return vector4(v.x * s, v.y * s, v.z * s, v.w * s);
}

inline float Dot(const vector4& a, const vector4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

/// a + (b - a) * t.
inline vector4 Lerp(const vector4& a, const vector4& b, float t)
{
    // w is interpolated like the others, and a t outside [0, 1] extrapolates: with a = (0, 0, 0,
    // 0), b = (2, 2, 2, 2) and t = 1.5 the result is (3, 3, 3, 3).
    return a + (b - a) * t;
}

#endif
