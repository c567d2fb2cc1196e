/*
 * Saves the back buffer as an image. The device copies it into captureSurface, which is then
 * written to a file at the mangled path. Either failure is printed with the device result name and
 * returns false.
 */
#include "gfx2/kd3d9server.h"
#include "kernel/kfileserver2.h"
#include "platform/gfx/gfxd3dx.h"
#include "platform/gfx/gfxdevice.h"

bool kD3D9Server::SaveScreenshot(const kString& filename)
{
    k_assert(!filename.IsEmpty());
    k_assert(this->d3d9Device);
    // The path is mangled first, so the log messages and the write both use the resolved path.
    kString path = kFileServer2::Instance()->ManglePath(filename);
    gfx::Result hr = this->d3d9Device->GetRenderTargetData(this->backBufferSurface,
                                                           this->captureSurface);
    if (gfx::Failed(hr)) {
        kPrintf("kD3D9Server::SaveScreenshot(): could not read the back buffer for '%s' (%s)\n",
                path.Get(), gfx::ResultName(hr));
        return false;
    }
    // JPEG whatever the name says: callers rely on one format.
    hr = gfx::SaveSurfaceToFile(path.Get(), gfx::IFF_JPG, this->captureSurface, nullptr);
    if (gfx::Failed(hr)) {
        kPrintf("kD3D9Server::SaveScreenshot(): could not write '%s' (%s)\n", path.Get(),
                gfx::ResultName(hr));
        return false;
    }
    return true;
}
