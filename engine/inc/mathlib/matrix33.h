#ifndef K_MATRIX33_H
#define K_MATRIX33_H
//------------------------------------------------------------------------------
/**
    3x3 float matrix for row vectors (v' = v x M), stored row by row; the
    rotation and scale part of a matrix44. The default is the identity.
*/
#include "mathlib/matrix44.h"

class matrix33
{
public:
    matrix33()
    {
        Ident();
    }
    /// From three row vectors.
    matrix33(const vector3& row0, const vector3& row1, const vector3& row2)
    {
        SetRow(0, row0);
        SetRow(1, row1);
        SetRow(2, row2);
    }
    /// The upper-left 3x3 part of a matrix44.
    explicit matrix33(const matrix44& m44)
    {
        for (int i = 0; i < 3; i++) {
            for (int j = 0; j < 3; j++) {
                m[i][j] = m44.m[i][j];
            }
        }
    }

    void Ident()
    {
        SetRow(0, vector3(1, 0, 0));
        SetRow(1, vector3(0, 1, 0));
        SetRow(2, vector3(0, 0, 1));
    }
    vector3 GetRow(int i) const
    {
        return vector3(m[i][0], m[i][1], m[i][2]);
    }
    void SetRow(int i, const vector3& v)
    {
        m[i][0] = v.x;
        m[i][1] = v.y;
        m[i][2] = v.z;
    }
    /// v x M.
    vector3 Transform(const vector3& v) const
    {
        return vector3(m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z,
                       m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
                       m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z);
    }
    /// this := this x other.
    matrix33& operator*=(const matrix33& other)
    {
        matrix33 r;
        for (int i = 0; i < 3; i++) {
            for (int j = 0; j < 3; j++) {
                r.m[i][j] = m[i][0] * other.m[0][j] + m[i][1] * other.m[1][j] + m[i][2] * other.m[2][j];
            }
        }
        *this = r;
        return *this;
    }

    float m[3][3];
};

/// a x b: a applies first.
inline matrix33 operator*(const matrix33& a, const matrix33& b)
{
    matrix33 r(a);
    r *= b;
    return r;
}

#endif
