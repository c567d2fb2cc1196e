/*
 * Builds textures out of level surfaces. A back end's constructor calls MakeLevels, which uses
 * LevelDesc to size each face and level, asks NewLevel for its surface, and stores the surfaces
 * face-major. Every later call (description, surface handout, lock, unlock) maps face and level
 * into that store through Level. The 2D class fixes the face at 0, and the cube class passes its
 * face number through. Lock and unlock check the device first and leave the rest to the surface.
 */
#include "platform/gfx/gfxtexture.h"

namespace gfx
{

// Counts the halvings of the larger side until it reaches 1. For 256x64 the loop sees 256, 128,
// ..., 2, which adds 8 levels to make 9 in all. A 1x1 or 0x0 texture gets 1.
uint32_t FullChainLevels(uint32_t width, uint32_t height)
{
    uint32_t levels = 1;
    for (uint32_t size = width > height ? width : height; size > 1; size >>= 1) {
        levels++;
    }
    return levels;
}

// A render target never locks, whatever its pool. Any other texture locks outside POOL_DEFAULT, or
// inside it only when dynamic.
bool IsLockableTexture(const TextureDesc& desc)
{
    if (desc.usage & USAGE_RENDERTARGET) {
        return false;
    }
    return desc.pool != POOL_DEFAULT || (desc.usage & USAGE_DYNAMIC) != 0;
}

BaseTexture::BaseTexture(Device* owner, const TextureDesc& textureDesc) :
    Resource(owner, textureDesc.pool),
    desc(textureDesc)
{
}

// Drops the one reference the texture holds to each level it made.
BaseTexture::~BaseTexture()
{
    for (Surface*& surface : this->surfaces) {
        SafeRelease(surface);
    }
}

// Stops at the first NewLevel failure, which leaves only the levels made so far. The push order,
// face then level, is what the face-major index in Level relies on.
bool BaseTexture::MakeLevels()
{
    const uint32_t faces = this->GetFaceCount();
    for (uint32_t face = 0; face < faces; face++) {
        for (uint32_t level = 0; level < this->desc.levels; level++) {
            SurfaceDesc surfaceDesc = {};
            this->LevelDesc(face, level, surfaceDesc);
            Surface* surface = this->NewLevel(face, level, surfaceDesc);
            if (!surface) {
                return false;
            }
            this->surfaces.push_back(surface);
        }
    }
    return true;
}

// There are two kinds of null. An index outside the texture is logged through Refuse, while a
// level never made because MakeLevels stopped early returns null without a log. In a cube of 9
// levels, face 2 level 3 sits at 2 * 9 + 3 = 21.
Surface* BaseTexture::Level(const char* operation, uint32_t face, uint32_t level) const
{
    if (face >= this->GetFaceCount() || level >= this->desc.levels) {
        this->Refuse("%s(): texture #%u has no level %u of face %u", operation, this->GetId(), level, face);
        return nullptr;
    }
    const size_t index = size_t(face) * this->desc.levels + level;
    return index < this->surfaces.size() ? this->surfaces[index] : nullptr;
}

Result BaseTexture::LevelDesc(uint32_t face, uint32_t level, SurfaceDesc& outDesc) const
{
    if (face >= this->GetFaceCount() || level >= this->desc.levels) {
        return this->Refuse("GetLevelDesc(): texture #%u has no level %u", this->GetId(), level);
    }
    // One side can reach 0 before the other: 256x64 at level 7 gives 2 and 0, and the clamps below
    // make that 2x1.
    const uint32_t w = this->desc.width >> level;
    const uint32_t h = this->desc.height >> level;
    outDesc.format = this->desc.format;
    outDesc.type = RTYPE_SURFACE;
    // Only level 0 can be drawn into.
    outDesc.usage = level == 0 ? this->desc.usage : (this->desc.usage & ~uint32_t(USAGE_RENDERTARGET));
    outDesc.pool = this->desc.pool;
    outDesc.multiSampleType = MULTISAMPLE_NONE;
    outDesc.multiSampleQuality = 0;
    outDesc.width = w > 0 ? w : 1;
    outDesc.height = h > 0 ? h : 1;
    return OK;
}

// On success the caller owns the added reference. An index outside the texture leaves *outSurface
// null and returns INVALIDCALL.
Result BaseTexture::LevelSurface(const char* operation, uint32_t face, uint32_t level, Surface** outSurface)
{
    if (!outSurface) {
        return this->Refuse("%s(): no place for the surface", operation);
    }
    *outSurface = this->Level(operation, face, level);
    if (!*outSurface) {
        return INVALIDCALL;
    }
    (*outSurface)->AddRef();
    return OK;
}

Result BaseTexture::LockLevel(uint32_t face, uint32_t level, LockedRect& outRect, const Rect* rect,
                              uint32_t flags)
{
    // The device is checked before the index, so a detached texture refuses with the operation
    // named. Whether the level locks at all is decided by the surface's own LockRect.
    if (!this->CheckDevice("LockRect")) {
        return INVALIDCALL;
    }
    Surface* surface = this->Level("LockRect", face, level);
    return surface ? surface->LockRect(outRect, rect, flags) : INVALIDCALL;
}

Result BaseTexture::UnlockLevel(uint32_t face, uint32_t level)
{
    if (!this->CheckDevice("UnlockRect")) {
        return INVALIDCALL;
    }
    Surface* surface = this->Level("UnlockRect", face, level);
    return surface ? surface->UnlockRect() : INVALIDCALL;
}

//--- Texture -----------------------------------------------------------------------

Result Texture::GetLevelDesc(uint32_t level, SurfaceDesc& outDesc) const
{
    return this->LevelDesc(0, level, outDesc);
}

Result Texture::GetSurfaceLevel(uint32_t level, Surface** outSurface)
{
    return this->LevelSurface("GetSurfaceLevel", 0, level, outSurface);
}

Result Texture::LockRect(uint32_t level, LockedRect& outRect, const Rect* rect, uint32_t flags)
{
    return this->LockLevel(0, level, outRect, rect, flags);
}

Result Texture::UnlockRect(uint32_t level)
{
    return this->UnlockLevel(0, level);
}

//--- CubeTexture -------------------------------------------------------------------

Result CubeTexture::GetLevelDesc(uint32_t level, SurfaceDesc& outDesc) const
{
    return this->LevelDesc(0, level, outDesc);
}

Result CubeTexture::GetCubeMapSurface(CubeMapFace face, uint32_t level, Surface** outSurface)
{
    return this->LevelSurface("GetCubeMapSurface", uint32_t(face), level, outSurface);
}

Result CubeTexture::LockRect(CubeMapFace face, uint32_t level, LockedRect& outRect, const Rect* rect,
                             uint32_t flags)
{
    return this->LockLevel(uint32_t(face), level, outRect, rect, flags);
}

Result CubeTexture::UnlockRect(CubeMapFace face, uint32_t level)
{
    return this->UnlockLevel(uint32_t(face), level);
}

} // namespace gfx
