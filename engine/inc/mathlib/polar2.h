#ifndef K_POLAR2_H
#define K_POLAR2_H
//------------------------------------------------------------------------------
/**
    A direction as two angles in radians: theta from +y (0 straight up, pi
    straight down) and rho, the heading in the x-z plane: 0 towards +z,
    pi/2 towards +x, pi towards -z, 3pi/2 towards -x, always in [0, 2pi).
*/
#include "mathlib/vector3.h"

class polar2
{
public:
    polar2() : theta(0.0f), rho(0.0f) {}
    polar2(float theta_, float rho_) : theta(theta_), rho(rho_) {}
    explicit polar2(const vector3& v)
    {
        Set(v);
    }

    /// The angles of a direction (it need not be normalised).
    void Set(const vector3& v);

    float theta;
    float rho;
};

#endif
