/*
 * Describes one render target by its name, its format, and either a fixed pixel size or a size
 * relative to the display. It holds a counted reference to the texture created for it. A copy
 * shares the texture by taking one more reference, and destroying or overwriting a copy releases
 * that reference, so each copy releases exactly once. Validate creates the texture on first use.
 */
#include "renderpath/krprendertarget.h"
#include "gfx2/kgfxserver2.h"

kRpRenderTarget::kRpRenderTarget() :
    format(kTexture2::X8R8G8B8),
    relSize(1.0f),
    width(0),
    height(0)
{
}

kRpRenderTarget::kRpRenderTarget(const kRpRenderTarget& rhs) :
    format(kTexture2::X8R8G8B8),
    relSize(1.0f),
    width(0),
    height(0)
{
    this->Assign(rhs);
}

kRpRenderTarget& kRpRenderTarget::operator=(const kRpRenderTarget& rhs)
{
    // Self-assignment is skipped, because releasing first would drop the reference before Assign
    // could copy it.
    if (this != &rhs) {
        this->ReleaseTexture();
        this->Assign(rhs);
    }
    return *this;
}

kRpRenderTarget::~kRpRenderTarget()
{
    this->ReleaseTexture();
}

void kRpRenderTarget::Assign(const kRpRenderTarget& rhs)
{
    this->name = rhs.name;
    this->format = rhs.format;
    this->relSize = rhs.relSize;
    this->width = rhs.width;
    this->height = rhs.height;
    // The reference is copied and its count raised, so the source and the copy each release once.
    this->refTexture = rhs.refTexture;
    if (this->refTexture.IsValid()) {
        this->refTexture->AddRef();
    }
}

void kRpRenderTarget::ReleaseTexture()
{
    if (this->refTexture.IsValid()) {
        this->refTexture->Release();
        this->refTexture.Invalidate();
    }
}

void kRpRenderTarget::Validate()
{
    if (this->refTexture.IsValid()) {
        return;
    }
    kGfxServer2* gfx = kGfxServer2::Instance();
    int w = this->width;
    int h = this->height;
    // If either size is below 1, both sizes come from the display mode scaled by relSize; for
    // example, 1280x720 at 0.5 gives 640x360.
    if (w < 1 || h < 1) {
        const kDisplayMode2& mode = gfx->GetDisplayMode();
        w = int(float(mode.GetWidth()) * this->relSize);
        h = int(float(mode.GetHeight()) * this->relSize);
    }
    // A small relative size must not give a target without pixels.
    w = w < 1 ? 1 : w;
    h = h < 1 ? 1 : h;
    kTexture2* tex = gfx->NewRenderTarget(this->name.Get(), w, h, this->format, kTexture2::RenderTargetColor);
    // On failure the reference stays invalid, so GetTexture returns null and the next Validate
    // tries again.
    if (!tex) {
        kPrintf("kRpRenderTarget::Validate(): could not create render target '%s' (%d x %d)\n",
                this->name.Get(), w, h);
        return;
    }
    this->refTexture = tex;
}

void kRpRenderTarget::SetName(const kString& n)
{
    this->name = n;
}

void kRpRenderTarget::SetFormat(kTexture2::Format f)
{
    this->format = f;
}

void kRpRenderTarget::SetRelSize(float s)
{
    this->relSize = s;
}

void kRpRenderTarget::SetWidth(int w)
{
    this->width = w;
}

void kRpRenderTarget::SetHeight(int h)
{
    this->height = h;
}

kTexture2* kRpRenderTarget::GetTexture() const
{
    return this->refTexture.IsValid() ? this->refTexture.Get() : nullptr;
}
