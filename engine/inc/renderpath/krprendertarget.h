#ifndef K_RPRENDERTARGET_H
#define K_RPRENDERTARGET_H
//------------------------------------------------------------------------------
/**
    @class kRpRenderTarget
    An off-screen colour target of a render path, sized in pixels (width and
    height both at least 1) or relative to the display (relSize), never
    below one pixel. A value type; each copy holds its own reference of the
    texture.
*/
#include "gfx2/ktexture2.h"
#include "kernel/kref.h"
#include "util/kstring.h"

class kRpRenderTarget
{
public:
    kRpRenderTarget();
    kRpRenderTarget(const kRpRenderTarget& rhs);
    kRpRenderTarget& operator=(const kRpRenderTarget& rhs);
    /// Releases the texture reference.
    ~kRpRenderTarget();

    /// Creates the render-target texture when none is referenced yet; a
    /// failed creation is logged and leaves the reference empty.
    void Validate();

    void SetName(const kString& n);
    const kString& GetName() const;
    void SetFormat(kTexture2::Format f);
    kTexture2::Format GetFormat() const;
    void SetRelSize(float s);
    float GetRelSize() const;
    void SetWidth(int w);
    int GetWidth() const;
    void SetHeight(int h);
    int GetHeight() const;
    /// The target's texture, null until validated or when creation failed.
    kTexture2* GetTexture() const;

private:
    void Assign(const kRpRenderTarget& rhs);
    void ReleaseTexture();

    kString name;
    kTexture2::Format format;
    float relSize;
    int width;
    int height;
    kRef<kTexture2> refTexture;
};

//------------------------------------------------------------------------------
inline const kString& kRpRenderTarget::GetName() const
{
    return this->name;
}

inline kTexture2::Format kRpRenderTarget::GetFormat() const
{
    return this->format;
}

inline float kRpRenderTarget::GetRelSize() const
{
    return this->relSize;
}

inline int kRpRenderTarget::GetWidth() const
{
    return this->width;
}

inline int kRpRenderTarget::GetHeight() const
{
    return this->height;
}

#endif
