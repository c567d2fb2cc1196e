/*
 * Draws screen-space textured rectangles with a small program of its own. Draw turns each call
 * into a Quad that holds a texture reference, the quad's pixel edges and its texture coordinates.
 * Flush expands the queue into two triangles per quad and issues one DrawPrimitiveUP for each run
 * of consecutive quads that share a texture. Calls go Begin, then any number of Draw and Flush,
 * then End; Begin may save device state and End restores it. PixelToClipMatrix maps the viewport's
 * pixels onto clip space for the vertex program.
 */
#include "platform/gfx/helpers/gfxsprite.h"
#include "platform/gfx/gfxd3dx.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/window/winlog.h"

#include <algorithm>
#include <string>

namespace gfx
{
namespace
{

// The layout must match SpriteElements: position at byte 0, colour at 16 and texture coordinates
// at 20. w is stored as 1, but the vertex program rebuilds w from xyz.
struct SpriteVertex
{
    float x, y, z, w;
    Color color;
    float u, v;
};

const VertexElement SpriteElements[] = {
    {0, 0, DECLTYPE_FLOAT4, DECLMETHOD_DEFAULT, DECLUSAGE_POSITION, 0},
    {0, 16, DECLTYPE_D3DCOLOR, DECLMETHOD_DEFAULT, DECLUSAGE_COLOR, 0},
    {0, 20, DECLTYPE_FLOAT2, DECLMETHOD_DEFAULT, DECLUSAGE_TEXCOORD, 0},
    DECL_END,
};

const char* const SpriteVertexSource = "in vec4 a_POSITION0;\n"
                                       "in vec4 a_COLOR0;\n"
                                       "in vec4 a_TEXCOORD0;\n"
                                       "uniform mat4 Transform;\n"
                                       "out vec4 v_color;\n"
                                       "out vec2 v_uv;\n"
                                       "void main()\n"
                                       "{\n"
                                       "    gl_Position = Transform * vec4(a_POSITION0.xyz, 1.0);\n"
                                       "    v_color = a_COLOR0;\n"
                                       "    v_uv = a_TEXCOORD0.xy;\n"
                                       "}\n";

// Each texel is multiplied by the vertex colour, so a colour of 0xFFFFFFFF leaves the texture
// unchanged.
const char* const SpriteFragmentSource = "in vec4 v_color;\n"
                                         "in vec2 v_uv;\n"
                                         "uniform sampler2D Tex;\n"
                                         "void main()\n"
                                         "{\n"
                                         "    o_COLOR0 = texture(Tex, v_uv) * v_color;\n"
                                         "}\n";

/// Quads per device draw.
const size_t MaxRunQuads = 1024;

} // namespace

void PixelToClipMatrix(float width, float height, float outMatrix[16])
{
    // For an 800 by 600 target, x 0 maps to -1 and x 800 to 2*800/800 - 1 = 1, while y 0 maps to 1
    // and y 600 to -1; this flips y so the origin is at the top left.
    const float m[16] = {
        2.0f / width, 0.0f,           0.0f, 0.0f,
        0.0f,         -2.0f / height, 0.0f, 0.0f,
        0.0f,         0.0f,           1.0f, 0.0f,
        -1.0f,        1.0f,           0.0f, 1.0f,
    };
    std::copy(m, m + 16, outMatrix);
}

Result CreateSprite(Device* device, Sprite** outSprite)
{
    if (!device || !outSprite) {
        return INVALIDCALL;
    }
    *outSprite = nullptr;
    // On any failure below, the half-built sprite is released, and its destructor frees whatever
    // program or declaration was already made.
    Sprite* sprite = new Sprite();
    sprite->device = device;
    std::string log;
    Result hr = device->CreateProgram(SpriteVertexSource, SpriteFragmentSource, &sprite->program, &log);
    if (Succeeded(hr)) {
        hr = device->CreateVertexDeclaration(SpriteElements, &sprite->declaration);
    }
    if (Failed(hr)) {
        win::Log("gfx::CreateSprite(): the sprite's program cannot be made: %s", log.c_str());
        sprite->Release();
        return FAIL;
    }
    // The uniform locations are looked up once here and reused by every Flush.
    sprite->transformLocation = sprite->program->GetUniformLocation("Transform");
    sprite->textureLocation = sprite->program->GetUniformLocation("Tex");
    *outSprite = sprite;
    return OK;
}

Sprite::~Sprite()
{
    // Quads still queued hold texture references taken by Draw; they are dropped here when the
    // sprite dies without a Flush.
    for (Quad& q : this->queue) {
        q.texture->Release();
    }
    this->queue.clear();
    SafeRelease(this->program);
    SafeRelease(this->declaration);
}

Result Sprite::Begin(uint32_t beginFlags)
{
    if (this->inBegin) {
        win::Log("gfx::Sprite::Begin(): the sprite has begun already");
        return INVALIDCALL;
    }
    this->inBegin = true;
    this->flags = beginFlags;
    if (!(beginFlags & SPRITE_DONOTSAVESTATE)) {
        this->saved.Save(this->device);
    }
    return OK;
}

Result Sprite::Draw(Texture* texture, const Rect* srcRect, int32_t x, int32_t y, Color color)
{
    if (!this->inBegin || !texture) {
        win::Log("gfx::Sprite::Draw(): %s", texture ? "outside Begin/End" : "no texture");
        return INVALIDCALL;
    }
    const TextureDesc& desc = texture->Desc();
    Rect src = {0, 0, int32_t(desc.width), int32_t(desc.height)};
    if (srcRect) {
        src = *srcRect;
    }
    // An empty or inverted source rectangle queues nothing and still counts as success.
    if (src.right <= src.left || src.bottom <= src.top) {
        return OK;
    }
    // Direct3D pixel centres lie on integers: the rectangle's edges lie half
    // a pixel before them, so the texels fall on whole pixels.
    Quad q;
    q.texture = texture;
    // For example, x 10 and a source 8 texels wide give a left edge of 9.5 and a right edge of
    // 17.5.
    q.left = float(x) - 0.5f;
    q.top = float(y) - 0.5f;
    q.right = q.left + float(src.right - src.left);
    q.bottom = q.top + float(src.bottom - src.top);
    // Coordinates are normalised by the full texture size, so source (0, 0, 8, 8) of a 64-wide
    // texture spans u 0 to 0.125.
    q.u0 = float(src.left) / float(desc.width);
    q.v0 = float(src.top) / float(desc.height);
    q.u1 = float(src.right) / float(desc.width);
    q.v1 = float(src.bottom) / float(desc.height);
    q.color = color;
    // This reference keeps the texture alive until Flush or the destructor releases it.
    texture->AddRef();
    this->queue.push_back(q);
    return OK;
}

Rect Sprite::QueuedRect(size_t i) const
{
    const Quad& q = this->queue[i];
    // Adding back the half pixel and truncating gives the integer pixel edges; for example, 9.5
    // becomes 10.
    return {int32_t(q.left + 0.5f), int32_t(q.top + 0.5f), int32_t(q.right + 0.5f), int32_t(q.bottom + 0.5f)};
}

Result Sprite::Flush()
{
    if (!this->inBegin) {
        win::Log("gfx::Sprite::Flush(): outside Begin/End");
        return INVALIDCALL;
    }
    if (this->queue.empty()) {
        return OK;
    }
    // stable_sort keeps the original order among quads of one texture; ordering by pointer value
    // only groups them.
    if (this->flags & SPRITE_SORT_TEXTURE) {
        std::stable_sort(this->queue.begin(), this->queue.end(),
                         [](const Quad& a, const Quad& b) { return a.texture < b.texture; });
    }
    Viewport vp = {};
    this->device->GetViewport(vp);
    float transform[16];
    // A zero viewport size is replaced by 1 so the matrix never divides by zero.
    PixelToClipMatrix(float(vp.width ? vp.width : 1), float(vp.height ? vp.height : 1), transform);
    OverlayState::Apply(this->device, (this->flags & SPRITE_ALPHABLEND) != 0, true);
    // Clamping stops sampling from wrapping to the texture's opposite edge, and point
    // magnification keeps texels sharp.
    this->device->SetSamplerState(0, SAMP_ADDRESSU, TADDRESS_CLAMP);
    this->device->SetSamplerState(0, SAMP_ADDRESSV, TADDRESS_CLAMP);
    this->device->SetSamplerState(0, SAMP_MAGFILTER, TEXF_POINT);
    this->device->SetSamplerState(0, SAMP_MINFILTER, TEXF_LINEAR);
    this->device->SetSamplerState(0, SAMP_MIPFILTER, TEXF_NONE);
    this->device->SetProgram(this->program);
    this->device->SetVertexDeclaration(this->declaration);
    this->device->SetUniform(this->transformLocation, UNIFORM_MATRIX4, 1, transform);
    const int unit = 0;
    this->device->SetUniform(this->textureLocation, UNIFORM_INT1, 1, &unit);

    Result result = OK;
    size_t first = 0;
    // A run is a stretch of consecutive quads with one texture, capped at MaxRunQuads; for
    // example, textures A A B A draw as three runs unless the queue was sorted.
    while (first < this->queue.size()) {
        size_t end = first + 1;
        while (end < this->queue.size() && end - first < MaxRunQuads &&
               this->queue[end].texture == this->queue[first].texture) {
            end++;
        }
        const Result hr = this->DrawRun(&this->queue[first], end - first);
        // A failed run does not stop later runs, and the last failure is returned.
        if (Failed(hr)) {
            result = hr;
        }
        first = end;
    }
    // The queue is released and emptied even after a failure, so no reference taken by Draw is
    // kept.
    for (Quad& q : this->queue) {
        q.texture->Release();
    }
    this->queue.clear();
    return result;
}

Result Sprite::DrawRun(const Quad* quads, size_t count)
{
    // The vertices are not indexed: each quad becomes six vertices (tl tr bl, then bl tr br),
    // which gives two primitives per quad.
    std::vector<SpriteVertex> vertices;
    vertices.reserve(count * 6);
    for (size_t i = 0; i < count; i++) {
        const Quad& q = quads[i];
        const SpriteVertex tl = {q.left, q.top, 0.0f, 1.0f, q.color, q.u0, q.v0};
        const SpriteVertex tr = {q.right, q.top, 0.0f, 1.0f, q.color, q.u1, q.v0};
        const SpriteVertex bl = {q.left, q.bottom, 0.0f, 1.0f, q.color, q.u0, q.v1};
        const SpriteVertex br = {q.right, q.bottom, 0.0f, 1.0f, q.color, q.u1, q.v1};
        vertices.insert(vertices.end(), {tl, tr, bl, bl, tr, br});
    }
    this->device->SetTexture(0, quads[0].texture);
    return this->device->DrawPrimitiveUP(PT_TRIANGLELIST, uint32_t(count * 2), vertices.data(),
                                         sizeof(SpriteVertex));
}

Result Sprite::End()
{
    if (!this->inBegin) {
        win::Log("gfx::Sprite::End(): no Begin");
        return INVALIDCALL;
    }
    // Flush runs before inBegin is cleared because Flush refuses to work outside Begin.
    const Result hr = this->Flush();
    this->inBegin = false;
    this->saved.Restore();
    return hr;
}

} // namespace gfx
