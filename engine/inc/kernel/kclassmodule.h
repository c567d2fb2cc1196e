#ifndef K_CLASSMODULE_H
#define K_CLASSMODULE_H
//------------------------------------------------------------------------------
/**
    @struct kClassModule
    What every engine class provides for registration: its script class name
    and its init and new functions. The init function sets the proper name,
    the instance size and the parent class and builds the command table; the
    new function only constructs.

    Each class defines its module as a static member (kRoot::Module) in its
    source file, and each engine module lists its classes' modules once, in
    registration order, in a null-terminated kClassModuleList beside them.
    Class packages register those lists explicitly (no static registration,
    which static libraries would drop).
*/
#include "kernel/kclass.h"

struct kClassModule
{
    /// Script class name, lower case ("kroot").
    const char* name;
    kClass::InitFunction initFunction;
    kClass::NewFunction newFunction;
};

/// A null-terminated list of class modules.
typedef const kClassModule* const kClassModuleList[];

class kKernelServer;

/// Registers every module of a null-terminated list, in list order.
void kAddModules(kKernelServer* ks, const kClassModule* const* list);
/// Registers the modules of several null-terminated lists in the order of a
/// null-terminated list of script names; names that no list holds are
/// skipped. Every module of the lists must appear in the order.
void kAddModulesInOrder(kKernelServer* ks, const char* const* order,
                        const kClassModule* const* const* lists);

#endif
