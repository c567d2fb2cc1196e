#include "screenshotkit.h"
#include "platform/gfx/gfxd3dx.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxsurface.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>

int kShotImage::At(int x, int y, int c) const
{
    return int(this->rgb[size_t(y * this->w + x) * 3 + size_t(c)]);
}

int kShotImage::Grey(int x, int y) const
{
    return (this->At(x, y, 0) + this->At(x, y, 1) + this->At(x, y, 2)) / 3;
}

void WriteColourPng(const std::string& path, uint8_t r, uint8_t g, uint8_t b)
{
    const uint8_t pixels[2 * 2 * 3] = {r, g, b, r, g, b, r, g, b, r, g, b};
    ASSERT_TRUE(stbi_write_png(path.c_str(), 2, 2, 3, pixels, 2 * 3));
}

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

kShotImage LoadPng(const std::string& path)
{
    kShotImage image;
    int n = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &image.w, &image.h, &n, 3);
    if (pixels) {
        image.rgb.assign(pixels, pixels + size_t(image.w) * size_t(image.h) * 3);
        stbi_image_free(pixels);
    }
    return image;
}

void KeepShot(const std::string& shot, const char* name)
{
    if (const char* keep = std::getenv("KESTREL_SCENE_SHOTS")) {
        std::filesystem::copy_file(shot, std::string(keep) + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

bool WriteMissingReference(const std::string& shot, const char* reference)
{
    if (std::filesystem::exists(reference)) {
        return false;
    }
    std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
    std::filesystem::copy_file(shot, reference);
    return true;
}

void ExpectLikeReference(const std::string& shot, const char* reference)
{
    const kShotImage image = LoadPng(shot);
    const kShotImage expected = LoadPng(reference);
    ASSERT_EQ(image.w, expected.w);
    ASSERT_EQ(image.h, expected.h);
    long differing = 0;
    for (size_t i = 0; i < image.rgb.size(); i++) {
        if (std::abs(int(image.rgb[i]) - int(expected.rgb[i])) > 8) {
            differing++;
        }
    }
    EXPECT_LT(differing, long(image.rgb.size() / 100)) << "compare " << shot << " with " << reference;
}
