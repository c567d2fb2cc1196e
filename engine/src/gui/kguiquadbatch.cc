/*
 * Collects GUI quads into a dynamic triangle-list mesh drawn with the GUI shader, six vertices per
 * quad. The written vertices are flushed whenever the texture or colour changes or the buffer is
 * about to fill. Validate makes the mesh and loads the shader where needed; drawing then goes
 * Begin, BeginPass, any number of AddQuad calls, EndPass, End. BeginPass gets the vertex buffer
 * from the mesh, and EndPass gives it back and clears the pointer, so AddQuad works only between
 * them. Texture and colour are shader parameters per batch, not per vertex.
 */
#include "kguiquadbatch.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/kmesh2.h"
#include "gfx2/kshader2.h"
#include "gfx2/kshaderstate.h"
#include "gfx2/ktexture2.h"

namespace
{

/// Colours closer than this in every component draw in one batch.
const float ColorTolerance = 0.001f;

float* WriteVertex(float* v, float x, float y, float u, float t)
{
    // Writes eight floats: the position with z 0, the normal (0, 0, 1), then u and t, matching the
    // Coord, Normal and Uv0 layout the mesh is made with.
    v[0] = x;
    v[1] = y;
    v[2] = 0.0f;
    v[3] = 0.0f;
    v[4] = 0.0f;
    v[5] = 1.0f;
    v[6] = u;
    v[7] = t;
    return v + kGuiQuadBatch::FloatsPerVertex;
}

} // namespace

const char* const kGuiQuadBatch::ShaderFile = "shaders:gui.fx";

kGuiQuadBatch::kGuiQuadBatch() :
    curTexture(nullptr),
    vertexCapacity(0),
    vertexPointer(nullptr),
    vertexCount(0)
{
}

kGuiQuadBatch::~kGuiQuadBatch()
{
    this->ReleaseShader();
}

void kGuiQuadBatch::Validate()
{
    // Each part is made only when missing, so repeated calls only check. A shader that fails to
    // load trips the assert.
    if (!this->mesh.IsValid()) {
        this->mesh.Initialize(kGfxServer2::TriangleList,
                              kMesh2::Coord | kMesh2::Normal | kMesh2::Uv0, 0, false, true);
    }
    if (!this->refShader.IsValid()) {
        kShader2* shader = kGfxServer2::Instance()->NewShader(nullptr);
        k_assert(shader);
        shader->SetFilename(ShaderFile);
        this->refShader = shader;
    }
    if (!this->refShader->IsLoaded()) {
        const bool guiShaderLoaded = this->refShader->Load();
        k_assert(guiShaderLoaded);
    }
}

bool kGuiQuadBatch::HasShader() const
{
    return this->refShader.IsValid();
}

kShader2* kGuiQuadBatch::GetShader() const
{
    return this->refShader.IsValid() ? this->refShader.Get() : nullptr;
}

void kGuiQuadBatch::ReleaseShader()
{
    if (this->refShader.IsValid()) {
        kShader2* shader = this->refShader.Get();
        // The ref is invalidated before Release, so it no longer names the shader once the shader
        // is released.
        this->refShader.Invalidate();
        shader->Release();
    }
}

//------------------------------------------------------------------------------
int kGuiQuadBatch::Begin()
{
    return this->refShader->Begin(true);
}

void kGuiQuadBatch::BeginPass(int pass)
{
    this->refShader->BeginPass(pass);
    // Resetting the current texture and colour makes the first quad of a pass set its texture on
    // the shader, and its colour too unless that is within tolerance of all zeros.
    this->curTexture = nullptr;
    this->curColor.Set(0.0f, 0.0f, 0.0f, 0.0f);
    this->vertexCount = 0;
    this->mesh.Begin(this->vertexPointer, this->vertexCapacity);
}

void kGuiQuadBatch::EndPass()
{
    this->mesh.End(this->vertexCount);
    this->vertexCount = 0;
    // The pointer and capacity are cleared so that AddQuad outside a pass trips its assert.
    this->vertexPointer = nullptr;
    this->vertexCapacity = 0;
    this->refShader->EndPass();
}

void kGuiQuadBatch::End()
{
    this->refShader->End();
}

void kGuiQuadBatch::Flush()
{
    if (this->vertexCount > 0) {
        // Swap receives the count of vertices written so far and the vertex pointer; counting then
        // starts again at 0.
        this->mesh.Swap(this->vertexCount, this->vertexPointer);
        this->vertexCount = 0;
    }
}

void kGuiQuadBatch::AddQuad(const rectangle& rect, const rectangle& uvRect, const vector4& color,
                            kTexture2* tex)
{
    k_assert(tex);
    k_assert2(this->vertexPointer, "GUI quads are drawn only inside kGuiServer::Render");
    // The GUI shader blends by source alpha: a quad of no alpha leaves the
    // screen as it was, and would only cost its fragments.
    if (color.w <= 0.0f) {
        return;
    }
    // Example: with capacity 600 and 594 vertices written, 594 + 6 reaches 600, so the batch
    // flushes before this quad.
    bool flush = this->vertexCount + VerticesPerQuad >= this->vertexCapacity;
    const bool textureChanged = tex != this->curTexture;
    const bool colorChanged = !color.IsEqual(this->curColor, ColorTolerance);
    if (textureChanged) {
        this->curTexture = tex;
    }
    if (colorChanged) {
        this->curColor = color;
    }
    // The flush comes before the new texture or colour goes to the shader, so the quads already
    // written are handed over under the settings they were added with.
    if (flush || textureChanged || colorChanged) {
        this->Flush();
    }
    kShader2* shader = this->refShader.Get();
    if (textureChanged && shader->IsParameterUsed(kShaderState::DiffMap0)) {
        shader->SetTexture(kShaderState::DiffMap0, tex);
    }
    if (colorChanged && shader->IsParameterUsed(kShaderState::MatDiffuse)) {
        shader->SetVector4(kShaderState::MatDiffuse, color);
    }

    // y up in model space; the uv rectangle runs upwards, texture v down.
    const float x0 = rect.v0.x - 0.5f;
    const float x1 = rect.v1.x - 0.5f;
    // Example: a rectangle from (0, 0) to (1, 1) gives x from -0.5 to 0.5 and y from 0.5 to -0.5,
    // so its top edge lies at model y 0.5.
    const float y0 = 0.5f - rect.v0.y;
    const float y1 = 0.5f - rect.v1.y;
    const float t0 = 1.0f - uvRect.v1.y;
    const float t1 = 1.0f - uvRect.v0.y;
    float* v = this->vertexPointer + this->vertexCount * FloatsPerVertex;
    // The two triangles share the corners (x0, y0) and (x1, y1); the first passes through (x1, y0)
    // and the second through (x0, y1).
    v = WriteVertex(v, x0, y0, uvRect.v0.x, t0);
    v = WriteVertex(v, x1, y0, uvRect.v1.x, t0);
    v = WriteVertex(v, x1, y1, uvRect.v1.x, t1);
    v = WriteVertex(v, x0, y0, uvRect.v0.x, t0);
    v = WriteVertex(v, x1, y1, uvRect.v1.x, t1);
    WriteVertex(v, x0, y1, uvRect.v0.x, t1);
    this->vertexCount += VerticesPerQuad;
}
