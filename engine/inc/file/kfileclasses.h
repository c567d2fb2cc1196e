#ifndef K_FILECLASSES_H
#define K_FILECLASSES_H
//------------------------------------------------------------------------------
/**
    The class modules of the file module (archive server, shared memory, RAM
    file server), in registration order, null-terminated.
*/
#include "kernel/kclassmodule.h"

extern const kClassModule* const kFileClasses[];

#endif
