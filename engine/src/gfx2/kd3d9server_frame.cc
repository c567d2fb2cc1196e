// The Direct3D 9 server's frame protocol, clears, scissor rectangle, clip
// planes and render targets.
#include "gfx2/kd3d9server.h"
#include "gfx2/kd3d9texture.h"
#include "gfx2/kdxtrace.h"
#include "gfx2/kshader2.h"
#include "kernel/ktimeserver.h"
#include "platform/gfx/gfxdevice.h"

#include <algorithm>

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
    // Shader time is read once per frame from the time server, so every draw in the frame sees the
    // same value.
    if (this->refSharedShader.IsValid()) {
        this->refSharedShader->SetFloat(kShaderState::Time, float(kTimeServer::Instance()->GetTime()));
    }
    return true;
}

bool kD3D9Server::BeginScene()
{
    k_assert(this->displayOpen);
    if (!kGfxServer2::BeginScene()) {
        return false;
    }
    k_assert(this->d3d9Device);
    // This stays false until the device's BeginScene succeeds, so a failed call leaves the server
    // outside a scene even though the base class accepted it.
    this->inBeginScene = false;
    if (this->refSharedShader.IsValid()) {
        int width = 0;
        int height = 0;
        // Resolution and half-pixel size describe render target 0, or the display mode when none
        // is set; at 1280 by 720 the half-pixel size is 0.000390625 by about 0.000694.
        this->GetRenderTargetSize(width, height);
        kShader2* shared = this->refSharedShader.Get();
        shared->SetVector4(kShaderState::DisplayResolution, vector4(float(width), float(height), 0.0f, 0.0f));
        shared->SetVector4(kShaderState::HalfPixelSize,
                           vector4(0.5f / float(width), 0.5f / float(height), 0.0f, 0.0f));
    }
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
    kDxTrace(this->d3d9Device->EndScene(), "EndScene() on D3D device failed!");
    kGfxServer2::EndScene();
}

void kD3D9Server::PresentScene()
{
    // Presenting from inside a scene is not allowed, so EndScene must have closed the scene first.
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
    // Device clear flags are built from the engine's buffer bits; ColorBuffer plus StencilBuffer
    // on a depth format without a stencil part clears only the color target.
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
    // A count of 0 with no rectangles clears the whole target, and the color is packed by
    // ColorToDevice.
    gfx::Result hr = this->d3d9Device->Clear(0, nullptr, flags,
                                             ColorToDevice(red, green, blue, alpha), z,
                                             uint32_t(stencil));
    kDxTrace(hr, "In kD3D9Server::Clear(): Clear() on D3D device failed!");
}

//------------------------------------------------------------------------------
void kD3D9Server::GetRenderTargetSize(int& outWidth, int& outHeight) const
{
    // The size is that of render target 0 if one is set, otherwise that of the display mode.
    kTexture2* target = this->GetRenderTarget(0);
    if (target) {
        outWidth = target->GetWidth();
        outHeight = target->GetHeight();
    } else {
        outWidth = this->GetDisplayMode().GetWidth();
        outHeight = this->GetDisplayMode().GetHeight();
    }
}

void kD3D9Server::SetScissorRect(const vector4& rect)
{
    k_assert(this->d3d9Device);
    kGfxServer2::SetScissorRect(rect);
    this->UpdateScissorRect();
}

void kD3D9Server::UpdateScissorRect()
{
    int width = 0;
    int height = 0;
    this->GetRenderTargetSize(width, height);
    // scissorRect holds fractions of the target size as left, top, right and bottom; (0, 0, 0.5,
    // 1) on 1280 by 720 becomes 0, 0, 640, 720, with fractions truncated toward zero.
    const vector4& r = this->scissorRect;
    gfx::Rect rect;
    rect.left = int32_t(float(width) * r.x);
    rect.top = int32_t(float(height) * r.y);
    rect.right = int32_t(float(width) * r.z);
    rect.bottom = int32_t(float(height) * r.w);
    gfx::Result hr = this->d3d9Device->SetScissorRect(rect);
    k_assert(gfx::Succeeded(hr));
}

void kD3D9Server::SetClipPlanes(const kArray<plane>& planes)
{
    k_assert(this->d3d9Device);
    kGfxServer2::SetClipPlanes(planes);
    // The base class still records the planes under DX7, but nothing reaches the device.
    if (DX7 == this->GetFeatureSet()) {
        return;
    }
    // Planes beyond the device's limit are dropped. An empty array gives mask 0, which disables
    // every clip plane, and three planes give mask 7.
    const int num = std::min(int(this->devCaps.maxUserClipPlanes), planes.Size());
    uint32_t enableMask = 0;
    for (int i = 0; i < num; i++) {
        const plane& p = planes[i];
        const float values[4] = { p.a, p.b, p.c, p.d };
        kDxTrace(this->d3d9Device->SetClipPlane(uint32_t(i), values), "SetClipPlane() failed!");
        enableMask |= (1u << i);
    }
    kDxTrace(this->d3d9Device->SetRenderState(gfx::RS_CLIPPLANEENABLE, enableMask),
             "Enable clip planes failed!");
}

void kD3D9Server::SetRenderTarget(int index, kTexture2* tex)
{
    // Render targets change only outside a scene.
    k_assert(!this->inBeginScene);
    k_assert(this->d3d9Device);
    k_assert((index >= 0) && (index < MaxRenderTargets));
    kGfxServer2::SetRenderTarget(index, tex);
    // The base class records targets the device cannot hold, but the device only receives indices
    // below numSimultaneousRTs.
    if (uint32_t(index) >= this->devCaps.numSimultaneousRTs) {
        return;
    }
    if (tex) {
        kD3D9Texture* d3d9Tex = static_cast<kD3D9Texture*>(tex);
        gfx::Surface* colorSurface = d3d9Tex->GetRenderTargetSurface();
        gfx::Surface* depthSurface = d3d9Tex->GetDepthStencilSurface();
        // A texture without a depth surface leaves the current depth-stencil surface bound.
        if (colorSurface) {
            kDxTrace(this->d3d9Device->SetRenderTarget(uint32_t(index), colorSurface),
                     "SetRenderTarget() on D3D device failed!");
        }
        if (depthSurface) {
            kDxTrace(this->d3d9Device->SetDepthStencilSurface(depthSurface),
                     "SetDepthStencilSurface() on D3D device failed!");
        }
    } else if (0 == index) {
        // A null target 0 restores the back buffer and its own depth-stencil surface; a null
        // target at any other index is simply unbound.
        kDxTrace(this->d3d9Device->SetRenderTarget(0, this->backBufferSurface),
                 "SetRenderTarget() on D3D device failed! (index == 0)");
        kDxTrace(this->d3d9Device->SetDepthStencilSurface(this->depthStencilSurface),
                 "SetDepthStencilSurface() on D3D device failed!");
    } else {
        kDxTrace(this->d3d9Device->SetRenderTarget(uint32_t(index), nullptr),
                 "SetRenderTarget() on D3D device failed! (index != 0)");
    }
    // The scissor rectangle is relative to the target's size.
    this->UpdateScissorRect();
}
