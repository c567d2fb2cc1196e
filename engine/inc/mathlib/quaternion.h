#ifndef K_QUATERNION_H
#define K_QUATERNION_H
//------------------------------------------------------------------------------
/**
    Rotation quaternion (x, y, z, w); the default is the identity (0, 0, 0, 1).

    The product is Hamilton's: a * b rotates by b first, then by a. Because
    matrices take row vectors (the left factor applies first), the matrix of
    a * b equals matrix(b) * matrix(a).
*/
#include "mathlib/vector3.h"

class quaternion
{
public:
    quaternion() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    void Set(float x_, float y_, float z_, float w_)
    {
        x = x_;
        y = y_;
        z = z_;
        w = w_;
    }
    void Ident()
    {
        Set(0.0f, 0.0f, 0.0f, 1.0f);
    }
    /// The rotation about a normalised axis by an angle in radians.
    void FromAxisAngle(const vector3& axis, float angle)
    {
        const float s = std::sin(angle * 0.5f);
        Set(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
    }
    float Len() const
    {
        return std::sqrt(x * x + y * y + z * z + w * w);
    }
    /// Divides by the length when it is above K_NORMALIZE_EPSILON.
    void Normalize()
    {
        const float l = Len();
        if (l > K_NORMALIZE_EPSILON) {
            x /= l;
            y /= l;
            z /= l;
            w /= l;
        }
    }
    /// (-x, -y, -z, w): the inverse rotation of a unit quaternion.
    void Conjugate()
    {
        x = -x;
        y = -y;
        z = -z;
    }
    /// Rotates a vector by this unit quaternion.
    vector3 Rotate(const vector3& v) const
    {
        // v + 2w (q x v) + 2 q x (q x v), with q the vector part
        const vector3 q(x, y, z);
        const vector3 t = Cross(q, v) * 2.0f;
        return v + t * w + Cross(q, t);
    }
    /// True when every component differs by at most tol.
    bool IsEqual(const quaternion& q, float tol) const
    {
        return std::fabs(q.x - x) <= tol && std::fabs(q.y - y) <= tol &&
               std::fabs(q.z - z) <= tol && std::fabs(q.w - w) <= tol;
    }
    bool operator==(const quaternion& q) const
    {
        return x == q.x && y == q.y && z == q.z && w == q.w;
    }
    bool operator!=(const quaternion& q) const
    {
        return !(*this == q);
    }

    /// Spherical interpolation from q0 (t = 0) to q1 (t = 1) along the
    /// shorter arc; nearly equal rotations interpolate linearly. The result
    /// is not normalised.
    static quaternion Slerp(const quaternion& q0, const quaternion& q1, float t);

    float x, y, z, w;
};

inline quaternion operator*(const quaternion& a, const quaternion& b)
{
    return quaternion(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                      a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                      a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                      a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

inline quaternion operator+(const quaternion& a, const quaternion& b)
{
    return quaternion(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}

inline quaternion operator-(const quaternion& a, const quaternion& b)
{
    return quaternion(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}

inline quaternion operator*(const quaternion& q, float s)
{
    return quaternion(q.x * s, q.y * s, q.z * s, q.w * s);
}

inline float Dot(const quaternion& a, const quaternion& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

#endif
