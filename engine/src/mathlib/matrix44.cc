/*
 * Operations on a 4x4 matrix that uses row vectors: transpose, in-place rotations that multiply
 * from the right, builders for axis and quaternion rotations, right-handed view and projection
 * matrices, and two inverses. The determinant and the full inverse share Minors2x2, which computes
 * the six 2x2 minors of the upper and the lower row pair once. Both inverses leave the matrix
 * unchanged when the determinant is exactly zero.
 */
#include "mathlib/matrix44.h"

namespace
{

/// The 2x2 minors of the upper two rows (s) and of the lower two rows (c)
/// that the determinant and the inverse are built from.
struct Minors2x2
{
    explicit Minors2x2(const float (&a)[4][4]) :
        s{ a[0][0] * a[1][1] - a[1][0] * a[0][1],
           a[0][0] * a[1][2] - a[1][0] * a[0][2],
           a[0][0] * a[1][3] - a[1][0] * a[0][3],
           a[0][1] * a[1][2] - a[1][1] * a[0][2],
           a[0][1] * a[1][3] - a[1][1] * a[0][3],
           a[0][2] * a[1][3] - a[1][2] * a[0][3] },
        c{ a[2][0] * a[3][1] - a[3][0] * a[2][1],
           a[2][0] * a[3][2] - a[3][0] * a[2][2],
           a[2][0] * a[3][3] - a[3][0] * a[2][3],
           a[2][1] * a[3][2] - a[3][1] * a[2][2],
           a[2][1] * a[3][3] - a[3][1] * a[2][3],
           a[2][2] * a[3][3] - a[3][2] * a[2][3] }
    {
    }

    float Determinant() const
    {
        // Laplace expansion by the upper two rows: each upper minor is multiplied by its
        // complementary lower minor, with signs set by the column pairs.
        return s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] + s[5] * c[0];
    }

    float s[6];
    float c[6];
};

} // namespace

void matrix44::Transpose()
{
    for (int i = 0; i < 4; i++) {
        // j starts past i, so each off-diagonal pair is swapped once; swapping both ways would
        // restore the original.
        for (int j = i + 1; j < 4; j++) {
            const float t = m[i][j];
            m[i][j] = m[j][i];
            m[j][i] = t;
        }
    }
}

// Multiplies by other as affine matrices: every row, translation included, goes through other's
// 3x3 part, other's translation is added, and the last column is reset to 0, 0, 0, 1.
void matrix44::MultAffine(const matrix44& other)
{
    const matrix44& b = other;
    for (int i = 0; i < 4; i++) {
        const float x = m[i][0], y = m[i][1], z = m[i][2];
        for (int j = 0; j < 3; j++) {
            m[i][j] = x * b.m[0][j] + y * b.m[1][j] + z * b.m[2][j];
        }
    }
    m[3][0] += b.m[3][0];
    m[3][1] += b.m[3][1];
    m[3][2] += b.m[3][2];
    m[0][3] = 0.0f;
    m[1][3] = 0.0f;
    m[2][3] = 0.0f;
    m[3][3] = 1.0f;
}

void matrix44::RotateX(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Multiplying from the right by an X rotation changes only columns 1 and 2 of each row, the
    // translation row included.
    for (int i = 0; i < 4; i++) {
        const float y = m[i][1], z = m[i][2];
        m[i][1] = c * y - s * z;
        m[i][2] = s * y + c * z;
    }
}

void matrix44::RotateY(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (int i = 0; i < 4; i++) {
        const float x = m[i][0], z = m[i][2];
        m[i][0] = c * x + s * z;
        m[i][2] = c * z - s * x;
    }
}

void matrix44::RotateZ(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (int i = 0; i < 4; i++) {
        const float x = m[i][0], y = m[i][1];
        m[i][0] = c * x - s * y;
        m[i][1] = s * x + c * y;
    }
}

void matrix44::Rotate(const vector3& axis, float angle)
{
    // Row i of the rotation is the image of the i-th unit vector, so that
    // p x R equals p.Rotate(axis, angle).
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    const float ax = axis.x, ay = axis.y, az = axis.z;
    // Rodrigues form, which assumes a unit axis. For example, axis (0,0,1) with angle pi/2 gives c
    // = 0 and s = 1, so row 0 becomes (0,1,0) and +x maps to +y.
    matrix44 r(t * ax * ax + c,      t * ax * ay + s * az, t * ax * az - s * ay, 0.0f,
               t * ax * ay - s * az, t * ay * ay + c,      t * ay * az + s * ax, 0.0f,
               t * ax * az + s * ay, t * ay * az - s * ax, t * az * az + c,      0.0f,
               0.0f,                 0.0f,                 0.0f,                 1.0f);
    *this = Multiply(*this, r);
}

void matrix44::FromQuaternion(const quaternion& q)
{
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float xw = q.x * q.w, yw = q.y * q.w, zw = q.z * q.w;
    // Overwrites the whole matrix; the result is a pure rotation only for a unit quaternion.
    Set(1.0f - 2.0f * (yy + zz), 2.0f * (xy + zw),        2.0f * (xz - yw),        0.0f,
        2.0f * (xy - zw),        1.0f - 2.0f * (xx + zz), 2.0f * (yz + xw),        0.0f,
        2.0f * (xz + yw),        2.0f * (yz - xw),        1.0f - 2.0f * (xx + yy), 0.0f,
        0.0f,                    0.0f,                    0.0f,                    1.0f);
}

float matrix44::Determinant() const
{
    return Minors2x2(m).Determinant();
}

