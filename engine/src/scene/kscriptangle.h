#ifndef K_SCRIPTANGLE_H
#define K_SCRIPTANGLE_H
//------------------------------------------------------------------------------
/**
    Degrees in script commands, radians inside: the scene classes convert
    with these float factors, so that saved scripts read back to the same
    radians. The vector forms convert every component.
*/
#include "mathlib/vector2.h"
#include "mathlib/vector3.h"

inline float kScriptDegToRad(float deg)
{
    return deg * 3.1415927f * 0.0055555557f;
}

inline float kScriptRadToDeg(float rad)
{
    return rad * 180.0f * 0.31830987f;
}

inline vector2 kScriptDegToRad(const vector2& deg)
{
    return vector2(kScriptDegToRad(deg.x), kScriptDegToRad(deg.y));
}

inline vector2 kScriptRadToDeg(const vector2& rad)
{
    return vector2(kScriptRadToDeg(rad.x), kScriptRadToDeg(rad.y));
}

inline vector3 kScriptDegToRad(const vector3& deg)
{
    return vector3(kScriptDegToRad(deg.x), kScriptDegToRad(deg.y), kScriptDegToRad(deg.z));
}

inline vector3 kScriptRadToDeg(const vector3& rad)
{
    return vector3(kScriptRadToDeg(rad.x), kScriptRadToDeg(rad.y), kScriptRadToDeg(rad.z));
}

#endif
