#include "mathlib/polar2.h"

void polar2::Set(const vector3& v)
{
    vector3 n(v);
    n.Normalize();
    theta = ClampedAcos(n.y);

    // The heading of (x, z), measured from +z towards +x. atan2 keeps full
    // precision near the axes, where an arc sine of the components would not.
    const float twoPi = 2.0f * K_PI;
    rho = std::atan2(n.x, n.z);
    if (rho < 0.0f) {
        rho += twoPi;
    }
    if (rho >= twoPi) {
        // a tiny negative angle plus 2 pi can round up to 2 pi
        rho = 0.0f;
    }
}
