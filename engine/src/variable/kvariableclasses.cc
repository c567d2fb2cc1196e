/*
 * Null-terminated list of the variable package's class modules, holding the variable server.
 */
#include "variable/kvariableclasses.h"
#include "variable/kvariableserver.h"

const kClassModule* const kVariableClasses[] = {
    &kVariableServer::Module,
    nullptr,
};
