/*
 * Exercises the driver layer around devices: picking a back end by name or from the KESTREL_GFX
 * environment variable, and asking a Null driver built from an editable AdapterInfo which formats,
 * modes and device types it offers. The adapter description drives every answer, so tests copy
 * DefaultAdapterInfo, change a field, and create a new driver to see the effect. Device creation
 * is checked row by row against the rules for device type, vertex processing and presentation
 * parameters. Two tests need a real OpenGL driver and are skipped without one; the last measures
 * minor page faults across two identical bursts of allocation.
 */
#include "gfxtestdevice.h"
#include "common/ktestskip.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <sys/resource.h>

using namespace gfx;
using gfxtest::LogCapture;

namespace
{

TEST(gfxDriver, BackendNamesAndEnvironment)
{
    Backend backend = BackendOpenGL;
    EXPECT_TRUE(BackendFromName("null", backend));
    EXPECT_EQ(BackendNull, backend);
    EXPECT_TRUE(BackendFromName("gl", backend));
    EXPECT_EQ(BackendOpenGL, backend);
    // A name with no back end behind it is reported as not found.
    EXPECT_FALSE(BackendFromName("vulkan", backend));
    EXPECT_STREQ("null", BackendName(BackendNull));

    LogCapture log;
    // The variable picks the default back end, an unknown value is logged and falls back to
    // OpenGL, and removing it at the end keeps later tests from seeing it.
    setenv("KESTREL_GFX", "null", 1);
    EXPECT_EQ(BackendNull, DefaultBackend());
    setenv("KESTREL_GFX", "d3d", 1);
    EXPECT_EQ(BackendOpenGL, DefaultBackend());
    EXPECT_TRUE(log.Contains("unknown graphics back end 'd3d'"));
    unsetenv("KESTREL_GFX");
    EXPECT_EQ(BackendOpenGL, DefaultBackend());
}

TEST(gfxDriver, FormatChecksFollowTheAdapter)
{
    AdapterInfo adapter = DefaultAdapterInfo();
    Driver* driver = CreateNullDriver(adapter);
    struct Case
    {
        uint32_t usage;
        ResourceType type;
        Format format;
        Result result;
    };
    // Each row is a usage, resource type and format, with the answer the default adapter must give
    // for an X8R8G8B8 display.
    const Case cases[] = {
        {USAGE_DEPTHSTENCIL, RTYPE_SURFACE, FMT_D24S8, OK},
        {USAGE_DEPTHSTENCIL, RTYPE_SURFACE, FMT_D24X4S4, OK},
        {USAGE_DEPTHSTENCIL, RTYPE_SURFACE, FMT_D16, OK},
        {USAGE_DEPTHSTENCIL, RTYPE_SURFACE, FMT_D32, NOTAVAILABLE},
        {USAGE_DEPTHSTENCIL, RTYPE_TEXTURE, FMT_D24S8, OK},
        {0, RTYPE_TEXTURE, FMT_D24S8, OK},
        {USAGE_RENDERTARGET, RTYPE_TEXTURE, FMT_A16B16G16R16F, OK},
        {USAGE_RENDERTARGET, RTYPE_TEXTURE, FMT_P8, NOTAVAILABLE},
        {USAGE_RENDERTARGET, RTYPE_VERTEXBUFFER, FMT_A8R8G8B8, NOTAVAILABLE},
        {0, RTYPE_TEXTURE, FMT_DXT1, OK},
        {0, RTYPE_CUBETEXTURE, FMT_A8R8G8B8, OK},
        {0, RTYPE_INDEXBUFFER, FMT_INDEX32, OK},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, driver->CheckDeviceFormat(ADAPTER_DEFAULT, DEVTYPE_HAL, FMT_X8R8G8B8, c.usage, c.type,
                                                      c.format))
            << "usage " << c.usage << " type " << c.type << " format " << c.format;
    }
    // The same depth format is refused with an A8R8G8B8 display and for the reference device type.
    EXPECT_EQ(NOTAVAILABLE, driver->CheckDeviceFormat(ADAPTER_DEFAULT, DEVTYPE_HAL, FMT_A8R8G8B8,
                                                      USAGE_DEPTHSTENCIL, RTYPE_SURFACE, FMT_D24S8));
    EXPECT_EQ(NOTAVAILABLE, driver->CheckDeviceFormat(ADAPTER_DEFAULT, DEVTYPE_REF, FMT_X8R8G8B8,
                                                      USAGE_DEPTHSTENCIL, RTYPE_SURFACE, FMT_D24S8));
    EXPECT_EQ(OK, driver->CheckDepthStencilMatch(ADAPTER_DEFAULT, DEVTYPE_HAL, FMT_X8R8G8B8, FMT_X8R8G8B8,
                                                 FMT_D24S8));
    EXPECT_EQ(OK, driver->CheckDeviceType(ADAPTER_DEFAULT, DEVTYPE_HAL, FMT_R5G6B5, FMT_R5G6B5, false));
    EXPECT_EQ(NOTAVAILABLE, driver->CheckDeviceType(ADAPTER_DEFAULT, DEVTYPE_HAL, FMT_A8R8G8B8, FMT_A8R8G8B8, true));
    // Only MULTISAMPLE_NONE is offered; 4 samples are refused.
    EXPECT_EQ(OK, driver->CheckDeviceMultiSampleType(ADAPTER_DEFAULT, DEVTYPE_HAL, FMT_X8R8G8B8, true,
                                                     MULTISAMPLE_NONE, nullptr));
    EXPECT_EQ(NOTAVAILABLE, driver->CheckDeviceMultiSampleType(ADAPTER_DEFAULT, DEVTYPE_HAL, FMT_X8R8G8B8, true,
                                                               MultiSampleType(4), nullptr));
    driver->Release();

