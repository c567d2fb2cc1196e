/*
 * Reset derives the distance and both angles from the default eye and centre. Update consumes the
 * button flags and slider values the owner wrote into the open fields, applies orbit, pan and
 * zoom, and rebuilds matrix. Pan reads the axes of the previous matrix, so Update (which Reset
 * also runs) must have run once before panning moves along meaningful directions.
 */
#include "control/orbitcamera.h"
#include "mathlib/kmath.h"
#include "mathlib/polar2.h"

#include <algorithm>

namespace Control
{

//------------------------------------------------------------------------------
OrbitCamera::OrbitCamera() :
    defaultEye(9.0f, 9.0f, 9.0f),
    defaultCenter(0.0f, 0.0f, 0.0f),
    defaultUp(0.0f, 1.0f, 0.0f),
    theta(0.0f),
    rho(0.0f),
    distance(0.0f),
    lmb(false),
    mmb(false),
    rmb(false),
    reset(false),
    left(0.0f),
    right(0.0f),
    up(0.0f),
    down(0.0f)
{
}

//------------------------------------------------------------------------------
void
OrbitCamera::Reset()
{
    this->center = this->defaultCenter;
    const vector3 toEye = this->defaultEye - this->defaultCenter;
    // With the default eye (9,9,9) and the centre at the origin, the distance is 9 times the
    // square root of 3, about 15.6.
    this->distance = toEye.Len();
    const polar2 angles(toEye);
    this->theta = angles.theta - K_PI * 0.5f;
    this->rho = angles.rho;
    this->Update();
}

//------------------------------------------------------------------------------
void
OrbitCamera::Update()
{
    // Both scales come from the distance before this step's reset and zoom. At distance 20, pan
    // moves 1.6 and zoom 5 per unit of slider difference; at distance 1 they bottom out at 0.08
    // and 0.5.
    const float panScale = std::max(0.08f, this->distance * 0.08f);
    const float zoomScale = std::max(0.5f, this->distance * 0.25f);
    const float dx = this->left - this->right;
    const float dy = this->down - this->up;
    const float ox = this->lmb ? dx : 0.0f;
    const float oy = this->lmb ? dy : 0.0f;
    const float px = this->mmb ? dx : 0.0f;
    const float py = this->mmb ? dy : 0.0f;
    const float zx = this->rmb ? dx : 0.0f;
    const float zy = this->rmb ? dy : 0.0f;

    if (this->reset) {
        this->reset = false;
        this->Reset();
    }
    // Zooming past the centre moves the centre to the last eye position and restarts the distance
    // at zero.
    if (this->distance < 0.0f) {
        this->distance = 0.0f;
        this->center = this->matrix.GetTranslation();
    }
    const vector4 xAxis = this->matrix.GetRow(0);
    const vector4 yAxis = this->matrix.GetRow(1);
    this->center += (vector3(xAxis.x, xAxis.y, xAxis.z) * px + vector3(yAxis.x, yAxis.y, yAxis.z) * py) * panScale;
    this->distance += zoomScale * (zx - zy);
    this->theta -= oy * 0.25f;
    this->rho += ox * 0.25f;

    matrix44 m;
    m.Translate(vector3(0.0f, 0.0f, this->distance));
    m.RotateX(this->theta);
    m.RotateY(this->rho);
    m.Translate(this->center);
    this->matrix = m;
}

} // namespace Control
