/*
 * Null-terminated module tables; kDI8Package registers only the DirectInput server's module with
 * the kernel server.
 */
#include "input/kinputclasses.h"
#include "input/kdi8server.h"
#include "input/kinputserver.h"

const kClassModule* const kInputClasses[] = {
    &kInputServer::Module,
    nullptr,
};

const kClassModule* const kDI8Classes[] = {
    &kDI8Server::Module,
    nullptr,
};

void kDI8Package(kKernelServer* ks)
{
    kAddModules(ks, kDI8Classes);
}
