/*
 * Tests the 4x4 and 3x3 matrices under the row-vector convention: a point multiplies from the
 * left, translation sits in the fourth row, and each added step acts after the ones before it.
 * Table-driven cases build a matrix from the identity and check where a point lands. Seeded random
 * matrices compare the general product and inverse with their affine shortcuts, and hand-worked
 * cases check inverses, projections and the look-at view.
 */
#include "mathlib/matrix44.h"
#include "mathlib/matrix33.h"

#include "common/ktestmath.h"

#include <functional>

namespace
{

const float kHalfPi = K_PI * 0.5f;

// One case: build applies its steps to an identity matrix, and point must then transform to
// expected.
struct PointCase
{
    const char* name;
    std::function<void(matrix44&)> build;
    vector3 point;
    vector3 expected;
};

// Each entry is uniform in -2 .. 2, drawn from k_rand's 0 .. 1 range; callers seed first so the
// draws repeat.
matrix44 RandomMatrix()
{
    matrix44 m;
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            m.m[i][j] = k_rand() * 4.0f - 2.0f;
        }
    }
    return m;
}

// Scales of at least 0.5 keep the matrix invertible, and only scale, rotation and translation
// steps are used, so the result suits MultAffine and InvertSimple.
matrix44 RandomAffine()
{
    matrix44 m;
    m.Scale(vector3(0.5f + k_rand(), 0.5f + k_rand(), 0.5f + k_rand()));
    m.RotateX(k_rand() * 6.0f);
    m.RotateY(k_rand() * 6.0f);
    m.RotateZ(k_rand() * 6.0f);
    m.Translate(vector3(k_rand() * 10.0f, k_rand() * -10.0f, k_rand() * 5.0f));
    return m;
}

} // namespace

// Each step post-multiplies: the step added last acts last on the point.
TEST(matrix44, StepsApplyInTheOrderTheyAreAdded)
{
    // X then Z: RotateX turns +z to -y, then RotateZ turns -y to +x. Z then X: RotateZ leaves +z
    // alone, then RotateX turns it to -y.
    const PointCase cases[] = {
        {"RotateX turns +y to +z", [](matrix44& m) { m.RotateX(kHalfPi); }, {0, 1, 0}, {0, 0, 1}},
        {"RotateY turns +z to +x", [](matrix44& m) { m.RotateY(kHalfPi); }, {0, 0, 1}, {1, 0, 0}},
        {"RotateZ turns +x to +y", [](matrix44& m) { m.RotateZ(kHalfPi); }, {1, 0, 0}, {0, 1, 0}},
        {"X then Z", [](matrix44& m) { m.RotateX(kHalfPi); m.RotateZ(kHalfPi); }, {0, 0, 1}, {1, 0, 0}},
        {"Z then X", [](matrix44& m) { m.RotateZ(kHalfPi); m.RotateX(kHalfPi); }, {0, 0, 1}, {0, -1, 0}},
        {"translate then rotate", [](matrix44& m) { m.Translate({1, 0, 0}); m.RotateZ(kHalfPi); },
         {0, 0, 0}, {0, 1, 0}},
        {"rotate then translate", [](matrix44& m) { m.RotateZ(kHalfPi); m.Translate({1, 0, 0}); },
         {0, 0, 0}, {1, 0, 0}},
        {"translate then scale", [](matrix44& m) { m.Translate({1, 2, 3}); m.Scale({2, 2, 2}); },
         {0, 0, 0}, {2, 4, 6}},
        {"scale then translate", [](matrix44& m) { m.Scale({2, 3, 4}); m.Translate({1, 2, 3}); },
         {1, 1, 1}, {3, 5, 7}},
        {"axis (1,1,1) by 120 degrees cycles x to y",
         [](matrix44& m) {
             // A third of a turn about the normalized diagonal cycles the axes, so +x goes to +y.
             vector3 axis(1, 1, 1);
             axis.Normalize();
             m.Rotate(axis, 2.0f * K_PI / 3.0f);
         },
         {1, 0, 0}, {0, 1, 0}},
        {"quaternion about z", [](matrix44& m) {
             quaternion q;
             q.FromAxisAngle({0, 0, 1}, kHalfPi);
             m.FromQuaternion(q);
         },
         {1, 0, 0}, {0, 1, 0}},
        {"from 16 floats, translation in row 4",
         [](matrix44& m) { m = matrix44(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1); },
         {1, 2, 3}, {8, 10, 12}},
    };
    for (const PointCase& c : cases) {
        matrix44 m;
        c.build(m);
        EXPECT_TRUE(Near(m.TransformCoord(c.point), c.expected)) << c.name;
    }
}

