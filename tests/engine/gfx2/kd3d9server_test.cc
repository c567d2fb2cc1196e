/*
 * Tests kD3D9Server on the Null device, whose capabilities each test sets through an AdapterInfo
 * before MakeServer: feature set and adapter quirk detection, vertex processing, the choice of
 * back buffer and depth formats, and the display's open, close, loss and reset. Results are read
 * from the server's getters and present parameters, from the device calls the Null device records,
 * from the kernel log and environment variables, and from pixels read back after a frame. Most
 * tests keep one order: make the server, open the display, then run a frame of BeginFrame,
 * BeginScene, draw, EndScene, PresentScene and EndFrame. The last test repeats the open and a
 * clear on an OpenGL driver when one can be made.
 */
#include "d3d9testkit.h"
#include "common/ktestskip.h"
#include "common/ktesttempdir.h"
#include "kernel/kenv.h"
#include "kernel/kkernelserver.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxnull.h"
#include "platform/gfx/gfxopengl.h"

#include <stb/stb_image.h>

#include <cstdlib>
#include <fstream>

namespace
{

// Starts from the default adapter and changes only the vertex shader version, the float render
// target format and depth texture support; a vsMajor of 0 stores version 0 instead of what
// VertexShaderVersion(0, minor) gives.
gfx::AdapterInfo AdapterWith(uint32_t vsMajor, uint32_t vsMinor, bool floatTargets,
                             bool depthTextures)
{
    gfx::AdapterInfo info = gfx::DefaultAdapterInfo();
    info.caps.vertexShaderVersion = gfx::VertexShaderVersion(vsMajor, vsMinor);
    if (0 == vsMajor) {
        info.caps.vertexShaderVersion = 0;
    }
    if (!floatTargets) {
        std::vector<gfx::Format> kept;
        for (gfx::Format f : info.renderTargetFormats) {
            // Leaving FMT_A16B16G16R16F out of the render target formats is what takes float
            // targets away.
            if (f != gfx::FMT_A16B16G16R16F) {
                kept.push_back(f);
            }
        }
        info.renderTargetFormats = kept;
    }
    info.depthTextures = depthTextures;
    return info;
}

int Channel(uint32_t argb, int shift)
{
    // Shifts 16, 8 and 0 pick red, green and blue from an ARGB value; for 0xFF7F0000 and shift 16
    // the result is 0x7F, 127.
    return int((argb >> shift) & 0xFF);
}

} // namespace

//------------------------------------------------------------------------------
struct FeatureSetCase
{
    uint32_t vsMajor;
    uint32_t vsMinor;
    bool floatTargets;
    bool depthTextures;
    const char* expected;
};

class kD3D9FeatureSetTest : public kD3D9Fixture,
                            public ::testing::WithParamInterface<FeatureSetCase>
{
};

TEST_P(kD3D9FeatureSetTest, DetectsFromShaderVersionAndFormats)
{
    const FeatureSetCase& c = GetParam();
    // Each case builds the server from its own adapter; the detected set must show both in the
    // getter and in the log line written before any override.
    MakeServer(AdapterWith(c.vsMajor, c.vsMinor, c.floatTargets, c.depthTextures));
    EXPECT_STREQ(c.expected, kGfxServer2::FeatureSetToString(gfx->GetFeatureSet()));
    std::string line = std::string("detected feature set '") + c.expected + "' (pre-override)";
    EXPECT_TRUE(kernel.log.Contains(line.c_str()));
    EXPECT_EQ(0, gfx->GetAdapterQuirk());
}

// Vertex shaders 3.0 with float targets give dx9flt, 2.0 without them dx9, 1.1 gives dx8sb with
// depth textures and dx8 without, and 1.0 or no vertex shaders fall to dx7.
INSTANTIATE_TEST_SUITE_P(Adapters, kD3D9FeatureSetTest,
                         ::testing::Values(FeatureSetCase{ 3, 0, true, true, "dx9flt" },
                                           FeatureSetCase{ 2, 0, false, true, "dx9" },
                                           FeatureSetCase{ 1, 1, true, true, "dx8sb" },
                                           FeatureSetCase{ 1, 1, true, false, "dx8" },
                                           FeatureSetCase{ 1, 0, true, true, "dx7" },
                                           FeatureSetCase{ 0, 0, true, true, "dx7" }));

