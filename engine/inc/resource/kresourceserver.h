#ifndef K_RESOURCESERVER_H
#define K_RESOURCESERVER_H
//------------------------------------------------------------------------------
/**
    @class kResourceServer
    Shares resources by name. Every resource type has a pool folder under
    "/sys/share/rsrc" ("bundle", "mesh", "tex", "shd", "anim", "sndrsrc",
    "sndinst", "font", "other"); a resource lives in its pool under its
    resource id. NewResource finds or creates a resource and adds one
    reference, which the caller gives back with Release; FindResource adds
    none.

    Group operations take a type mask and walk the pools in bit order.
    Loading and unloading meshes, textures or animations also loads or
    unloads the bundles, first, so that what a bundle provides is in place
    before the pools are walked. Around a device reset the graphics server
    calls OnLost before and OnRestored after.

    Singleton at "/sys/servers/resource". The pool folders outlive the
    server: its destructor unloads everything and leaves them in the tree.
*/
#include "kernel/kroot.h"
#include "kernel/kref.h"
#include "resource/kresource.h"

class kResourceServer : public kRoot
{
public:
    kResourceServer();
    /// Unloads all resources.
    ~kResourceServer() override;

    /// The server (asserts that it exists).
    static kResourceServer* Instance();

    //--- virtual operations ---------------------------------------------------
    /// The resource of that name in the type's pool, or null; no reference
    /// is added.
    virtual kResource* FindResource(const char* rsrcName, kResource::Type rsrcType);
    /// The resource of that name in the type's pool with one more reference,
    /// or a new Unloaded one of className; a null name makes a new unique
    /// resource. An existing resource that is not a className is fatal.
    virtual kResource* NewResource(const char* className, const char* rsrcName,
                                   kResource::Type rsrcType);
    /// Unloads every resource of the masked pools.
    virtual void UnloadResources(int typeMask);
    /// Loads every Unloaded resource of the masked pools; true when all did.
    virtual bool LoadResources(int typeMask);
    /// Tells every resource of the masked pools that the device was lost.
    virtual void OnLost(int typeMask);
    /// Tells every resource of the masked pools that the device was reset.
    virtual void OnRestored(int typeMask);

    //--- pools ----------------------------------------------------------------
    /// The pool folder of one type bit (asserts a known type).
    kRoot* GetResourcePool(kResource::Type rsrcType) const;
    /// The number of resources in the type's pool.
    int GetNumResources(kResource::Type rsrcType) const;
    /// The summed byte sizes of the type's pool.
    int GetResourceByteSize(kResource::Type rsrcType) const;

    /// Writes the resource id of rsrcName into buf (at least 64 bytes) and
    /// returns buf: the last 63 characters of the name with '.', '/', ':'
    /// and '\\' turned into '_', or "unique<n>" from a counter shared by all
    /// types when rsrcName is null.
    char* GetResourceId(const char* rsrcName, char* buf, int bufSize);

    /// The class module of kresourceserver.
    static const kClassModule Module;

private:
    /// Adds the bundles to a mask that loads or unloads what they provide.
    static int WithBundles(int typeMask);

    static kResourceServer* Singleton;

    int uniqueCounter;
    kRef<kRoot> refPools[9];
    kClass* resourceClass;
};

#endif
