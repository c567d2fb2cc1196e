/*
 * Registers kVideoServer with the kernel's class system and keeps its single instance reachable
 * through Instance(). Open/Close and PlayFile/Stop only flip the isOpen and isPlaying flags under
 * assertions, so each pair must be called in order, and both must be undone before the object is
 * destroyed.
 */
#include "video/kvideoserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

kVideoServer* kVideoServer::Singleton = nullptr;

namespace
{

// Called by the kernel through Module: names the class, sets the size of an instance and hangs the
// class under kroot before its script commands are added.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kVideoServer");
    cl->SetInstanceSize(int(sizeof(kVideoServer)));
    ks->AddClass("kroot", cl);
    kVideoServer::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kVideoServer);
}

} // namespace

const kClassModule kVideoServer::Module = { "kvideoserver", InitClass, NewObject };

kVideoServer::kVideoServer() :
    isOpen(false),
    isPlaying(false),
    enableScaling(false)
{
    k_assert(0 == Singleton);
    Singleton = this;
}

kVideoServer::~kVideoServer()
{
    k_assert(!this->isOpen);
    k_assert(!this->isPlaying);
    k_assert(Singleton);
    Singleton = nullptr;
}

kVideoServer* kVideoServer::Instance()
{
    k_assert(Singleton);
    return Singleton;
}

bool kVideoServer::SaveCmds(kPersistServer* /*ps*/)
{
    return true;
}

bool kVideoServer::Open()
{
    k_assert(!this->isOpen);
    this->isOpen = true;
    return true;
}

void kVideoServer::Close()
{
    k_assert(this->isOpen);
    this->isOpen = false;
}

bool kVideoServer::PlayFile(const char* filename)
{
    k_assert(filename);
    k_assert(!this->isPlaying);
    this->isPlaying = true;
    return true;
}

void kVideoServer::Stop()
{
    k_assert(this->isPlaying);
    this->isPlaying = false;
}

void kVideoServer::Trigger()
{
    k_assert(this->isOpen);
}
