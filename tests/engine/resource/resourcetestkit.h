#ifndef K_RESOURCETESTKIT_H
#define K_RESOURCETESTKIT_H
//------------------------------------------------------------------------------
/**
    Probe resources and a fixture for the resource module's tests.

    kProbeResource ("kproberesource") writes every call of the server's
    group operations into a shared event list as "<op>:<name>", loads Valid
    from an existing file or Empty without a file name, fails on a missing
    file, goes Lost on OnLost and back to Valid on OnRestored.
    kOtherProbe ("kotherprobe") is a second, unrelated resource class.
    kHolderProbe ("kholderprobe") holds a reference to another resource and
    gives it up when it unloads, as a mesh array does with its meshes; it can
    also make a new resource while it loads. kBareProbe ("kbareprobe") is a
    resource that forgets to unload in its destructor.
*/
#include "common/ktestkernel.h"
#include "kernel/kref.h"
#include "resource/kresource.h"
#include "resource/kresourceserver.h"

#include <string>
#include <vector>

class kProbeResource : public kResource
{
public:
    ~kProbeResource() override;
    int GetByteSize() const override;
    void OnLost() override;
    void OnRestored() override;

    void SetByteSize(int size) { this->byteSize = size; }
    /// The resource loader, when its path resolves.
    kResourceLoader* ResolveLoader() { return this->refResourceLoader.Resolve(); }
    /// Puts the resource into a state without loading.
    void ForceState(State s) { this->SetState(s); }

    /// Calls of all probes, in order.
    static std::vector<std::string> Events;
    static const kClassModule Module;

protected:
    bool LoadResource() override;
    void UnloadResource() override;
    void Note(const char* op) const;

    int byteSize = 0;
};

class kOtherProbe : public kProbeResource
{
public:
    static const kClassModule Module;
};

class kHolderProbe : public kProbeResource
{
public:
    ~kHolderProbe() override;
    /// Holds res (one reference, taken over from the caller).
    void Hold(kResource* res) { this->held = res; }
    /// Makes a new unnamed probe of that type on every load.
    void MakeOnLoad(kResource::Type type) { this->makeType = type; }

    static const kClassModule Module;

protected:
    bool LoadResource() override;
    void UnloadResource() override;

    kRef<kResource> held;
    int makeType = 0;
};

/// A resource whose destructor does not unload.
class kBareProbe : public kResource
{
public:
    void ForceState(State s) { this->SetState(s); }
    static const kClassModule Module;
};

/// A kernel with the resource classes, the probes and a resource server.
class kResourceFixture : public kKernelFixture
{
protected:
    kResourceFixture();
    ~kResourceFixture() override;

    /// NewResource of a probe class.
    kProbeResource* NewProbe(const char* name, kResource::Type type,
                             const char* className = "kproberesource");
    /// The events joined by spaces.
    static std::string EventText();

    kResourceServer* rs;
};

#endif
