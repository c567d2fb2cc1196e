#include "gfx2/kd3d9server.h"
#include "kernel/kfileserver2.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxformat.h"
#include "platform/gfx/gfxsurface.h"

#include <stb/stb_image_write.h>

#include <vector>

namespace
{

const int JpegQuality = 90;

} // namespace

bool kD3D9Server::SaveScreenshot(const kString& filename)
{
    k_assert(!filename.IsEmpty());
    k_assert(this->d3d9Device);
    kString path = kFileServer2::Instance()->ManglePath(filename);
    gfx::Result hr = this->d3d9Device->GetRenderTargetData(this->backBufferSurface,
                                                           this->captureSurface);
    if (gfx::Failed(hr)) {
        kPrintf("kD3D9Server::SaveScreenshot(): could not read the back buffer for '%s' (%s)\n",
                path.Get(), gfx::ResultName(hr));
        return false;
    }
    return this->WriteScreenshot(path);
}

bool kD3D9Server::WriteScreenshot(const kString& path)
{
    gfx::LockedRect locked;
    gfx::Result hr = this->captureSurface->LockRect(locked, nullptr, gfx::LOCK_READONLY);
    if (gfx::Failed(hr)) {
        kPrintf("kD3D9Server::SaveScreenshot(): could not lock the capture surface (%s)\n",
                gfx::ResultName(hr));
        return false;
    }
    const gfx::SurfaceDesc& desc = this->captureSurface->Desc();
    const int width = int(desc.width);
    const int height = int(desc.height);
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    bool converted = true;
    for (int y = 0; y < height && converted; y++) {
        const uint8_t* src = static_cast<const uint8_t*>(locked.bits) + y * locked.pitch;
        converted = gfx::ConvertRowToRgba8(desc.format, src, &rgba[size_t(y) * width * 4],
                                           uint32_t(width));
    }
    this->captureSurface->UnlockRect();
    if (!converted) {
        kPrintf("kD3D9Server::SaveScreenshot(): back buffer format %d cannot be saved\n",
                int(desc.format));
        return false;
    }
    // JPEG whatever the name says: callers rely on one format.
    if (0 == stbi_write_jpg(path.Get(), width, height, 4, rgba.data(), JpegQuality)) {
        kPrintf("kD3D9Server::SaveScreenshot(): could not write '%s'\n", path.Get());
        return false;
    }
    return true;
}
