/*
 * Tests the kArray2 grid: its size, Set and At by column and row, copying, ValidIndex bounds,
 * Delete followed by SetSize, and assertions on out-of-range access and resizing.
 */
#include "util/karray2.h"

#include <gtest/gtest.h>

TEST(kArray2, ElementsAreStoredRowByRow)
{
    kArray2<int> a(3, 2);
    EXPECT_EQ(3, a.GetWidth());
    EXPECT_EQ(2, a.GetHeight());
    for (int y = 0; y < 2; y++) {
        for (int x = 0; x < 3; x++) {
            // The value x + 10 * y tells both coordinates apart, for example At(2, 1) = 12.
            a.Set(x, y, x + 10 * y);
        }
    }
    EXPECT_EQ(12, a.At(2, 1));
    const kArray2<int> b = a;
    EXPECT_EQ(11, b.At(1, 1));

    struct Case { int x, y; bool valid; };
    const Case cases[] = {
        { 0, 0, true }, { 2, 1, true }, { 3, 0, false }, { 0, 2, false },
        { -1, 0, false }, { 0, -1, false },
    };
    for (const Case& c : cases) {
        // Valid indices are 0 <= x < width and 0 <= y < height.
        EXPECT_EQ(c.valid, a.ValidIndex(c.x, c.y)) << c.x << "," << c.y;
    }
    a.Delete();
    EXPECT_EQ(0, a.GetWidth());
    EXPECT_FALSE(a.ValidIndex(0, 0));
    a.SetSize(1, 1);
    EXPECT_TRUE(a.ValidIndex(0, 0));
}

TEST(kArray2DeathTest, AccessOutsideAsserts)
{
    EXPECT_DEATH({ kArray2<int> a(2, 2); a.At(-1, 0); }, "");
    EXPECT_DEATH({ kArray2<int> a(2, 2); a.Set(0, 2, 1); }, "");
    // SetSize asserts on an array that already has a size, and also on a zero width.
    EXPECT_DEATH({ kArray2<int> a(2, 2); a.SetSize(3, 3); }, "");
    EXPECT_DEATH({ kArray2<int> a; a.SetSize(0, 3); }, "");
}
