/*
 * Supports the Direct3D 9 tests. SetUp registers the resource, gfx2, Direct3D 9 and probe classes
 * into a muted kernel and makes the resource server. Tests then make the server on a Null driver,
 * open a display and create probes. The probe appends one word to calls for each load, unload,
 * loss and restore and sets the matching state, so a test can check what the server did to it and
 * in what order. TearDown clears the window handler's sink, releases the server and then every
 * object in owned, in that order.
 */
#include "d3d9testkit.h"
#include "common/ktestbackbuffer.h"
#include "gfx2/kd3d9classes.h"
#include "gfx2/kgfx2classes.h"
#include "kernel/kclass.h"
#include "kernel/kkernelserver.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxformat.h"
#include "platform/gfx/gfxnull.h"
#include "platform/gfx/gfxsurface.h"
#include "resource/kresourceclasses.h"
#include "resource/kresourceserver.h"

namespace
{

// Registers the probe as a subclass of kresource; the instance size lets the kernel allocate a
// whole kD3D9ProbeResource.
bool InitProbeClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kD3D9ProbeResource");
    cl->SetInstanceSize(int(sizeof(kD3D9ProbeResource)));
    ks->AddClass("kresource", cl);
    return true;
}

kRoot* NewProbe()
{
    return kNew(kD3D9ProbeResource);
}

} // namespace

// The module name is the class name that MakeProbe passes to NewResource.
const kClassModule kD3D9ProbeResource::Module = { "kd3d9proberesource", InitProbeClass,
                                                  NewProbe };

// A probe that is still loaded unloads itself first, so destroying it adds "unload" to calls.
kD3D9ProbeResource::~kD3D9ProbeResource()
{
    if (this->IsLoaded()) {
        this->Unload();
    }
}

bool kD3D9ProbeResource::LoadResource()
{
    this->calls.push_back("load");
    // Loading cannot fail: the probe becomes Valid at once and reads nothing.
    this->SetState(Valid);
    return true;
}

void kD3D9ProbeResource::UnloadResource()
{
    this->calls.push_back("unload");
    this->SetState(Unloaded);
}

void kD3D9ProbeResource::OnLost()
{
    this->calls.push_back("lost");
    // Loss and restore only move the state, so a lost then restored probe ends Valid with calls
    // load, lost, restored.
    this->SetState(Lost);
}

void kD3D9ProbeResource::OnRestored()
{
    this->calls.push_back("restored");
    this->SetState(Valid);
}

//------------------------------------------------------------------------------
bool kRecordingInputSink::PutWindowEvent(const kWindowInputEvent& event)
{
    this->events.push_back(event);
    // Accepts every event, so nothing the window sends is dropped from the record.
    return true;
}

void kRecordingInputSink::ResetOnFocusChange()
{
    this->focusResets++;
}

//------------------------------------------------------------------------------
void kD3D9Fixture::SetUp()
{
    kernel.log.Mute();
    kAddModules(kernel.Get(), kResourceClasses);
    kAddModules(kernel.Get(), kGfx2Classes);
    // The probe's class hangs under kresource, so it is added after the resource classes.
    kD3D9Package(kernel.Get());
    kernel->AddModule(kD3D9ProbeResource::Module);
    this->resourceServer = kernel->New("kresourceserver", "/sys/servers/resource");
}

void kD3D9Fixture::TearDown()
{
    // sink is a member of this fixture, so the window handler lets go of any sink before the
    // fixture's objects are released.
    kWindowHandler::SetInputSink(nullptr);
    // The server is released before the owned resources.
    this->ReleaseServer();
    for (kRoot* o : this->owned) {
        o->Release();
    }
    this->owned.clear();
}

kD3D9Server* kD3D9Fixture::MakeServer(const gfx::AdapterInfo& adapter)
{
    // The driver is set before New, because the server made next takes it.
    kD3D9Server::SetNextDriver(gfx::CreateNullDriver(adapter));
    this->gfx = static_cast<kD3D9Server*>(kernel->New("kd3d9server", "/sys/servers/gfx"));
    return this->gfx;
}

kD3D9Server* kD3D9Fixture::MakeServer()
{
    return this->MakeServer(gfx::DefaultAdapterInfo());
}

void kD3D9Fixture::ReleaseServer()
{
    if (this->gfx) {
        this->gfx->Release();
        this->gfx = nullptr;
    }
}

bool kD3D9Fixture::OpenDisplay(int width, int height, kDisplayMode2::Type type)
{
    kDisplayMode2 mode;
    mode.SetWidth(ushort(width));
    mode.SetHeight(ushort(height));
    mode.SetType(type);
    // The mode is set first because OpenDisplay uses the server's current mode; width and height
    // are cut to ushort.
    this->gfx->SetDisplayMode(mode);
    return this->gfx->OpenDisplay();
}

kD3D9ProbeResource* kD3D9Fixture::MakeProbe(const char* name)
{
    kResourceServer* rs = static_cast<kResourceServer*>(this->resourceServer);
    // Made in the texture pool and not loaded here; owned releases it in TearDown.
    kResource* r = rs->NewResource("kd3d9proberesource", name, kResource::Texture);
    this->owned.push_back(r);
    return static_cast<kD3D9ProbeResource*>(r);
}

uint32_t kD3D9Fixture::ReadBackPixel(int x, int y)
{
    return kTestReadBackPixel(this->gfx->GetD3D9Device(), x, y);
}
