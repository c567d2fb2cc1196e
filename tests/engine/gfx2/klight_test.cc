/*
 * Checks a light's defaults, the mapping from light types to their names and back, and that an
 * unknown type value or name stops the process with a message. Names must match exactly, so the
 * lowercase "point" is refused even though "Point" maps.
 */
#include "gfx2/klight.h"

#include "common/ktestkernel.h"

#include <gtest/gtest.h>

namespace
{

TEST(kLight, Defaults)
{
    const kLight light;
    EXPECT_TRUE(light.GetTransform().IsEqual(matrix44(), 0.0f));
    EXPECT_EQ(kLight::Point, light.GetType());
    EXPECT_FLOAT_EQ(1.0f, light.GetRange());
    EXPECT_FLOAT_EQ(1.0f, light.GetDiffuse().w);
    EXPECT_FLOAT_EQ(1.0f, light.GetSpecular().x);
    EXPECT_FLOAT_EQ(0.0f, light.GetAmbient().w);
    EXPECT_FLOAT_EQ(0.0f, light.GetShadowLightIndex().x);
    EXPECT_FALSE(light.GetCastShadows());
}

TEST(kLight, TypeNames)
{
    const struct
    {
        const char* name;
        kLight::Type type;
    } cases[] = {
        { "Point", kLight::Point },
        { "Directional", kLight::Directional },
        { "Spot", kLight::Spot },
    };
    // Each pair is checked in both directions, so a name and its value must lead back to each
    // other.
    for (const auto& c : cases) {
        EXPECT_EQ(c.type, kLight::StringToType(c.name));
        EXPECT_STREQ(c.name, kLight::TypeToString(c.type));
    }
}

// Fatal messages reach standard error through the kernel's log handler.
typedef kKernelFixture kLightDeathTest;

TEST_F(kLightDeathTest, UnknownTypesAreFatal)
{
    // 3 is the first value after the three types listed in TypeNames.
    EXPECT_DEATH(kLight::TypeToString(kLight::Type(3)),
                 "kLight::TypeToString\\(\\): invalid light type value '3'!");
    EXPECT_DEATH(kLight::StringToType("point"),
                 "kLight::StringToType\\(\\): invalid light type string 'point'!");
    EXPECT_DEATH(kLight::StringToType(nullptr), "");
}

} // namespace
