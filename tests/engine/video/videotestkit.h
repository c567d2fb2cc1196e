#ifndef K_VIDEOTESTKIT_H
#define K_VIDEOTESTKIT_H
//------------------------------------------------------------------------------
/**
    What the video server tests share: a kernel with a graphics server
    (Null device, or OpenGL for pixel tests) whose display allows dialog box
    mode, an input server to press keys into, an open kdshowserver, the
    time locked to 0.04 s per frame, and no sound device unless a test
    installs a loopback one.
*/
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"
#include "gfx2/kd3d9server.h"
#include "input/kinputserver.h"
#include "kernel/ktimeserver.h"
#include "video/kdshowserver.h"

#include <vector>

namespace snd
{
class Device;
}

class kVideoFixture : public kKernelFixture
{
public:
    /// The loopback device the video server opened last, or null.
    static snd::Device* loopback;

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

    kTestTempDir dir;
    kD3D9Server* gfx = nullptr;
    kInputServer* input = nullptr;
    kDShowServer* video = nullptr;
    kTimeServer* time = nullptr;
    std::vector<kRoot*> owned;
};

#endif
