/*
 * Builds and draws one-colour line strips with a small program whose vertex stage multiplies each
 * position by a Transform uniform and whose fragment stage writes a Color uniform. CreateLine
 * compiles that program, makes the one-element vertex declaration and caches both uniform
 * locations. Draw and DrawTransform widen their points to four floats each and hand them, with a
 * matrix, to DrawStrip. DrawStrip sets the overlay states, program, declaration and uniforms, then
 * issues an unindexed line-strip draw. Begin and End share the inBegin flag and the saved
 * OverlayState; DrawStrip opens and closes its own bracket when none is open.
 */
#include "platform/gfx/helpers/gfxline.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/helpers/gfxsprite.h"
#include "platform/window/winlog.h"

#include <string>
#include <vector>

namespace gfx
{
namespace
{

// One float4 position at offset 0 of stream 0; its usage and usage index match the a_POSITION0
// input that the vertex program reads.
const VertexElement LineElements[] = {
    {0, 0, DECLTYPE_FLOAT4, DECLMETHOD_DEFAULT, DECLUSAGE_POSITION, 0},
    DECL_END,
};

const char* const LineVertexSource = "in vec4 a_POSITION0;\n"
                                     "uniform mat4 Transform;\n"
                                     "void main()\n"
                                     "{\n"
                                     "    gl_Position = Transform * a_POSITION0;\n"
                                     "}\n";

const char* const LineFragmentSource = "uniform vec4 Color;\n"
                                       "void main()\n"
                                       "{\n"
                                       "    o_COLOR0 = Color;\n"
                                       "}\n";

} // namespace

Result CreateLine(Device* device, Line** outLine)
{
    if (!device || !outLine) {
        return INVALIDCALL;
    }
    *outLine = nullptr;
    Line* line = new Line();
    line->device = device;
    std::string log;
    Result hr = device->CreateProgram(LineVertexSource, LineFragmentSource, &line->program, &log);
    if (Succeeded(hr)) {
        // The declaration is made only once the program exists; a failure of either takes the same
        // path below.
        hr = device->CreateVertexDeclaration(LineElements, &line->declaration);
    }
    if (Failed(hr)) {
        win::Log("gfx::CreateLine(): the line's program cannot be made: %s", log.c_str());
        // Release hands the partly built line to its destructor, which releases the program and
        // the declaration.
        line->Release();
        return FAIL;
    }
    // Both locations are looked up once here and reused by every DrawStrip.
    line->transformLocation = line->program->GetUniformLocation("Transform");
    line->colorLocation = line->program->GetUniformLocation("Color");
    *outLine = line;
    return OK;
}

Line::~Line()
{
    SafeRelease(this->program);
    SafeRelease(this->declaration);
}

Result Line::Begin()
{
    if (this->inBegin) {
        win::Log("gfx::Line::Begin(): the line has begun already");
        return INVALIDCALL;
    }
    this->inBegin = true;
    // Saves everything DrawStrip and OverlayState::Apply may change, so End can put it back.
    this->saved.Save(this->device);
    return OK;
}

Result Line::End()
{
    if (!this->inBegin) {
        win::Log("gfx::Line::End(): no Begin");
        return INVALIDCALL;
    }
    this->inBegin = false;
    this->saved.Restore();
    return OK;
}

Result Line::Draw(const Vector2* points, uint32_t count, Color color)
{
    if (!points) {
        return INVALIDCALL;
    }
    // Four floats per point is the 16-byte stride DrawStrip passes; for example, (10, 20) becomes
    // 10, 20, 0, 1.
    std::vector<float> xyzw;
    xyzw.reserve(size_t(count) * 4);
    for (uint32_t i = 0; i < count; i++) {
        xyzw.insert(xyzw.end(), {points[i].x, points[i].y, 0.0f, 1.0f});
    }
    Viewport vp = {};
    this->device->GetViewport(vp);
    float matrix[16];
    // A zero viewport width or height is replaced by 1, so the matrix is always built from a
    // non-zero size.
    PixelToClipMatrix(float(vp.width ? vp.width : 1), float(vp.height ? vp.height : 1), matrix);
    return this->DrawStrip(xyzw.data(), count, matrix, color);
}

Result Line::DrawTransform(const Vector3* points, uint32_t count, const Matrix& transform, Color color)
{
    if (!points) {
        return INVALIDCALL;
    }
    std::vector<float> xyzw;
    xyzw.reserve(size_t(count) * 4);
    for (uint32_t i = 0; i < count; i++) {
        xyzw.insert(xyzw.end(), {points[i].x, points[i].y, points[i].z, 1.0f});
    }
    // The matrix goes to the Transform uniform as the 16 floats starting at m[0][0].
    return this->DrawStrip(xyzw.data(), count, &transform.m[0][0], color);
}

Result Line::DrawStrip(const float* points, uint32_t count, const float* matrix, Color color)
{
    // Fewer than two points draw nothing and return OK before any device state is touched.
    if (count < 2) {
        return OK;
    }
    const bool bracket = !this->inBegin;
    if (bracket) {
        this->Begin();
    }
    // Blending on and the alpha test off, so the colour's alpha controls how much of the target
    // shows through.
    OverlayState::Apply(this->device, true, false);
    this->device->SetProgram(this->program);
    this->device->SetVertexDeclaration(this->declaration);
    this->device->SetUniform(this->transformLocation, UNIFORM_MATRIX4, 1, matrix);
    // The colour is packed as alpha, red, green, blue from the top byte down; for example,
    // 0x80FF0000 becomes (1, 0, 0, 0.502).
    const float rgba[4] = {float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                           float(color & 0xFF) / 255.0f, float((color >> 24) & 0xFF) / 255.0f};
    this->device->SetUniform(this->colorLocation, UNIFORM_FLOAT4, 1, rgba);
    // A strip of count points has count - 1 segments; for example, 5 points give 4 segments.
    const Result hr = this->device->DrawPrimitiveUP(PT_LINESTRIP, count - 1, points, 4 * sizeof(float));
    // End runs only if this call opened the bracket, and before the result is returned, so a
    // failed draw still restores the state.
    if (bracket) {
        this->End();
    }
    return hr;
}

} // namespace gfx
