#ifndef PLATFORM_GFX_GFXTEXTURE_H
#define PLATFORM_GFX_GFXTEXTURE_H
//------------------------------------------------------------------------------
/**
    Textures: 2D and cube, with a chain of levels, each level (of each face)
    a surface of its own. Samplers 0 to 15 read the texture set on them with
    Device::SetTexture.

    - Level i is max(1, width >> i) by max(1, height >> i); rows of a level
      are top first, in the byte order of the format (Direct3D's), a row of
      a compressed format being a row of 4x4 blocks.
    - Locks work on a copy of the level in memory; unlocking a writing lock
      sends the locked rectangle to the device at once (whatever the lock
      flags say), so a texture never samples stale data.
    - Textures of POOL_MANAGED and POOL_SYSTEMMEM and dynamic ones can be
      locked; render-target textures cannot. Level 0 of a render-target
      texture is a render target (SetRenderTarget) whose drawing the
      texture then samples.
    - A texture holds one reference to each level surface; GetSurfaceLevel
      hands out another.
*/
#include "platform/gfx/gfxresource.h"
#include "platform/gfx/gfxsurface.h"

#include <vector>

namespace gfx
{

/// What a texture is made of.
struct TextureDesc
{
    uint32_t width;
    uint32_t height;
    /// Levels of the chain (at least 1).
    uint32_t levels;
    /// USAGE_RENDERTARGET, USAGE_DYNAMIC or 0.
    uint32_t usage;
    Format format;
    Pool pool;
};

/// The levels of a full chain for that size (down to 1x1).
uint32_t FullChainLevels(uint32_t width, uint32_t height);
/// Whether the levels of such a texture can be locked.
bool IsLockableTexture(const TextureDesc& desc);

class BaseTexture : public Resource
{
public:
    /// RTYPE_TEXTURE or RTYPE_CUBETEXTURE.
    virtual ResourceType GetType() const = 0;
    uint32_t GetLevelCount() const { return this->desc.levels; }
    const TextureDesc& Desc() const { return this->desc; }
    /// 1, or 6 for a cube.
    uint32_t GetFaceCount() const { return this->GetType() == RTYPE_CUBETEXTURE ? 6 : 1; }

protected:
    BaseTexture(Device* device, const TextureDesc& desc);
    ~BaseTexture() override;

    /// The back end's surface of a level of a face; null when it cannot make it.
    virtual Surface* NewLevel(uint32_t face, uint32_t level, const SurfaceDesc& desc) = 0;
    /// Makes every level surface through NewLevel; false when one failed.
    /// The back end's constructor calls it once its own storage is there.
    bool MakeLevels();

    /// The level of a face; null (with a log line naming the operation)
    /// for an index outside the texture.
    Surface* Level(const char* operation, uint32_t face, uint32_t level) const;
    Result LevelDesc(uint32_t face, uint32_t level, SurfaceDesc& outDesc) const;
    Result LevelSurface(const char* operation, uint32_t face, uint32_t level, Surface** outSurface);
    Result LockLevel(uint32_t face, uint32_t level, LockedRect& outRect, const Rect* rect, uint32_t flags);
    Result UnlockLevel(uint32_t face, uint32_t level);

private:
    TextureDesc desc;
    /// Face-major: face f, level l at f * levels + l.
    std::vector<Surface*> surfaces;
};

class Texture : public BaseTexture
{
public:
    ResourceType GetType() const override { return RTYPE_TEXTURE; }
    Result GetLevelDesc(uint32_t level, SurfaceDesc& outDesc) const;
    /// The level's surface with a reference for the caller.
    Result GetSurfaceLevel(uint32_t level, Surface** outSurface);
    /// Locks a rectangle of a level (null: all of it).
    Result LockRect(uint32_t level, LockedRect& outRect, const Rect* rect, uint32_t flags);
    Result UnlockRect(uint32_t level);

protected:
    Texture(Device* device, const TextureDesc& desc) : BaseTexture(device, desc) {}
};

class CubeTexture : public BaseTexture
{
public:
    ResourceType GetType() const override { return RTYPE_CUBETEXTURE; }
    Result GetLevelDesc(uint32_t level, SurfaceDesc& outDesc) const;
    /// The surface of a level of a face with a reference for the caller.
    Result GetCubeMapSurface(CubeMapFace face, uint32_t level, Surface** outSurface);
    Result LockRect(CubeMapFace face, uint32_t level, LockedRect& outRect, const Rect* rect, uint32_t flags);
    Result UnlockRect(CubeMapFace face, uint32_t level);

protected:
    CubeTexture(Device* device, const TextureDesc& desc) : BaseTexture(device, desc) {}
};

} // namespace gfx
#endif
