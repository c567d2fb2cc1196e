/*
 * Saves, keeps and compares screenshots for the scene tests. The back buffer is copied into a
 * system-memory surface and saved as PNG. KESTREL_SCENE_SHOTS optionally keeps a copy. A missing
 * reference image is written from the shot, and an existing one is compared channel by channel
 * with a small tolerance.
 */
#include "screenshotkit.h"
#include "platform/gfx/gfxd3dx.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxsurface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

void WriteColourPng(const std::string& path, uint8_t r, uint8_t g, uint8_t b)
{
    ASSERT_TRUE(kTestWriteColourPng(path, r, g, b));
}

// The back buffer is copied into a system-memory surface of the same size and format, and that
// copy is saved. Both surfaces are released.
void SaveBackBufferPng(gfx::Device* device, const std::string& path)
{
    gfx::Surface* back = nullptr;
    ASSERT_TRUE(gfx::Succeeded(device->GetBackBuffer(0, 0, gfx::BACKBUFFER_TYPE_MONO, &back)));
    const gfx::SurfaceDesc desc = back->Desc();
    gfx::Surface* copy = nullptr;
    ASSERT_TRUE(gfx::Succeeded(
        device->CreateOffscreenPlainSurface(desc.width, desc.height, desc.format, gfx::POOL_SYSTEMMEM, &copy)));
    EXPECT_TRUE(gfx::Succeeded(device->GetRenderTargetData(back, copy)));
    EXPECT_TRUE(gfx::Succeeded(gfx::SaveSurfaceToFile(path.c_str(), gfx::IFF_PNG, copy, nullptr)));
    copy->Release();
    back->Release();
}

void KeepShot(const std::string& shot, const char* name)
{
    // Does nothing when the variable is unset. An earlier file of the same name is overwritten.
    if (const char* keep = std::getenv("KESTREL_SCENE_SHOTS")) {
        std::filesystem::copy_file(shot, std::string(keep) + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

// An existing reference is left alone and false is returned. Otherwise its folders are created and
// the shot becomes the reference.
bool WriteMissingReference(const std::string& shot, const char* reference)
{
    if (std::filesystem::exists(reference)) {
        return false;
    }
    std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
    std::filesystem::copy_file(shot, reference);
    return true;
}

// outValues is filled before the size check, so it is set even when -1 is returned. A value
// differs when the two channels are more than 8 apart: 100 against 109 counts, 100 against 108
// does not.
long CountDifferingValues(const std::string& shot, const std::string& other, size_t* outValues)
{
    const kTestRgbImage image = kTestLoadPng(shot);
    const kTestRgbImage expected = kTestLoadPng(other);
    if (outValues) {
        *outValues = image.rgb.size();
    }
    EXPECT_EQ(image.w, expected.w);
    EXPECT_EQ(image.h, expected.h);
    if ((image.w != expected.w) || (image.h != expected.h)) {
        return -1;
    }
    long differing = 0;
    for (size_t i = 0; i < image.rgb.size(); i++) {
        if (std::abs(int(image.rgb[i]) - int(expected.rgb[i])) > 8) {
            differing++;
        }
    }
    return differing;
}

// A 64x64 RGB shot has 12288 values, so fewer than 122 may differ.
void ExpectLikeReference(const std::string& shot, const char* reference)
{
    size_t values = 0;
    const long differing = CountDifferingValues(shot, reference, &values);
    EXPECT_TRUE((differing >= 0) && (differing < long(values / 100)))
        << "compare " << shot << " with " << reference;
}
