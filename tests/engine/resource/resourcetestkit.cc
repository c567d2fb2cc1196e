/*
 * Provides the probe classes and the fixture declared in resourcetestkit.h. Each probe is
 * registered through a kClassModule whose Init function sets its proper name and instance size and
 * hangs it under its superclass. The probes report their loads, unloads, losses and restores into
 * the shared Events list. The fixture registers the resource classes and the four probes, then
 * creates the server, so each test starts with one server and an empty event list.
 */
#include "resourcetestkit.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kfileserver2.h"
#include "resource/kresourceclasses.h"

namespace
{

// Creation function for each class module; one instantiation per probe class.
template<class CLASS>
kRoot* NewProbeObject()
{
    return kNew(CLASS);
}

bool InitProbe(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kProbeResource");
    cl->SetInstanceSize(sizeof(kProbeResource));
    ks->AddClass("kresource", cl);
    return true;
}

bool InitOther(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kOtherProbe");
    cl->SetInstanceSize(sizeof(kOtherProbe));
    ks->AddClass("kresource", cl);
    return true;
}

// Registered under kproberesource, not kresource, so a holder IsA kproberesource. The sharing test
// depends on this.
bool InitHolder(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kHolderProbe");
    cl->SetInstanceSize(sizeof(kHolderProbe));
    ks->AddClass("kproberesource", cl);
    return true;
}

bool InitBare(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kBareProbe");
    cl->SetInstanceSize(sizeof(kBareProbe));
    ks->AddClass("kresource", cl);
    return true;
}

} // namespace

// Shared by every probe; tests clear it before the calls whose events they compare.
std::vector<std::string> kProbeResource::Events;
const kClassModule kProbeResource::Module = { "kproberesource", InitProbe,
                                              NewProbeObject<kProbeResource> };
const kClassModule kOtherProbe::Module = { "kotherprobe", InitOther, NewProbeObject<kOtherProbe> };
const kClassModule kHolderProbe::Module = { "kholderprobe", InitHolder,
                                            NewProbeObject<kHolderProbe> };
const kClassModule kBareProbe::Module = { "kbareprobe", InitBare, NewProbeObject<kBareProbe> };

//------------------------------------------------------------------------------
kProbeResource::~kProbeResource()
{
    // A probe that dies while loaded unloads itself, so its unload is logged even when it is freed
    // in the middle of a walk.
    if (this->IsLoaded()) {
        this->Unload();
    }
}

void kProbeResource::Note(const char* op) const
{
    Events.push_back(std::string(op) + ":" + this->GetName());
}

bool kProbeResource::LoadResource()
{
    // The server calls this only on unloaded resources.
    k_assert(this->IsUnloaded());
    this->Note("load");
    const kString name = this->GetFilename();
    // No file name counts as success with nothing to load, giving the Empty state.
    if (name.IsEmpty()) {
        this->SetState(Empty);
        return true;
    }
    // A missing file fails without touching the state, so the probe stays Unloaded and the next
    // group load tries it again.
    if (!this->refFileServer->FileExists(name)) {
        return false;
    }
    this->SetState(Valid);
    return true;
}

void kProbeResource::UnloadResource()
{
    this->Note("unload");
    this->SetState(Unloaded);
}

int kProbeResource::GetByteSize() const
{
    return this->byteSize;
}

void kProbeResource::OnLost()
{
    this->Note("lost");
    // Only a Valid probe becomes Lost; Empty or Unloaded probes just log the call.
    if (Valid == this->GetState()) {
        this->SetState(Lost);
    }
}

void kProbeResource::OnRestored()
{
    this->Note("restored");
    // Only a Lost probe becomes Valid again.
    if (Lost == this->GetState()) {
        this->SetState(Valid);
    }
}

//------------------------------------------------------------------------------
kHolderProbe::~kHolderProbe()
{
    if (this->IsLoaded()) {
        this->Unload();
    }
    // A holder freed without unloading first still gives up what it holds.
    if (this->held.IsValid()) {
        this->held->Release();
    }
}

bool kHolderProbe::LoadResource()
{
    // Makes the new resource before its own load is logged, through the server singleton. The
    // result is not kept here; the new resource stays in its pool, where a walk in progress can
    // reach it.
    if (this->makeType) {
        kResourceServer::Instance()->NewResource("kproberesource", nullptr,
                                                 kResource::Type(this->makeType));
    }
    return kProbeResource::LoadResource();
}

void kHolderProbe::UnloadResource()
{
    kProbeResource::UnloadResource();
    if (this->held.IsValid()) {
        kResource* res = this->held.Get();
        // The ref is cleared before Release, so neither this method nor the destructor can release
        // the same resource twice.
        this->held.Invalidate();
        res->Release();
    }
}

//------------------------------------------------------------------------------
kResourceFixture::kResourceFixture() :
    rs(nullptr)
{
    // The resource classes come first so that kresource exists when the probes' Init functions add
    // their classes under it.
    kAddModules(this->kernel.Get(), kResourceClasses);
    this->kernel->AddModule(kProbeResource::Module);
    this->kernel->AddModule(kOtherProbe::Module);
    this->kernel->AddModule(kHolderProbe::Module);
    this->kernel->AddModule(kBareProbe::Module);
    this->rs = static_cast<kResourceServer*>(
        this->kernel->New("kresourceserver", "/sys/servers/resource"));
    kProbeResource::Events.clear();
}

kResourceFixture::~kResourceFixture()
{
    // The application releases the server before the kernel goes.
    if (kKernelServer::Instance()->Lookup("/sys/servers/resource")) {
        this->rs->Release();
    }
}

kProbeResource* kResourceFixture::NewProbe(const char* name, kResource::Type type,
                                           const char* className)
{
    return static_cast<kProbeResource*>(this->rs->NewResource(className, name, type));
}

std::string kResourceFixture::EventText()
{
    std::string text;
    for (const std::string& e : kProbeResource::Events) {
        if (!text.empty()) {
            text += " ";
        }
        text += e;
    }
    return text;
}
