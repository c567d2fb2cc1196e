#ifndef PLATFORM_GFX_HELPERS_GFXSPRITE_H
#define PLATFORM_GFX_HELPERS_GFXSPRITE_H
//------------------------------------------------------------------------------
/**
    The sprite of the Direct3D helper library: textured screen rectangles
    drawn in batches, as text drawing uses them.

    Between Begin and End, Draw queues one rectangle of a texture at a
    pixel position of the render target (the viewport's pixels, the origin
    at the top left); Flush and End draw what is queued, End also puts the
    device back as Begin found it (unless SPRITE_DONOTSAVESTATE). Texel
    (0, 0) of a rectangle lands on the pixel at its integer position, so
    a glyph drawn at whole pixels is copied texel for texel.

    Flags of Begin: SPRITE_ALPHABLEND blends the texels over the target by
    their alpha (texels of alpha 0 are never drawn); SPRITE_SORT_TEXTURE
    draws the queue grouped by texture instead of in order; the other
    flags are accepted and change nothing here. Drawing needs a scene of
    the device.
*/
#include "platform/gfx/gfxobject.h"
#include "platform/gfx/gfxtypes.h"
#include "platform/gfx/helpers/gfxsavedstate.h"

#include <vector>

namespace gfx
{

class Device;
class Program;
class Texture;
class VertexDeclaration;

class Sprite : public RefObject
{
public:
    Device* GetDevice() const { return this->device; }

    /// INVALIDCALL when a Begin is open already.
    Result Begin(uint32_t flags);
    /// Queues the source rectangle of the texture (null: the whole texture)
    /// with its top left at position, modulated by the colour (0xAARRGGBB).
    /// INVALIDCALL outside Begin/End or without a texture.
    Result Draw(Texture* texture, const Rect* srcRect, int32_t x, int32_t y, Color color);
    /// Draws what is queued.
    Result Flush();
    /// Flush, then the device's state as before Begin.
    Result End();
    bool InBegin() const { return this->inBegin; }

    /// Rectangles queued since the last flush.
    size_t NumQueued() const { return this->queue.size(); }
    /// The pixels a queued rectangle covers (i below NumQueued).
    Rect QueuedRect(size_t i) const;

    /// Nothing of the sprite lives in the default pool.
    Result OnLostDevice() { return OK; }
    Result OnResetDevice() { return OK; }

private:
    friend Result CreateSprite(Device*, Sprite**);

    struct Quad
    {
        Texture* texture;
        float left, top, right, bottom;
        float u0, v0, u1, v1;
        Color color;
    };

    Sprite() = default;
    ~Sprite() override;
    Result DrawRun(const Quad* quads, size_t count);

    Device* device = nullptr;
    Program* program = nullptr;
    VertexDeclaration* declaration = nullptr;
    int transformLocation = -1;
    int textureLocation = -1;
    bool inBegin = false;
    uint32_t flags = 0;
    std::vector<Quad> queue;
    OverlayState saved;
};

/// A sprite on the device; FAIL with a log line when its program cannot be made.
Result CreateSprite(Device* device, Sprite** outSprite);

/// The row-vector matrix that takes pixel positions of a target of that
/// size (origin at the top left) to clip space.
void PixelToClipMatrix(float width, float height, float outMatrix[16]);

} // namespace gfx
#endif
