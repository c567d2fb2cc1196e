#include "particle/kparticleserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

kParticleServer* kParticleServer::Singleton = nullptr;

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kParticleServer");
    cl->SetInstanceSize(int(sizeof(kParticleServer)));
    ks->AddClass("kroot", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kParticleServer);
}

} // namespace

const kClassModule kParticleServer::Module = {"kparticleserver", InitClass, NewObject};

kParticleServer::kParticleServer()
{
    k_assert(0 == Singleton);
    Singleton = this;
}

kParticleServer::~kParticleServer()
{
    k_assert(Singleton);
    Singleton = nullptr;
}

kParticleServer* kParticleServer::Instance()
{
    k_assert(Singleton);
    return Singleton;
}

void kParticleServer::Trigger()
{
}
