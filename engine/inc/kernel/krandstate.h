#ifndef K_KRANDSTATE_H
#define K_KRANDSTATE_H
//------------------------------------------------------------------------------
/**
    The state of the engine's 15-bit generator (kRand, kernel/ktypes.h), for
    code that draws values ahead of time: what a run would have drawn in
    order can be drawn later, from a saved state, without changing the
    numbers anyone else draws.
*/
#include "kernel/ktypes.h"

/// The engine's generator state, as kSeedRand would restore it.
uint kGetRandState();
/// Advances a state by count draws at once, as count calls of kRandFrom
/// would.
void kSkipRand(uint& state, uint count);

/// A random float in [0, 1] from a state of the caller's, as k_rand gives
/// from the engine's.
inline float kRandUnitFrom(uint& state)
{
    return float(kRandFrom(state)) / float(K_RAND_MAX);
}

#endif
