#include "mathlib/quaternion.h"

quaternion quaternion::Slerp(const quaternion& q0, const quaternion& q1, float t)
{
    // Take q0 into q1's hemisphere, so the shorter arc is used.
    quaternion a(q0);
    float d = Dot(q0, q1);
    if (d < 0.0f) {
        a = a * -1.0f;
        d = -d;
    }
    float s0, s1;
    if (1.0f - d >= 0.05f) {
        const float omega = std::acos(d);
        const float sinOmega = std::sin(omega);
        s0 = std::sin((1.0f - t) * omega) / sinOmega;
        s1 = std::sin(t * omega) / sinOmega;
    } else {
        s0 = 1.0f - t;
        s1 = t;
    }
    return a * s0 + q1 * s1;
}
