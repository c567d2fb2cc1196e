#ifndef K_KERNELPACKAGE_H
#define K_KERNELPACKAGE_H
//------------------------------------------------------------------------------
/**
    The kernel package: the classes the kernel server registers itself
    before it creates the root and its servers, parents first.
*/
#include "kernel/kclassmodule.h"

/// kroot, ktimeserver, kpersistserver, kfileserver2, kfilenode,
/// kscriptserver, kenv, kremoteserver, in that order.
extern const kClassModule* const kKernelClasses[];

/// Registers the kernel package.
void kKernelPackage(kKernelServer* ks);

#endif
