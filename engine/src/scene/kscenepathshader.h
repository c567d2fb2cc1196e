#ifndef K_SCENEPATHSHADER_H
#define K_SCENEPATHSHADER_H
//------------------------------------------------------------------------------
/**
    How material nodes find a shader alias of the scene server's render
    path: one lookup, replaceable, so that tests (and the scene server until
    it owns a render path) can answer it.
*/
#include "util/kstring.h"

class kShader2;

/// The bucket index and shader of an alias; false when the path lacks it.
typedef bool (*kScenePathShaderLookup)(const kString& alias, int& outBucketIndex,
                                       kShader2*& outShader);

/// The lookup in use; the default finds nothing.
kScenePathShaderLookup kGetScenePathShaderLookup();
/// Replaces the lookup (null restores the default); returns the previous one.
kScenePathShaderLookup kSetScenePathShaderLookup(kScenePathShaderLookup lookup);

#endif
