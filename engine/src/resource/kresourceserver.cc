/*
 * Keeps one kroot pool per resource type at fixed folder paths, and creates, finds, loads, unloads
 * and counts resources inside those pools. The constructor registers the single instance, looks up
 * the kresource class and creates the pools. The destructor unloads every type before it drops the
 * pools. Names become pool-local ids through GetResourceId, which NewResource and FindResource
 * share, so both look up the same child. Bulk operations walk the pools chosen by a type bit mask,
 * and load and unload widen that mask to the bundle pool whenever meshes, textures or animations
 * are involved.
 */
#include "resource/kresourceserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

#include <cstdio>
#include <cstring>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kResourceServer");
    cl->SetInstanceSize(sizeof(kResourceServer));
    ks->AddClass("kroot", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kResourceServer);
}

/// The pool folders, in type bit order.
const char* const poolPaths[] = {
    "/sys/share/rsrc/bundle",
    "/sys/share/rsrc/mesh",
    "/sys/share/rsrc/tex",
    "/sys/share/rsrc/shd",
    "/sys/share/rsrc/anim",
    "/sys/share/rsrc/sndrsrc",
    "/sys/share/rsrc/sndinst",
    "/sys/share/rsrc/font",
    "/sys/share/rsrc/other",
};
// The pool count is derived from the table, so the constructor and destructor loops cover every
// entry of poolPaths.
const int numPools = int(sizeof(poolPaths) / sizeof(poolPaths[0]));

/// Highest type bit a mask may hold; bits above it are ignored.
const int maxTypeBit = 29;

/// Longest name tail that goes into a resource id.
const int maxIdLength = 63;

/// The index into poolPaths of a type bit, or -1.
int PoolIndex(kResource::Type rsrcType)
{
    // Maps each one-bit type to its poolPaths slot; for example, Texture gives 2, the tex folder.
    // Any other value, including a combined mask, gives -1.
    switch (rsrcType) {
        case kResource::Bundle:        return 0;
        case kResource::Mesh:          return 1;
        case kResource::Texture:       return 2;
        case kResource::Shader:        return 3;
        case kResource::Animation:     return 4;
        case kResource::SoundResource: return 5;
        case kResource::SoundInstance: return 6;
        case kResource::Font:          return 7;
        case kResource::Other:         return 8;
        default:                       return -1;
    }
}

/// Calls op on every resource of a pool, first to last. The walk holds a
/// reference on the resource it stands on and steps on only after op, so an
/// operation may release siblings (a mesh array releases its meshes) or add
/// new resources at the end, which the walk then reaches too.
template<class OP>
void ForEachResource(kRoot* pool, const kClass* resourceClass, OP op)
{
    // The head is referenced before the loop so the first resource stays alive while op runs on
    // it; an empty pool skips the loop entirely.
    kRoot* cur = pool->GetHead();
    if (cur) {
        cur->AddRef();
    }
    while (cur) {
        k_assert(cur->IsA(resourceClass));
        op(static_cast<kResource*>(cur));
        // The successor is read and referenced only after op returns, so a resource appended by op
        // is seen, and the next resource cannot vanish when cur is released.
        kRoot* next = cur->GetSucc();
        if (next) {
            next->AddRef();
        }
        cur->Release();
        cur = next;
    }
}

/// ForEachResource over the pools of a mask, in ascending bit order.
template<class OP>
void ForEachInMask(const kResourceServer* rs, const kClass* resourceClass, int typeMask, OP op)
{
    // Each set bit from 0 to maxTypeBit is turned back into a one-bit Type and looked up as its
    // own pool.
    for (int bit = 0; bit <= maxTypeBit; bit++) {
        if (typeMask & (1 << bit)) {
            kRoot* rsrcPool = rs->GetResourcePool(kResource::Type(1 << bit));
            // A pool destroyed with the tree took its resources with it.
            if (rsrcPool) {
                ForEachResource(rsrcPool, resourceClass, op);
            }
        }
    }
}

} // namespace

