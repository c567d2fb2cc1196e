// The debug shapes and lines brackets of the graphics server; the device
// server draws.
#include "gfx2/kgfxserver2.h"
#include "util/kfixedarray.h"

void kGfxServer2::BeginShapes()
{
    // Shape brackets do not nest. DrawShape asserts that it runs inside one, while DrawShapeNS and
    // the primitive calls do not check.
    k_assert(!this->inBeginShapes);
    this->inBeginShapes = true;
}

void kGfxServer2::DrawShape(ShapeType /*type*/, const matrix44& /*model*/, const vector4& /*color*/)
{
    k_assert(this->inBeginShapes);
}

void kGfxServer2::DrawShapeNS(ShapeType /*type*/, const matrix44& /*model*/)
{
}

void kGfxServer2::DrawShapePrimitives(PrimitiveType /*type*/, int /*numPrimitives*/,
                                      const float* /*vertices*/, int /*vertexWidth*/,
                                      const matrix44& /*model*/, const vector4& /*color*/)
{
}

void kGfxServer2::DrawShapeIndexedPrimitives(PrimitiveType /*type*/, int /*numPrimitives*/,
                                             const float* /*vertices*/, int /*numVertices*/,
                                             int /*vertexWidth*/, const void* /*indices*/,
                                             IndexType /*indexType*/, const matrix44& /*model*/,
                                             const vector4& /*color*/)
{
}

void kGfxServer2::EndShapes()
{
    k_assert(this->inBeginShapes);
    this->inBeginShapes = false;
}

void kGfxServer2::BeginLines()
{
    // Line brackets do not nest, and DrawPolyline2d must run inside one.
    k_assert(!this->inBeginLines);
    this->inBeginLines = true;
}

void kGfxServer2::DrawLines3d(const vector3* /*vertices*/, int /*count*/, const vector4& /*color*/)
{
}

void kGfxServer2::DrawLines2d(const vector2* /*vertices*/, int /*count*/, const vector4& /*color*/)
{
}

void kGfxServer2::DrawPolyline2d(const vector2* vertexList, int numVertices, const vector4& color)
{
    // Converts pixel positions to fractions of the display size in a temporary array, leaving the
    // caller's vertices untouched. On a 640 by 480 display, (320, 120) becomes (0.5, 0.25).
    k_assert(this->inBeginLines);
    k_assert(vertexList);
    k_assert(numVertices > 0);
    const kDisplayMode2& mode = this->GetDisplayMode();
    const float scaleX = 1.0f / float(mode.GetWidth());
    const float scaleY = 1.0f / float(mode.GetHeight());
    kFixedArray<vector2> relative(numVertices);
    for (int i = 0; i < numVertices; i++) {
        relative[i].Set(vertexList[i].x * scaleX, vertexList[i].y * scaleY);
    }
    // The whole converted list goes to DrawLines2d in one call.
    this->DrawLines2d(&relative[0], numVertices, color);
}

void kGfxServer2::EndLines()
{
    k_assert(this->inBeginLines);
    this->inBeginLines = false;
}
