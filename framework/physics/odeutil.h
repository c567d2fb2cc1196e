#ifndef TOLL_PHYSICS_ODEUTIL_H
#define TOLL_PHYSICS_ODEUTIL_H
//------------------------------------------------------------------------------
/**
    What every part of the physics layer needs of ODE: the library set up
    once per process, and the one conversion between the engine's matrices
    (row vectors, float) and ODE's (column vectors, 3x4 rotation rows,
    double). The engine's 3x3 part R turns a row vector as v x R; ODE's R'
    turns a column vector as R' v, so R' is the transpose of R.
*/
#include "mathlib/matrix44.h"
#include "mathlib/vector3.h"

#include <ode/ode.h>

namespace Physics
{

/// Sets ODE up on the first call and routes its messages into the log;
/// later calls do nothing. ODE is closed when the process ends, never in
/// between.
void OdeInit();

/// The rotation of m's 3x3 part in ODE's layout.
void OdeRotation(const matrix44& m, dMatrix3 out);
/// An engine matrix from an ODE rotation and position.
matrix44 OdeToMatrix(const dReal* rotation, const dReal* position);
/// The first three values of an ODE vector.
vector3 OdeToVector(const dReal* v);

} // namespace Physics

#endif
