/*
 * Tests the scalar helpers, the seeded random numbers and the vector, line and plane types, using
 * exact values where the arithmetic is exact and Near elsewhere.
 */
#include "mathlib/kmath.h"
#include "mathlib/vector2.h"
#include "mathlib/vector4.h"
#include "mathlib/line3.h"
#include "mathlib/line2.h"
#include "mathlib/plane.h"

#include "common/ktestmath.h"

TEST(kmath, ScalarHelpers)
{
    // kSqrt gives 0, not NaN, for a negative or NaN argument.
    EXPECT_EQ(kSqrt(-4.0f), 0.0f);
    EXPECT_EQ(kSqrt(9.0f), 3.0f);
    EXPECT_EQ(kSqrt(std::nanf("")), 0.0f);
    EXPECT_EQ(kSaturate(1.5f), 1.0f);
    EXPECT_EQ(kSaturate(-0.5f), 0.0f);
    EXPECT_EQ(kSaturate(0.25f), 0.25f);
    EXPECT_EQ(Clamp(5.0f, -1.0f, 2.0f), 2.0f);
    EXPECT_EQ(Clamp(-5, -1, 2), -1);
    // The argument is clamped into -1 .. 1 before the arccosine, so 1.5 gives acos(1) = 0 and
    // -1.0001 gives pi.
    EXPECT_EQ(ClampedAcos(1.5f), 0.0f);
    EXPECT_FLOAT_EQ(ClampedAcos(-1.0001f), K_PI);
    EXPECT_FLOAT_EQ(kRadToDeg(kDegToRad(90.0f)), 90.0f);
}

TEST(kmath, RandomFloatsStayInZeroOneAndFollowTheSeed)
{
    kSeedRand(1234);
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 100000; i++) {
        const float r = k_rand();
        ASSERT_GE(r, 0.0f);
        ASSERT_LE(r, 1.0f);
        lo = std::fmin(lo, r);
        hi = std::fmax(hi, r);
    }
    // The draws spread over the whole range.
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);

    kSeedRand(99);
    const float a = k_rand(), b = k_rand();
    // Reseeding with the same value repeats the sequence.
    kSeedRand(99);
    EXPECT_EQ(k_rand(), a);
    EXPECT_EQ(k_rand(), b);
}

TEST(vector3, NormalizeLeavesTinyVectorsAlone)
{
    // A vector as short as 1e-8 stays as it is and is not scaled up to unit length; (0, 3, 4) has
    // length 5 and becomes (0, 0.6, 0.8).
    const struct {
        vector3 in;
        vector3 out;
    } cases[] = {
        {{0, 0, 1e-8f}, {0, 0, 1e-8f}},
        {{0, 0, 0}, {0, 0, 0}},
        {{0, 3, 4}, {0, 0.6f, 0.8f}},
        {{-2, 0, 0}, {-1, 0, 0}},
    };
    for (const auto& c : cases) {
        vector3 v = c.in;
        v.Normalize();
        EXPECT_TRUE(Near(v, c.out, 1e-7f));
    }
    vector2 tiny(1e-8f, 0);
    tiny.Normalize();
    EXPECT_EQ(tiny.x, 1e-8f);
    vector4 v4(0, 0, 3, 4);
    v4.Normalize();
    EXPECT_TRUE(Near(v4, vector4(0, 0, 0.6f, 0.8f)));
}

