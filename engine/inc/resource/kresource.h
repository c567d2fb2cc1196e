#ifndef K_RESOURCE_H
#define K_RESOURCE_H
//------------------------------------------------------------------------------
/**
    @class kResource
    The base of everything loaded from files for rendering and sound: an
    object of the tree, shared by name through the resource server, which
    keeps it in the pool folder of its type. Its object name is its resource
    id (see kResourceServer::GetResourceId).

    Callers load through Load() and unload through Unload(); both do nothing
    when the resource is already in the wanted condition. Subclasses do the
    work in LoadResource and UnloadResource, set the state themselves and
    must unload in their own destructor when still loaded: the base
    destructor only checks that the resource is Unloaded.

    A resource counts as loaded in every state but Unloaded; valid means
    exactly Valid.
*/
#include "kernel/kroot.h"
#include "kernel/kautoref.h"
#include "resource/kresourceloader.h"
#include "util/kstring.h"

class kFile;
class kFileServer2;
class kResourceServer;

class kResource : public kRoot
{
public:
    /// Resource types, one bit each; a mask of several selects several pools.
    enum Type
    {
        Bundle = (1 << 0),
        Mesh = (1 << 1),
        Texture = (1 << 2),
        Shader = (1 << 3),
        Animation = (1 << 4),
        SoundResource = (1 << 5),
        SoundInstance = (1 << 6),
        Font = (1 << 7),
        Other = (1 << 8),

        /// The mask of all nine types.
        AllResourceTypes = 511,
        InvalidResourceType = (1 << 30),
    };

    enum State
    {
        /// Nothing loaded.
        Unloaded = 0,
        /// Loaded with data.
        Valid = 1,
        /// The device dropped the data.
        Lost = 2,
        /// Loaded without data (filled by code later).
        Empty = 3,
    };

    kResource();
    /// Asserts that the subclass unloaded the resource.
    ~kResource() override;

    //--- virtual operations ---------------------------------------------------
    /// Informational only: nothing loads in the background.
    virtual bool CanLoadAsync() const;
    /// Loads from a byte range of an open file (a resource bundle's entry);
    /// the base is a fatal error, the classes that bundles carry override it.
    virtual bool Load(kFile* file, int offset, int length);
    /// LoadResource when Unloaded; true at once otherwise.
    virtual bool Load();
    /// UnloadResource unless Unloaded.
    virtual void Unload();
    /// Memory use for statistics.
    virtual int GetByteSize() const;
protected:
    /// The subclass's loader; the base changes nothing and succeeds.
    virtual bool LoadResource();
    /// The subclass's unloader; empty in the base.
    virtual void UnloadResource();
public:
    /// The device was lost; empty in the base.
    virtual void OnLost();
    /// The device was reset; empty in the base.
    virtual void OnRestored();

    //--- settings and state ---------------------------------------------------
    void SetFilename(const kString& name);
    /// The file to load from, empty for resources filled by code.
    kString GetFilename() const;
    /// The path of a kResourceLoader; null clears it.
    void SetResourceLoader(const char* path);
    State GetState() const;
    bool IsValid() const;
    bool IsUnloaded() const;
    bool IsLoaded() const;
    /// Process-wide number of this resource, from 1 up, never reused.
    int GetUniqueId() const;
    /// Marks an Empty resource Valid once code has filled it (asserts Empty).
    void SetFilled();

    /// The class module of kresource.
    static const kClassModule Module;

protected:
    void SetState(State s);

    kAutoRef<kFileServer2> refFileServer;
    kAutoRef<kResourceLoader> refResourceLoader;
    kAutoRef<kResourceServer> refResourceServer;

private:
    kString filename;
    State state;
    int uniqueId;
};

//------------------------------------------------------------------------------
inline void kResource::SetFilename(const kString& name)
{
    this->filename = name;
}

inline kString kResource::GetFilename() const
{
    return this->filename;
}

inline kResource::State kResource::GetState() const
{
    return this->state;
}

inline void kResource::SetState(State s)
{
    this->state = s;
}

inline bool kResource::IsValid() const
{
    return Valid == this->state;
}

inline bool kResource::IsUnloaded() const
{
    return Unloaded == this->state;
}

inline bool kResource::IsLoaded() const
{
    return Unloaded != this->state;
}

inline void kResource::SetFilled()
{
    k_assert(Empty == this->state);
    this->state = Valid;
}

inline int kResource::GetUniqueId() const
{
    return this->uniqueId;
}

#endif
