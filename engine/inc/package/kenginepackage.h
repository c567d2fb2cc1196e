#ifndef K_ENGINEPACKAGE_H
#define K_ENGINEPACKAGE_H
//------------------------------------------------------------------------------
/**
    The engine package: the 64 classes of the engine's modules beyond the
    kernel, registered in one fixed order (parents first) that the
    application adds after the kernel package.

    Each engine module lists its class modules once, beside its classes, as
    a null-terminated kClassModuleList (the script module's kScriptClasses,
    for example); kEnginePackage hands those lists to kAddModulesInOrder with
    kEngineClassOrder, so a module's classes are registered as soon as its
    list is among them, and classes whose module does not exist yet are left
    out.
*/
#include "kernel/kclassmodule.h"

/// The script names of the engine package in registration order,
/// null-terminated.
extern const char* const kEngineClassOrder[];

/// Registers the engine package's classes that exist.
void kEnginePackage(kKernelServer* ks);

/// The script names of the GUI package's 51 classes in registration order
/// (parents first), null-terminated.
extern const char* const kGuiClassOrder[];

/// Registers the GUI package's classes that exist; the engine package must
/// come first.
void kGuiPackage(kKernelServer* ks);

#endif
