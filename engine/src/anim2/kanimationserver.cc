/*
 * Keeps the single animation server, which has the resource server create memory animations as
 * resources of the Animation type. When the server is destroyed, it asks the resource server to
 * unload its animation resources if that server can still be resolved. Streaming animations are
 * refused.
 */
#include "anim2/kanimationserver.h"
#include "anim2/kanimation.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "resource/kresourceserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kAnimationServer");
    cl->SetInstanceSize(sizeof(kAnimationServer));
    ks->AddClass("kroot", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kAnimationServer);
}

} // namespace

const kClassModule kAnimationServer::Module = { "kanimationserver", InitClass, NewObject };
kAnimationServer* kAnimationServer::Singleton = nullptr;

kAnimationServer::kAnimationServer() :
    refResourceServer("/sys/servers/resource")
{
    // Only one server may exist; Instance hands it out until the destructor clears the pointer.
    k_assert(0 == Singleton);
    Singleton = this;
}

kAnimationServer::~kAnimationServer()
{
    // At shutdown the resource server may have gone first.
    if (this->refResourceServer.Resolve()) {
        this->refResourceServer->UnloadResources(kResource::Animation);
    }
    k_assert(0 != Singleton);
    Singleton = nullptr;
}

kAnimationServer* kAnimationServer::Instance()
{
    k_assert(Singleton);
    return Singleton;
}

//------------------------------------------------------------------------------
kAnimation* kAnimationServer::NewMemoryAnimation(const char* rsrcName)
{
    k_assert(rsrcName);
    // The resource server makes a kmemoryanimation of this name in its Animation pool; a null
    // result stays null through the cast.
    return static_cast<kAnimation*>(
        this->refResourceServer->NewResource("kmemoryanimation", rsrcName, kResource::Animation));
}

kAnimation* kAnimationServer::NewStreamingAnimation()
{
    // Always fails: the caller gets null and a printed line.
    kPrintf("kAnimationServer::NewStreamingAnimation(): streaming animations do not exist\n");
    return nullptr;
}