TEST(vector3, LengthsProductsAndRotation)
{
    // sqrt(4 + 9 + 36) = 7; the distance case uses the same difference, (2, 3, 6).
    EXPECT_FLOAT_EQ(vector3(2, 3, 6).Len(), 7.0f);
    EXPECT_FLOAT_EQ(Distance(vector3(1, 1, 1), vector3(3, 4, 7)), 7.0f);
    EXPECT_TRUE(Near(Cross(vector3(1, 0, 0), vector3(0, 1, 0)), vector3(0, 0, 1), 0.0f));
    // 4 - 10 + 18 = 12.
    EXPECT_EQ(Dot(vector3(1, 2, 3), vector3(4, -5, 6)), 12.0f);

    vector3 v(1, 2, 3);
    v += vector3(1, 1, 1);
    v *= 2.0f;
    // (1, 2, 3) + (1, 1, 1) = (2, 3, 4), and doubling gives (4, 6, 8).
    EXPECT_TRUE(Near(v, vector3(4, 6, 8), 0.0f));

    // Rotations are right-handed about the axis: half a turn about y negates x and z, and a vector
    // along the axis stays put.
    const struct {
        vector3 v, axis;
        float angle;
        vector3 expected;
    } rotations[] = {
        {{1, 0, 0}, {0, 0, 1}, K_PI * 0.5f, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, K_PI * 0.5f, {0, 0, 1}},
        {{0, 0, 1}, {0, 1, 0}, K_PI * 0.5f, {1, 0, 0}},
        {{1, 2, 3}, {0, 1, 0}, K_PI, {-1, 2, -3}},
        {{5, 0, 0}, {1, 0, 0}, 1.0f, {5, 0, 0}},
    };
    for (const auto& r : rotations) {
        vector3 p = r.v;
        p.Rotate(r.axis, r.angle);
        EXPECT_TRUE(Near(p, r.expected));
    }

    EXPECT_FLOAT_EQ(AngleBetween(vector3(2, 0, 0), vector3(0, 0, 5)), K_PI * 0.5f);
    // Parallel vectors give exactly 0.
    EXPECT_EQ(AngleBetween(vector3(1, 1, 0), vector3(3, 3, 0)), 0.0f);
}

TEST(vector4, IsEqualAndLerp)
{
    const vector4 a(1, 2, 3, 4);
    // Differences of 0.05 fall within the tolerance 0.1; a difference of 0.2 does not.
    EXPECT_TRUE(a.IsEqual(vector4(1.05f, 2, 3, 3.95f), 0.1f));
    EXPECT_FALSE(a.IsEqual(vector4(1, 2, 3, 4.2f), 0.1f));
    // A quarter of the way: 1 + 0.25 * (3 - 1) = 1.5, and the same for each component.
    EXPECT_TRUE(Near(Lerp(a, vector4(3, 2, 1, 0), 0.25f), vector4(1.5f, 2, 2.5f, 3), 0.0f));
}

TEST(line3, ClosestPointParameter)
{
    const line3 l(vector3(1, 0, 0), vector3(3, 0, 0));
    EXPECT_TRUE(Near(l.m, vector3(2, 0, 0), 0.0f));
    // l.m is the end minus the start, and ClosestPoint returns the parameter along it without
    // clamping to the segment: (7 - 1) / 2 = 3.
    EXPECT_FLOAT_EQ(l.ClosestPoint(vector3(2, 5, 0)), 0.5f);
    EXPECT_FLOAT_EQ(l.ClosestPoint(vector3(7, 0, 1)), 3.0f);
    EXPECT_TRUE(Near(l.PointAt(0.25f), vector3(1.5f, 0, 0), 0.0f));
    EXPECT_TRUE(Near(l.End(), vector3(3, 0, 0), 0.0f));
    // A zero-length line gives parameter 0.
    const line3 point(vector3(1, 1, 1), vector3(1, 1, 1));
    EXPECT_EQ(point.ClosestPoint(vector3(4, 4, 4)), 0.0f);

    line2 l2;
    l2.Set(vector2(1, 1), vector2(4, 5));
    EXPECT_FLOAT_EQ(l2.Len(), 5.0f);
}

TEST(plane, DistanceAndTransform)
{
    const plane p(vector3(0, 2, 0), vector3(0, 1, 0));
    // The plane through (0, 2, 0) with normal +y gives the signed height above y = 2.
    EXPECT_EQ(p.Distance(vector3(5, 3, 1)), 1.0f);
    EXPECT_EQ(p.Distance(vector3(5, 0, 1)), -2.0f);

    // Planes go through the transpose of the inverse of the point matrix.
    matrix44 m;
    m.Translate({0, 10, 0});
    matrix44 n = m;
    n.Invert();
    n.Transpose();
    const vector4 moved = n.Transform(p.GetVector4());
    const plane q(moved.x, moved.y, moved.z, moved.w);
    EXPECT_FLOAT_EQ(q.Distance(vector3(0, 12, 0)), 0.0f);
}
