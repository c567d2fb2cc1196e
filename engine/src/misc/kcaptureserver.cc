#include "misc/kcaptureserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

kCaptureServer* kCaptureServer::Singleton = nullptr;

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kCaptureServer");
    cl->SetInstanceSize(int(sizeof(kCaptureServer)));
    ks->AddClass("kroot", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kCaptureServer);
}

} // namespace

const kClassModule kCaptureServer::Module = {"kcaptureserver", InitClass, NewObject};

kCaptureServer::kCaptureServer()
{
    k_assert(0 == Singleton);
    Singleton = this;
}

kCaptureServer::~kCaptureServer()
{
    k_assert(Singleton);
    Singleton = nullptr;
}

kCaptureServer* kCaptureServer::Instance()
{
    k_assert(Singleton);
    return Singleton;
}

void kCaptureServer::SetBaseDirectory(const kString& dir)
{
    this->baseDirectory = dir;
}

bool kCaptureServer::Trigger()
{
    return true;
}