TEST_F(kD3D9Fixture, AdapterQuirkIsDetectedByVendorAndDevice)
{
    gfx::AdapterInfo info = gfx::DefaultAdapterInfo();
    // Only this vendor and device pair is set; quirk 1 and the log line must follow from it alone.
    info.identifier.vendorId = 0x8086;
    info.identifier.deviceId = 0x2572;
    MakeServer(info);
    EXPECT_EQ(1, gfx->GetAdapterQuirk());
    EXPECT_TRUE(kernel.log.Contains("Intel(R) 82865G Graphics Controller detected."));
}

//------------------------------------------------------------------------------
TEST_F(kD3D9Fixture, VertexProcessingFollowsCapsAndFeatureSet)
{
    // Hardware transform and lighting, dx9 or better: a pure hardware device.
    MakeServer();
    ASSERT_TRUE(OpenDisplay(64, 64));
    // With the default adapter, at dx9 or better, shaders are not emulated and software processing
    // is off; the behaviour flags are compared as a whole.
    EXPECT_EQ(0x02 | 0x40 | 0x10, gfx->GetDeviceBehaviour());
    EXPECT_FALSE(gfx->AreVertexShadersEmulated());
    EXPECT_FALSE(gfx->GetSoftwareProcessing());
    gfx->CloseDisplay();

    // The feature set override below dx9 gives mixed processing.
    gfx->SetFeatureSetOverride(kGfxServer2::DX7);
    // GetFeatureSet reports the override at once, before the display opens again.
    EXPECT_EQ(kGfxServer2::DX7, gfx->GetFeatureSet());
    ASSERT_TRUE(OpenDisplay(64, 64));
    // The reopened device takes other behaviour flags, emulates vertex shaders and lets software
    // processing be switched on and off.
    EXPECT_EQ(0x02 | 0x80, gfx->GetDeviceBehaviour());
    EXPECT_TRUE(gfx->AreVertexShadersEmulated());
    gfx->SetSoftwareProcessing(true);
    EXPECT_TRUE(gfx->GetSoftwareProcessing());
    gfx->SetSoftwareProcessing(false);
    EXPECT_FALSE(gfx->GetSoftwareProcessing());
}

TEST_F(kD3D9Fixture, AdapterWithoutHardwareTransformUsesSoftwareProcessing)
{
    gfx::AdapterInfo info = gfx::DefaultAdapterInfo();
    // Clearing both the hardware transform and pure device bits leaves software vertex processing,
    // which the server also logs.
    info.caps.devCaps &= ~uint32_t(gfx::DEVCAPS_HWTRANSFORMANDLIGHT | gfx::DEVCAPS_PUREDEVICE);
    MakeServer(info);
    ASSERT_TRUE(OpenDisplay(64, 64));
    EXPECT_EQ(0x22, gfx->GetDeviceBehaviour());
    EXPECT_TRUE(gfx->AreVertexShadersEmulated());
    EXPECT_TRUE(gfx->GetSoftwareProcessing());
    EXPECT_TRUE(kernel.log.Contains("using software vertex processing"));
}

//------------------------------------------------------------------------------
struct FormatCase
{
    // desktop and depthFormats describe the adapter, type and bitsPerPixel the requested mode, and
    // the last four fields the expected back buffer format, depth format and bit counts; name only
    // names the instantiated test.
    const char* name;
    gfx::Format desktop;
    std::vector<gfx::Format> depthFormats;
    kDisplayMode2::Type type;
    int bitsPerPixel;
    gfx::Format backBuffer;
    gfx::Format depth;
    int stencilBits;
    int depthBits;
};

class kD3D9FormatTest : public kD3D9Fixture, public ::testing::WithParamInterface<FormatCase>
{
};

