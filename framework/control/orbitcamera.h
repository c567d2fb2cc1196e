#ifndef TOLL_CONTROL_ORBITCAMERA_H
#define TOLL_CONTROL_ORBITCAMERA_H
//------------------------------------------------------------------------------
/**
    @class Control::OrbitCamera
    An orbit, pan and zoom viewer: the eye circles a centre of interest at
    a distance, at the elevation theta and the heading rho. Update turns the
    mouse buttons and slider values into motion: the left button orbits,
    the middle one pans along the camera's own x and y axes, the right one
    zooms; pan and zoom scale with the distance but never drop below 0.08
    and 0.5. Zooming through the centre moves the centre to the eye.
    The fields are open: the controller feeds them and the entity sets the
    defaults.
*/
#include "mathlib/matrix44.h"
#include "mathlib/vector3.h"

namespace Control
{

class OrbitCamera
{
public:
    OrbitCamera();

    /// Back to the default eye and centre.
    void Reset();
    /// One step of the viewer; computes matrix.
    void Update();

    vector3 defaultEye;
    vector3 defaultCenter;
    vector3 defaultUp;
    float theta;
    float rho;
    float distance;
    vector3 center;
    matrix44 matrix;
    bool lmb;
    bool mmb;
    bool rmb;
    bool reset;
    float left;
    float right;
    float up;
    float down;
};

} // namespace Control

#endif
