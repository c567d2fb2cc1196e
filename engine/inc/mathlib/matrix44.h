#ifndef K_MATRIX44_H
#define K_MATRIX44_H
//------------------------------------------------------------------------------
/**
    4x4 float matrix for row vectors, stored row by row: m[0][0] is m11,
    m[3][2] is m43. A point is transformed as p' = p x M, so in a product
    A * B the left matrix A applies first. An affine matrix keeps its
    translation in the fourth row and 0, 0, 0, 1 in its fourth column. The
    default is the identity.

    Translate, Scale and the Rotate family post-multiply: they append their
    step after what the matrix does already. Projections are right-handed
    and map view-space depth to 0 (near) .. 1 (far).
*/
#include "mathlib/vector4.h"
#include "mathlib/quaternion.h"

class matrix44
{
public:
    matrix44()
    {
        Ident();
    }
    /// From 16 floats in row order.
    matrix44(float m11, float m12, float m13, float m14,
             float m21, float m22, float m23, float m24,
             float m31, float m32, float m33, float m34,
             float m41, float m42, float m43, float m44)
    {
        Set(m11, m12, m13, m14, m21, m22, m23, m24, m31, m32, m33, m34, m41, m42, m43, m44);
    }

    void Set(float m11, float m12, float m13, float m14,
             float m21, float m22, float m23, float m24,
             float m31, float m32, float m33, float m34,
             float m41, float m42, float m43, float m44)
    {
        m[0][0] = m11; m[0][1] = m12; m[0][2] = m13; m[0][3] = m14;
        m[1][0] = m21; m[1][1] = m22; m[1][2] = m23; m[1][3] = m24;
        m[2][0] = m31; m[2][1] = m32; m[2][2] = m33; m[2][3] = m34;
        m[3][0] = m41; m[3][1] = m42; m[3][2] = m43; m[3][3] = m44;
    }
    void Ident()
    {
        Set(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    }
    void Transpose();

    //--- rows -----------------------------------------------------------------
    vector4 GetRow(int i) const
    {
        return vector4(m[i][0], m[i][1], m[i][2], m[i][3]);
    }
    void SetRow(int i, const vector4& v)
    {
        m[i][0] = v.x;
        m[i][1] = v.y;
        m[i][2] = v.z;
        m[i][3] = v.w;
    }
    /// The fourth row's x, y, z.
    vector3 GetTranslation() const
    {
        return vector3(m[3][0], m[3][1], m[3][2]);
    }
    void SetTranslation(const vector3& t)
    {
        m[3][0] = t.x;
        m[3][1] = t.y;
        m[3][2] = t.z;
    }

    //--- products -------------------------------------------------------------
    /// this := this x other (full 4x4 product).
    matrix44& operator*=(const matrix44& other)
    {
        *this = Multiply(*this, other);
        return *this;
    }
    /// this := this x other for affine matrices: the 3x3 part and the
    /// translation only; the fourth column becomes 0, 0, 0, 1.
    void MultAffine(const matrix44& other);

    //--- post-multiplied steps --------------------------------------------------
    /// Adds t to the translation.
    void Translate(const vector3& t)
    {
        m[3][0] += t.x;
        m[3][1] += t.y;
        m[3][2] += t.z;
    }
    /// Scales the x, y, z columns of every row (this x S).
    void Scale(const vector3& s)
    {
        for (int i = 0; i < 4; i++) {
            m[i][0] *= s.x;
            m[i][1] *= s.y;
            m[i][2] *= s.z;
        }
    }
    /// Rotations about the axes by angles in radians (right-handed).
    void RotateX(float angle);
    void RotateY(float angle);
    void RotateZ(float angle);
    /// Rotation about a normalised axis.
    void Rotate(const vector3& axis, float angle);
    /// Becomes the rotation matrix of q (translation 0).
    void FromQuaternion(const quaternion& q);

    //--- inverses ---------------------------------------------------------------
    /// General inverse by cofactors; a singular matrix stays unchanged.
    void Invert();
    /// Inverse of an affine matrix; a singular one stays unchanged.
    void InvertSimple();
    float Determinant() const;

    //--- transforming -----------------------------------------------------------
    /// v x M as a point (w = 1), without a division by w.
    vector3 TransformCoord(const vector3& v) const
    {
        return vector3(m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0],
                       m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1],
                       m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2]);
    }
    /// v x M as a direction (w = 0): no translation.
    vector3 TransformNormal(const vector3& v) const
    {
        return vector3(m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z,
                       m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
                       m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z);
    }
    /// (x, y, z, w) x M.
    vector4 Transform(const vector4& v) const
    {
        return vector4(m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
                       m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
                       m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
                       m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w);
    }

    //--- cameras ----------------------------------------------------------------
    /// Right-handed view matrix: the eye at the origin looking down -z, with
    /// at in front of it and up roughly +y.
    void LookAtRh(const vector3& eye, const vector3& at, const vector3& up);
    /// Right-handed perspective projection: vertical field of view in
    /// radians, width / height, near and far distances; depth 0 .. 1.
    void PerspFovRh(float fovY, float aspect, float zNear, float zFar);
    /// Right-handed orthogonal projection of a width x height view; depth 0 .. 1.
    void OrthoRh(float width, float height, float zNear, float zFar);

    /// True when every element differs by at most tol.
    bool IsEqual(const matrix44& other, float tol) const
    {
        for (int i = 0; i < 4; i++) {
            for (int j = 0; j < 4; j++) {
                if (std::fabs(m[i][j] - other.m[i][j]) > tol) {
                    return false;
                }
            }
        }
        return true;
    }

    /// a x b.
    static matrix44 Multiply(const matrix44& a, const matrix44& b)
    {
        matrix44 r(NoInit{});
        for (int i = 0; i < 4; i++) {
            // row i of the product is a linear combination of b's rows
            const float a0 = a.m[i][0], a1 = a.m[i][1], a2 = a.m[i][2], a3 = a.m[i][3];
            for (int j = 0; j < 4; j++) {
                r.m[i][j] = a0 * b.m[0][j] + a1 * b.m[1][j] + a2 * b.m[2][j] + a3 * b.m[3][j];
            }
        }
        return r;
    }

    float m[4][4];

private:
    // Every element is written right after construction.
    struct NoInit {};
    explicit matrix44(NoInit) {}
};

/// a x b: a applies first.
inline matrix44 operator*(const matrix44& a, const matrix44& b)
{
    return matrix44::Multiply(a, b);
}

#endif
