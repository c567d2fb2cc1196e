// Fuzzes the DDS reader and the texture loader above it: any bytes are
// either refused with a reason or give levels that lie inside the file (or
// the reader's converted copy), and a texture made of them on a Null device
// has the file's format and a level chain that fits its size.
#include "kfuzzsupport.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxformat.h"
#include "platform/gfx/gfxnull.h"
#include "platform/gfx/image/gfxdds.h"
#include "platform/gfx/image/gfxdxt.h"
#include "platform/gfx/image/gfximage.h"
#include "platform/window/winlog.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace
{

using kfuzz::Check;

void Quiet(const char*)
{
}

gfx::Device* TheDevice()
{
    static gfx::Device* device = nullptr;
    if (!device) {
        win::SetLogHandler(Quiet);
        gfx::Driver* driver = gfx::CreateNullDriver(gfx::DefaultAdapterInfo());
        gfx::PresentParameters params = {};
        params.backBufferWidth = 8;
        params.backBufferHeight = 8;
        params.backBufferFormat = gfx::FMT_X8R8G8B8;
        params.swapEffect = gfx::SWAPEFFECT_DISCARD;
        params.windowed = true;
        Check(gfx::Succeeded(driver->CreateDevice(gfx::ADAPTER_DEFAULT, gfx::DEVTYPE_HAL, nullptr,
                                                  gfx::CREATE_HARDWARE_VERTEXPROCESSING, params, &device)));
        gfx::AsNullDevice(device)->SetRecording(false);
        driver->Release();
    }
    return device;
}

/// True when [p, p + n) lies inside [begin, begin + size).
bool Inside(const uint8_t* p, uint64_t n, const uint8_t* begin, size_t size)
{
    return p >= begin && uint64_t(p - begin) + n <= size;
}

void CheckLevels(const uint8_t* data, size_t size, const gfx::DdsImage& image)
{
    if (image.type == gfx::RTYPE_VOLUMETEXTURE) {
        Check(image.levels.empty());
        return;
    }
    const uint32_t faces = image.type == gfx::RTYPE_CUBETEXTURE ? 6 : 1;
    Check(image.levels.size() == size_t(faces) * image.levelCount);
    uint32_t sum = 0;
    for (const gfx::DdsLevel& level : image.levels) {
        const uint64_t bytes = uint64_t(level.pitch) * level.rows;
        Check(Inside(level.bits, bytes, data, size) ||
              Inside(level.bits, bytes, image.converted.data(), image.converted.size()));
        Check(level.pitch == gfx::RowPitch(image.format, level.width));
        // Reading every byte lets the sanitizer see a level that lies.
        for (uint64_t i = 0; i < bytes; i++) {
            sum += level.bits[i];
        }
        if (gfx::IsCompressedFormat(image.format)) {
            std::vector<uint8_t> rgba(size_t(level.width) * level.height * 4);
            gfx::DecodeDxt(image.format, level.bits, level.width, level.height, rgba.data());
        }
    }
    (void)sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 18)) {
        return 0;
    }
    gfx::DdsImage image;
    std::string error;
    if (!gfx::ReadDds(data, size, image, error)) {
        Check(!error.empty());
        return 0;
    }
    CheckLevels(data, size, image);

    gfx::Texture* texture = nullptr;
    const gfx::Result hr = gfx::CreateTextureFromFileInMemory(TheDevice(), data, uint32_t(size), "fuzz.dds",
                                                              gfx::DEFAULT, 0, gfx::POOL_MANAGED, gfx::FILTER_BOX,
                                                              nullptr, &texture);
    if (gfx::Succeeded(hr)) {
        Check(texture && texture->Desc().format == image.format);
        Check(texture->Desc().width >= image.width && texture->Desc().height >= image.height);
        Check(texture->GetLevelCount() == gfx::FullChainLevels(texture->Desc().width, texture->Desc().height));
        texture->Release();
    } else {
        Check(!texture);
    }
    return 0;
}
