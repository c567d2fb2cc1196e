/*
 * Lists the kernel's own class modules in a null-ended array and registers all of them with a
 * kernel server through kAddModules.
 */
#include "kernel/kkernelpackage.h"
#include "kernel/kenv.h"
#include "kernel/kfilenode.h"
#include "kernel/kfileserver2.h"
#include "kernel/kpersistserver.h"
#include "kernel/kremoteserver.h"
#include "kernel/kroot.h"
#include "kernel/kscriptserver.h"
#include "kernel/ktimeserver.h"

const kClassModule* const kKernelClasses[] = {
    &kRoot::Module,
    &kTimeServer::Module,
    &kPersistServer::Module,
    &kFileServer2::Module,
    &kFileNode::Module,
    &kScriptServer::Module,
    &kEnv::Module,
    &kRemoteServer::Module,
    nullptr,
};

void kKernelPackage(kKernelServer* ks)
{
    kAddModules(ks, kKernelClasses);
}
