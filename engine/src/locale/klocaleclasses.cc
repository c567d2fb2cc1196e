/*
 * Null-ended list of class modules, here only the locale server's.
 */
#include "locale/klocaleclasses.h"
#include "locale/klocaleserver.h"

const kClassModule* const kLocaleClasses[] = {
    &kLocaleServer::Module,
    nullptr,
};