TEST_P(kD3D9FormatTest, ChoosesBackBufferAndDepthFormat)
{
    const FormatCase& c = GetParam();
    gfx::AdapterInfo info = gfx::DefaultAdapterInfo();
    info.desktopMode.format = c.desktop;
    info.depthFormats = c.depthFormats;
    MakeServer(info);
    kDisplayMode2 mode;
    mode.SetWidth(64);
    mode.SetHeight(64);
    mode.SetType(c.type);
    mode.SetBitsPerPixel(c.bitsPerPixel);
    // The mode is set before OpenDisplay, which picks the formats from it and the adapter.
    gfx->SetDisplayMode(mode);
    ASSERT_TRUE(gfx->OpenDisplay());
    EXPECT_EQ(c.backBuffer, gfx->GetPresentParams().backBufferFormat);
    EXPECT_EQ(c.depth, gfx->GetPresentParams().autoDepthStencilFormat);
    EXPECT_EQ(c.stencilBits, gfx->GetNumStencilBits());
    EXPECT_EQ(c.depthBits, gfx->GetNumDepthBits());
    // Every type but Fullscreen is windowed, AlwaysOnTop included.
    EXPECT_EQ(c.type != kDisplayMode2::Fullscreen, gfx->GetPresentParams().windowed);
}