    // An adapter with 16-bit depth only, as old hardware had.
    adapter.depthFormats = {FMT_D16};
    adapter.depthTextures = false;
    driver = CreateNullDriver(adapter);
    // D24S8 is now refused, D16 may no longer be a texture, and D16 as a depth surface is still
    // accepted.
    EXPECT_EQ(NOTAVAILABLE, driver->CheckDeviceFormat(ADAPTER_DEFAULT, DEVTYPE_HAL, FMT_X8R8G8B8,
                                                      USAGE_DEPTHSTENCIL, RTYPE_SURFACE, FMT_D24S8));
    EXPECT_EQ(NOTAVAILABLE, driver->CheckDeviceFormat(ADAPTER_DEFAULT, DEVTYPE_HAL, FMT_X8R8G8B8, 0, RTYPE_TEXTURE,
                                                      FMT_D16));
    EXPECT_EQ(OK, driver->CheckDeviceFormat(ADAPTER_DEFAULT, DEVTYPE_HAL, FMT_X8R8G8B8, USAGE_DEPTHSTENCIL,
                                            RTYPE_SURFACE, FMT_D16));
    driver->Release();
}

TEST(gfxDriver, ModesAndDesktop)
{
    AdapterInfo adapter = DefaultAdapterInfo();
    // The desktop mode comes straight from the adapter description.
    adapter.desktopMode = {800, 600, 75, FMT_R5G6B5};
    Driver* driver = CreateNullDriver(adapter);
    DisplayMode mode = {};
    ASSERT_EQ(OK, driver->GetAdapterDisplayMode(ADAPTER_DEFAULT, mode));
    EXPECT_EQ(800u, mode.width);
    EXPECT_EQ(FMT_R5G6B5, mode.format);
    const uint32_t count = driver->GetAdapterModeCount(ADAPTER_DEFAULT, FMT_X8R8G8B8);
    EXPECT_EQ(3u, count);
    // Mode indexes run from 0 to count - 1; the last of the 3 modes is 1024 wide and index 3 is
    // refused.
    ASSERT_EQ(OK, driver->EnumAdapterModes(ADAPTER_DEFAULT, FMT_X8R8G8B8, count - 1, mode));
    EXPECT_EQ(1024u, mode.width);
    LogCapture log;
    EXPECT_EQ(INVALIDCALL, driver->EnumAdapterModes(ADAPTER_DEFAULT, FMT_X8R8G8B8, count, mode));
    // Adapter 1 does not exist, so it has no modes.
    EXPECT_EQ(0u, driver->GetAdapterModeCount(1, FMT_X8R8G8B8));
    EXPECT_EQ(1u, driver->GetAdapterCount());

    // Windowed, an unknown back buffer format takes the desktop's.
    PresentParameters params = gfxtest::SmallParams();
    params.backBufferFormat = FMT_UNKNOWN;
    params.enableAutoDepthStencil = true;
    params.autoDepthStencilFormat = FMT_D16;
    Device* device = nullptr;
    ASSERT_EQ(OK, driver->CreateDevice(ADAPTER_DEFAULT, DEVTYPE_HAL, nullptr, CREATE_HARDWARE_VERTEXPROCESSING,
                                       params, &device));
    // CreateDevice writes the resolved values back into params: the desktop format in place of
    // FMT_UNKNOWN, and a back-buffer count of 1.
    EXPECT_EQ(FMT_R5G6B5, params.backBufferFormat);
    EXPECT_EQ(1u, params.backBufferCount);
    device->Release();
    driver->Release();
}

