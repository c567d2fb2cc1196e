/*
 * A cursor is a filename, a hotspot and a counted reference to a texture. Copies share the
 * texture, each taking its own reference through Set, and Clear gives that reference back. Set
 * asserts that the cursor holds no texture yet, so assignment clears first.
 */
#include "gfx2/kmousecursor.h"

kMouseCursor::kMouseCursor() :
    hotspotX(0),
    hotspotY(0)
{
}

kMouseCursor::kMouseCursor(const kMouseCursor& rhs) :
    hotspotX(0),
    hotspotY(0)
{
    this->Set(rhs);
}

kMouseCursor::~kMouseCursor()
{
    this->Clear();
}

kMouseCursor& kMouseCursor::operator=(const kMouseCursor& rhs)
{
    // Releasing first would drop the texture of a cursor assigned to itself.
    if (this != &rhs) {
        this->Clear();
        this->Set(rhs);
    }
    return *this;
}

void kMouseCursor::SetTexture(kTexture2* tex)
{
    // Taking the new reference before releasing the old one keeps a texture that is passed in
    // again from being released while it is still held.
    if (tex) {
        tex->AddRef();
    }
    if (this->refTexture.IsValid()) {
        this->refTexture->Release();
        this->refTexture.Invalidate();
    }
    this->refTexture = tex;
}

void kMouseCursor::Clear()
{
    if (this->refTexture.IsValid()) {
        this->refTexture->Release();
        this->refTexture.Invalidate();
    }
    this->filename.Delete();
}

void kMouseCursor::Set(const kMouseCursor& rhs)
{
    k_assert(!this->refTexture.IsValid());
    this->filename = rhs.filename;
    this->hotspotX = rhs.hotspotX;
    this->hotspotY = rhs.hotspotY;
    this->refTexture = rhs.refTexture;
    if (this->refTexture.IsValid()) {
        this->refTexture->AddRef();
    }
}
