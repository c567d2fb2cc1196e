#include "gfx2/kmesharray.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kMeshArray");
    cl->SetInstanceSize(sizeof(kMeshArray));
    ks->AddClass("kresource", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kMeshArray);
}

} // namespace

const kClassModule kMeshArray::Module = { "kmesharray", InitClass, NewObject };
