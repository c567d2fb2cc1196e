#include "shadow2/kshadowserver2.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

kShadowServer2* kShadowServer2::Singleton = nullptr;

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kShadowServer2");
    cl->SetInstanceSize(int(sizeof(kShadowServer2)));
    ks->AddClass("kroot", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kShadowServer2);
}

} // namespace

const kClassModule kShadowServer2::Module = {"kshadowserver2", InitClass, NewObject};

kShadowServer2::kShadowServer2()
{
    k_assert(0 == Singleton);
    Singleton = this;
}

kShadowServer2::~kShadowServer2()
{
    k_assert(Singleton);
    Singleton = nullptr;
}

kShadowServer2* kShadowServer2::Instance()
{
    k_assert(Singleton);
    return Singleton;
}
