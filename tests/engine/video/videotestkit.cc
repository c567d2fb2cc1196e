/*
 * Defines kVideoFixture's setup, teardown and frame helpers. SetUp registers the class modules,
 * creates the resource, input and kdshowserver objects at their kernel paths, and locks time at
 * 0.04 s per frame. The sound device factory starts as one that reports no device;
 * UseLoopbackSound swaps in a 44100 Hz loopback device and records it in loopback. MakeDisplay
 * must run before playback, since it opens the display and then the video server. TearDown closes
 * and releases the video server first, then resets the shared sound state and releases the other
 * servers.
 */
#include "videotestkit.h"
#include "gfx2/kd3d9classes.h"
#include "gfx2/kgfx2classes.h"
#include "input/kinputclasses.h"
#include "input/kinputevent.h"
#include "kernel/kkernelserver.h"
#include "platform/gfx/gfxdriver.h"
#include "platform/gfx/gfxnull.h"
#include "platform/sound/snddevice.h"
#include "resource/kresourceclasses.h"
#include "video/kvideoclasses.h"

// Null until LoopbackSound stores the device the server opened; reset in TearDown because it is
// shared across tests.
snd::Device* kVideoFixture::loopback = nullptr;

namespace
{

snd::Result NoSound(snd::Device*& outDevice)
{
    // Reports no device, so the server plays videos silently.
    outDevice = nullptr;
    return snd::NoDevice;
}

snd::Result LoopbackSound(snd::Device*& outDevice)
{
    // 44100 Hz gives 44100 × 0.04 = 1764 sample frames per frame.
    const snd::Result r = snd::Device::OpenLoopback(44100, outDevice);
    kVideoFixture::loopback = outDevice;
    return r;
}

} // namespace

void kVideoFixture::SetUp()
{
    kernel.log.Mute();
    // Set before the video server is created, so no real sound device is opened.
    snd::Device::SetFactory(NoSound);
    kAddModules(kernel.Get(), kResourceClasses);
    kAddModules(kernel.Get(), kGfx2Classes);
    kAddModules(kernel.Get(), kInputClasses);
    kAddModules(kernel.Get(), kVideoClasses);
    kD3D9Package(kernel.Get());
    kDShowPackage(kernel.Get());
    this->owned.push_back(kernel->New("kresourceserver", "/sys/servers/resource"));
    this->input = static_cast<kInputServer*>(kernel->New("kinputserver", "/sys/servers/input"));
    this->video = static_cast<kDShowServer*>(kernel->New("kdshowserver", "/sys/servers/video"));
    this->time = kTimeServer::Instance();
    // 0.04 s per frame, one picture of the test clips each time.
    this->time->LockDeltaT(0.04);
}

void kVideoFixture::TearDown()
{
    // Closed first when a test left it open, before it is released.
    if (this->video->IsOpen()) {
        this->video->Close();
    }
    // The video server's sound device goes with it.
    this->video->Release();
    loopback = nullptr;
    // The factory is static, so it is cleared to keep a loopback factory from reaching the next
    // test.
    snd::Device::SetFactory(nullptr);
    if (this->gfx) {
        this->gfx->Release();
    }
    this->input->Release();
    for (kRoot* o : this->owned) {
        o->Release();
    }
}

void kVideoFixture::MakeDisplay(int width, int height, bool gl)
{
    if (!gl) {
        // Without gl the next graphics server uses a Null driver, so no real device is needed.
        kD3D9Server::SetNextDriver(gfx::CreateNullDriver(gfx::DefaultAdapterInfo()));
    }
    this->gfx = static_cast<kD3D9Server*>(kernel->New("kd3d9server", "/sys/servers/gfx"));
    kDisplayMode2 mode;
    mode.SetWidth(ushort(width));
    mode.SetHeight(ushort(height));
    // Dialog box mode is allowed, so playback can enter it.
    mode.SetDialogBoxMode(true);
    this->gfx->SetDisplayMode(mode);
    ASSERT_TRUE(this->gfx->OpenDisplay());
    // The video server opens only after the display is open.
    ASSERT_TRUE(this->video->Open());
}

void kVideoFixture::UseLoopbackSound()
{
    snd::Device::SetFactory(LoopbackSound);
}

void kVideoFixture::Frame()
{
    this->time->Trigger();
    this->video->Trigger();
    // Flushed after the video trigger, so a key pressed before a frame is seen by that frame only.
    this->input->FlushEvents();
}

void kVideoFixture::PressKey(int keyCode)
{
    kInputEvent* e = this->input->NewEvent();
    e->SetType(kInputEvent::KeyDown);
    e->SetDeviceId(kInputEvent::Keyboard);
    e->SetIndex(keyCode);
    this->input->LinkEvent(e);
}

int kVideoFixture::PlayToEnd(int limit)
{
    int frames = 0;
    // The limit bounds a clip that never stops; the count is the number of frames run.
    while (this->video->IsPlaying() && frames < limit) {
        this->Frame();
        frames++;
    }
    return frames;
}
