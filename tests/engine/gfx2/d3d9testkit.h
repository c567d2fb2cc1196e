#ifndef K_D3D9TESTKIT_H
#define K_D3D9TESTKIT_H
//------------------------------------------------------------------------------
/**
    What the Direct3D 9 server and window handler tests share: a kernel with
    the resource server, a resource that records what the server tells it,
    an input sink that records the window's events, and a way to make the
    server on a Null adapter of the test's choice.
*/
#include "common/ktestkernel.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kwindowhandler.h"
#include "platform/gfx/gfxdriver.h"
#include "resource/kresource.h"

#include <string>
#include <vector>

/// A resource that keeps a log of its loads, unloads, losses and restores.
class kD3D9ProbeResource : public kResource
{
public:
    ~kD3D9ProbeResource() override;
    void OnLost() override;
    void OnRestored() override;

    /// "load", "unload", "lost", "restored", in call order.
    std::vector<std::string> calls;

    static const kClassModule Module;

protected:
    bool LoadResource() override;
    void UnloadResource() override;
};

/// Keeps every window event and counts focus resets.
class kRecordingInputSink : public kInputEventSink
{
public:
    bool PutWindowEvent(const kWindowInputEvent& event) override;
    void ResetOnFocusChange() override;

    std::vector<kWindowInputEvent> events;
    int focusResets = 0;
};

class kD3D9Fixture : public kKernelFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Makes the server at "/sys/servers/gfx" on a Null driver of adapter.
    kD3D9Server* MakeServer(const gfx::AdapterInfo& adapter);
    kD3D9Server* MakeServer();
    /// Destroys the server now.
    void ReleaseServer();
    /// Opens a windowed display of that size.
    bool OpenDisplay(int width, int height,
                     kDisplayMode2::Type type = kDisplayMode2::Windowed);
    /// A probe in the texture pool, loaded or not.
    kD3D9ProbeResource* MakeProbe(const char* name);
    /// The back buffer's pixel (0xAARRGGBB, X formats with alpha 0xFF).
    uint32_t ReadBackPixel(int x, int y);

    kRoot* resourceServer = nullptr;
    kD3D9Server* gfx = nullptr;
    kRecordingInputSink sink;
    std::vector<kRoot*> owned;
};

#endif
