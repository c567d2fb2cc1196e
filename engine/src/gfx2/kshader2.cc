#include "gfx2/kshader2.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kShader2");
    cl->SetInstanceSize(sizeof(kShader2));
    ks->AddClass("kresource", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kShader2);
}

} // namespace

const kClassModule kShader2::Module = { "kshader2", InitClass, NewObject };
