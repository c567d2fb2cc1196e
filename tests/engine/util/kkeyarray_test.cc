/*
 * Tests kKeyArray, which keeps key and element pairs sorted by key as they are added and looks
 * keys up by bisection. The constructor takes a capacity and an optional grow size; without a grow
 * size, adding past the capacity asserts.
 */
#include "util/kkeyarray.h"

#include <gtest/gtest.h>

#include <vector>

TEST(kKeyArray, AddKeepsKeysSortedAndEqualKeysInOrder)
{
    kKeyArray<const char*> a(4);
    a.Add(5, "first five");
    a.Add(3, "three");
    // Equal keys keep the order they were added in, so the second 5 goes after the first.
    a.Add(5, "second five");
    a.Add(1, "one");
    ASSERT_EQ(4, a.Size());
    const int keys[] = { 1, 3, 5, 5 };
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(keys[i], a.GetKeyAt(i));
    }
    EXPECT_STREQ("first five", a.GetElementAt(2));
    EXPECT_STREQ("second five", a.GetElementAt(3));
}

TEST(kKeyArray, BisectionFindsEveryKeyAndNoOther)
{
    // Every size up to 40, keys 0, 10, 20, ...: present keys are found at
    // their place, keys between and outside them are not.
    for (int size = 1; size <= 40; size++) {
        kKeyArray<int> a(size);
        // Adding in descending order inserts each pair at the front. Sizes 1 to 40 cover both odd
        // and even bisection ranges, and the probes i * 10 + 5, -5 and size * 10 fall between,
        // below and above the keys.
        for (int i = size - 1; i >= 0; i--) {
            a.Add(i * 10, i);
        }
        for (int i = 0; i < size; i++) {
            ASSERT_EQ(i, a.FindIndex(i * 10)) << "size " << size;
            int elm = -1;
            ASSERT_TRUE(a.Find(i * 10, elm));
            EXPECT_EQ(i, elm);
            ASSERT_EQ(-1, a.FindIndex(i * 10 + 5)) << "size " << size;
        }
        EXPECT_EQ(-1, a.FindIndex(-5));
        int elm = 0;
        EXPECT_FALSE(a.Find(size * 10, elm));
    }
}

TEST(kKeyArray, FindOnEmptyIsFalseAndRemRemovesOnePair)
{
    kKeyArray<int> a(8, 8);
    int elm = 0;
    EXPECT_FALSE(a.Find(1, elm));
    // Rem of a missing key changes nothing, whether the array is empty or not.
    a.Rem(1);
    a.Add(2, 20);
    a.Add(1, 10);
    a.Add(3, 30);
    a.Rem(7);
    EXPECT_EQ(3, a.Size());
    a.Rem(2);
    ASSERT_EQ(2, a.Size());
    EXPECT_EQ(1, a.GetKeyAt(0));
    EXPECT_EQ(3, a.GetKeyAt(1));
    EXPECT_FALSE(a.Find(2, elm));
}

TEST(kKeyArray, GrowsWhenGivenAGrowSize)
{
    // Capacity 1 with grow size 4 holds all ten descending keys.
    kKeyArray<int> a(1, 4);
    for (int i = 0; i < 10; i++) {
        a.Add(10 - i, i);
    }
    EXPECT_EQ(10, a.Size());
    EXPECT_EQ(1, a.GetKeyAt(0));
    EXPECT_EQ(10, a.GetKeyAt(9));
}

TEST(kKeyArrayDeathTest, PreconditionsAssert)
{
    // FindIndex asserts on an empty array, where Find returns false.
    EXPECT_DEATH({ kKeyArray<int> a(2); a.FindIndex(1); }, "");
    EXPECT_DEATH({ kKeyArray<int> a(1); a.Add(1, 1); a.Add(2, 2); }, "");
    EXPECT_DEATH({ kKeyArray<int> a(1); a.Add(1, 1); a.GetKeyAt(1); }, "");
    EXPECT_DEATH({ kKeyArray<int> a(1); a.GetElementAt(-1); }, "");
}
