/*
 * Lists the generic video server module and, separately, the DShow server module, which
 * kDShowPackage adds to a kernel server.
 */
#include "video/kvideoclasses.h"
#include "video/kdshowserver.h"
#include "video/kvideoserver.h"

const kClassModule* const kVideoClasses[] = {
    &kVideoServer::Module,
    nullptr,
};

const kClassModule* const kDShowClasses[] = {
    &kDShowServer::Module,
    nullptr,
};

void kDShowPackage(kKernelServer* ks)
{
    kAddModules(ks, kDShowClasses);
}
