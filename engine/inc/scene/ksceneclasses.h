#ifndef K_SCENECLASSES_H
#define K_SCENECLASSES_H
//------------------------------------------------------------------------------
/**
    The class modules of the scene module, in registration order, for the
    engine package.
*/
#include "kernel/kclassmodule.h"

extern const kClassModule* const kSceneClasses[];

#endif
