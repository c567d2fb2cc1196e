#include "gfx2/kd3d9server.h"
#include "platform/gfx/gfxdevice.h"

namespace
{

void Trace(gfx::Result hr, const char* msg)
{
    if (gfx::Failed(hr)) {
        kPrintf("kD3D9Server: %s (%s)\n", msg, gfx::ResultName(hr));
    }
}

} // namespace

bool kD3D9Server::BeginFrame()
{
    if (!kGfxServer2::BeginFrame()) {
        return false;
    }
    if (!this->TestResetDevice()) {
        // The caller skips the frame and may begin the next one.
        this->inBeginFrame = false;
        return false;
    }
    this->UpdateCursor();
    return true;
}

bool kD3D9Server::BeginScene()
{
    k_assert(this->displayOpen);
    if (!kGfxServer2::BeginScene()) {
        return false;
    }
    k_assert(this->d3d9Device);
    this->inBeginScene = false;
    gfx::Result hr = this->d3d9Device->BeginScene();
    if (gfx::Failed(hr)) {
        kPrintf("kD3D9Server: BeginScene() on d3d device failed!\n");
        return false;
    }
    this->inBeginScene = true;
    return true;
}

void kD3D9Server::EndScene()
{
    k_assert(this->inBeginScene);
    k_assert(this->d3d9Device);
    gfx::Result hr = this->d3d9Device->EndScene();
    Trace(hr, "EndScene() on D3D device failed!");
    kGfxServer2::EndScene();
}

void kD3D9Server::PresentScene()
{
    k_assert(!this->inBeginScene);
    k_assert(this->d3d9Device);
    gfx::Result hr = this->d3d9Device->Present(nullptr, nullptr, nullptr, nullptr);
    if (gfx::Failed(hr)) {
        // A lost device is dealt with at the next BeginFrame.
        kPrintf("kD3D9Server::PresentScene(): failed to present scene!\n");
    }
    kGfxServer2::PresentScene();
}

void kD3D9Server::EndFrame()
{
    this->UpdateStats();
    kGfxServer2::EndFrame();
}

void kD3D9Server::Clear(int bufferTypes, float red, float green, float blue, float alpha,
                        float z, int stencil)
{
    k_assert(this->d3d9Device);
    uint32_t flags = 0;
    if (bufferTypes & ColorBuffer) {
        flags |= gfx::CLEAR_TARGET;
    }
    if (bufferTypes & DepthBuffer) {
        flags |= gfx::CLEAR_ZBUFFER;
    }
    // Only a depth format with a stencil part can be cleared as stencil.
    gfx::Format depthFormat = this->presentParams.autoDepthStencilFormat;
    if ((bufferTypes & StencilBuffer) &&
        (gfx::FMT_D24S8 == depthFormat || gfx::FMT_D24X4S4 == depthFormat)) {
        flags |= gfx::CLEAR_STENCIL;
    }
    gfx::Result hr = this->d3d9Device->Clear(0, nullptr, flags,
                                             ColorToDevice(red, green, blue, alpha), z,
                                             uint32_t(stencil));
    Trace(hr, "In kD3D9Server::Clear(): Clear() on D3D device failed!");
}