TEST(gfxDriver, DeviceCreationRules)
{
    AdapterInfo adapter = DefaultAdapterInfo();
    // The adapter loses hardware transform and lighting and pure-device support and gets vertex
    // shader version 1.1, so only software vertex processing remains possible.
    adapter.caps.devCaps &= ~uint32_t(DEVCAPS_HWTRANSFORMANDLIGHT | DEVCAPS_PUREDEVICE);
    adapter.caps.vertexShaderVersion = VertexShaderVersion(1, 1);
    Driver* driver = CreateNullDriver(adapter);
    LogCapture log;
    Device* device = nullptr;
    struct Case
    {
        const char* what;
        DevType type;
        uint32_t behaviour;
        PresentParameters params;
        Result result;
    };
    PresentParameters good = gfxtest::SmallParams();
    PresentParameters noSize = good;
    noSize.backBufferWidth = 0;
    PresentParameters multiSample = good;
    multiSample.multiSampleType = MultiSampleType(2);
    PresentParameters fullScreen = good;
    fullScreen.windowed = false;
    PresentParameters badDepth = good;
    badDepth.autoDepthStencilFormat = FMT_D15S1;
    PresentParameters badInterval = good;
    badInterval.presentationInterval = 3;
    // Each row breaks one creation rule except the last, which asks for software processing with
    // CREATE_FPU_PRESERVE.
    const Case cases[] = {
        {"reference device", DEVTYPE_REF, CREATE_SOFTWARE_VERTEXPROCESSING, good, NOTAVAILABLE},
        {"no vertex processing", DEVTYPE_HAL, CREATE_FPU_PRESERVE, good, INVALIDCALL},
        {"two vertex processings", DEVTYPE_HAL,
         CREATE_SOFTWARE_VERTEXPROCESSING | CREATE_HARDWARE_VERTEXPROCESSING, good, INVALIDCALL},
        {"pure software device", DEVTYPE_HAL, CREATE_SOFTWARE_VERTEXPROCESSING | CREATE_PUREDEVICE, good,
         INVALIDCALL},
        {"hardware without T&L", DEVTYPE_HAL, CREATE_HARDWARE_VERTEXPROCESSING, good, NOTAVAILABLE},
        {"mixed without T&L", DEVTYPE_HAL, CREATE_MIXED_VERTEXPROCESSING, good, NOTAVAILABLE},
        {"no size and no window", DEVTYPE_HAL, CREATE_SOFTWARE_VERTEXPROCESSING, noSize, INVALIDCALL},
        {"multisampling", DEVTYPE_HAL, CREATE_SOFTWARE_VERTEXPROCESSING, multiSample, INVALIDCALL},
        {"full screen without window", DEVTYPE_HAL, CREATE_SOFTWARE_VERTEXPROCESSING, fullScreen, INVALIDCALL},
        {"depth format", DEVTYPE_HAL, CREATE_SOFTWARE_VERTEXPROCESSING, badDepth, INVALIDCALL},
        {"interval", DEVTYPE_HAL, CREATE_SOFTWARE_VERTEXPROCESSING, badInterval, INVALIDCALL},
        {"software", DEVTYPE_HAL, CREATE_SOFTWARE_VERTEXPROCESSING | CREATE_FPU_PRESERVE, good, OK},
    };
    for (const Case& c : cases) {
        PresentParameters params = c.params;
        EXPECT_EQ(c.result, driver->CreateDevice(ADAPTER_DEFAULT, c.type, nullptr, c.behaviour, params, &device))
            << c.what;
        // The expectations here fit only the software row, the one row expected to create a
        // device.
        if (device) {
            EXPECT_TRUE(device->GetSoftwareVertexProcessing());
            EXPECT_EQ(uint32_t(CREATE_SOFTWARE_VERTEXPROCESSING | CREATE_FPU_PRESERVE), device->GetBehaviorFlags());
            SafeRelease(device);
        }
    }
    // The refused multisampling request is explained in the log with its sample count.
    EXPECT_TRUE(log.Contains("multisampling 2 is not offered"));
    // The device keeps its driver alive.
    ASSERT_EQ(OK, driver->CreateDevice(ADAPTER_DEFAULT, DEVTYPE_HAL, nullptr, CREATE_SOFTWARE_VERTEXPROCESSING, good,
                                       &device));
    // The device holds a reference to its driver, so releasing the driver returns 1 and the
    // device's release returns 0.
    EXPECT_EQ(1u, driver->Release());
    EXPECT_EQ(0u, device->Release());
}

