// Envelope curves: the three segments, clamping, the modulation and the
// largest value; the colour curve over the same segments.
#include "particle/envelopecurve.h"
#include "particle/vector3envelopecurve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

struct CurveCase
{
    const char* what;
    envelopecurve curve;
    float pos;
    float expected;
};

// Keys 0, 1, 3 and 7 at positions 0, 0.25, 0.75 and 1, with no modulation. At 0.5, halfway through
// the second segment, the value is 1 + 0.5 * (3 - 1) = 2; at 0.875 it is 3 + 0.5 * 4 = 5.
const envelopecurve Ramp(0.0f, 1.0f, 3.0f, 7.0f, 0.25f, 0.75f, 0.0f, 0.0f, 0);

} // namespace

TEST(envelopecurveTest, ValuesAlongTheSegments)
{
    // All keys are 1, the frequency is 1 and the amplitude is 0.5. A quarter turn of the sine adds
    // 0.5 to give 1.5, and half a turn of the curve named cosine subtracts 0.5 to give 0.5.
    const envelopecurve sine(1.0f, 1.0f, 1.0f, 1.0f, 0.2f, 0.8f, 1.0f, 0.5f, 0);
    const envelopecurve cosine(1.0f, 1.0f, 1.0f, 1.0f, 0.2f, 0.8f, 1.0f, 0.5f, 7);
    // keyFramePos2 of 1 leaves the third segment with no length; position 1 must still give the
    // last key, 9.
    const envelopecurve lastAtEnd(0.0f, 2.0f, 4.0f, 9.0f, 0.5f, 1.0f, 0.0f, 0.0f, 0);
    const CurveCase cases[] = {
        {"start of the first segment", Ramp, 0.0f, 0.0f},
        {"inside the first segment", Ramp, 0.125f, 0.5f},
        {"start of the second segment", Ramp, 0.25f, 1.0f},
        {"inside the second segment", Ramp, 0.5f, 2.0f},
        {"inside the third segment", Ramp, 0.875f, 5.0f},
        {"end", Ramp, 1.0f, 7.0f},
        {"clamped below", Ramp, -3.0f, 0.0f},
        {"clamped above", Ramp, 4.0f, 7.0f},
        {"sine at a quarter turn", sine, 0.25f, 1.5f},
        {"cosine at a half turn", cosine, 0.5f, 0.5f},
        {"a last segment of no length", lastAtEnd, 1.0f, 9.0f},
    };
    for (const CurveCase& c : cases) {
        EXPECT_NEAR(c.expected, c.curve.GetValue(c.pos), 1e-5f) << c.what;
        // Segments of zero length must not produce NaN at their ends.
        EXPECT_FALSE(std::isnan(c.curve.GetValue(c.pos))) << c.what;
    }
}

TEST(envelopecurveTest, LargestValueIsTheLargestKeyPlusTheAmplitude)
{
    EXPECT_FLOAT_EQ(7.0f, Ramp.GetMaxPossibleValue());
    const envelopecurve modulated(2.0f, 5.0f, 1.0f, 0.0f, 0.2f, 0.8f, 3.0f, 0.5f, 0);
    // The largest key, 5, plus the amplitude, 0.5, whatever the frequency.
    EXPECT_FLOAT_EQ(5.5f, modulated.GetMaxPossibleValue());
    const envelopecurve defaults;
    EXPECT_FLOAT_EQ(0.2f, defaults.keyFramePos1);
    EXPECT_FLOAT_EQ(0.8f, defaults.keyFramePos2);
    EXPECT_FLOAT_EQ(0.0f, defaults.GetValue(0.5f));
}

TEST(vector3envelopecurveTest, ColoursAlongTheSegments)
{
    const vector3envelopecurve curve(vector3(0, 0, 0), vector3(1, 0, 0), vector3(1, 1, 0),
                                     vector3(1, 1, 1), 0.25f, 0.75f);
    EXPECT_TRUE(vector3(0.5f, 0, 0).IsEqual(curve.GetValue(0.125f), 1e-6f));
    EXPECT_TRUE(vector3(1, 0.5f, 0).IsEqual(curve.GetValue(0.5f), 1e-6f));
    EXPECT_TRUE(vector3(1, 1, 1).IsEqual(curve.GetValue(1.0f), 1e-6f));
    // A default colour curve is white at every position.
    EXPECT_TRUE(vector3(1, 1, 1).IsEqual(vector3envelopecurve().GetValue(0.3f), 0.0f));
}

TEST(vector3envelopecurveDeathTest, APositionOutsideTheRangeAsserts)
{
    const vector3envelopecurve curve;
    // Unlike envelopecurve, which clamps, this curve asserts on a position above 1.
    EXPECT_DEATH(curve.GetValue(1.5f), "");
}
