// Textures of the device on the Null back end: what may be made, the level
// chain, locks in Direct3D's byte order, cube faces and render targets.
#include "gfxtestdevice.h"

#include "platform/gfx/gfxformat.h"
#include "platform/gfx/gfxtexture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace gfx;
using gfxtest::LogCapture;

namespace
{

class TextureTest : public gfxtest::NullFixture
{
};

// One CreateTexture call and its expected result; madeLevels is read only when expected is OK.
struct CreateCase
{
    const char* what;
    uint32_t width, height, levels, usage;
    Format format;
    Pool pool;
    Result expected;
    /// Levels the texture has when made.
    uint32_t madeLevels;
};

TEST_F(TextureTest, CreateFollowsTheRules)
{
    // A full chain halves until both sides reach 1. So 256x64 gives 9 levels, 1x32 gives 6 (32
    // down to 1), and a 6x10 DXT texture gives 4 (10, 5, 2, 1). A 64x64 texture has only 7 levels,
    // so asking for 8 fails.
    const CreateCase cases[] = {
        {"full chain", 256, 64, 0, 0, FMT_A8R8G8B8, POOL_MANAGED, OK, 9},
        {"some levels", 256, 64, 3, 0, FMT_X8R8G8B8, POOL_MANAGED, OK, 3},
        {"non-square one by n", 1, 32, 0, 0, FMT_L8, POOL_MANAGED, OK, 6},
        {"dxt with odd size", 6, 10, 0, 0, FMT_DXT1, POOL_MANAGED, OK, 4},
        {"dynamic in default", 64, 64, 1, USAGE_DYNAMIC, FMT_A8R8G8B8, POOL_DEFAULT, OK, 1},
        {"render target", 64, 32, 1, USAGE_RENDERTARGET, FMT_A16B16G16R16F, POOL_DEFAULT, OK, 1},
        {"too many levels", 64, 64, 8, 0, FMT_A8R8G8B8, POOL_MANAGED, INVALIDCALL, 0},
        {"zero size", 0, 64, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, INVALIDCALL, 0},
        {"larger than the caps", 8192, 64, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, INVALIDCALL, 0},
        {"render target managed", 64, 64, 1, USAGE_RENDERTARGET, FMT_A8R8G8B8, POOL_MANAGED, INVALIDCALL, 0},
        {"render target in dxt", 64, 64, 1, USAGE_RENDERTARGET, FMT_DXT1, POOL_DEFAULT, INVALIDCALL, 0},
        {"dynamic managed", 64, 64, 1, USAGE_DYNAMIC, FMT_A8R8G8B8, POOL_MANAGED, INVALIDCALL, 0},
        {"depth usage", 64, 64, 1, USAGE_DEPTHSTENCIL, FMT_D24S8, POOL_DEFAULT, INVALIDCALL, 0},
        {"palette", 64, 64, 1, 0, FMT_P8, POOL_MANAGED, INVALIDCALL, 0},
        {"scratch pool", 64, 64, 1, 0, FMT_A8R8G8B8, POOL_SCRATCH, INVALIDCALL, 0},
    };
    LogCapture log;
    for (const CreateCase& c : cases) {
        // A non-null sentinel, so the test can see that a failing call writes nullptr instead of
        // leaving the pointer as it was.
        Texture* texture = reinterpret_cast<Texture*>(uintptr_t(1));
        EXPECT_EQ(c.expected, this->device->CreateTexture(c.width, c.height, c.levels, c.usage, c.format, c.pool,
                                                          &texture))
            << c.what;
        if (c.expected != OK) {
            EXPECT_EQ(nullptr, texture) << c.what;
            continue;
        }
        ASSERT_NE(nullptr, texture) << c.what;
        EXPECT_EQ(c.madeLevels, texture->GetLevelCount()) << c.what;
        SurfaceDesc last = {};
        EXPECT_EQ(OK, texture->GetLevelDesc(c.madeLevels - 1, last));
        // The last level's sides are shifted right by madeLevels - 1 and clamped at 1. For
        // example, 256x64 at level 8 gives 1 and max(1, 0) = 1.
        EXPECT_EQ(std::max<uint32_t>(1, c.width >> (c.madeLevels - 1)), last.width) << c.what;
        EXPECT_EQ(std::max<uint32_t>(1, c.height >> (c.madeLevels - 1)), last.height) << c.what;
        EXPECT_EQ(c.format, last.format) << c.what;
        SurfaceDesc none = {};
        // The index one past the last level is out of range.
        EXPECT_EQ(INVALIDCALL, texture->GetLevelDesc(c.madeLevels, none)) << c.what;
        texture->Release();
    }
}

// Rows are the format's bytes in Direct3D's order; a DXT row is a row of
// 4x4 blocks, and a 2x2 level still holds a whole block.
TEST_F(TextureTest, LocksGiveTheLevelsPitchAndKeepTheBytes)
{
    struct PitchCase
    {
        Format format;
        uint32_t level;
        int32_t pitch;
    };
    // All textures are 64x64. A8R8G8B8 level 3 is 8 wide at 4 bytes. R5G6B5 level 1 is 32 wide at
    // 2 bytes. DXT1 and DXT5 level 0 are 16 blocks of 8 and 16 bytes. DXT1 level 5 is 2x2 yet
    // still one 8-byte block. A32B32G32R32F level 2 is 16 wide at 16 bytes.
    const PitchCase cases[] = {
        {FMT_A8R8G8B8, 0, 64 * 4}, {FMT_A8R8G8B8, 3, 8 * 4}, {FMT_R5G6B5, 1, 32 * 2},
        {FMT_DXT1, 0, 16 * 8},     {FMT_DXT5, 0, 16 * 16},   {FMT_DXT1, 5, 8},
        {FMT_A32B32G32R32F, 2, 16 * 16},
    };
    for (const PitchCase& c : cases) {
        Texture* texture = nullptr;
        ASSERT_EQ(OK, this->device->CreateTexture(64, 64, 0, 0, c.format, POOL_MANAGED, &texture));
        LockedRect locked = {};
        ASSERT_EQ(OK, texture->LockRect(c.level, locked, nullptr, 0));
        EXPECT_EQ(c.pitch, locked.pitch) << "format " << c.format << " level " << c.level;
        // Fills the first row with a marker, then relocks read-only to check that the row's last
        // byte survived the unlock.
        memset(locked.bits, 0xA5, size_t(locked.pitch));
        ASSERT_EQ(OK, texture->UnlockRect(c.level));
        ASSERT_EQ(OK, texture->LockRect(c.level, locked, nullptr, LOCK_READONLY));
        EXPECT_EQ(0xA5, static_cast<uint8_t*>(locked.bits)[c.pitch - 1]);
        texture->UnlockRect(c.level);
        texture->Release();
    }
}

TEST_F(TextureTest, LockRectanglesAndMisuse)
{
    Texture* texture = nullptr;
    ASSERT_EQ(OK, this->device->CreateTexture(16, 16, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &texture));
    LockedRect whole = {};
    ASSERT_EQ(OK, texture->LockRect(0, whole, nullptr, 0));
    texture->UnlockRect(0);
    const Rect rect = {2, 3, 6, 8};
    LockedRect part = {};
    ASSERT_EQ(OK, texture->LockRect(0, part, &rect, 0));
    // A sub-rectangle lock points into the same memory, at row 3 and column 2 of 4-byte pixels,
    // using the whole lock's pitch.
    EXPECT_EQ(static_cast<uint8_t*>(whole.bits) + 3 * whole.pitch + 2 * 4, part.bits);

    LogCapture log;
    LockedRect again = {};
    // Locking a level that is still locked fails and logs a message.
    EXPECT_EQ(INVALIDCALL, texture->LockRect(0, again, nullptr, 0));
    EXPECT_TRUE(log.Contains("locked already"));
    texture->UnlockRect(0);
    // Unlocking a level that is not locked fails.
    EXPECT_EQ(INVALIDCALL, texture->UnlockRect(0));
    EXPECT_EQ(INVALIDCALL, texture->LockRect(1, again, nullptr, 0));
    EXPECT_TRUE(log.Contains("no level 1"));
    texture->Release();

    Texture* dxt = nullptr;
    ASSERT_EQ(OK, this->device->CreateTexture(16, 16, 1, 0, FMT_DXT1, POOL_MANAGED, &dxt));
    const Rect halfBlock = {2, 0, 8, 4};
    // DXT locks must cover whole 4x4 blocks, and a left edge at x = 2 splits a block.
    EXPECT_EQ(INVALIDCALL, dxt->LockRect(0, again, &halfBlock, 0));
    const Rect blocks = {4, 4, 16, 8};
    ASSERT_EQ(OK, dxt->LockRect(0, part, &blocks, 0));
    dxt->UnlockRect(0);
    ASSERT_EQ(OK, dxt->LockRect(0, whole, nullptr, 0));
    // The 16-wide texture holds 4 blocks of 8 bytes, a 32-byte pitch. The locked area starts one
    // block row down and one 8-byte block across, 40 bytes in.
    EXPECT_EQ(static_cast<uint8_t*>(whole.bits) + 1 * 4 * 8 + 1 * 8, part.bits);
    dxt->UnlockRect(0);
    dxt->Release();
}

TEST_F(TextureTest, OnlyFillableTexturesLock)
{
    struct LockCase
    {
        uint32_t usage;
        Pool pool;
        bool locks;
    };
    // Only CPU-fillable textures lock: managed, system-memory, or dynamic in the default pool.
    // Plain default-pool and render-target textures refuse.
    const LockCase cases[] = {
        {0, POOL_MANAGED, true},
        {0, POOL_SYSTEMMEM, true},
        {USAGE_DYNAMIC, POOL_DEFAULT, true},
        {0, POOL_DEFAULT, false},
        {USAGE_RENDERTARGET, POOL_DEFAULT, false},
    };
    LogCapture log;
    for (const LockCase& c : cases) {
        Texture* texture = nullptr;
        ASSERT_EQ(OK, this->device->CreateTexture(8, 8, 1, c.usage, FMT_A8R8G8B8, c.pool, &texture));
        LockedRect locked = {};
        EXPECT_EQ(c.locks ? OK : INVALIDCALL, texture->LockRect(0, locked, nullptr, 0))
            << "usage " << c.usage << " pool " << c.pool;
        if (c.locks) {
            texture->UnlockRect(0);
        }
        texture->Release();
    }
}

TEST_F(TextureTest, CubeFacesAreSeparateSurfaces)
{
    CubeTexture* cube = nullptr;
    ASSERT_EQ(OK, this->device->CreateCubeTexture(16, 0, 0, FMT_A8R8G8B8, POOL_MANAGED, &cube));
    // Size 16 gives 5 levels (16 down to 1). Level 1 of each face is 8x8, which is 8 * 4 * 8 = 256
    // bytes, filled with face + 1.
    EXPECT_EQ(5u, cube->GetLevelCount());
    EXPECT_EQ(6u, cube->GetFaceCount());
    EXPECT_EQ(RTYPE_CUBETEXTURE, cube->GetType());
    for (uint32_t face = 0; face < 6; face++) {
        LockedRect locked = {};
        ASSERT_EQ(OK, cube->LockRect(CubeMapFace(face), 1, locked, nullptr, 0));
        memset(locked.bits, int(face + 1), 8 * 4 * 8);
        cube->UnlockRect(CubeMapFace(face), 1);
    }
    for (uint32_t face = 0; face < 6; face++) {
        Surface* surface = nullptr;
        ASSERT_EQ(OK, cube->GetCubeMapSurface(CubeMapFace(face), 1, &surface));
        EXPECT_EQ(8u, surface->Desc().width);
        // Each face reads back its own byte, so the faces do not share storage.
        EXPECT_EQ(face + 1, surface->CpuPixels()[0]);
        surface->Release();
    }
    LogCapture log;
    Surface* none = nullptr;
    // Face index 6 is past the six faces.
    EXPECT_EQ(INVALIDCALL, cube->GetCubeMapSurface(CubeMapFace(6), 0, &none));
    CubeTexture* other = nullptr;
    EXPECT_EQ(INVALIDCALL, this->device->CreateCubeTexture(16, 0, USAGE_RENDERTARGET, FMT_A8R8G8B8,
                                                           POOL_DEFAULT, &other));
    cube->Release();
}

// Level 0 of a render-target texture is a target the device draws into;
// the texture keeps its level alive while the device holds it.
TEST_F(TextureTest, RenderTargetTextureLevelIsATarget)
{
    Texture* target = nullptr;
    ASSERT_EQ(OK, this->device->CreateTexture(32, 16, 1, USAGE_RENDERTARGET, FMT_A8R8G8B8, POOL_DEFAULT, &target));
    Surface* level = nullptr;
    ASSERT_EQ(OK, target->GetSurfaceLevel(0, &level));
    EXPECT_TRUE(level->IsRenderTarget());
    // Clearing with the level as target 0 writes straight into its CPU pixels, which are read back
    // as one 32-bit value.
    ASSERT_EQ(OK, this->device->SetRenderTarget(0, level));
    ASSERT_EQ(OK, this->device->Clear(0, nullptr, CLEAR_TARGET, 0xFF102030, 1.0f, 0));
    uint32_t pixel = 0;
    memcpy(&pixel, level->CpuPixels(), 4);
    EXPECT_EQ(0xFF102030u, pixel);

    // The default-pool texture keeps Reset from running until it goes.
    LogCapture log;
    Surface* back = nullptr;
    this->device->GetBackBuffer(0, 0, BACKBUFFER_TYPE_MONO, &back);
    // The back buffer is made target 0 again and the level reference is dropped, so only the
    // texture itself still blocks Reset.
    this->device->SetRenderTarget(0, back);
    back->Release();
    level->Release();
    PresentParameters params = gfxtest::SmallParams();
    EXPECT_EQ(INVALIDCALL, this->device->Reset(params));
    target->Release();
    // Once the default-pool texture is released, Reset succeeds.
    EXPECT_EQ(OK, this->device->Reset(params));
}

TEST_F(TextureTest, BindingHoldsTheTextureAndIsRecorded)
{
    NullDevice* null = AsNullDevice(this->device);
    Texture* texture = nullptr;
    ASSERT_EQ(OK, this->device->CreateTexture(8, 8, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &texture));
    ASSERT_EQ(OK, this->device->SetTexture(3, texture));
    // Binding adds a reference: one from creation plus one held by stage 3. Unbinding brings the
    // count back to 1.
    EXPECT_EQ(2u, texture->GetRefCount());
    BaseTexture* bound = nullptr;
    ASSERT_EQ(OK, this->device->GetTexture(3, &bound));
    EXPECT_EQ(texture, bound);
    // GetTexture added its own reference, which is released before the count is checked.
    bound->Release();
    this->device->SetTexture(3, nullptr);
    EXPECT_EQ(1u, texture->GetRefCount());
    // The Null device records its calls as text, and both the creation and the binding must appear
    // in it.
    const std::string calls = null->CallsText();
    EXPECT_NE(std::string::npos, calls.find("CreateTexture(#"));
    EXPECT_NE(std::string::npos, calls.find("SetTexture(#"));
    texture->Release();
}

} // namespace
