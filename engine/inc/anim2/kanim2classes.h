#ifndef K_ANIM2CLASSES_H
#define K_ANIM2CLASSES_H
//------------------------------------------------------------------------------
/**
    The class modules of the animation module, in registration order, for
    the engine package. They need the resource classes registered first.
*/
#include "kernel/kclassmodule.h"

extern const kClassModule* const kAnim2Classes[];

#endif