// Windowed, the back buffer follows the desktop at 16 or 32 bits and D24S8 is taken when offered,
// even on a 16-bit desktop; Fullscreen16Only asks for 0 bits per pixel and gets R5G6B5 with D16,
// though the desktop is 32 bit and D24S8 is offered.
INSTANTIATE_TEST_SUITE_P(
    Adapters, kD3D9FormatTest,
    ::testing::Values(
        FormatCase{ "WindowedDesktop32", gfx::FMT_X8R8G8B8,
                    { gfx::FMT_D24S8, gfx::FMT_D24X8, gfx::FMT_D16 }, kDisplayMode2::Windowed, 1,
                    gfx::FMT_X8R8G8B8, gfx::FMT_D24S8, 8, 24 },
        FormatCase{ "WindowedDesktop16", gfx::FMT_R5G6B5, { gfx::FMT_D24S8, gfx::FMT_D16 },
                    kDisplayMode2::Windowed, 1, gfx::FMT_R5G6B5, gfx::FMT_D24S8, 8, 24 },
        FormatCase{ "OnlyD24X4S4", gfx::FMT_X8R8G8B8, { gfx::FMT_D24X4S4 },
                    kDisplayMode2::Windowed, 1, gfx::FMT_X8R8G8B8, gfx::FMT_D24X4S4, 4, 24 },
        FormatCase{ "OnlyD16", gfx::FMT_X8R8G8B8, { gfx::FMT_D16 }, kDisplayMode2::AlwaysOnTop,
                    1, gfx::FMT_X8R8G8B8, gfx::FMT_D16, 0, 16 },
        FormatCase{ "Fullscreen32", gfx::FMT_X8R8G8B8, { gfx::FMT_D24X8, gfx::FMT_D16 },
                    kDisplayMode2::Fullscreen, 1, gfx::FMT_X8R8G8B8, gfx::FMT_D24X8, 0, 24 },
        FormatCase{ "Fullscreen16Only", gfx::FMT_X8R8G8B8, { gfx::FMT_D24S8, gfx::FMT_D16 },
                    kDisplayMode2::Fullscreen, 0, gfx::FMT_R5G6B5, gfx::FMT_D16, 0, 16 }),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST_F(kD3D9Fixture, NoUsableDepthFormatIsFatal)
{
    // The whole block runs in the child process, so the failing MakeServer and OpenDisplay leave
    // this process's fixture untouched.
    EXPECT_DEATH(
        {
            gfx::AdapterInfo info = gfx::DefaultAdapterInfo();
            info.depthFormats.clear();
            MakeServer(info);
            OpenDisplay(64, 64);
        },
        "No valid Direct3D display format found");
}

//------------------------------------------------------------------------------
TEST_F(kD3D9Fixture, OpenDisplayPresentsABlackFrameAndRestoresTheWindow)
{
    MakeServer();
    // Before the display opens, the window handler already has an open, minimized window whose
    // handle is published as /sys/env/hwnd.
    kD3D9WindowHandler& wh = gfx->GetWindowHandler();
    EXPECT_TRUE(wh.IsWindowOpen());
    EXPECT_TRUE(wh.IsWindowMinimized());
    kEnv* hwnd = static_cast<kEnv*>(kernel->Lookup("/sys/env/hwnd"));
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(wh.GetHwnd(), int64_t(hwnd->GetI()));
    EXPECT_NE(0, hwnd->GetI());

    ASSERT_TRUE(OpenDisplay(64, 64));
    EXPECT_TRUE(gfx->IsDisplayOpen());
    EXPECT_FALSE(wh.IsWindowMinimized());
    EXPECT_EQ(64u, gfx->GetPresentParams().backBufferWidth);
    // Opening presents exactly one black frame, which read back shows at both corners.
    EXPECT_EQ(0xFF000000u, ReadBackPixel(0, 0));
    EXPECT_EQ(0xFF000000u, ReadBackPixel(63, 63));
    gfx::NullDevice* null = gfx::AsNullDevice(gfx->GetD3D9Device());
    ASSERT_TRUE(null);
    EXPECT_EQ(1u, null->CountCalls(gfx::CallPresent));

    // A frame of its own: clear, present, read back.
    ASSERT_TRUE(gfx->BeginFrame());
    ASSERT_TRUE(gfx->BeginScene());
    // Clearing to 1, 0.5, 0 gives red 255, green 0.5 * 255 = 127.5 so 127 or 128 pass, and blue 0.
    gfx->Clear(kGfxServer2::AllBuffers, 1.0f, 0.5f, 0.0f, 1.0f, 1.0f, 0);
    gfx->EndScene();
    gfx->PresentScene();
    gfx->EndFrame();
    uint32_t pixel = ReadBackPixel(10, 20);
    EXPECT_EQ(255, Channel(pixel, 16));
    EXPECT_NEAR(127, Channel(pixel, 8), 1);
    EXPECT_EQ(0, Channel(pixel, 0));

    // Closing releases the device but only minimizes the window, which stays open.
    gfx->CloseDisplay();
    EXPECT_FALSE(gfx->GetD3D9Device());
    EXPECT_TRUE(wh.IsWindowMinimized());
    EXPECT_TRUE(wh.IsWindowOpen());
}

TEST_F(kD3D9Fixture, ClearPassesStencilOnlyWithAStencilFormat)
{
    gfx::AdapterInfo info = gfx::DefaultAdapterInfo();
    // D24X8 holds no stencil bits.
    info.depthFormats = { gfx::FMT_D24X8 };
    MakeServer(info);
    ASSERT_TRUE(OpenDisplay(64, 64));
    gfx::NullDevice* null = gfx::AsNullDevice(gfx->GetD3D9Device());
    ASSERT_TRUE(null);
    // Calls are cleared after opening so only the frame below is inspected.
    null->ClearCalls();
    ASSERT_TRUE(gfx->BeginFrame());
    ASSERT_TRUE(gfx->BeginScene());
    gfx->Clear(kGfxServer2::AllBuffers, 0.0f, 0.0f, 1.0f, 0.5f, 1.0f, 0);
    gfx->EndScene();
    gfx->PresentScene();
    gfx->EndFrame();
    bool found = false;
    for (const gfx::Call& call : null->GetCalls()) {
        if (gfx::CallClear == call.type) {
            found = true;
            // AllBuffers is asked for, but the recorded flags must hold only target and z-buffer.
            EXPECT_EQ(uint32_t(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER), call.Arg(1)) << call.Text();
        }
    }
    EXPECT_TRUE(found) << null->CallsText();
}

TEST(kD3D9ColorTest, ComponentsAreTruncatedIntoArgb)
{
    EXPECT_EQ(0xFFFF0000u, kD3D9Server::ColorToDevice(1.0f, 0.0f, 0.0f, 1.0f));
    // Each component is multiplied by 255 and truncated: 0.5 gives 127.5, kept as 0x7F, so (0, 1,
    // 0.5, 0.5) packs as alpha 7F, red 00, green FF, blue 7F.
    EXPECT_EQ(0x7F00FF7Fu, kD3D9Server::ColorToDevice(0.0f, 1.0f, 0.5f, 0.5f));
    EXPECT_EQ(0x00000000u, kD3D9Server::ColorToDevice(0.0f, 0.0f, 0.0f, 0.0f));
}

//------------------------------------------------------------------------------
TEST_F(kD3D9Fixture, LostDeviceSkipsFramesThenResetsResources)
{
    MakeServer();
    // probe->calls lists the notifications the probe resource receives, in order.
    kD3D9ProbeResource* probe = MakeProbe("probe");
    ASSERT_TRUE(OpenDisplay(64, 64));
    EXPECT_EQ(std::vector<std::string>({ "load" }), probe->calls);
    probe->calls.clear();

    // With 2, the next two BeginFrame calls find the device lost and not yet resettable: both
    // return false and leave resources alone.
    gfx->GetD3D9Device()->SimulateDeviceLoss(2);
    // Lost and not resettable yet: the frame is skipped and may begin again.
    EXPECT_FALSE(gfx->BeginFrame());
    EXPECT_FALSE(gfx->BeginFrame());
    EXPECT_TRUE(probe->calls.empty());
    // Now it can be reset.
    ASSERT_TRUE(gfx->BeginFrame());
    // The third BeginFrame resets the device, telling resources lost before restored, and the
    // frame then runs normally.
    EXPECT_EQ(std::vector<std::string>({ "lost", "restored" }), probe->calls);
    EXPECT_TRUE(kernel.log.Contains("kD3D9Server: Device reset!"));
    EXPECT_FALSE(gfx->GetD3D9Device()->IsLost());
    ASSERT_TRUE(gfx->BeginScene());
    gfx->Clear(kGfxServer2::AllBuffers, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0);
    gfx->EndScene();
    gfx->PresentScene();
    gfx->EndFrame();
    EXPECT_EQ(0xFF00FF00u, ReadBackPixel(5, 5));
}

TEST_F(kD3D9Fixture, CloseAndReopenUnloadsAndReloadsResources)
{
    MakeServer();
    kD3D9ProbeResource* probe = MakeProbe("probe");
    ASSERT_TRUE(OpenDisplay(64, 64));
    gfx->CloseDisplay();
    EXPECT_FALSE(gfx->IsDisplayOpen());
    ASSERT_TRUE(OpenDisplay(32, 48));
    // Closing unloads resources and the reopen at a new size loads them again; (31,47) is the last
    // pixel of the 32 by 48 back buffer.
    EXPECT_EQ(std::vector<std::string>({ "load", "unload", "load" }), probe->calls);
    EXPECT_EQ(32u, gfx->GetPresentParams().backBufferWidth);
    EXPECT_EQ(48u, gfx->GetPresentParams().backBufferHeight);
    EXPECT_EQ(0xFF000000u, ReadBackPixel(31, 47));
    EXPECT_TRUE(kernel.log.Contains("kD3D9Server::DeviceClose()"));
}

TEST_F(kD3D9Fixture, StatisticsArePublishedAtEndFrame)
{
    MakeServer();
    ASSERT_TRUE(OpenDisplay(64, 64));
    kEnv* fps = static_cast<kEnv*>(kernel->Lookup("/sys/var/gfxFPS"));
    ASSERT_TRUE(fps);
    // The frame presented by OpenDisplay is enough for a positive frame rate; the draw call and
    // primitive counts only need to exist.
    EXPECT_GT(fps->GetF(), 0.0f);
    EXPECT_TRUE(kernel->Lookup("/sys/var/gfxNumDrawCalls"));
    EXPECT_TRUE(kernel->Lookup("/sys/var/gfxNumPrimitives"));
}

TEST_F(kD3D9Fixture, DialogBoxModeSwitchesTheDevice)
{
    MakeServer();
    kDisplayMode2 mode;
    mode.SetWidth(64);
    mode.SetHeight(64);
    // Dialog box mode is asked for in the display mode before opening; Enter and Leave then switch
    // it on the device.
    mode.SetDialogBoxMode(true);
    gfx->SetDisplayMode(mode);
    ASSERT_TRUE(gfx->OpenDisplay());
    gfx->EnterDialogBoxMode();
    EXPECT_TRUE(gfx->InDialogBoxMode());
    EXPECT_TRUE(gfx->GetD3D9Device()->GetDialogBoxMode());
    gfx->LeaveDialogBoxMode();
    EXPECT_FALSE(gfx->GetD3D9Device()->GetDialogBoxMode());
}

//------------------------------------------------------------------------------
TEST_F(kD3D9Fixture, ScreenshotIsAJpegWhateverTheExtension)
{
    kTestTempDir dir;
    MakeServer();
    ASSERT_TRUE(OpenDisplay(64, 64));
    ASSERT_TRUE(gfx->BeginFrame());
    ASSERT_TRUE(gfx->BeginScene());
    gfx->Clear(kGfxServer2::AllBuffers, 0.2f, 0.4f, 0.8f, 1.0f, 1.0f, 0);
    gfx->EndScene();
    gfx->PresentScene();
    gfx->EndFrame();

    // The .png name does not change the format: the file must start with the JPEG start marker and
    // decode through stb_image.
    const std::string path = dir / "shot.png";
    ASSERT_TRUE(gfx->SaveScreenshot(path.c_str()));
    std::string bytes = kTestTempDir::ReadFile(path);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ('\xFF', bytes[0]);
    EXPECT_EQ('\xD8', bytes[1]);
    int w = 0;
    int h = 0;
    int n = 0;
    // Asking stb_image for 3 channels gives RGB bytes, so pixel (32,32) starts at (32 * 64 + 32) *
    // 3; the clear 0.2, 0.4, 0.8 times 255 is 51, 102, 204, with 4 of slack for the lossy
    // encoding.
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, 3);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(64, w);
    EXPECT_EQ(64, h);
    const unsigned char* p = pixels + (32 * 64 + 32) * 3;
    EXPECT_NEAR(51, p[0], 4);
    EXPECT_NEAR(102, p[1], 4);
    EXPECT_NEAR(204, p[2], 4);
    stbi_image_free(pixels);
}

