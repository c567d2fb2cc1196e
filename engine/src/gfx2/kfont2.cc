/*
 * Registers kFont2 with the kernel as a subclass of kresource, giving its name, its instance size
 * and a factory that creates instances.
 */
#include "gfx2/kfont2.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kFont2");
    cl->SetInstanceSize(sizeof(kFont2));
    ks->AddClass("kresource", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kFont2);
}

} // namespace

const kClassModule kFont2::Module = { "kfont2", InitClass, NewObject };
