// The Direct3D 9 server's texture and font factories and the device image
// of the mouse cursor.
#include "gfx2/kd3d9font.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kd3d9texture.h"
#include "gfx2/kdxtrace.h"
#include "platform/gfx/gfxdevice.h"
#include "resource/kresourceserver.h"

kTexture2* kD3D9Server::NewTexture(const char* rsrcName)
{
    // Asks the resource server for a kd3d9texture under the given name and does not load it. The
    // cast assumes the server returns that class.
    kResource* rsrc = this->refResourceServer->NewResource("kd3d9texture", rsrcName, kResource::Texture);
    return static_cast<kTexture2*>(rsrc);
}

kTexture2* kD3D9Server::NewRenderTarget(const char* rsrcName, int width, int height, int format,
                                        int usageFlags)
{
    kTexture2* renderTarget = static_cast<kTexture2*>(
        this->refResourceServer->NewResource("kd3d9texture", rsrcName, kResource::Texture));
    k_assert(renderTarget);
    // An existing resource under this name that is not unloaded is returned as it is. Its size,
    // format and usage are not compared with the request.
    if (!renderTarget->IsUnloaded()) {
        return renderTarget;
    }
    // usageFlags must contain at least one render-target bit.
    k_assert(0 != (usageFlags & (kTexture2::RenderTargetColor | kTexture2::RenderTargetDepth |
                                 kTexture2::RenderTargetStencil)));
    renderTarget->SetType(kTexture2::TEXTURE_2D);
    // Width, height and usage are narrowed to ushort, so values above 65535 wrap.
    renderTarget->SetWidth(ushort(width));
    renderTarget->SetHeight(ushort(height));
    renderTarget->SetDepth(1);
    renderTarget->SetFormat(kTexture2::Format(format));
    renderTarget->SetUsage(ushort(usageFlags));
    if (!renderTarget->Load()) {
        // When loading fails, the reference from NewResource is released and the caller gets null.
        renderTarget->Release();
        return nullptr;
    }
    return renderTarget;
}

kFont2* kD3D9Server::NewFont(const char* rsrcName, const kFontDesc& fontDesc)
{
    // Only sets the description. Loading is left to the caller, as CreateDefaultFont and
    // CurrentD3DFont do.
    kFont2* font = static_cast<kFont2*>(
        this->refResourceServer->NewResource("kd3d9font", rsrcName, kResource::Font));
    k_assert(font);
    font->SetFontDesc(fontDesc);
    return font;
}

void kD3D9Server::UpdateCursorImage()
{
    kTexture2* tex = this->mouseCursor.GetTexture();
    if (!tex) {
        return;
    }
    if (!tex->IsLoaded()) {
        const bool mouseCursorLoaded = tex->Load();
        k_assert(mouseCursorLoaded);
        // The next frame hands the image over again.
        this->cursorDirty = true;
    }
    // Assumes the cursor texture is a kD3D9Texture with a 2D device texture.
    gfx::Texture* d3d9Tex = static_cast<kD3D9Texture*>(tex)->GetTexture2D();
    k_assert(d3d9Tex);
    gfx::Surface* surfPtr = nullptr;
    // Level 0 is the full-size image. The surface reference taken here is dropped by the Release
    // at the end.
    gfx::Result hr = d3d9Tex->GetSurfaceLevel(0, &surfPtr);
    kDxTrace(hr, "In kD3D9Server::UpdateCursor(): GetSurfaceLevel() failed!");
    k_assert(surfPtr);
    hr = this->d3d9Device->SetCursorProperties(uint32_t(this->mouseCursor.GetHotspotX()),
                                               uint32_t(this->mouseCursor.GetHotspotY()), surfPtr);
    kDxTrace(hr, "In kD3D9Server::UpdateCursor(): SetCursorProperties() failed!");
    surfPtr->Release();
}
