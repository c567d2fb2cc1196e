/*
 * Checks polar2 built from a vector: theta is the angle from +y (0 up, pi down), and rho is the
 * heading about y measured from +z toward +x, so +x gives pi/2 and -x gives 3 pi/2.
 */
#include "mathlib/polar2.h"

#include "common/ktestmath.h"

TEST(polar2, HeadingAndElevation)
{
    const float pi = K_PI;
    const struct {
        vector3 v;
        float theta, rho;
    } cases[] = {
        {{0, 0, 1}, pi / 2, 0},
        {{1, 0, 0}, pi / 2, pi / 2},
        {{0, 0, -1}, pi / 2, pi},
        {{-1, 0, 0}, pi / 2, 3 * pi / 2},
        {{1, 0, -1}, pi / 2, 3 * pi / 4},
        {{-1, 0, -1}, pi / 2, 5 * pi / 4},
        {{-1, 0, 1}, pi / 2, 7 * pi / 4},
        {{1, 0, 1}, pi / 2, pi / 4},
        {{0, 5, 0}, 0, 0},
        {{0, -2, 0}, pi, 0},
        {{0, 1, 1}, pi / 4, 0},
        {{3, -3 * std::sqrt(2.0f), 3}, 3 * pi / 4, pi / 4},
    };
    // Example: (3, -3 sqrt 2, 3) has length 6 and y/length of -sqrt 2/2, so theta is 3 pi/4; x
    // equals z, so rho is pi/4.
    for (const auto& c : cases) {
        const polar2 p(c.v);
        EXPECT_NEAR(p.theta, c.theta, 1e-5f) << c.v.x << " " << c.v.y << " " << c.v.z;
        EXPECT_NEAR(p.rho, c.rho, 1e-5f) << c.v.x << " " << c.v.y << " " << c.v.z;
    }
}

TEST(polar2, HeadingStaysBelowTwoPi)
{
    // Just left of +z: the heading approaches 2 pi but never reaches it.
    const polar2 p(vector3(-1e-7f, 0, 1));
    EXPECT_GE(p.rho, 0.0f);
    EXPECT_LT(p.rho, 2.0f * K_PI);
}
