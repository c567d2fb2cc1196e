/*
 * Tests kFixedArray: elements are default-constructed and copies are independent. SetSize keeps
 * the elements only when the size is unchanged, and access outside the size asserts, also on an
 * empty array.
 */
#include "util/kfixedarray.h"

#include <gtest/gtest.h>

#include <string>

TEST(kFixedArray, SizeFillAndCopy)
{
    kFixedArray<std::string> a(3);
    EXPECT_EQ(3, a.Size());
    EXPECT_EQ("", a[2]);
    a.Fill("x");
    a[1] = "y";
    kFixedArray<std::string> b(a);
    b[0] = "changed";
    EXPECT_EQ("x", a[0]);
    EXPECT_EQ("y", b[1]);
    b.Clear("z");
    EXPECT_EQ("z", b.At(2));

    // The same size keeps the elements, a new size replaces them.
    a.SetSize(3);
    EXPECT_EQ("y", a[1]);
    a.SetSize(5);
    EXPECT_EQ(5, a.Size());
    EXPECT_EQ("", a[1]);
    a.Delete();
    EXPECT_EQ(0, a.Size());

    kFixedArray<int> empty;
    EXPECT_EQ(0, empty.Size());
    // Assigning a temporary replaces the empty array's size.
    empty = kFixedArray<int>(2);
    EXPECT_EQ(2, empty.Size());
}

TEST(kFixedArrayDeathTest, AccessOutsideAsserts)
{
    EXPECT_DEATH({ kFixedArray<int> a(2); a[2]; }, "");
    EXPECT_DEATH({ kFixedArray<int> a; a[0]; }, "");
}
