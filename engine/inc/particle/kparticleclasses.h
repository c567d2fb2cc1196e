#ifndef K_PARTICLECLASSES_H
#define K_PARTICLECLASSES_H
//------------------------------------------------------------------------------
/**
    The class modules of the particle module, in registration order, for the
    engine package.
*/
#include "kernel/kclassmodule.h"

extern const kClassModule* const kParticleClasses[];

#endif
