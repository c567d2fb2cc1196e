#ifndef K_D3D9CLASSES_H
#define K_D3D9CLASSES_H
//------------------------------------------------------------------------------
/**
    The Direct3D 9 graphics package: the device classes, registered after
    the engine package (their parents are engine classes).
*/
#include "kernel/kclassmodule.h"

/// The package's class modules in registration order, null-terminated.
extern const kClassModule* const kD3D9Classes[];

/// Registers the Direct3D 9 graphics package.
void kD3D9Package(kKernelServer* ks);

#endif
