/*
 * Tests the axis-aligned box: building it from centre and extents, growing it to take in points
 * and boxes, its clip status against another box and against a matrix's clip volume, and its
 * transform and matrix conversion. kTestBox takes the minimum corner and then the maximum, as the
 * expectations show.
 */
#include "mathlib/bbox3.h"

#include "common/ktestmath.h"

TEST(bbox3, CentreExtentsAndSize)
{
    // Centre (1, 2, 3) minus and plus extents (0.5, 1, 2) gives corners (0.5, 1, 1) and (1.5, 3,
    // 5); Size is twice the extents.
    const bbox3 b(vector3(1, 2, 3), vector3(0.5f, 1, 2));
    EXPECT_TRUE(Near(b.vmin, vector3(0.5f, 1, 1), 0.0f));
    EXPECT_TRUE(Near(b.vmax, vector3(1.5f, 3, 5), 0.0f));
    EXPECT_TRUE(Near(b.Center(), vector3(1, 2, 3), 0.0f));
    EXPECT_TRUE(Near(b.Size(), vector3(1, 2, 4), 0.0f));
    EXPECT_TRUE(Near(b.Extents(), vector3(0.5f, 1, 2), 0.0f));

    const bbox3 empty;
    EXPECT_TRUE(Near(empty.vmin, vector3(), 0.0f));
    EXPECT_TRUE(Near(empty.vmax, vector3(), 0.0f));
}

TEST(bbox3, ExtendGrowsPerComponent)
{
    bbox3 b = kTestBox(0, 0, 0, 1, 1, 1);
    // A point grows only the components it lies beyond: x goes down to -1 and z up to 3, while y
    // 0.5 is already inside.
    b.Extend(vector3(-1, 0.5f, 3));
    EXPECT_TRUE(Near(b.vmin, vector3(-1, 0, 0), 0.0f));
    EXPECT_TRUE(Near(b.vmax, vector3(1, 1, 3), 0.0f));
    b.Extend(kTestBox(-2, -2, 1, 0, 5, 2));
    EXPECT_TRUE(Near(b.vmin, vector3(-2, -2, 0), 0.0f));
    EXPECT_TRUE(Near(b.vmax, vector3(1, 5, 3), 0.0f));
}

TEST(bbox3, ClipStatusAgainstABox)
{
    const bbox3 outer = kTestBox(0, 0, 0, 10, 10, 10);
    // The minimum side is compared strictly and the maximum side inclusively, so a box sharing the
    // outer box's minimum face is clipped, but one sharing its maximum face is inside.
    const struct {
        const char* name;
        bbox3 other;
        bbox3::ClipStatus status;
    } cases[] = {
        {"strictly inside", kTestBox(1, 1, 1, 9, 9, 9), bbox3::Inside},
        {"identical box (minimum test is strict)", outer, bbox3::Clipped},
        {"shares the minimum face", kTestBox(0, 1, 1, 5, 5, 5), bbox3::Clipped},
        {"shares the maximum face", kTestBox(1, 1, 1, 10, 10, 10), bbox3::Inside},
        {"pokes out", kTestBox(5, 5, 5, 11, 9, 9), bbox3::Clipped},
        {"touches a face from outside", kTestBox(10, 0, 0, 12, 10, 10), bbox3::Clipped},
        {"encloses it", kTestBox(-1, -1, -1, 11, 11, 11), bbox3::Clipped},
        {"apart on x", kTestBox(11, 0, 0, 12, 10, 10), bbox3::Outside},
        {"apart on z below", kTestBox(0, 0, -3, 10, 10, -0.5f), bbox3::Outside},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outer.GetClipStatus(c.other), c.status) << c.name;
    }
}

TEST(bbox3, ClipStatusAgainstTheClipVolume)
{
    // With the identity the clip volume is -1 .. 1 on every axis.
    const matrix44 identity;
    // In these cases corners on a plane count as inside, each outside box has every corner beyond
    // one plane, and a box that straddles a plane or encloses the volume is clipped.
    const struct {
        const char* name;
        bbox3 box;
        bbox3::ClipStatus status;
    } cases[] = {
        {"inside", kTestBox(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f), bbox3::Inside},
        {"straddles x = w", kTestBox(0.5f, 0, 0, 1.5f, 0.5f, 0.5f), bbox3::Clipped},
        {"all corners z < -w", kTestBox(-0.5f, -0.5f, -3, 0.5f, 0.5f, -2), bbox3::Outside},
        {"all corners z > w", kTestBox(-0.5f, -0.5f, 2, 0.5f, 0.5f, 3), bbox3::Outside},
        {"right of x = w", kTestBox(2, -0.5f, -0.5f, 3, 0.5f, 0.5f), bbox3::Outside},
        {"below y = -w", kTestBox(-0.5f, -3, -0.5f, 0.5f, -2, 0.5f), bbox3::Outside},
        {"encloses the volume", kTestBox(-2, -2, -2, 2, 2, 2), bbox3::Clipped},
        {"beyond both x = w and y = -w", kTestBox(1.5f, -3, 0, 3, -1.5f, 0.5f), bbox3::Outside},
        {"on the boundary", kTestBox(-1, -1, -1, 1, 1, 1), bbox3::Inside},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.box.GetClipStatus(identity), c.status) << c.name;
    }

    // Through a camera: 10 units in front is visible, behind the camera is not.
    matrix44 view;
    // The camera sits at the origin looking down -z, with near 0.1 and far 100. The box around z =
    // -10 is inside, the box behind the camera is outside, and the box from -200 to -50 crosses
    // the far plane.
    view.LookAtRh({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
    matrix44 proj;
    proj.PerspFovRh(K_PI / 3.0f, 4.0f / 3.0f, 0.1f, 100.0f);
    const matrix44 viewProj = view * proj;
    EXPECT_EQ(kTestBox(-1, -1, -11, 1, 1, -9).GetClipStatus(viewProj), bbox3::Inside);
    EXPECT_EQ(kTestBox(-1, -1, 9, 1, 1, 11).GetClipStatus(viewProj), bbox3::Outside);
    EXPECT_EQ(kTestBox(-1, -1, -200, 1, 1, -50).GetClipStatus(viewProj), bbox3::Clipped);
}

TEST(bbox3, TransformBoundsTheTransformedCorners)
{
    bbox3 b = kTestBox(-1, -1, -1, 1, 1, 1);
    matrix44 m;
    m.RotateZ(K_PI / 4.0f);
    m.Translate({10, 0, 0});
    b.Transform(m);
    // Turning the cube 45 degrees about z puts its corners sqrt(2) from the axis in x and y; the
    // translation then moves x by 10, and z is untouched.
    const float r = std::sqrt(2.0f);
    EXPECT_TRUE(Near(b.vmin, vector3(10 - r, -r, -1)));
    EXPECT_TRUE(Near(b.vmax, vector3(10 + r, r, 1)));
}

TEST(bbox3, ToMatrixMapsTheUnitCubeOntoTheBox)
{
    const bbox3 b = kTestBox(1, 2, 3, 3, 6, 11);
    // The box has centre (2, 4, 7) and size (2, 4, 8), so the matrix scales by the size and moves
    // to the centre: -0.5 * 2 + 2 gives the minimum x of 1.
    const matrix44 m = b.ToMatrix44();
    EXPECT_TRUE(Near(m.TransformCoord({-0.5f, -0.5f, -0.5f}), b.vmin));
    EXPECT_TRUE(Near(m.TransformCoord({0.5f, 0.5f, 0.5f}), b.vmax));
    EXPECT_TRUE(Near(m.TransformCoord({0, 0, 0}), b.Center()));
}
