/*
 * Exercises kBuffer, a byte store with a default capacity of 4096. Set and Get take inclusive
 * ranges, the size is one past the highest byte written, and Resize only enlarges the buffer and
 * keeps its contents.
 */
#include "util/kbuffer.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(kBuffer, SetGetAndGrow)
{
    kBuffer b;
    EXPECT_EQ(4096, b.Capacity());
    EXPECT_EQ(0, b.Size());
    // Bytes 10 to 13 inclusive hold the four characters, so the size becomes 14.
    b.Set("abcd", 10, 13);
    EXPECT_EQ(14, b.Size());
    b.Set("xy", 0, 1);
    EXPECT_EQ(14, b.Size());
    char out[4];
    b.Get(out, 10, 13);
    EXPECT_EQ(0, memcmp(out, "abcd", 4));
    b.Resize(8192);
    EXPECT_EQ(8192, b.Capacity());
    b.Get(out, 10, 13);
    EXPECT_EQ(0, memcmp(out, "abcd", 4));
    // A size below the current capacity is ignored.
    b.Resize(100);
    EXPECT_EQ(8192, b.Capacity());
    b.Set("z", 8191, 8191);
    EXPECT_EQ(8192, b.Size());
    b.Reset();
    EXPECT_EQ(4096, b.Capacity());
    EXPECT_EQ(0, b.Size());
}

TEST(kBuffer, RangesAssert)
{
    kBuffer b;
    char c = 0;
    EXPECT_TRUE(b.ValidRange(0, 4095));
    EXPECT_FALSE(b.ValidRange(0, 4096));
    EXPECT_FALSE(b.ValidRange(-1, 3));
    EXPECT_FALSE(b.ValidRange(3, 2));
    EXPECT_DEATH(b.Set(&c, 4096, 4096), "");
    EXPECT_DEATH(b.Get(&c, 5, 4), "");
    EXPECT_DEATH(b.Resize(0), "");
}
