/*
 * Sets ODE up once per process and converts between the engine's matrices and ODE's layout. The
 * handlers that OdeInit installs turn ODE's printf-style text into one "ODE <number>: <text>"
 * line. Errors and debug checks go to kError and plain messages go to kPrintf. OdeRotation writes
 * the transpose of the 3x3 part into ODE's 3x4 rows, and OdeToMatrix reverses it, narrowing double
 * to float.
 */
#include "physics/odeutil.h"
#include "util/kstring.h"

#include <cstdarg>
#include <cstdlib>
#include <type_traits>

// The conversions below cast dReal to float and fill dMatrix3 as doubles, so a build against
// single-precision ODE stops here.
static_assert(std::is_same<dReal, double>::value, "the physics layer is written for ODE in double precision");

namespace Physics
{

namespace
{

kString FormatOdeText(int errnum, const char* msg, va_list ap)
{
    // vsnprintf cuts text past 1023 characters and always terminates the buffer.
    char text[1024];
    vsnprintf(text, sizeof(text), msg, ap);
    kString line;
    line.Format("ODE %d: %s", errnum, text);
    return line;
}

/// ODE's errors and internal checks end the process anyway; this way the
/// log says why.
void OdeFatal(int errnum, const char* msg, va_list ap)
{
    const kString line = FormatOdeText(errnum, msg, ap);
    kError("%s\n", line.Get());
}

void OdeMessage(int errnum, const char* msg, va_list ap)
{
    const kString line = FormatOdeText(errnum, msg, ap);
    kPrintf("%s\n", line.Get());
}

void OdeClose()
{
    dCloseODE();
}

} // namespace

//------------------------------------------------------------------------------
void
OdeInit()
{
    // Ray's constructor calls OdeInit for every ray, so this flag keeps all calls after the first
    // from setting ODE up again.
    static bool initialized = false;
    if (initialized) {
        return;
    }
    initialized = true;
    dSetErrorHandler(OdeFatal);
    dSetDebugHandler(OdeFatal);
    dSetMessageHandler(OdeMessage);
    dInitODE2(0);
    // The calling thread gets ODE's per-thread data for every allocation kind, after dInitODE2 and
    // before any collision call.
    dAllocateODEDataForThread(dAllocateMaskAll);
    atexit(OdeClose);
}

//------------------------------------------------------------------------------
void
OdeRotation(const matrix44& m, dMatrix3 out)
{
    for (int row = 0; row < 3; row++) {
        for (int col = 0; col < 3; col++) {
            // Transpose: out[1] (row 0, column 1) takes m.m[1][0]. The fourth float of each ODE
            // row is padding and is set to 0.
            out[row * 4 + col] = m.m[col][row];
        }
        out[row * 4 + 3] = 0.0;
    }
}

//------------------------------------------------------------------------------
matrix44
OdeToMatrix(const dReal* rotation, const dReal* position)
{
    matrix44 m;
    for (int row = 0; row < 3; row++) {
        for (int col = 0; col < 3; col++) {
            // The reverse of OdeRotation: rotation[4] (row 1, column 0) goes to m.m[0][1].
            m.m[col][row] = float(rotation[row * 4 + col]);
        }
    }
    m.SetTranslation(OdeToVector(position));
    return m;
}

//------------------------------------------------------------------------------
vector3
OdeToVector(const dReal* v)
{
    return vector3(float(v[0]), float(v[1]), float(v[2]));
}

} // namespace Physics
