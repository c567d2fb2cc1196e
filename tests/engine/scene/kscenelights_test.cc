// The scene server's light geometry against hand values, and the choice of
// the four shadow lights.
#include "engine/src/scene/kscenelights.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

/// A projection that keeps x and y and divides by -z (w = -z).
matrix44 UnitProjection()
{
    return matrix44(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -1, 0, 0, 0, 0);
}

bool RectEq(const vector4& expected, const vector4& actual)
{
    return std::fabs(expected.x - actual.x) < 1e-5f && std::fabs(expected.y - actual.y) < 1e-5f &&
           std::fabs(expected.z - actual.z) < 1e-5f && std::fabs(expected.w - actual.w) < 1e-5f;
}

} // namespace

TEST(kSceneLightsTest, ScissorOfALightInFrontOfTheViewer)
{
    // Centre 4 in front, radius 1: the near side at z -3 gives h = 1/3.
    const vector4 rect =
        kSceneLights::PointLightScissor(vector3(0, 0, -4), 1.0f, matrix44(), UnitProjection(), 0.1f);
    const float h = 1.0f / 3.0f;
    EXPECT_TRUE(RectEq(vector4((1 - h) / 2, (1 - h) / 2, (1 + h) / 2, (1 + h) / 2), rect))
        << rect.x << " " << rect.y << " " << rect.z << " " << rect.w;
}

TEST(kSceneLightsTest, ScissorOfALightBehindTheViewerComesFromTheNearPlane)
{
    // Centre (0.05, 0, 5) moves onto z = -0.5: c.x = 0.1; h from z2 = -0.5 is 2.
    const vector4 rect =
        kSceneLights::PointLightScissor(vector3(0.05f, 0, 5), 1.0f, matrix44(), UnitProjection(), 0.5f);
    EXPECT_TRUE(RectEq(vector4(0, 0, 1, 1), rect)) << rect.x << " " << rect.y << " " << rect.z << " " << rect.w;
    // A small light just behind: radius 0.1 gives h = 0.2 around c.x = 0.1.
    const vector4 small =
        kSceneLights::PointLightScissor(vector3(0.05f, 0, 0.2f), 0.1f, matrix44(), UnitProjection(), 0.5f);
    EXPECT_TRUE(RectEq(vector4(0.45f, 0.4f, 0.65f, 0.6f), small))
        << small.x << " " << small.y << " " << small.z << " " << small.w;
}

TEST(kSceneLightsTest, ClipPlanesOfTheLightBoxContainItsInsideOnly)
{
    matrix44 model;
    model.SetTranslation(vector3(10, 0, 0));
    const bbox3 box(vector3(0, 0, 0), vector3(1, 2, 3));
    kArray<plane> planes;
    kSceneLights::PointLightClipPlanes(model, box, planes);
    ASSERT_EQ(6, planes.Size());
    // With an identity view-projection the planes are in world space.
    auto inside = [&](const vector3& p) {
        for (int i = 0; i < planes.Size(); i++) {
            const plane& pl = planes[i];
            if (pl.a * p.x + pl.b * p.y + pl.c * p.z + pl.d < 0.0f) {
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(inside(vector3(10.5f, 1.5f, -2.5f)));
    EXPECT_FALSE(inside(vector3(11.5f, 0, 0)));
    EXPECT_FALSE(inside(vector3(10, -2.5f, 0)));
    EXPECT_FALSE(inside(vector3(10, 0, 3.5f)));
}

TEST(kSceneLightsTest, TheFifthLightReplacesTheLowestSlot)
{
    kSceneLights::ShadowSlots slots;
    const float priorities[] = {-0.1f, -0.5f, -0.2f, -0.9f, -0.3f};
    for (int i = 0; i < 5; i++) {
        slots.Offer(i, priorities[i]);
    }
    ASSERT_EQ(4, slots.GetNumUsed());
    const float expected[] = {-0.1f, -0.5f, -0.2f, -0.3f};
    for (int s = 0; s < 4; s++) {
        EXPECT_FLOAT_EQ(expected[s], slots.GetPriority(s)) << s;
    }
    EXPECT_EQ(4, slots.GetIndex(3));
    // An equal priority does not replace.
    slots.Offer(9, -0.5f);
    EXPECT_EQ(1, slots.GetIndex(1));
    EXPECT_TRUE(vector4(0, 0, 0.75f, 0) == kSceneLights::ShadowSlots::ChannelOf(2, 0.75f));
}

TEST(kSceneLightsTest, PrioritiesByTypeAndAPointLightWithoutRangeComesLast)
{
    EXPECT_FLOAT_EQ(100000.0f, kSceneLights::ShadowPriority(kLight::Directional, 5.0f, 0.0f));
    EXPECT_FLOAT_EQ(-0.5f, kSceneLights::ShadowPriority(kLight::Point, 5.0f, 10.0f));
    EXPECT_FLOAT_EQ(0.0f, kSceneLights::ShadowPriority(kLight::Spot, 5.0f, 10.0f));
    const float noRange = kSceneLights::ShadowPriority(kLight::Point, 5.0f, 0.0f);
    EXPECT_FALSE(std::isnan(noRange));
    EXPECT_LT(noRange, kSceneLights::ShadowPriority(kLight::Point, 1e6f, 1.0f));
    kSceneLights::ShadowSlots slots;
    for (int i = 0; i < 4; i++) {
        slots.Offer(i, noRange);
    }
    slots.Offer(7, -100.0f);
    EXPECT_EQ(7, slots.GetIndex(0));
}
