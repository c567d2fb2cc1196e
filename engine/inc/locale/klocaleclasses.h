#ifndef K_LOCALECLASSES_H
#define K_LOCALECLASSES_H
//------------------------------------------------------------------------------
/**
    The class modules of the locale module, in registration order, for the
    engine package.
*/
#include "kernel/kclassmodule.h"

extern const kClassModule* const kLocaleClasses[];

#endif