const kClassModule kResourceServer::Module = { "kresourceserver", InitClass, NewObject };
kResourceServer* kResourceServer::Singleton = nullptr;

// Registers the single instance and looks up the kresource class that the walks check pool
// contents against; kresource must already be registered or the assert fires. It then creates one
// kroot per poolPaths entry at that path.
kResourceServer::kResourceServer() :
    uniqueCounter(0),
    resourceClass(nullptr)
{
    k_assert(0 == Singleton);
    Singleton = this;
    kKernelServer* ks = kKernelServer::Instance();
    this->resourceClass = ks->FindClass("kresource");
    k_assert(this->resourceClass);
    for (int i = 0; i < numPools; i++) {
        this->refPools[i] = ks->New("kroot", poolPaths[i]);
    }
}

kResourceServer::~kResourceServer()
{
    // Resources are unloaded while the pools are still referenced, because the walk reaches them
    // through GetResourcePool; invalidating the pools first would leave nothing to unload.
    this->UnloadResources(kResource::AllResourceTypes);
    for (int i = 0; i < numPools; i++) {
        this->refPools[i].Invalidate();
    }
    Singleton = nullptr;
}

kResourceServer* kResourceServer::Instance()
{
    // Asserts that a server has been constructed and not yet destroyed.
    k_assert(0 != Singleton);
    return Singleton;
}

//------------------------------------------------------------------------------
char* kResourceServer::GetResourceId(const char* rsrcName, char* buf, int bufSize)
{
    // Writes a pool-local id into buf and returns buf. A null name yields unique0, unique1 and so
    // on from uniqueCounter. Otherwise only the last maxIdLength characters are kept, so bufSize
    // must exceed 63 to hold them plus the terminator, and each '.', '/', ':' and '\\' becomes
    // '_'. For example, textures/wall.dds becomes textures_wall_dds, and a 70-character name loses
    // its first 7 characters.
    k_assert(buf);
    k_assert(bufSize > maxIdLength);
    if (!rsrcName) {
        snprintf(buf, size_t(bufSize), "unique%d", this->uniqueCounter++);
        return buf;
    }
    const int len = int(strlen(rsrcName));
    const char* src = (len > maxIdLength) ? (rsrcName + len - maxIdLength) : rsrcName;
    char* dst = buf;
    for (; *src; src++, dst++) {
        const char c = *src;
        *dst = ('.' == c || '/' == c || ':' == c || '\\' == c) ? '_' : c;
    }
    *dst = 0;
    return buf;
}

kRoot* kResourceServer::GetResourcePool(kResource::Type rsrcType) const
{
    // Finds the slot through PoolIndex and returns nullptr once the pool object is gone, which
    // ForEachInMask checks for.
    const int index = PoolIndex(rsrcType);
    if (index < 0) {
        k_assert(false);
    }
    const kRef<kRoot>& ref = this->refPools[index];
    return ref.IsValid() ? ref.Get() : nullptr;
}

int kResourceServer::WithBundles(int typeMask)
{
    // Any of the mesh, texture or animation bits pulls in the Bundle bit; for example, a mask of
    // Texture alone comes back as Texture | Bundle.
    if (typeMask & (kResource::Mesh | kResource::Texture | kResource::Animation)) {
        typeMask |= kResource::Bundle;
    }
    return typeMask;
}

//------------------------------------------------------------------------------
kResource* kResourceServer::FindResource(const char* rsrcName, kResource::Type rsrcType)
{
    // Converts the name with GetResourceId exactly as NewResource does, so both use the same id,
    // and returns what the pool's Find gives for that id.
    k_assert(rsrcName);
    k_assert(kResource::InvalidResourceType != rsrcType);
    char id[maxIdLength + 1];
    this->GetResourceId(rsrcName, id, sizeof(id));
    kRoot* rsrcPool = this->GetResourcePool(rsrcType);
    k_assert(rsrcPool);
    return static_cast<kResource*>(rsrcPool->Find(id));
}

