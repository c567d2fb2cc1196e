#include "video/kdshowserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kDShowServer");
    cl->SetInstanceSize(int(sizeof(kDShowServer)));
    ks->AddClass("kvideoserver", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kDShowServer);
}

} // namespace

const kClassModule kDShowServer::Module = {"kdshowserver", InitClass, NewObject};
