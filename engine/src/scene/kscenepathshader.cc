/*
 * Holds the one replaceable function that maps a shader alias to its bucket index and shader; the
 * default finds nothing.
 */
#include "kscenepathshader.h"

namespace
{

bool FindNothing(const kString& /*alias*/, int& /*outBucketIndex*/, kShader2*& /*outShader*/)
{
    return false;
}

kScenePathShaderLookup currentLookup = FindNothing;

} // namespace

kScenePathShaderLookup kGetScenePathShaderLookup()
{
    return currentLookup;
}

kScenePathShaderLookup kSetScenePathShaderLookup(kScenePathShaderLookup lookup)
{
    const kScenePathShaderLookup previous = currentLookup;
    // Null is never stored, so the lookup can always be called.
    currentLookup = lookup ? lookup : FindNothing;
    return previous;
}
