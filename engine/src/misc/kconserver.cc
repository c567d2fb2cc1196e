#include "misc/kconserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

kConServer* kConServer::Singleton = nullptr;

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kConServer");
    cl->SetInstanceSize(int(sizeof(kConServer)));
    ks->AddClass("kroot", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kConServer);
}

} // namespace

const kClassModule kConServer::Module = {"kconserver", InitClass, NewObject};

kConServer::kConServer() :
    watchersOpen(false)
{
    k_assert(0 == Singleton);
    Singleton = this;
}

kConServer::~kConServer()
{
    k_assert(Singleton);
    Singleton = nullptr;
}

kConServer* kConServer::Instance()
{
    k_assert(Singleton);
    return Singleton;
}

void kConServer::Watch(const kString& pattern)
{
    this->watchersOpen = true;
    this->watchPattern = pattern;
}
