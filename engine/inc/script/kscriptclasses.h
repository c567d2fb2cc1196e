#ifndef K_SCRIPTCLASSES_H
#define K_SCRIPTCLASSES_H
//------------------------------------------------------------------------------
/**
    The class modules of the script module, in registration order, for the
    engine package.
*/
#include "kernel/kclassmodule.h"

extern const kClassModule* const kScriptClasses[];

#endif
