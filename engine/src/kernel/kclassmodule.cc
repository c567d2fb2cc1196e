/*
 * Registers class modules with the kernel server, either in the order of one null-terminated list
 * or in an explicit order of names. The named modules are looked up across several null-terminated
 * lists. Every listed module must have its name in the order.
 */
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

#include <cstring>

namespace
{

/// The module of that name in one of the lists, or null.
const kClassModule* FindModule(const char* name, const kClassModule* const* const* lists)
{
    // Lists are searched in order and the first module with the name wins.
    for (int l = 0; lists[l]; l++) {
        for (int m = 0; lists[l][m]; m++) {
            if (0 == strcmp(lists[l][m]->name, name)) {
                return lists[l][m];
            }
        }
    }
    return nullptr;
}

bool IsInOrder(const char* name, const char* const* order)
{
    for (int i = 0; order[i]; i++) {
        if (0 == strcmp(order[i], name)) {
            return true;
        }
    }
    return false;
}

} // namespace

void kAddModules(kKernelServer* ks, const kClassModule* const* list)
{
    k_assert(ks && list);
    for (int i = 0; list[i]; i++) {
        ks->AddModule(*list[i]);
    }
}

void kAddModulesInOrder(kKernelServer* ks, const char* const* order,
                        const kClassModule* const* const* lists)
{
    k_assert(ks && order && lists);
    // A module missing from the order would silently never be registered.
    for (int l = 0; lists[l]; l++) {
        for (int m = 0; lists[l][m]; m++) {
            k_assert2(IsInOrder(lists[l][m]->name, order), lists[l][m]->name);
        }
    }
    // The order decides registration order. A name that matches no module is skipped.
    for (int i = 0; order[i]; i++) {
        const kClassModule* module = FindModule(order[i], lists);
        if (module) {
            ks->AddModule(*module);
        }
    }
}
