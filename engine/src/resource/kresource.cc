/*
 * The base of loadable resources, registered with the kernel server as kResource under kroot. Load
 * and Unload call the LoadResource and UnloadResource hooks only when the state calls for it. The
 * base hooks do nothing, so subclasses supply the loading and set the state themselves. Each
 * instance draws a unique id from a file-level counter.
 */
#include "resource/kresource.h"
#include "resource/kresourceserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kResource");
    cl->SetInstanceSize(sizeof(kResource));
    ks->AddClass("kroot", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kResource);
}

/// Numbers every resource of the process; 0 is never handed out.
int uniqueIdCounter = 0;

} // namespace

const kClassModule kResource::Module = { "kresource", InitClass, NewObject };

kResource::kResource() :
    refFileServer("/sys/servers/file2"),
    refResourceServer("/sys/servers/resource"),
    state(Unloaded),
    uniqueId(++uniqueIdCounter)
{
}

kResource::~kResource()
{
    // A subclass destructor has to unload: the base cannot reach its unloader.
    k_assert(this->GetState() == Unloaded);
}

//------------------------------------------------------------------------------
bool kResource::CanLoadAsync() const
{
    return false;
}

bool kResource::Load(kFile* /*file*/, int /*offset*/, int /*length*/)
{
    kError("kResource::Load(file, offset, length) not implemented yet!");
}

bool kResource::Load()
{
    // Any state other than Unloaded counts as loaded, so repeated Load calls return true without
    // reloading.
    if (Unloaded != this->state) {
        return true;
    }
    return this->LoadResource();
}

void kResource::Unload()
{
    // The hook has to set the state back to Unloaded, or the destructor's assertion fails.
    if (Unloaded != this->state) {
        this->UnloadResource();
    }
}

int kResource::GetByteSize() const
{
    return 0;
}

bool kResource::LoadResource()
{
    // The base reports success without changing the state.
    return true;
}

void kResource::UnloadResource()
{
}

void kResource::OnLost()
{
}

void kResource::OnRestored()
{
}

//------------------------------------------------------------------------------
void kResource::SetResourceLoader(const char* path)
{
    this->refResourceLoader.SetPath(path);
}
