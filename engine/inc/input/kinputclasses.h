#ifndef K_INPUTCLASSES_H
#define K_INPUTCLASSES_H
//------------------------------------------------------------------------------
/**
    The class modules of the input module: kInputClasses (kinputserver) for
    the engine package, and the DirectInput 8 package, which registers
    kdi8server on top of it (the engine package must come first).
*/
#include "kernel/kclassmodule.h"

extern const kClassModule* const kInputClasses[];
extern const kClassModule* const kDI8Classes[];

/// The DirectInput 8 package: registers kdi8server.
void kDI8Package(kKernelServer* ks);

#endif
