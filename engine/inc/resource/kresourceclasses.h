#ifndef K_RESOURCECLASSES_H
#define K_RESOURCECLASSES_H
//------------------------------------------------------------------------------
/**
    The class modules of the resource module, in registration order, for the
    engine package. kresourceserver needs kresource registered before it.
*/
#include "kernel/kclassmodule.h"

extern const kClassModule* const kResourceClasses[];

#endif
