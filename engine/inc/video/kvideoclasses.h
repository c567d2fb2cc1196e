#ifndef K_VIDEOCLASSES_H
#define K_VIDEOCLASSES_H
//------------------------------------------------------------------------------
/**
    The class modules of the video module, in registration order: the
    device-independent server for the engine package, and the player for
    its own package, which the application adds after the engine package.
*/
#include "kernel/kclassmodule.h"

extern const kClassModule* const kVideoClasses[];
extern const kClassModule* const kDShowClasses[];

/// Registers kdshowserver.
void kDShowPackage(kKernelServer* ks);

#endif
