#include "gfx2/ktexture2.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kTexture2");
    cl->SetInstanceSize(sizeof(kTexture2));
    ks->AddClass("kresource", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kTexture2);
}

} // namespace

const kClassModule kTexture2::Module = { "ktexture2", InitClass, NewObject };
