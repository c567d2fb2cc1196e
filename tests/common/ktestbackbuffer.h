#ifndef K_TESTBACKBUFFER_H
#define K_TESTBACKBUFFER_H
//------------------------------------------------------------------------------
/**
    Reads a pixel of a device's back buffer, for tests that look at what was
    drawn (also after Present, which keeps the back buffer).
*/
#include "platform/gfx/gfxd3dx.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxformat.h"
#include "platform/gfx/gfxsurface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

/// A pixel of a device surface (a back buffer or a render target) as
/// 0xAARRGGBB (X formats with alpha 0xFF); 0 with a test failure when it
/// cannot be read.
inline uint32_t kTestReadSurfacePixel(gfx::Device* device, gfx::Surface* surface, int x, int y)
{
    const gfx::SurfaceDesc desc = surface->Desc();
    gfx::Surface* copy = nullptr;
    EXPECT_TRUE(gfx::Succeeded(device->CreateOffscreenPlainSurface(desc.width, desc.height, desc.format,
                                                                  gfx::POOL_SYSTEMMEM, &copy)));
    EXPECT_TRUE(gfx::Succeeded(device->GetRenderTargetData(surface, copy)));
    gfx::LockedRect locked;
    uint32_t result = 0;
    if (gfx::Succeeded(copy->LockRect(locked, nullptr, gfx::LOCK_READONLY))) {
        const uint8_t* row = static_cast<const uint8_t*>(locked.bits) + y * locked.pitch;
        std::vector<uint8_t> line(size_t(desc.width) * 4);
        if (gfx::ConvertRowToRgba8(desc.format, row, line.data(), desc.width)) {
            const uint8_t* p = &line[size_t(x) * 4];
            result = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
        }
        copy->UnlockRect();
    }
    copy->Release();
    return result;
}

/// The back buffer's pixel as kTestReadSurfacePixel gives it.
inline uint32_t kTestReadBackPixel(gfx::Device* device, int x, int y)
{
    EXPECT_TRUE(device);
    if (!device) {
        return 0;
    }
    gfx::Surface* back = nullptr;
    EXPECT_TRUE(gfx::Succeeded(device->GetBackBuffer(0, 0, gfx::BACKBUFFER_TYPE_MONO, &back)));
    const uint32_t result = kTestReadSurfacePixel(device, back, x, y);
    back->Release();
    return result;
}

/// Saves the back buffer as a PNG at path and returns its pixels, rows top
/// first, 4 bytes (R, G, B, A) each; empty with a test failure when it
/// cannot be read.
inline std::vector<uint8_t> kTestSaveBackBuffer(gfx::Device* device, const std::string& path)
{
    std::vector<uint8_t> pixels;
    gfx::Surface* back = nullptr;
    if (!device || gfx::Failed(device->GetBackBuffer(0, 0, gfx::BACKBUFFER_TYPE_MONO, &back))) {
        ADD_FAILURE() << "no back buffer";
        return pixels;
    }
    const gfx::SurfaceDesc desc = back->Desc();
    gfx::Surface* copy = nullptr;
    EXPECT_TRUE(gfx::Succeeded(device->CreateOffscreenPlainSurface(desc.width, desc.height, desc.format,
                                                                  gfx::POOL_SYSTEMMEM, &copy)));
    EXPECT_TRUE(gfx::Succeeded(device->GetRenderTargetData(back, copy)));
    EXPECT_TRUE(gfx::Succeeded(gfx::SaveSurfaceToFile(path.c_str(), gfx::IFF_PNG, copy, nullptr))) << path;
    gfx::LockedRect locked;
    if (gfx::Succeeded(copy->LockRect(locked, nullptr, gfx::LOCK_READONLY))) {
        pixels.resize(size_t(desc.width) * desc.height * 4);
        for (uint32_t y = 0; y < desc.height; y++) {
            const uint8_t* row = static_cast<const uint8_t*>(locked.bits) + y * locked.pitch;
            EXPECT_TRUE(gfx::ConvertRowToRgba8(desc.format, row, &pixels[size_t(y) * desc.width * 4],
                                               int(desc.width)));
        }
        copy->UnlockRect();
    }
    copy->Release();
    back->Release();
    return pixels;
}

#endif