kResource* kResourceServer::NewResource(const char* className, const char* rsrcName,
                                        kResource::Type rsrcType)
{
    // A null rsrcName is allowed here and gets a fresh unique id, so each such call makes a new
    // resource.
    k_assert(className);
    k_assert(kResource::InvalidResourceType != rsrcType);
    char id[maxIdLength + 1];
    this->GetResourceId(rsrcName, id, sizeof(id));
    kRoot* rsrcPool = this->GetResourcePool(rsrcType);
    k_assert(rsrcPool);

    kKernelServer* ks = kKernelServer::Instance();
    kRoot* existing = rsrcPool->Find(id);
    // A resource with the same id is shared: it gets one more reference and is returned instead of
    // a second object being created.
    if (existing) {
        // Handing out an object of another class would have the caller use
        // it as the class it asked for.
        const kClass* cl = ks->FindClass(className);
        if (!cl || !existing->IsA(cl)) {
            kError("kResourceServer::NewResource(): resource '%s' is a '%s', not a '%s'\n",
                   id, existing->GetClass()->GetName(), className);
        }
        existing->AddRef();
        return static_cast<kResource*>(existing);
    }

    // New creates the object in the current working object, so the pool is pushed around the call;
    // this places the resource inside the pool under its id.
    ks->PushCwd(rsrcPool);
    kRoot* obj = ks->New(className, id);
    ks->PopCwd();
    k_assert(obj);
    k_assert(obj->IsA(this->resourceClass));
    return static_cast<kResource*>(obj);
}

//------------------------------------------------------------------------------
void kResourceServer::UnloadResources(int typeMask)
{
    // Calls Unload on every resource in the masked pools and, through WithBundles, in the bundle
    // pool when the mask needs it.
    ForEachInMask(this, this->resourceClass, WithBundles(typeMask),
                  [](kResource* r) { r->Unload(); });
}

bool kResourceServer::LoadResources(int typeMask)
{
    // Every resource gets its try, even after one failed.
    bool result = true;
    // Only resources that report IsUnloaded are loaded, so resources already loaded are left as
    // they are.
    ForEachInMask(this, this->resourceClass, WithBundles(typeMask), [&result](kResource* r) {
        if (r->IsUnloaded() && !r->Load()) {
            result = false;
        }
    });
    return result;
}

void kResourceServer::OnLost(int typeMask)
{
    // Unlike load and unload, the mask is used as given, with no bundle bit added; the same holds
    // for OnRestored.
    ForEachInMask(this, this->resourceClass, typeMask, [](kResource* r) { r->OnLost(); });
}

void kResourceServer::OnRestored(int typeMask)
{
    ForEachInMask(this, this->resourceClass, typeMask, [](kResource* r) { r->OnRestored(); });
}

//------------------------------------------------------------------------------
int kResourceServer::GetNumResources(kResource::Type rsrcType) const
{
    // Counts the pool's children by walking the sibling list; the pool must exist.
    kRoot* rsrcPool = this->GetResourcePool(rsrcType);
    k_assert(rsrcPool);
    int num = 0;
    for (kRoot* cur = rsrcPool->GetHead(); cur; cur = cur->GetSucc()) {
        num++;
    }
    return num;
}

int kResourceServer::GetResourceByteSize(kResource::Type rsrcType) const
{
    // Sums GetByteSize over every resource in the pool into an int.
    kRoot* rsrcPool = this->GetResourcePool(rsrcType);
    k_assert(rsrcPool);
    int size = 0;
    for (kRoot* cur = rsrcPool->GetHead(); cur; cur = cur->GetSucc()) {
        k_assert(cur->IsA(this->resourceClass));
        size += static_cast<kResource*>(cur)->GetByteSize();
    }
    return size;
}