TEST(matrix44, ProductAppliesTheLeftMatrixFirst)
{
    matrix44 translate;
    translate.Translate({1, 0, 0});
    matrix44 rotate;
    rotate.RotateZ(kHalfPi);
    // With the translation on the left, the origin moves to (1, 0, 0) and then turns to (0, 1, 0);
    // in the other order the origin turns in place and is then moved.
    EXPECT_TRUE(Near((translate * rotate).TransformCoord({0, 0, 0}), vector3(0, 1, 0)));
    EXPECT_TRUE(Near((rotate * translate).TransformCoord({0, 0, 0}), vector3(1, 0, 0)));

    matrix44 m = translate;
    // *= multiplies on the right, the same as translate * rotate.
    m *= rotate;
    EXPECT_TRUE(Near(m, translate * rotate));
}

TEST(matrix44, FullProductByHand)
{
    const matrix44 a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const matrix44 b(1, 0, 0, 1, 0, 2, 0, 0, 0, 0, 3, 0, 1, 1, 1, 1);
    // row 1: (1 + 4, 4 + 4, 9 + 4, 1 + 4)
    const matrix44 expected(5, 8, 13, 5, 13, 20, 29, 13, 21, 32, 45, 21, 29, 44, 61, 29);
    // Row 2 works the same way: (5 + 8, 12 + 8, 21 + 8, 5 + 8).
    EXPECT_TRUE(Near(a * b, expected));
}

TEST(matrix44, RotateAgreesWithAxisRotationsAndVectorRotate)
{
    const float angle = 0.7f;
    const struct {
        vector3 axis;
        void (matrix44::*rotate)(float);
    } axes[] = {{{1, 0, 0}, &matrix44::RotateX}, {{0, 1, 0}, &matrix44::RotateY}, {{0, 0, 1}, &matrix44::RotateZ}};
    for (const auto& a : axes) {
        // Member pointers pick RotateX, RotateY or RotateZ to match the axis in the same entry.
        matrix44 byAxis, byRotate, byQuat;
        (byAxis.*a.rotate)(angle);
        byRotate.Rotate(a.axis, angle);
        quaternion q;
        q.FromAxisAngle(a.axis, angle);
        byQuat.FromQuaternion(q);
        EXPECT_TRUE(Near(byRotate, byAxis));
        EXPECT_TRUE(Near(byQuat, byAxis));
    }

    // On an axis off the coordinate axes, the matrix and vector3::Rotate must agree.
    vector3 axis(0.3f, -0.5f, 0.8f);
    axis.Normalize();
    matrix44 m;
    m.Rotate(axis, 1.3f);
    vector3 v(2, -1, 0.5f);
    const vector3 byMatrix = m.TransformCoord(v);
    v.Rotate(axis, 1.3f);
    EXPECT_TRUE(Near(byMatrix, v));
}

TEST(matrix44, FromQuaternionMatchesTheRowVectorFormula)
{
    quaternion q(0.1f, 0.2f, 0.3f, 0.9f);
    q.Normalize();
    matrix44 m;
    m.Translate({5, 5, 5});
    // The translation set earlier is gone afterwards, since the expected matrix has a zero fourth
    // row apart from its final 1.
    m.FromQuaternion(q);
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const matrix44 expected(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,
                            2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,
                            2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0,
                            0, 0, 0, 1);
    EXPECT_TRUE(Near(m, expected));
}

TEST(matrix44, MultAffineEqualsTheFullProductOfAffineMatrices)
{
    // A fixed seed makes the random cases the same on every run.
    kSeedRand(11);
    for (int i = 0; i < 20; i++) {
        const matrix44 a = RandomAffine();
        const matrix44 b = RandomAffine();
        matrix44 m = a;
        m.MultAffine(b);
        // 1e-4 allows for rounding on the two routes.
        EXPECT_TRUE(Near(m, a * b, 1e-4f));
    }
    // The fourth column is set, whatever it held.
    matrix44 m(1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 1, 2, 3, 8);
    // Multiplying by the identity keeps the rotation part and the translation (1, 2, 3); only the
    // fourth column (5, 6, 7, 8) becomes (0, 0, 0, 1).
    m.MultAffine(matrix44());
    EXPECT_TRUE(Near(m, matrix44(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1)));
}

