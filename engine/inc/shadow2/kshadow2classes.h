#ifndef K_SHADOW2CLASSES_H
#define K_SHADOW2CLASSES_H
//------------------------------------------------------------------------------
/**
    The class modules of the shadow module, in registration order, for the
    engine package.
*/
#include "kernel/kclassmodule.h"

extern const kClassModule* const kShadow2Classes[];

#endif
