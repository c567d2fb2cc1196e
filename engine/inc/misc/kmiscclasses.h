#ifndef K_MISCCLASSES_H
#define K_MISCCLASSES_H
//------------------------------------------------------------------------------
/**
    The class modules of the misc module, in registration order, for the
    engine package.
*/
#include "kernel/kclassmodule.h"

extern const kClassModule* const kMiscClasses[];

#endif
