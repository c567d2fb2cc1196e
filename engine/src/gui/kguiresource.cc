/*
 * Holds one GUI brush's texture and its pixel rectangle. The texture is either a render target
 * sized from the rectangle's far corner or a texture file read by name. It is created on first use
 * through Validate and released by Unload or the destructor. GetTexture, the size getters and
 * GetUvRect all go through Validate, so the first of them triggers the load; the setters do not
 * reload a texture that is already held.
 */
#include "gui/kguiresource.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/ktexture2.h"

namespace
{

/// Render-target settings of a dynamic brush: X8R8G8B8, colour target.
const int DynamicFormat = 1;
const int DynamicUsage = 0x4B;

} // namespace

kGuiResource::kGuiResource() :
    color(1.0f, 1.0f, 1.0f, 1.0f),
    dynamic(false),
    touched(false)
{
}

// Unload asserts validity, so it is called only when something is held.
kGuiResource::~kGuiResource()
{
    if (this->IsValid()) {
        this->Unload();
    }
}

void kGuiResource::SetName(const char* n)
{
    this->name = n;
}

void kGuiResource::SetTextureName(const char* n)
{
    this->texName = n;
}

void kGuiResource::SetPixelRect(const rectangle& r)
{
    this->pixelRect = r;
}

void kGuiResource::SetColor(const vector4& c)
{
    this->color = c;
}

void kGuiResource::SetDynamic(bool b)
{
    this->dynamic = b;
}

// Asserts that nothing is loaded yet. A dynamic brush takes its size from pixelRect.v1, truncated:
// v1 = (256.7, 128) gives a 256 x 128 target.
bool kGuiResource::Load()
{
    k_assert(!this->IsValid());
    kGfxServer2* gfx = kGfxServer2::Instance();
    if (this->dynamic) {
        kTexture2* tex = gfx->NewRenderTarget(nullptr, int(this->pixelRect.v1.x),
                                              int(this->pixelRect.v1.y), DynamicFormat,
                                              DynamicUsage);
        if (tex) {
            this->refTexture = tex;
        }
        return true;
    }
    k_assert(!this->texName.IsEmpty());
    kTexture2* tex = gfx->NewTexture(this->texName.Get());
    k_assert(tex);
    this->refTexture = tex;
    // NewTexture may hand back a texture that is already loaded under this name; then the file is
    // not read again.
    if (!tex->IsLoaded()) {
        tex->SetFilename(this->texName);
        if (!tex->Load()) {
            kError("kGuiResource: could not load texture %s!", this->texName.Get());
        }
    }
    return true;
}

void kGuiResource::Unload()
{
    k_assert(this->IsValid());
    // The pointer is kept so that the release happens after the reference is cleared.
    kTexture2* tex = this->refTexture.Get();
    this->refTexture.Invalidate();
    tex->Release();
}

void kGuiResource::Validate()
{
    if (!this->IsValid()) {
        this->Load();
    }
}

kTexture2* kGuiResource::GetTexture()
{
    this->Validate();
    return this->refTexture.IsValid() ? this->refTexture.Get() : nullptr;
}

int kGuiResource::GetTextureWidth()
{
    kTexture2* tex = this->GetTexture();
    // 0 when no texture could be made.
    return tex ? int(tex->GetWidth()) : 0;
}

int kGuiResource::GetTextureHeight()
{
    kTexture2* tex = this->GetTexture();
    return tex ? int(tex->GetHeight()) : 0;
}

rectangle kGuiResource::GetUvRect()
{
    const float w = float(this->GetTextureWidth());
    const float h = float(this->GetTextureHeight());
    // A zero size gives an empty rectangle instead of dividing by zero.
    if (w <= 0.0f || h <= 0.0f) {
        return rectangle();
    }
    // v is flipped: for a 256 x 256 texture and pixels (0,0)-(64,32), u runs from 0.5/256 to 0.25
    // and v from 0.875 to 1 - 0.5/256.
    const rectangle& p = this->pixelRect;
    // Half-pixel offsets on the left and top edges only.
    return rectangle((p.v0.x + 0.5f) / w, 1.0f - p.v1.y / h, p.v1.x / w, 1.0f - (p.v0.y + 0.5f) / h);
}
