#ifndef K_GUIRESOURCE_H
#define K_GUIRESOURCE_H
//------------------------------------------------------------------------------
/**
    @class kGuiResource
    One brush record of a skin: a named rectangle of a texture image with a
    colour, or a dynamic brush whose texture is a render target made for it.
    The record loads its texture on demand through the graphics server
    (textures are shared by name, so several records on one image load it
    once) and gives the uv rectangle that the GUI server draws. The skin
    owns its records; they never move while brushes refer to them.

    Uv rectangles run upwards from the bottom of the image (y = 0 is the
    bottom row); the GUI server turns them back when it writes vertices.
*/
#include "kernel/kref.h"
#include "mathlib/rectangle.h"
#include "mathlib/vector4.h"
#include "util/kstring.h"

class kTexture2;

class kGuiResource
{
public:
    kGuiResource();
    /// Unloads when loaded.
    ~kGuiResource();
    kGuiResource(const kGuiResource&) = delete;
    kGuiResource& operator=(const kGuiResource&) = delete;

    void SetName(const char* name);
    const kString& GetName() const;
    /// The full texture name (prefix, texture and postfix).
    void SetTextureName(const char* name);
    const kString& GetTextureName() const;
    /// The brush's area of the texture, in pixels.
    void SetPixelRect(const rectangle& r);
    const rectangle& GetPixelRect() const;
    void SetColor(const vector4& c);
    const vector4& GetColor() const;
    /// A dynamic brush draws a render target of its pixel rectangle's size.
    void SetDynamic(bool b);
    bool IsDynamic() const;

    /// The texture is held (asserts that it is not): a render target for a
    /// dynamic brush, else the shared texture of the texture name, loaded
    /// when needed. A texture that cannot be loaded is a fatal error.
    bool Load();
    /// Gives the texture back (asserts that it is held).
    void Unload();
    /// True while the texture is held.
    bool IsValid() const;

    /// The uv rectangle of the pixel rectangle (loads first when needed).
    rectangle GetUvRect();
    /// The texture and its size in pixels (load first when needed).
    kTexture2* GetTexture();
    int GetTextureWidth();
    int GetTextureHeight();

    /// Marks the record used in this frame.
    void Touch();
    /// True when used since the last ClearTouched.
    bool IsTouched() const;
    void ClearTouched();

private:
    /// Loads unless loaded.
    void Validate();

    kString name;
    kString texName;
    rectangle pixelRect;
    vector4 color;
    kRef<kTexture2> refTexture;
    bool dynamic;
    bool touched;
};

//------------------------------------------------------------------------------
inline const kString& kGuiResource::GetName() const
{
    return this->name;
}

inline const kString& kGuiResource::GetTextureName() const
{
    return this->texName;
}

inline const rectangle& kGuiResource::GetPixelRect() const
{
    return this->pixelRect;
}

inline const vector4& kGuiResource::GetColor() const
{
    return this->color;
}

inline bool kGuiResource::IsDynamic() const
{
    return this->dynamic;
}

inline bool kGuiResource::IsValid() const
{
    return this->refTexture.IsValid();
}

inline void kGuiResource::Touch()
{
    this->touched = true;
}

inline bool kGuiResource::IsTouched() const
{
    return this->touched;
}

inline void kGuiResource::ClearTouched()
{
    this->touched = false;
}

#endif
