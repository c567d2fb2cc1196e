#include "gfx2/kmesh2.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kMesh2");
    cl->SetInstanceSize(sizeof(kMesh2));
    ks->AddClass("kresource", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kMesh2);
}

} // namespace

const kClassModule kMesh2::Module = { "kmesh2", InitClass, NewObject };
