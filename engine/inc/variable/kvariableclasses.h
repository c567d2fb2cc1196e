#ifndef K_VARIABLECLASSES_H
#define K_VARIABLECLASSES_H
//------------------------------------------------------------------------------
/**
    The class modules of the variable module, in registration order, for the
    engine package.
*/
#include "kernel/kclassmodule.h"

extern const kClassModule* const kVariableClasses[];

#endif
