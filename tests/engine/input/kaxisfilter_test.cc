/*
 * Tests that the axis filter averages a fixed-size history of the newest values. The history is
 * zero-filled on Init, capped at 8 and must be larger than 1.
 */
#include "engine/src/input/kaxisfilter.h"

#include <gtest/gtest.h>

TEST(AxisFilterTest, AveragesTheNewestValues)
{
    kAxisFilter filter;
    EXPECT_EQ(4, filter.GetHistorySize());
    filter.Init(3);
    EXPECT_EQ(0.0f, filter.Average());
    filter.Push(3.0f);
    // The history of 3 starts as zeros, so 3 / 3 = 1.
    EXPECT_FLOAT_EQ(1.0f, filter.Average());
    filter.Push(6.0f);
    filter.Push(9.0f);
    EXPECT_FLOAT_EQ(6.0f, filter.Average());
    // The oldest value falls out.
    filter.Push(0.0f);
    // The oldest value, 3, drops out: (6 + 9 + 0) / 3 = 5.
    EXPECT_FLOAT_EQ(5.0f, filter.Average());
    // Index 0 is the newest value and index 2 the oldest.
    EXPECT_EQ(0.0f, filter.Get(0));
    EXPECT_EQ(6.0f, filter.Get(2));
    EXPECT_DEATH(filter.Get(3), "");

    // Sizes above 8 are capped; Init forgets the values.
    filter.Init(20);
    EXPECT_EQ(8, filter.GetHistorySize());
    EXPECT_EQ(0.0f, filter.Average());
    for (int i = 1; i <= 10; i++) {
        filter.Push(float(i));
    }
    // Of the ten pushes only the newest eight, 3 to 10, remain.
    EXPECT_FLOAT_EQ((3 + 4 + 5 + 6 + 7 + 8 + 9 + 10) / 8.0f, filter.Average());
    EXPECT_DEATH(filter.Init(1), "");
}