TEST(matrix44, InverseByHand)
{
    // The scales invert to 1/2, 1/4 and 1/8, and the translation becomes minus itself over the
    // scale, (-1/2, -2/4, -3/8); the shear's 2 becomes -2.
    const struct {
        const char* name;
        matrix44 m;
        matrix44 inverse;
    } cases[] = {
        {"scale and translation", matrix44(2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 1, 2, 3, 1),
         matrix44(0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -0.5f, -0.5f, -0.375f, 1)},
        {"non-affine fourth column", matrix44(1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
         matrix44(1, 0, 0, -1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
        {"shear", matrix44(1, 0, 0, 0, 2, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
         matrix44(1, 0, 0, 0, -2, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
    };
    for (const auto& c : cases) {
        matrix44 m = c.m;
        m.Invert();
        EXPECT_TRUE(Near(m, c.inverse)) << c.name;
    }
    matrix44 affine = cases[0].m;
    // InvertSimple gives the same result in the affine case.
    affine.InvertSimple();
    EXPECT_TRUE(Near(affine, cases[0].inverse));
}

TEST(matrix44, InverseTimesMatrixIsIdentity)
{
    kSeedRand(5);
    for (int i = 0; i < 50; i++) {
        const matrix44 m = RandomMatrix();
        // Near-singular draws are skipped, since their inverses would magnify rounding beyond the
        // tolerance.
        if (std::fabs(m.Determinant()) < 0.05f) {
            continue;
        }
        matrix44 inv = m;
        inv.Invert();
        EXPECT_TRUE(Near(m * inv, matrix44(), 1e-3f)) << "case " << i;
    }
    for (int i = 0; i < 50; i++) {
        const matrix44 m = RandomAffine();
        matrix44 simple = m;
        simple.InvertSimple();
        matrix44 full = m;
        full.Invert();
        EXPECT_TRUE(Near(m * simple, matrix44(), 1e-4f)) << "case " << i;
        // For affine matrices the shortcut must match the general inverse.
        EXPECT_TRUE(Near(simple, full, 1e-4f)) << "case " << i;
    }
}

TEST(matrix44, SingularMatricesStayUnchanged)
{
    // Rows 1 and 2 are equal.
    const matrix44 singular(1, 2, 3, 4, 1, 2, 3, 4, 0, 1, 0, 0, 5, 6, 7, 1);
    matrix44 m = singular;
    // Invert leaves a singular matrix exactly as it was.
    m.Invert();
    EXPECT_TRUE(Near(m, singular, 0.0f));

    matrix44 flat;
    // Scaling y by 0 makes the determinant 0, and InvertSimple leaves this matrix unchanged too.
    flat.Scale({1, 0, 1});
    flat.Translate({1, 2, 3});
    const matrix44 before = flat;
    flat.InvertSimple();
    EXPECT_TRUE(Near(flat, before, 0.0f));
    EXPECT_EQ(before.Determinant(), 0.0f);
}

TEST(matrix44, TransformUsesWAndTransformCoordAddsTranslation)
{
    matrix44 m;
    m.Scale({2, 2, 2});
    m.Translate({10, 20, 30});
    // Scale first, then translate: (1, 2, 3) * 2 + (10, 20, 30).
    EXPECT_TRUE(Near(m.TransformCoord({1, 2, 3}), vector3(12, 24, 36)));
    // With w = 0 the translation row adds nothing; with w = 1 it is added.
    EXPECT_TRUE(Near(m.Transform(vector4(1, 2, 3, 0)), vector4(2, 4, 6, 0)));
    EXPECT_TRUE(Near(m.Transform(vector4(1, 2, 3, 1)), vector4(12, 24, 36, 1)));
    // TransformNormal applies the scale without the translation.
    EXPECT_TRUE(Near(m.TransformNormal({1, 2, 3}), vector3(2, 4, 6)));
}

TEST(matrix44, LookAtPutsTheTargetDownMinusZ)
{
    matrix44 view;
    view.LookAtRh({0, 0, 5}, {0, 0, 0}, {0, 1, 0});
    // The camera at z = 5 looking at the origin sees it 5 units ahead along -z, and points keep
    // their x and y offsets.
    EXPECT_TRUE(Near(view.TransformCoord({0, 0, 0}), vector3(0, 0, -5)));
    EXPECT_TRUE(Near(view.TransformCoord({1, 1, 0}), vector3(1, 1, -5)));

    // From +x looking at the origin: world -z is the camera's right.
    view.LookAtRh({5, 0, 0}, {0, 0, 0}, {0, 1, 0});
    EXPECT_TRUE(Near(view.TransformCoord({0, 0, 0}), vector3(0, 0, -5)));
    EXPECT_TRUE(Near(view.TransformCoord({0, 0, -1}), vector3(1, 0, -5)));
    EXPECT_TRUE(Near(view.TransformCoord({0, 2, 0}), vector3(0, 2, -5)));

    // The view matrix is the inverse of the camera's placement.
    matrix44 camera = view;
    // Inverting the view gives back the camera's placement, at (5, 0, 0).
    camera.InvertSimple();
    EXPECT_TRUE(Near(camera.GetTranslation(), vector3(5, 0, 0)));
}

TEST(matrix44, ProjectionsMapDepthToZeroOne)
{
    // Perspective: a 90 degree vertical field, aspect 2, near 1 and far 100, so at depth d the
    // half-height is d and the half-width 2d, and depth 10 maps to 100 * 9 / (10 * 99). Ortho:
    // width 4, height 2, near 1 and far 11, so depth 6 maps to (6 - 1) / 10 = 0.5.
    const struct {
        const char* name;
        bool perspective;
        vector3 point;
        vector3 ndc;
    } cases[] = {
        {"perspective near", true, {0, 0, -1}, {0, 0, 0}},
        {"perspective far", true, {0, 0, -100}, {0, 0, 1}},
        {"perspective corner at near", true, {2, 1, -1}, {1, 1, 0}},
        {"perspective corner at 10", true, {-20, 10, -10}, {-1, 1, (100.0f / 99.0f) * 0.9f}},
        {"ortho near", false, {2, 1, -1}, {1, 1, 0}},
        {"ortho far", false, {-2, -1, -11}, {-1, -1, 1}},
        {"ortho middle", false, {0, 0, -6}, {0, 0, 0.5f}},
    };
    matrix44 persp;
    persp.PerspFovRh(kHalfPi, 2.0f, 1.0f, 100.0f);
    matrix44 ortho;
    ortho.OrthoRh(4.0f, 2.0f, 1.0f, 11.0f);
    for (const auto& c : cases) {
        const vector4 p = (c.perspective ? persp : ortho).Transform(vector4(c.point, 1.0f));
        const vector3 ndc(p.x / p.w, p.y / p.w, p.z / p.w);
        EXPECT_TRUE(Near(ndc, c.ndc)) << c.name;
    }
    // The layout the camera relies on: -1 in row 3 column 4, n f / (n - f) in row 4 column 3.
    EXPECT_EQ(persp.m[2][3], -1.0f);
    EXPECT_FLOAT_EQ(persp.m[3][2], 100.0f / (1.0f - 100.0f));
    EXPECT_EQ(persp.m[3][3], 0.0f);
}

TEST(matrix44, TransposeAndRows)
{
    matrix44 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    m.Transpose();
    EXPECT_TRUE(Near(m, matrix44(1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16), 0.0f));
    // GetRow counts from 0, and GetTranslation reads the first three entries of row 4.
    EXPECT_TRUE(Near(m.GetRow(1), vector4(2, 6, 10, 14), 0.0f));
    EXPECT_TRUE(Near(m.GetTranslation(), vector3(4, 8, 12), 0.0f));
}

TEST(matrix33, RowsAndProductFollowTheRowVectorConvention)
{
    matrix44 rot;
    rot.RotateZ(kHalfPi);
    rot.Translate({7, 7, 7});
    // Only the upper 3x3 part is taken, so the translation (7, 7, 7) does not show in the result.
    const matrix33 m(rot);
    EXPECT_TRUE(Near(m.Transform({1, 0, 0}), vector3(0, 1, 0)));
    const matrix33 scale(vector3(2, 0, 0), vector3(0, 3, 0), vector3(0, 0, 4));
    // rotate first, then scale
    EXPECT_TRUE(Near((m * scale).Transform({1, 0, 0}), vector3(0, 3, 0)));
    // Scale first: (1, 0, 0) becomes (2, 0, 0), which then turns to (0, 2, 0).
    EXPECT_TRUE(Near((scale * m).Transform({1, 0, 0}), vector3(0, 2, 0)));
}
