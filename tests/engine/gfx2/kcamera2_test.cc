/*
 * Tests kCamera2's projection matrices: the default settings, right-handed perspective and
 * orthogonal matrices whose depth runs from 0 at the near plane to 1 at the far plane, the shadow
 * projection, and rebuilding after each setter. DepthAt projects a point on the view axis and
 * divides by w, so a test can check where the near and far planes land. Each matrix test also
 * checks that the projection times its inverse gives the identity within a tolerance.
 */
#include "gfx2/kcamera2.h"
#include "gfxtestkit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

/// Depth after the division by w of a view-space point on the view axis.
float DepthAt(const matrix44& proj, float viewZ)
{
    // x and y are zero, so only the third column and w matter; for the perspective matrix w is
    // -viewZ.
    const vector4 clip = proj.Transform(vector4(0.0f, 0.0f, viewZ, 1.0f));
    return clip.z / clip.w;
}

TEST(kCamera2, Defaults)
{
    const kCamera2 cam;
    EXPECT_EQ(kCamera2::Perspective, cam.GetType());
    EXPECT_FLOAT_EQ(K_PI / 3.0f, cam.GetAngleOfView());
    EXPECT_FLOAT_EQ(4.0f / 3.0f, cam.GetAspectRatio());
    EXPECT_FLOAT_EQ(0.1f, cam.GetNearPlane());
    EXPECT_FLOAT_EQ(5000.0f, cam.GetFarPlane());
    EXPECT_FLOAT_EQ(0.0f, cam.GetWidth());
    EXPECT_FLOAT_EQ(0.0f, cam.GetHeight());
    EXPECT_FLOAT_EQ(0.00007f, cam.GetShadowOffset());
    // The second constructor takes degrees.
    EXPECT_FLOAT_EQ(K_PI / 2.0f, kCamera2(90.0f, 1.0f, 1.0f, 10.0f).GetAngleOfView());
}

TEST(kCamera2, PerspectiveIsRightHandedWithDepthZeroToOne)
{
    const float n = 0.5f, f = 200.0f, aspect = 16.0f / 9.0f;
    const kCamera2 cam(50.0f, aspect, n, f);
    // y is the cotangent of half the 50 degree angle; the x scale is y over the aspect ratio.
    const float y = 1.0f / std::tan(kDegToRad(50.0f) / 2.0f);
    // Row vectors times this matrix give z' = viewZ·f/(n−f) + n·f/(n−f) and w = −viewZ. At viewZ =
    // −n, z' is 0; at −f, z' is f and w is f, so the depth is 1.
    const matrix44 expected(y / aspect, 0, 0, 0,
                            0, y, 0, 0,
                            0, 0, f / (n - f), -1,
                            0, 0, n * f / (n - f), 0);
    EXPECT_TRUE(MatrixNear(expected, cam.GetProjection(), 1e-5f));
    // The eye looks down -z.
    EXPECT_NEAR(0.0f, DepthAt(cam.GetProjection(), -n), 1e-5f);
    EXPECT_NEAR(1.0f, DepthAt(cam.GetProjection(), -f), 1e-5f);
    EXPECT_TRUE(MatrixNear(matrix44(), cam.GetProjection() * cam.GetInvProjection(), 1e-4f));
}

TEST(kCamera2, OrthogonalUsesTheViewVolumeSize)
{
    kCamera2 cam;
    cam.SetType(kCamera2::Orthogonal);
    cam.SetWidth(20.0f);
    cam.SetHeight(10.0f);
    cam.SetNearPlane(1.0f);
    cam.SetFarPlane(101.0f);
    // Width 20 and height 10 give scales 2/20 = 0.1 and 2/10 = 0.2. The depth scale is 1/(n−f) =
    // −0.01 and the offset is n/(n−f) = −0.01, so viewZ −1 maps to 0 and −101 maps to 1.01 − 0.01
    // = 1.
    const matrix44 expected(0.1f, 0, 0, 0,
                            0, 0.2f, 0, 0,
                            0, 0, 1.0f / -100.0f, 0,
                            0, 0, 1.0f / -100.0f, 1);
    EXPECT_TRUE(MatrixNear(expected, cam.GetProjection(), 1e-6f));
    EXPECT_NEAR(0.0f, DepthAt(cam.GetProjection(), -1.0f), 1e-6f);
    EXPECT_NEAR(1.0f, DepthAt(cam.GetProjection(), -101.0f), 1e-6f);
    EXPECT_TRUE(MatrixNear(matrix44(), cam.GetProjection() * cam.GetInvProjection(), 1e-5f));
}

TEST(kCamera2, ShadowProjectionMovesBothPlanesByTheOffset)
{
    for (kCamera2::Type type : { kCamera2::Perspective, kCamera2::Orthogonal }) {
        // Near 1 and far 10 with offset 0.25: the camera built by hand has planes 0.75 and 9.75,
        // each less the offset.
        kCamera2 cam(60.0f, 1.0f, 1.0f, 10.0f);
        cam.SetType(type);
        cam.SetWidth(4.0f);
        cam.SetHeight(4.0f);
        cam.SetShadowOffset(0.25f);
        kCamera2 moved(cam);
        moved.SetNearPlane(0.75f);
        moved.SetFarPlane(9.75f);
        // Streaming type names the projection that failed.
        EXPECT_TRUE(MatrixNear(moved.GetProjection(), cam.GetShadowProjection(), 1e-6f)) << type;
    }
}

TEST(kCamera2, ChangesRebuildTheMatrices)
{
    kCamera2 cam;
    const matrix44 before = cam.GetProjection();
    cam.SetAspectRatio(2.0f);
    EXPECT_FALSE(before.IsEqual(cam.GetProjection(), 1e-6f));
    // With aspect 2, the x scale is the y scale divided by 2.
    EXPECT_FLOAT_EQ(cam.GetProjection().m[1][1] / 2.0f, cam.GetProjection().m[0][0]);
    cam.SetFarPlane(10.0f);
    EXPECT_TRUE(MatrixNear(matrix44(), cam.GetProjection() * cam.GetInvProjection(), 1e-4f));
    // Copies carry the settings and rebuild on their own.
    kCamera2 copy;
    // Assignment copies the settings; changing the copy's angle must change only the copy's
    // matrix.
    copy = cam;
    copy.SetAngleOfView(1.0f);
    EXPECT_FALSE(copy.GetProjection().IsEqual(cam.GetProjection(), 1e-6f));
}

} // namespace
