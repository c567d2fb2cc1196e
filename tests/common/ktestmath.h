/*
 * The PrintTo overloads let GoogleTest show these values in failure messages; Near works for any
 * type with an IsEqual(other, tolerance) member and reports both values when they differ.
 */
#ifndef K_TESTMATH_H
#define K_TESTMATH_H
// Printing, tolerant comparisons and short constructors for the math value
// types in tests.
#include "mathlib/bbox3.h"
#include "mathlib/matrix44.h"

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const vector3& v, std::ostream* os)
{
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

inline void PrintTo(const vector4& v, std::ostream* os)
{
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}

inline void PrintTo(const quaternion& q, std::ostream* os)
{
    *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

inline void PrintTo(const matrix44& m, std::ostream* os)
{
    // Rows follow each other, separated by slashes; the identity prints as [1 0 0 0 / 0 1 0 0 / 0
    // 0 1 0 / 0 0 0 1].
    for (int i = 0; i < 4; i++) {
        *os << (i ? " / " : "[") << m.m[i][0] << " " << m.m[i][1] << " " << m.m[i][2] << " " << m.m[i][3];
    }
    *os << "]";
}

template <class T>
::testing::AssertionResult Near(const T& actual, const T& expected, float tol = 1e-5f)
{
    if (actual.IsEqual(expected, tol)) {
        return ::testing::AssertionSuccess();
    }
    // Returning an AssertionResult lets EXPECT_TRUE(Near(a, b)) carry this message; PrintToString
    // picks up the PrintTo overloads above.
    return ::testing::AssertionFailure() << "got " << ::testing::PrintToString(actual) << ", expected "
                                         << ::testing::PrintToString(expected);
}

/// The box from (x0, y0, z0) to (x1, y1, z1).
inline bbox3 kTestBox(float x0, float y0, float z0, float x1, float y1, float z1)
{
    // The corners are stored as given, so the caller keeps each min coordinate at or below its
    // max.
    bbox3 b;
    b.vmin.Set(x0, y0, z0);
    b.vmax.Set(x1, y1, z1);
    return b;
}

#endif
