#ifndef K_D3D9TEXTURE_H
#define K_D3D9TEXTURE_H
//------------------------------------------------------------------------------
/**
    @class kD3D9Texture
    The texture of the Direct3D 9 server, made on its device. LoadResource
    picks the way by the usage flags, in this order:

    1. a render target bit: a colour target texture and/or a D24X8 depth
       surface of the set size and format (no levels are queried);
    2. CreateFromRawCompoundFile: an empty texture filled with the raw rows
       at the compound file's position;
    3. CreateFromDDSCompoundFile: the DDS image stored in the compound file;
    4. CreateEmpty: an empty one-level texture of the set type, size and
       format, left Empty;
    5. else the image file of the texture's name, with a box-filtered mip
       chain unless the extension is exactly "dds" (a DDS file keeps its
       own levels).

    Files that cannot be opened or read as images are fatal errors naming
    the file; a compound file that ends before the tile's bytes fails the
    load with a line naming the texture. Render targets and dynamic
    textures are dropped when the device is lost and made again (with no
    content) when it is restored; managed ones stay.

    Load (file, offset, length) reads an image from a byte range of an open
    file (resource bundles): DDS data keeps its levels, other images get a
    chain; a range that cannot be read or decoded fails with a line.
*/
#include "gfx2/ktexture2.h"
#include "kernel/kautoref.h"
#include "platform/gfx/gfxtypes.h"

namespace gfx
{
class BaseTexture;
class CubeTexture;
class Surface;
class Texture;
}

class kD3D9Server;

class kD3D9Texture : public kTexture2
{
public:
    kD3D9Texture();
    /// Unloads a loaded texture.
    ~kD3D9Texture() override;

    bool CanLoadAsync() const override;
    using kTexture2::Load;
    bool Load(kFile* file, int offset, int length) override;
    /// Memory use as Direct3D 9 counts it (0 when unloaded).
    int GetByteSize() const override;
    void OnLost() override;
    void OnRestored() override;

    bool Lock(LockType lockType, int mipLevel, LockInfo& lockInfo) override;
    void Unlock(int mipLevel) override;
    bool LockCubeFace(LockType lockType, CubeFace face, int mipLevel, LockInfo& lockInfo) override;
    void UnlockCubeFace(CubeFace face, int mipLevel) override;

    //--- device objects (null when there is none) -------------------------------
    gfx::BaseTexture* GetBaseTexture() const;
    gfx::Texture* GetTexture2D() const;
    gfx::CubeTexture* GetTextureCube() const;
    /// Level 0 of a colour render target.
    gfx::Surface* GetRenderTargetSurface() const;
    /// The depth surface of a render target.
    gfx::Surface* GetDepthStencilSurface() const;

    /// The texture format of a device format, or NOFORMAT when the table
    /// has none.
    static Format FormatFromDevice(gfx::Format format);

    /// The class module of kd3d9texture.
    static const kClassModule Module;

protected:
    bool LoadResource() override;
    void UnloadResource() override;

private:
    bool LoadD3DXFile(bool genMipMaps);
    bool CreateEmptyTexture();
    bool CreateFromRawCompoundFile();
    bool LoadFromDDSCompoundFile();
    bool CreateRenderTarget();
    void QueryD3DTextureAttributes();
    /// Makes the 2D or cube texture of an image in memory; the result of
    /// the layer, which logs why it failed.
    gfx::Result MakeFromImage(const void* data, int size, const char* name, bool genMipMaps, bool cube);
    /// Reads length bytes at offset of the compound file; false (with a
    /// line naming the texture) when the file holds fewer.
    bool ReadCompoundFile(int offset, int length, void* buffer);
    void ReleaseDeviceObjects();

    kAutoRef<kD3D9Server> refGfxServer;
    gfx::BaseTexture* baseTexture;
    gfx::Texture* texture2D;
    gfx::CubeTexture* textureCube;
    gfx::Surface* renderTargetSurface;
    gfx::Surface* depthStencilSurface;
};

//------------------------------------------------------------------------------
inline gfx::BaseTexture* kD3D9Texture::GetBaseTexture() const
{
    return this->baseTexture;
}

inline gfx::Texture* kD3D9Texture::GetTexture2D() const
{
    return this->texture2D;
}

inline gfx::CubeTexture* kD3D9Texture::GetTextureCube() const
{
    return this->textureCube;
}

inline gfx::Surface* kD3D9Texture::GetRenderTargetSurface() const
{
    return this->renderTargetSurface;
}

inline gfx::Surface* kD3D9Texture::GetDepthStencilSurface() const
{
    return this->depthStencilSurface;
}

#endif