void matrix44::Invert()
{
    // Cofactors from the 2x2 minors of the upper and the lower two rows.
    const float (&a)[4][4] = m;
    const Minors2x2 minors(a);
    const float (&s)[6] = minors.s;
    const float (&c)[6] = minors.c;
    const float det = minors.Determinant();
    if (det == 0.0f) {
        return;
    }
    const float k = 1.0f / det;
    matrix44 b;
    // Each entry is the cofactor at the transposed position times 1/det, written with the
    // complementary minors. For example, b[0][0] is the determinant of rows 1-3 and columns 1-3,
    // expanded along row 1.
    b.m[0][0] = ( a[1][1] * c[5] - a[1][2] * c[4] + a[1][3] * c[3]) * k;
    b.m[0][1] = (-a[0][1] * c[5] + a[0][2] * c[4] - a[0][3] * c[3]) * k;
    b.m[0][2] = ( a[3][1] * s[5] - a[3][2] * s[4] + a[3][3] * s[3]) * k;
    b.m[0][3] = (-a[2][1] * s[5] + a[2][2] * s[4] - a[2][3] * s[3]) * k;
    b.m[1][0] = (-a[1][0] * c[5] + a[1][2] * c[2] - a[1][3] * c[1]) * k;
    b.m[1][1] = ( a[0][0] * c[5] - a[0][2] * c[2] + a[0][3] * c[1]) * k;
    b.m[1][2] = (-a[3][0] * s[5] + a[3][2] * s[2] - a[3][3] * s[1]) * k;
    b.m[1][3] = ( a[2][0] * s[5] - a[2][2] * s[2] + a[2][3] * s[1]) * k;
    b.m[2][0] = ( a[1][0] * c[4] - a[1][1] * c[2] + a[1][3] * c[0]) * k;
    b.m[2][1] = (-a[0][0] * c[4] + a[0][1] * c[2] - a[0][3] * c[0]) * k;
    b.m[2][2] = ( a[3][0] * s[4] - a[3][1] * s[2] + a[3][3] * s[0]) * k;
    b.m[2][3] = (-a[2][0] * s[4] + a[2][1] * s[2] - a[2][3] * s[0]) * k;
    b.m[3][0] = (-a[1][0] * c[3] + a[1][1] * c[1] - a[1][2] * c[0]) * k;
    b.m[3][1] = ( a[0][0] * c[3] - a[0][1] * c[1] + a[0][2] * c[0]) * k;
    b.m[3][2] = (-a[3][0] * s[3] + a[3][1] * s[1] - a[3][2] * s[0]) * k;
    b.m[3][3] = ( a[2][0] * s[3] - a[2][1] * s[1] + a[2][2] * s[0]) * k;
    *this = b;
}

void matrix44::InvertSimple()
{
    // Inverse of the 3x3 part by cofactors; the translation becomes -t x inv.
    const float (&a)[4][4] = m;
    // Cofactors of row 0 of the 3x3 part; they give both the determinant and column 0 of the
    // inverse.
    const float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    const float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    const float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    if (det == 0.0f) {
        return;
    }
    const float k = 1.0f / det;
    // Only the 3x3 part and the translation row of a are read; b's column 3 is not written here
    // and keeps the value b was constructed with.
    matrix44 b;
    b.m[0][0] = c00 * k;
    b.m[1][0] = c01 * k;
    b.m[2][0] = c02 * k;
    b.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * k;
    b.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * k;
    b.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * k;
    b.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * k;
    b.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * k;
    b.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * k;
    const vector3 t(a[3][0], a[3][1], a[3][2]);
    // Chosen so that the original translation times the inverse, plus this new row, gives zero.
    b.SetTranslation(-b.TransformNormal(t));
    *this = b;
}

void matrix44::LookAtRh(const vector3& eye, const vector3& at, const vector3& up)
{
    // The camera looks down -z, so zAxis points from the target back to the eye.
    vector3 zAxis = eye - at;
    zAxis.Normalize();
    // up must not be parallel to eye - at, or this cross product is zero.
    vector3 xAxis = Cross(up, zAxis);
    xAxis.Normalize();
    const vector3 yAxis = Cross(zAxis, xAxis);
    // The axes go into columns, which is the transpose of the camera rotation, and row 3 moves the
    // eye to the origin.
    Set(xAxis.x, yAxis.x, zAxis.x, 0.0f,
        xAxis.y, yAxis.y, zAxis.y, 0.0f,
        xAxis.z, yAxis.z, zAxis.z, 0.0f,
        -Dot(xAxis, eye), -Dot(yAxis, eye), -Dot(zAxis, eye), 1.0f);
}

void matrix44::PerspFovRh(float fovY, float aspect, float zNear, float zFar)
{
    // For example, fovY = pi/2 gives h = 1, and an aspect of 2 then gives w = 0.5.
    const float h = 1.0f / std::tan(fovY * 0.5f);
    const float w = h / aspect;
    // After the divide by w = -z, view depth -zNear maps to 0 and -zFar maps to 1.
    const float q = zFar / (zNear - zFar);
    Set(w, 0.0f, 0.0f, 0.0f,
        0.0f, h, 0.0f, 0.0f,
        0.0f, 0.0f, q, -1.0f,
        0.0f, 0.0f, zNear * q, 0.0f);
}

void matrix44::OrthoRh(float width, float height, float zNear, float zFar)
{
    // Without any divide, depth -zNear maps to 0 and -zFar maps to 1; width and height span the
    // clip range -1..1.
    const float q = 1.0f / (zNear - zFar);
    Set(2.0f / width, 0.0f, 0.0f, 0.0f,
        0.0f, 2.0f / height, 0.0f, 0.0f,
        0.0f, 0.0f, q, 0.0f,
        0.0f, 0.0f, zNear * q, 1.0f);
}
