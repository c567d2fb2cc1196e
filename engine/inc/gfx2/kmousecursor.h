#ifndef K_MOUSECURSOR_H
#define K_MOUSECURSOR_H
//------------------------------------------------------------------------------
/**
    @class kMouseCursor
    The custom mouse cursor: the file name of its image, the texture made from
    it and the hot spot in pixels. A cursor holds one reference to its
    texture: copies add one, and destruction or a new assignment gives it back.
*/
#include "kernel/kref.h"
#include "gfx2/ktexture2.h"
#include "util/kstring.h"

class kMouseCursor
{
public:
    kMouseCursor();
    kMouseCursor(const kMouseCursor& rhs);
    /// Releases the texture.
    ~kMouseCursor();
    /// Takes the other cursor's file name, hot spot and texture (with a
    /// reference of its own) and releases the texture it held.
    kMouseCursor& operator=(const kMouseCursor& rhs);

    void SetFilename(const kString& name);
    const kString& GetFilename() const;
    /// Holds tex with one reference of its own (null clears).
    void SetTexture(kTexture2* tex);
    /// The texture, or null.
    kTexture2* GetTexture() const;
    void SetHotspotX(int x);
    int GetHotspotX() const;
    void SetHotspotY(int y);
    int GetHotspotY() const;

private:
    /// Gives the texture reference back and clears the file name.
    void Clear();
    /// Copies every field of an empty cursor from rhs.
    void Set(const kMouseCursor& rhs);

    kString filename;
    kRef<kTexture2> refTexture;
    int hotspotX;
    int hotspotY;
};

//------------------------------------------------------------------------------
inline void kMouseCursor::SetFilename(const kString& name)
{
    this->filename = name;
}

inline const kString& kMouseCursor::GetFilename() const
{
    return this->filename;
}

inline kTexture2* kMouseCursor::GetTexture() const
{
    return this->refTexture.IsValid() ? this->refTexture.Get() : nullptr;
}

inline void kMouseCursor::SetHotspotX(int x)
{
    this->hotspotX = x;
}

inline int kMouseCursor::GetHotspotX() const
{
    return this->hotspotX;
}

inline void kMouseCursor::SetHotspotY(int y)
{
    this->hotspotY = y;
}

inline int kMouseCursor::GetHotspotY() const
{
    return this->hotspotY;
}

#endif