TEST_F(kD3D9Fixture, ScreenshotToAnUnwritablePathFails)
{
    kTestTempDir dir;
    MakeServer();
    ASSERT_TRUE(OpenDisplay(64, 64));
    // The folders do not exist in the temp dir, so the write must fail, return false and be
    // logged.
    const std::string path = dir / "no/such/folder/shot.jpg";
    EXPECT_FALSE(gfx->SaveScreenshot(path.c_str()));
    EXPECT_TRUE(kernel.log.Contains("could not write"));
}

//------------------------------------------------------------------------------
TEST_F(kD3D9Fixture, OpenGlSmoke)
{
    gfx::Driver* driver = gfx::CreateGlDriver(gfx::GlOptions());
    if (!driver) {
        K_TEST_NO_GL();
    }
    // The driver is handed over before kernel->New makes the server, which then opens its display
    // on it.
    kD3D9Server::SetNextDriver(driver);
    gfx = static_cast<kD3D9Server*>(kernel->New("kd3d9server", "/sys/servers/gfx"));
    EXPECT_EQ(kGfxServer2::DX9FLT, gfx->GetFeatureSet());
    ASSERT_TRUE(OpenDisplay(64, 64));
    // On GL the display has 8 stencil and 24 depth bits and opens with a black frame.
    EXPECT_EQ(8, gfx->GetNumStencilBits());
    EXPECT_EQ(24, gfx->GetNumDepthBits());
    EXPECT_EQ(0xFF000000u, ReadBackPixel(32, 32));
    ASSERT_TRUE(gfx->BeginFrame());
    ASSERT_TRUE(gfx->BeginScene());
    gfx->Clear(kGfxServer2::AllBuffers, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0);
    gfx->EndScene();
    gfx->PresentScene();
    gfx->EndFrame();
    // Magenta clear: red and blue 255, green 0.
    uint32_t pixel = ReadBackPixel(3, 60);
    EXPECT_EQ(255, Channel(pixel, 16));
    EXPECT_EQ(0, Channel(pixel, 8));
    EXPECT_EQ(255, Channel(pixel, 0));
    gfx->CloseDisplay();
    // Opening again after a close must succeed on GL too.
    ASSERT_TRUE(OpenDisplay(64, 64));
}
