#ifndef K_KMATH_H
#define K_KMATH_H
//------------------------------------------------------------------------------
/**
    Scalar helpers shared by the math types. Everything is single precision.

    The random helper draws from the engine's one 15-bit generator (kRand), so
    a fixed seed reproduces a run and the result really stays within [0, 1].
*/
#include "kernel/ktypes.h"

#include <cmath>

const float K_PI = 3.14159265358979323846f;
/// Lengths at or below this count as zero when normalising.
const float K_NORMALIZE_EPSILON = 1e-7f;

/// Degrees to radians and back.
inline float kDegToRad(float deg)
{
    return deg * (K_PI / 180.0f);
}

inline float kRadToDeg(float rad)
{
    return rad * (180.0f / K_PI);
}

/// Square root; negative arguments (and NaN) count as 0.
inline float kSqrt(float x)
{
    return x > 0.0f ? std::sqrt(x) : 0.0f;
}

/// Clamps to [0, 1].
inline float kSaturate(float x)
{
    if (x < 0.0f) {
        return 0.0f;
    }
    if (x > 1.0f) {
        return 1.0f;
    }
    return x;
}

/// Clamps to [lo, hi].
template <class T>
inline T Clamp(T x, T lo, T hi)
{
    if (x < lo) {
        return lo;
    }
    if (x > hi) {
        return hi;
    }
    return x;
}

/// Arc cosine with the argument clamped to [-1, 1], so rounding never gives NaN.
inline float ClampedAcos(float x)
{
    return std::acos(Clamp(x, -1.0f, 1.0f));
}

/// A random float in [0, 1].
inline float k_rand()
{
    return float(kRand()) / float(K_RAND_MAX);
}

#endif
