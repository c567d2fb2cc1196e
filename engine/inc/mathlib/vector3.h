#ifndef K_VECTOR3_H
#define K_VECTOR3_H
//------------------------------------------------------------------------------
/**
    Three-component float vector: points, directions, euler angles, scales.
    A plain value type; the default is (0, 0, 0). Rotations are right-handed:
    a positive angle about +z turns +x towards +y.
*/
#include "mathlib/kmath.h"

class vector3
{
public:
    vector3() : x(0.0f), y(0.0f), z(0.0f) {}
    vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    void Set(float x_, float y_, float z_)
    {
        x = x_;
        y = y_;
        z = z_;
    }
    /// Euclidean length.
    float Len() const
    {
        return std::sqrt(x * x + y * y + z * z);
    }
    /// Squared length, for comparisons without the square root.
    float LenSquared() const
    {
        return x * x + y * y + z * z;
    }
    /// Divides by the length when it is above K_NORMALIZE_EPSILON; shorter
    /// vectors stay as they are.
    void Normalize()
    {
        const float l = Len();
        if (l > K_NORMALIZE_EPSILON) {
            x /= l;
            y /= l;
            z /= l;
        }
    }
    /// Rotates in place about a normalised axis by an angle in radians.
    void Rotate(const vector3& axis, float angle);
    /// True when every component differs by at most tol.
    bool IsEqual(const vector3& v, float tol) const
    {
        return std::fabs(v.x - x) <= tol && std::fabs(v.y - y) <= tol && std::fabs(v.z - z) <= tol;
    }

    vector3& operator+=(const vector3& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    vector3& operator-=(const vector3& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    vector3& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    bool operator==(const vector3& v) const
    {
        return x == v.x && y == v.y && z == v.z;
    }
    bool operator!=(const vector3& v) const
    {
        return !(*this == v);
    }

    float x, y, z;
};

inline vector3 operator+(const vector3& a, const vector3& b)
{
    return vector3(a.x + b.x, a.y + b.y, a.z + b.z);
}

inline vector3 operator-(const vector3& a, const vector3& b)
{
    return vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}

inline vector3 operator-(const vector3& v)
{
    return vector3(-v.x, -v.y, -v.z);
}

inline vector3 operator*(const vector3& v, float s)
{
    return vector3(v.x * s, v.y * s, v.z * s);
}

inline vector3 operator*(float s, const vector3& v)
{
    return vector3(v.x * s, v.y * s, v.z * s);
}

inline float Dot(const vector3& a, const vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline vector3 Cross(const vector3& a, const vector3& b)
{
    return vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

/// Euclidean distance of two points.
inline float Distance(const vector3& a, const vector3& b)
{
    return (a - b).Len();
}

/// a + (b - a) * t.
inline vector3 Lerp(const vector3& a, const vector3& b, float t)
{
    return a + (b - a) * t;
}

/// Angle in radians between two directions (both normalised first).
inline float AngleBetween(const vector3& a, const vector3& b)
{
    vector3 na(a), nb(b);
    na.Normalize();
    nb.Normalize();
    return ClampedAcos(Dot(na, nb));
}

inline void vector3::Rotate(const vector3& axis, float angle)
{
    // v cos + (axis x v) sin + axis (axis . v)(1 - cos)
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const vector3 v(*this);
    *this = v * c + Cross(axis, v) * s + axis * (Dot(axis, v) * (1.0f - c));
}

#endif
