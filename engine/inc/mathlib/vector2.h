#ifndef K_VECTOR2_H
#define K_VECTOR2_H
//------------------------------------------------------------------------------
/**
    Two-component float vector: screen positions, sizes and texture
    coordinates. A plain value type; the default is (0, 0).
*/
#include "mathlib/kmath.h"

class vector2
{
public:
    vector2() : x(0.0f), y(0.0f) {}
    vector2(float x_, float y_) : x(x_), y(y_) {}

    void Set(float x_, float y_)
    {
        x = x_;
        y = y_;
    }
    /// Euclidean length.
    float Len() const
    {
        return std::sqrt(x * x + y * y);
    }
    /// Divides by the length when it is above K_NORMALIZE_EPSILON; shorter
    /// vectors stay as they are.
    void Normalize()
    {
        const float l = Len();
        if (l > K_NORMALIZE_EPSILON) {
            x /= l;
            y /= l;
        }
    }
    /// True when every component differs by at most tol.
    bool IsEqual(const vector2& v, float tol) const
    {
        return std::fabs(v.x - x) <= tol && std::fabs(v.y - y) <= tol;
    }

    vector2& operator+=(const vector2& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    vector2& operator-=(const vector2& v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    vector2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    bool operator==(const vector2& v) const
    {
        return x == v.x && y == v.y;
    }
    bool operator!=(const vector2& v) const
    {
        return !(*this == v);
    }

    float x, y;
};

inline vector2 operator+(const vector2& a, const vector2& b)
{
    return vector2(a.x + b.x, a.y + b.y);
}

inline vector2 operator-(const vector2& a, const vector2& b)
{
    return vector2(a.x - b.x, a.y - b.y);
}

inline vector2 operator-(const vector2& v)
{
    return vector2(-v.x, -v.y);
}

inline vector2 operator*(const vector2& v, float s)
{
    return vector2(v.x * s, v.y * s);
}

inline vector2 operator*(float s, const vector2& v)
{
    return vector2(v.x * s, v.y * s);
}

inline float Dot(const vector2& a, const vector2& b)
{
    return a.x * b.x + a.y * b.y;
}

#endif
