#include "mathlib/quaternion.h"
#include "mathlib/matrix44.h"

#include "common/ktestmath.h"

namespace
{

quaternion AxisAngle(const vector3& axis, float angle)
{
    quaternion q;
    q.FromAxisAngle(axis, angle);
    return q;
}

matrix44 MatrixOf(const quaternion& q)
{
    matrix44 m;
    m.FromQuaternion(q);
    return m;
}

} // namespace

TEST(quaternion, ProductRotatesByTheRightFactorFirst)
{
    const quaternion a = AxisAngle({1, 0, 0}, 0.4f);
    const quaternion b = AxisAngle({0, 1, 0}, 1.1f);
    // Row vectors: the matrix of a * b is matrix(b) x matrix(a).
    EXPECT_TRUE(Near(MatrixOf(a * b), MatrixOf(b) * MatrixOf(a)));

    const vector3 v(1, 2, 3);
    EXPECT_TRUE(Near((a * b).Rotate(v), a.Rotate(b.Rotate(v))));
    EXPECT_TRUE(Near(a.Rotate(v), MatrixOf(a).TransformCoord(v)));

    // z by 90 degrees, by hand: (0, 0, sin 45, cos 45); x goes to y.
    const quaternion z90 = AxisAngle({0, 0, 1}, K_PI * 0.5f);
    const float h = std::sqrt(0.5f);
    EXPECT_TRUE(Near(z90, quaternion(0, 0, h, h)));
    EXPECT_TRUE(Near(z90.Rotate({1, 0, 0}), vector3(0, 1, 0)));

    quaternion inv = z90;
    inv.Conjugate();
    EXPECT_TRUE(Near(z90 * inv, quaternion()));
}

TEST(quaternion, SlerpEndsAndMiddle)
{
    const quaternion q0;
    const quaternion q1 = AxisAngle({0, 0, 1}, K_PI * 0.5f);
    EXPECT_TRUE(Near(quaternion::Slerp(q0, q1, 0.0f), q0));
    EXPECT_TRUE(Near(quaternion::Slerp(q0, q1, 1.0f), q1));
    EXPECT_TRUE(Near(quaternion::Slerp(q0, q1, 0.5f), AxisAngle({0, 0, 1}, K_PI * 0.25f)));
    EXPECT_TRUE(Near(quaternion::Slerp(q0, q1, 0.25f), AxisAngle({0, 0, 1}, K_PI * 0.125f)));
}

TEST(quaternion, SlerpTakesTheShorterArcAndInterpolatesNearlyEqualLinearly)
{
    const quaternion q = AxisAngle({0, 1, 0}, 0.8f);
    const quaternion neg = q * -1.0f;
    // q is negated into -q's hemisphere: the result is -q throughout.
    EXPECT_TRUE(Near(quaternion::Slerp(q, neg, 0.3f), neg));

    // 1 - d below 0.05: plain weights 1 - t and t.
    const quaternion a(0, 0, 0, 1);
    const quaternion b = AxisAngle({1, 0, 0}, 0.2f);
    const quaternion expected = a * 0.6f + b * 0.4f;
    EXPECT_TRUE(Near(quaternion::Slerp(a, b, 0.4f), expected, 1e-6f));

    // -10 and 370 degrees about y lie in opposite hemispheres; the middle
    // of the short arc between them is no rotation at all.
    const quaternion from = AxisAngle({0, 1, 0}, kDegToRad(-10.0f));
    const quaternion to = AxisAngle({0, 1, 0}, kDegToRad(370.0f));
    ASSERT_LT(Dot(from, to), 0.0f);
    quaternion mid = quaternion::Slerp(from, to, 0.5f);
    mid.Normalize();
    EXPECT_TRUE(Near(mid.Rotate({0, 0, 1}), vector3(0, 0, 1), 1e-5f));
}
