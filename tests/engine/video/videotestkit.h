#ifndef K_VIDEOTESTKIT_H
#define K_VIDEOTESTKIT_H
//------------------------------------------------------------------------------
/**
    What the video server tests share: a kernel with a graphics server
    (Null device, or OpenGL for pixel tests) whose display allows dialog box
    mode, an input server to press keys into, an open kdshowserver, the
    time locked to 0.04 s per frame, and no sound device unless a test
    installs a loopback one. Header only, so other test folders that play
    videos share it.
*/
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"
#include "gfx2/kd3d9server.h"
#include "input/kinputserver.h"
#include "kernel/ktimeserver.h"
#include "video/kdshowserver.h"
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

#include <vector>

class kVideoFixture : public kKernelFixture
{
public:
    /// The loopback device the video server opened last, or null.
    static inline snd::Device* loopback = nullptr;

protected:
    void SetUp() override;
    void TearDown() override;

    /// Makes the graphics server (OpenGL when gl is set) and opens a
    /// windowed display of that size.
    void MakeDisplay(int width, int height, bool gl = false);
    /// From now on the video server opens a loopback device, kept in
    /// loopback; it mixes only when a test renders it.
    void UseLoopbackSound();
    /// One frame: time, video server, then the frame's events are gone.
    void Frame();
    /// Queues a key-down of the window keyboard for the next frame.
    void PressKey(int keyCode);
    /// Frames until the video stops, at most limit; the count of frames.
    int PlayToEnd(int limit = 200);
    /// PlayToEnd, mixing a frame's worth of sound on the loopback device
    /// after every frame into mixed (interleaved stereo).
    int PlayMixing(int limit = 200);

    kTestTempDir dir;
    kD3D9Server* gfx = nullptr;
    kInputServer* input = nullptr;
    kDShowServer* video = nullptr;
    kTimeServer* time = nullptr;
    std::vector<kRoot*> owned;
    std::vector<float> mixed;
};

//------------------------------------------------------------------------------
namespace videotest
{

inline snd::Result NoSound(snd::Device*& outDevice)
{
    outDevice = nullptr;
    return snd::NoDevice;
}

inline snd::Result LoopbackSound(snd::Device*& outDevice)
{
    const snd::Result r = snd::Device::OpenLoopback(44100, outDevice);
    kVideoFixture::loopback = outDevice;
    return r;
}

} // namespace videotest

inline void kVideoFixture::SetUp()
{
    kernel.log.Mute();
    snd::Device::SetFactory(videotest::NoSound);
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
    this->time->LockDeltaT(0.04);
}

inline void kVideoFixture::TearDown()
{
    if (this->video->IsOpen()) {
        this->video->Close();
    }
    // The video server's sound device goes with it.
    this->video->Release();
    loopback = nullptr;
    snd::Device::SetFactory(nullptr);
    if (this->gfx) {
        this->gfx->Release();
    }
    this->input->Release();
    for (kRoot* o : this->owned) {
        o->Release();
    }
}

inline void kVideoFixture::MakeDisplay(int width, int height, bool gl)
{
    if (!gl) {
        kD3D9Server::SetNextDriver(gfx::CreateNullDriver(gfx::DefaultAdapterInfo()));
    }
    this->gfx = static_cast<kD3D9Server*>(kernel->New("kd3d9server", "/sys/servers/gfx"));
    kDisplayMode2 mode;
    mode.SetWidth(ushort(width));
    mode.SetHeight(ushort(height));
    mode.SetDialogBoxMode(true);
    this->gfx->SetDisplayMode(mode);
    ASSERT_TRUE(this->gfx->OpenDisplay());
    ASSERT_TRUE(this->video->Open());
}

inline void kVideoFixture::UseLoopbackSound()
{
    snd::Device::SetFactory(videotest::LoopbackSound);
}

inline void kVideoFixture::Frame()
{
    this->time->Trigger();
    this->video->Trigger();
    this->input->FlushEvents();
}

inline void kVideoFixture::PressKey(int keyCode)
{
    kInputEvent* e = this->input->NewEvent();
    e->SetType(kInputEvent::KeyDown);
    e->SetDeviceId(kInputEvent::Keyboard);
    e->SetIndex(keyCode);
    this->input->LinkEvent(e);
}

inline int kVideoFixture::PlayToEnd(int limit)
{
    int frames = 0;
    while (this->video->IsPlaying() && frames < limit) {
        this->Frame();
        frames++;
    }
    return frames;
}

inline int kVideoFixture::PlayMixing(int limit)
{
    // 44100 / 25 sample frames, the sound of one 0.04 s frame.
    const int frameSamples = 1764;
    int frames = 0;
    while (this->video->IsPlaying() && frames < limit) {
        this->Frame();
        frames++;
        std::vector<float> out(2 * frameSamples, 0.0f);
        if (loopback) {
            loopback->Render(out.data(), frameSamples);
        }
        this->mixed.insert(this->mixed.end(), out.begin(), out.end());
    }
    return frames;
}

#endif
