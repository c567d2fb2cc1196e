#ifndef PLATFORM_GFX_HELPERS_GFXLINE_H
#define PLATFORM_GFX_HELPERS_GFXLINE_H
//------------------------------------------------------------------------------
/**
    The line of the Direct3D helper library: connected line strips one
    pixel wide in one colour, over everything (no depth test), blended by
    the colour's alpha.

    Draw takes points in pixels of the render target (the viewport's
    pixels, the origin at the top left; pixel centres lie on integers);
    DrawTransform takes 3D points and the row-vector matrix that takes them
    to clip space. Both draw count - 1 segments, nothing for fewer than
    two points. Begin saves the device's state and End puts it back;
    drawing outside Begin/End brackets itself. Drawing needs a scene of
    the device.
*/
#include "platform/gfx/gfxobject.h"
#include "platform/gfx/gfxtypes.h"
#include "platform/gfx/helpers/gfxsavedstate.h"

namespace gfx
{

class Device;
class Program;
class VertexDeclaration;

struct Vector2
{
    float x, y;
};

class Line : public RefObject
{
public:
    Device* GetDevice() const { return this->device; }

    /// INVALIDCALL when a Begin is open already.
    Result Begin();
    Result Draw(const Vector2* points, uint32_t count, Color color);
    Result DrawTransform(const Vector3* points, uint32_t count, const Matrix& transform, Color color);
    /// INVALIDCALL without a Begin.
    Result End();
    bool InBegin() const { return this->inBegin; }

    /// Nothing of the line lives in the default pool.
    Result OnLostDevice() { return OK; }
    Result OnResetDevice() { return OK; }

private:
    friend Result CreateLine(Device*, Line**);

    Line() = default;
    ~Line() override;
    /// Draws the strip of points (x, y, z, 1) through the matrix.
    Result DrawStrip(const float* points, uint32_t count, const float* matrix, Color color);

    Device* device = nullptr;
    Program* program = nullptr;
    VertexDeclaration* declaration = nullptr;
    int transformLocation = -1;
    int colorLocation = -1;
    bool inBegin = false;
    OverlayState saved;
};

/// A line on the device; FAIL with a log line when its program cannot be made.
Result CreateLine(Device* device, Line** outLine);

} // namespace gfx
#endif
