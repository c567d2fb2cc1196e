#ifndef K_TEXTURE2_H
#define K_TEXTURE2_H
//------------------------------------------------------------------------------
/**
    @class kTexture2
    A texture resource: an image that shaders sample, or a render target that
    the graphics server draws into (SetRenderTarget). The device server's
    subclass holds the device texture; here live the description and the
    format tables.

    How it loads is chosen by the usage flags (see kD3D9Texture): a render
    target, a tile of raw rows or a DDS image inside a compound file, an
    empty texture for code to fill, or else the image file of its name.
    Locks give the pixels of one level (of one cube face) in the device's
    byte order; the base class cannot lock.

    The compound file, when set, belongs to the texture: the destructor
    releases it.
*/
#include "resource/kresource.h"

class kFile;

class kTexture2 : public kResource
{
public:
    enum Type
    {
        TEXTURE_NOTYPE = 0,
        TEXTURE_2D = 1,
        TEXTURE_3D = 2,
        TEXTURE_CUBE = 3,
    };

    /// Pixel formats; their names are those of StringToFormat.
    enum Format
    {
        NOFORMAT = 0,
        X8R8G8B8,
        A8R8G8B8,
        R5G6B5,
        A1R5G5B5,
        A4R4G4B4,
        P8,
        G16R16,
        DXT1,
        DXT2,
        DXT3,
        DXT4,
        DXT5,
        R16F,
        G16R16F,
        A16B16G16R16F,
        R32F,
        G32R32F,
        A32B32G32R32F,
    };

    enum Usage
    {
        /// An empty texture of the set type, size and format.
        CreateEmpty = (1 << 0),
        /// Empty, then raw pixel rows copied from a region of the compound file.
        CreateFromRawCompoundFile = (1 << 1),
        /// A DDS image stored in a region of the compound file.
        CreateFromDDSCompoundFile = (1 << 2),
        RenderTargetColor = (1 << 3),
        RenderTargetDepth = (1 << 4),
        /// Counts as a render target; no separate effect.
        RenderTargetStencil = (1 << 5),
        /// Lives with the device (lost with it) and can be filled often.
        Dynamic = (1 << 6),
    };

    enum LockType
    {
        LockReadOnly = 0,
        LockWriteOnly = 1,
    };

    enum CubeFace
    {
        PosX = 0,
        NegX,
        PosY,
        NegY,
        PosZ,
        NegZ,
    };

    /// The result of a lock: the first byte and the bytes per row.
    struct LockInfo
    {
        void* surfPointer;
        int surfPitch;
    };

    kTexture2();
    /// Releases the compound file.
    ~kTexture2() override;

    //--- locks ------------------------------------------------------------------
    /// Locks a level of a 2D texture; false here.
    virtual bool Lock(LockType lockType, int mipLevel, LockInfo& lockInfo);
    virtual void Unlock(int mipLevel);
    /// Locks a level of a cube face; false here.
    virtual bool LockCubeFace(LockType lockType, CubeFace face, int mipLevel, LockInfo& lockInfo);
    virtual void UnlockCubeFace(CubeFace face, int mipLevel);

    //--- description ------------------------------------------------------------
    void SetType(Type t);
    Type GetType() const;
    void SetFormat(Format f);
    Format GetFormat() const;
    void SetUsage(ushort u);
    ushort GetUsage() const;
    void SetWidth(ushort w);
    ushort GetWidth() const;
    void SetHeight(ushort h);
    ushort GetHeight() const;
    void SetDepth(ushort d);
    ushort GetDepth() const;
    ushort GetNumMipLevels() const;
    /// The file (taken over by the texture), the absolute byte offset of the
    /// texture's data in it and the data's length.
    void SetCompoundFile(kFile* file, int filePos, int byteSize);
    /// True when usage has a render target bit.
    bool IsRenderTarget() const;
    /// Bytes per pixel of the format; fatal for compressed and invalid formats.
    int GetBytesPerPixel() const;

    /// The format of a name ("A8R8G8B8"); fatal for a name not in the table.
    static Format StringToFormat(const char* str);

    /// The class module of ktexture2.
    static const kClassModule Module;

protected:
    void SetNumMipLevels(ushort n);

    kFile* compoundFile;
    int compoundFilePos;
    int compoundFileDataSize;

private:
    Type type;
    Format format;
    ushort usage;
    ushort width;
    ushort height;
    ushort depth;
    ushort numMipLevels;
};

//------------------------------------------------------------------------------
inline void kTexture2::SetType(Type t)
{
    this->type = t;
}

inline kTexture2::Type kTexture2::GetType() const
{
    return this->type;
}

inline void kTexture2::SetFormat(Format f)
{
    this->format = f;
}

inline kTexture2::Format kTexture2::GetFormat() const
{
    return this->format;
}

inline void kTexture2::SetUsage(ushort u)
{
    this->usage = u;
}

inline ushort kTexture2::GetUsage() const
{
    return this->usage;
}

inline void kTexture2::SetWidth(ushort w)
{
    this->width = w;
}

inline ushort kTexture2::GetWidth() const
{
    return this->width;
}

inline void kTexture2::SetHeight(ushort h)
{
    this->height = h;
}

inline ushort kTexture2::GetHeight() const
{
    return this->height;
}

inline void kTexture2::SetDepth(ushort d)
{
    this->depth = d;
}

inline ushort kTexture2::GetDepth() const
{
    return this->depth;
}

inline ushort kTexture2::GetNumMipLevels() const
{
    return this->numMipLevels;
}

inline void kTexture2::SetNumMipLevels(ushort n)
{
    this->numMipLevels = n;
}

inline bool kTexture2::IsRenderTarget() const
{
    return 0 != (this->usage & (RenderTargetColor | RenderTargetDepth | RenderTargetStencil));
}

#endif
