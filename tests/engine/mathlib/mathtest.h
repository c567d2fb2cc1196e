/*
 * PrintTo overloads let the test framework show vectors, quaternions and matrices in failure
 * messages. Near checks any type with an IsEqual(other, tolerance) member and reports both values
 * when they differ.
 */
#ifndef K_MATHTEST_H
#define K_MATHTEST_H
// Printing and tolerant comparisons for the math value types in tests.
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

// Rows are printed in order inside brackets, separated by slashes.
inline void PrintTo(const matrix44& m, std::ostream* os)
{
    for (int i = 0; i < 4; i++) {
        *os << (i ? " / " : "[") << m.m[i][0] << " " << m.m[i][1] << " " << m.m[i][2] << " " << m.m[i][3];
    }
    *os << "]";
}

// The default tolerance is 1e-5; tests pass a larger one after long chains of float steps.
template <class T>
::testing::AssertionResult Near(const T& actual, const T& expected, float tol = 1e-5f)
{
    if (actual.IsEqual(expected, tol)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got " << ::testing::PrintToString(actual) << ", expected "
                                         << ::testing::PrintToString(expected);
}

#endif
