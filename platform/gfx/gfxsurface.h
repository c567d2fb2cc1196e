#ifndef PLATFORM_GFX_GFXSURFACE_H
#define PLATFORM_GFX_GFXSURFACE_H
//------------------------------------------------------------------------------
/**
    A 2D image: the back buffer, a render target, a depth-stencil surface or
    an off-screen plain surface in system memory. Plain surfaces live in
    memory; the others live on the device, and a lock of a lockable one
    fetches its pixels into a CPU copy and (unless read-only) sends them back
    at the unlock. Rows are top first, pitch bytes apart.
*/
#include "platform/gfx/gfxresource.h"

#include <vector>

namespace gfx
{

class Surface : public Resource
{
public:
    Result GetDesc(SurfaceDesc& outDesc) const;
    const SurfaceDesc& Desc() const { return this->desc; }
    bool IsLockable() const { return this->lockable; }
    bool IsRenderTarget() const { return (this->desc.usage & USAGE_RENDERTARGET) != 0; }
    bool IsDepthStencil() const { return (this->desc.usage & USAGE_DEPTHSTENCIL) != 0; }

    /// Locks a rectangle (null: all of it).
    Result LockRect(LockedRect& outRect, const Rect* rect, uint32_t flags);
    Result UnlockRect();

    /// The CPU copy of the pixels, made on first use; for the layer itself.
    uint8_t* CpuPixels();
    uint32_t CpuPitch() const { return this->pitch; }

protected:
    friend class Device;
    Surface(Device* device, const SurfaceDesc& desc, bool lockable);

    /// Fills the CPU copy from the device before a lock; OK by default
    /// (surfaces that live in memory).
    virtual Result Download();
    /// Sends the CPU copy's rectangle to the device after a writing lock.
    virtual void Upload(const Rect& rect);
    /// Frees the CPU copy; for levels whose pixels the device keeps.
    void ReleaseCpuPixels();

    SurfaceDesc desc;

private:
    bool lockable;
    bool locked = false;
    bool lockWrites = false;
    Rect lockRect = {};
    std::vector<uint8_t> pixels;
    uint32_t pitch;
};

} // namespace gfx
#endif