TEST(gfxDriver, OpenGLAdapterOffersWhatTheEngineNeeds)
{
    // Without a usable OpenGL driver the test is skipped rather than failed.
    Driver* driver = CreateDriver(BackendOpenGL);
    if (!driver) {
        K_TEST_NO_GL();
    }
    Caps caps = {};
    ASSERT_EQ(OK, driver->GetDeviceCaps(ADAPTER_DEFAULT, DEVTYPE_HAL, caps));
    EXPECT_EQ(VertexShaderVersion(3, 0), caps.vertexShaderVersion);
    EXPECT_EQ(PixelShaderVersion(3, 0), caps.pixelShaderVersion);
    EXPECT_TRUE(caps.devCaps & DEVCAPS_HWTRANSFORMANDLIGHT);
    EXPECT_TRUE(caps.devCaps & DEVCAPS_PUREDEVICE);
    EXPECT_EQ(8u, caps.maxUserClipPlanes);
    EXPECT_EQ(4u, caps.numSimultaneousRTs);
    EXPECT_EQ(8u, caps.maxActiveLights);
    EXPECT_GE(caps.maxTextureWidth, 2048u);
    DisplayMode desktop = {};
    ASSERT_EQ(OK, driver->GetAdapterDisplayMode(ADAPTER_DEFAULT, desktop));
    EXPECT_GT(desktop.width, 0u);
    EXPECT_EQ(OK, driver->CheckDeviceFormat(ADAPTER_DEFAULT, DEVTYPE_HAL, FMT_X8R8G8B8, USAGE_RENDERTARGET,
                                            RTYPE_TEXTURE, FMT_A16B16G16R16F));
    EXPECT_EQ(OK, driver->CheckDeviceFormat(ADAPTER_DEFAULT, DEVTYPE_HAL, FMT_X8R8G8B8, USAGE_DEPTHSTENCIL,
                                            RTYPE_SURFACE, FMT_D24S8));
    AdapterIdentifier id = {};
    ASSERT_EQ(OK, driver->GetAdapterIdentifier(ADAPTER_DEFAULT, 0, id));
    // The adapter must give a non-empty description.
    EXPECT_NE('\0', id.description[0]);
    // A count of 0 shows that nothing else still holds the driver.
    EXPECT_EQ(0u, driver->Release());
}

/// Pages the process has faulted in so far.
long MinorFaults()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    // ru_minflt counts faults served without disk reads, so a page handed back by the kernel and
    // touched again shows up here.
    return usage.ru_minflt;
}

/// What llvmpipe does with a busy frame's binned scene: many blocks of
/// 64 KB and a few large ones, written and freed at the frame's end.
void AllocateAFramesScene()
{
    std::vector<volatile char*> blocks;
    // 384 blocks of 64 KB make 24 MB and the 6 blocks of 4 MB another 24 MB, 48 MB in all.
    for (size_t size : std::vector<size_t>(384, size_t(64) << 10)) {
        blocks.push_back(static_cast<volatile char*>(malloc(size)));
    }
    for (int i = 0; i < 6; i++) {
        blocks.push_back(static_cast<volatile char*>(malloc(size_t(4) << 20)));
    }
    for (size_t b = 0; b < blocks.size(); b++) {
        const size_t size = b < 384 ? (size_t(64) << 10) : (size_t(4) << 20);
        // One write every 4096 bytes touches each page, so memory fresh from the kernel faults
        // once per page; volatile keeps the writes from being dropped.
        for (size_t at = 0; at < size; at += 4096) {
            blocks[b][at] = char(at);
        }
    }
    for (volatile char* block : blocks) {
        free(const_cast<char*>(block));
    }
}

// The next frame reuses what the last one freed: none of its 48 MB comes
// back from the kernel page by page.
TEST(gfxDriver, OpenGLFramesReuseTheMemoryOfTheFrameBefore)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator, not glibc's, holds what is freed";
#endif
    Driver* driver = CreateDriver(BackendOpenGL);
    if (!driver) {
        K_TEST_NO_GL();
    }
    AllocateAFramesScene();
    // The first call warms the allocator; only the second is measured.
    const long before = MinorFaults();
    AllocateAFramesScene();
    // 48 MB is 12,288 pages of 4 KB, so fewer than 200 faults means almost all of the freed memory
    // was reused.
    EXPECT_LT(MinorFaults() - before, 200) << "of 12,288 pages";
    EXPECT_EQ(0u, driver->Release());
}

} // namespace
