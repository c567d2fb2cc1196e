/*
 * Draws decoded video pictures as a textured rectangle on the current render target. Setup creates
 * a picture-sized texture, the shader program and the vertex declaration. Upload locks the texture
 * and lets the decoder copy a picture into it. Draw turns a pixel rectangle into clip-space
 * corners, saves the device state it changes, draws a two-triangle strip, and restores that state.
 * Upload and Draw return early without a texture, so nothing happens until Setup has succeeded.
 */
#include "kvideoquad.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/video/viddecoder.h"

#include <vector>

namespace
{

// Two float pairs at byte offsets 0 and 8, matching x, y and then u, v in QuadVertex.
const gfx::VertexElement QuadElements[] = {
    { 0, 0, gfx::DECLTYPE_FLOAT2, gfx::DECLMETHOD_DEFAULT, gfx::DECLUSAGE_POSITION, 0 },
    { 0, 8, gfx::DECLTYPE_FLOAT2, gfx::DECLMETHOD_DEFAULT, gfx::DECLUSAGE_TEXCOORD, 0 },
    gfx::DECL_END,
};

// Positions arrive already in clip space, so x and y pass through unchanged with depth 0.
const char* const QuadVertexSource =
    "in vec4 a_POSITION0;\n"
    "in vec4 a_TEXCOORD0;\n"
    "out vec2 v_uv;\n"
    "void main()\n"
    "{\n"
    "    gl_Position = vec4(a_POSITION0.xy, 0.0, 1.0);\n"
    "    v_uv = a_TEXCOORD0.xy;\n"
    "}\n";

// Alpha is forced to 1, so the picture is opaque whatever the texture's fourth channel holds.
const char* const QuadFragmentSource =
    "uniform sampler2D Picture;\n"
    "in vec2 v_uv;\n"
    "void main()\n"
    "{\n"
    "    o_COLOR0 = vec4(texture(Picture, v_uv).rgb, 1.0);\n"
    "}\n";

struct QuadVertex
{
    float x;
    float y;
    float u;
    float v;
};

/// The render states the quad sets, with the values it needs.
struct StateValue
{
    gfx::RenderStateType state;
    uint32_t value;
};

// Turns off depth, culling, blending, alpha test, stencil, scissor and clip planes, so earlier
// drawing's state cannot hide or mix the rectangle. Writes to all four colour channels are enabled
// (0xf).
const StateValue QuadStates[] = {
    { gfx::RS_ZENABLE, 0 },
    { gfx::RS_ZWRITEENABLE, 0 },
    { gfx::RS_CULLMODE, gfx::CULL_NONE },
    { gfx::RS_ALPHABLENDENABLE, 0 },
    { gfx::RS_ALPHATESTENABLE, 0 },
    { gfx::RS_STENCILENABLE, 0 },
    { gfx::RS_SCISSORTESTENABLE, 0 },
    { gfx::RS_CLIPPLANEENABLE, 0 },
    { gfx::RS_COLORWRITEENABLE, 0xf },
};
// This count also sizes SavedState's array, so a state added to the table is saved and restored
// too.
const int NumQuadStates = int(sizeof(QuadStates) / sizeof(QuadStates[0]));

/// The sampler states of the picture: filtered, clamped, one level.
struct SamplerValue
{
    gfx::SamplerStateType state;
    uint32_t value;
};

const SamplerValue PictureSampler[] = {
    { gfx::SAMP_ADDRESSU, gfx::TADDRESS_CLAMP },
    { gfx::SAMP_ADDRESSV, gfx::TADDRESS_CLAMP },
    { gfx::SAMP_MAGFILTER, gfx::TEXF_LINEAR },
    { gfx::SAMP_MINFILTER, gfx::TEXF_LINEAR },
    { gfx::SAMP_MIPFILTER, gfx::TEXF_NONE },
};
const int NumPictureSamplerStates = int(sizeof(PictureSampler) / sizeof(PictureSampler[0]));

/// What Draw changes on the device, to be put back afterwards.
struct SavedState
{
    uint32_t render[NumQuadStates];
    uint32_t sampler[NumPictureSamplerStates];
    gfx::Program* program = nullptr;
    gfx::VertexDeclaration* declaration = nullptr;
    gfx::BaseTexture* texture = nullptr;
};

/// Saves what the quad changes and sets its own states.
void SetQuadStates(gfx::Device* device, SavedState& outSaved)
{
    // Each state's old value is read just before it is overwritten, into the slot with the same
    // index.
    for (int i = 0; i < NumQuadStates; i++) {
        device->GetRenderState(QuadStates[i].state, outSaved.render[i]);
        device->SetRenderState(QuadStates[i].state, QuadStates[i].value);
    }
    for (int i = 0; i < NumPictureSamplerStates; i++) {
        device->GetSamplerState(0, PictureSampler[i].state, outSaved.sampler[i]);
        device->SetSamplerState(0, PictureSampler[i].state, PictureSampler[i].value);
    }
    device->GetProgram(&outSaved.program);
    device->GetVertexDeclaration(&outSaved.declaration);
    device->GetTexture(0, &outSaved.texture);
}

void RestoreStates(gfx::Device* device, SavedState& saved)
{
    // Objects are set back before being released. Sampler and render states are then restored in
    // the reverse of SetQuadStates' order.
    device->SetTexture(0, saved.texture);
    device->SetProgram(saved.program);
    device->SetVertexDeclaration(saved.declaration);
    gfx::SafeRelease(saved.texture);
    gfx::SafeRelease(saved.program);
    gfx::SafeRelease(saved.declaration);
    for (int i = 0; i < NumPictureSamplerStates; i++) {
        device->SetSamplerState(0, PictureSampler[i].state, saved.sampler[i]);
    }
    for (int i = 0; i < NumQuadStates; i++) {
        device->SetRenderState(QuadStates[i].state, saved.render[i]);
    }
}

/// The size of render target 0; false without one.
bool TargetSize(gfx::Device* device, float& outWidth, float& outHeight)
{
    gfx::Surface* target = nullptr;
    // A failed call or a null target both count as having no target.
    if (gfx::Failed(device->GetRenderTarget(0, &target)) || !target) {
        return false;
    }
    outWidth = float(target->Desc().width);
    outHeight = float(target->Desc().height);
    target->Release();
    // A zero width or height also gives false, which keeps Draw from dividing by zero.
    return outWidth > 0.0f && outHeight > 0.0f;
}

} // namespace

kVideoQuad::kVideoQuad() :
    program(nullptr),
    declaration(nullptr),
    texture(nullptr),
    width(0),
    height(0)
{
}

kVideoQuad::~kVideoQuad()
{
    this->Release();
}

void kVideoQuad::Release()
{
    gfx::SafeRelease(this->texture);
    gfx::SafeRelease(this->program);
    gfx::SafeRelease(this->declaration);
}

bool kVideoQuad::Setup(gfx::Device* device, int w, int h, std::string& outError)
{
    // Resources from an earlier Setup are freed first, so Setup can run again for a clip of
    // another size.
    this->Release();
    this->width = w;
    this->height = h;
    // A managed texture outlives a reset of the device.
    const gfx::Result hr = device->CreateTexture(uint32_t(w), uint32_t(h), 1, 0, gfx::FMT_X8R8G8B8,
                                                 gfx::POOL_MANAGED, &this->texture);
    // On any failure everything created so far is released, leaving the quad as if Setup had not
    // run.
    if (gfx::Failed(hr)) {
        outError = std::string("no texture of the picture size (") + gfx::ResultName(hr) + ")";
        this->Release();
        return false;
    }
    std::string log;
    if (gfx::Failed(device->CreateProgram(QuadVertexSource, QuadFragmentSource, &this->program, &log)) ||
        gfx::Failed(device->CreateVertexDeclaration(QuadElements, &this->declaration))) {
        // The build log from CreateProgram is appended to the error text.
        outError = "the picture program does not build: " + log;
        this->Release();
        return false;
    }
    return true;
}

bool kVideoQuad::Upload(const vid::Decoder& decoder)
{
    gfx::LockedRect locked = {};
    if (!this->texture || gfx::Failed(this->texture->LockRect(0, locked, nullptr, 0))) {
        return false;
    }
    // The decoder writes rows using the locked pitch. The texture is unlocked whether or not the
    // copy succeeded.
    const bool copied = decoder.CopyPicture(locked.bits, locked.pitch);
    this->texture->UnlockRect(0);
    return copied;
}

void kVideoQuad::Draw(gfx::Device* device, const kDShowServer::Rect& rect)
{
    float w = 0.0f;
    float h = 0.0f;
    if (!this->texture || !TargetSize(device, w, h)) {
        return;
    }
    // Pixel edges lie half a pixel before the centres the device emulates.
    const float x0 = 2.0f * (float(rect.left) - 0.5f) / w - 1.0f;
    const float x1 = 2.0f * (float(rect.right) - 0.5f) / w - 1.0f;
    const float y0 = 1.0f - 2.0f * (float(rect.top) - 0.5f) / h;
    const float y1 = 1.0f - 2.0f * (float(rect.bottom) - 0.5f) / h;
    // On an 800x600 target, left 80 maps to x0 = 2*79.5/800 - 1 = -0.80125, and top 60 maps to y0
    // = 1 - 2*59.5/600, about 0.8017. Y flips because clip-space y grows upwards. The corners run
    // top-left, top-right, bottom-left, bottom-right, the order a two-triangle strip needs, with
    // texture row 0 at the top.
    const QuadVertex quad[4] = {
        { x0, y0, 0.0f, 0.0f },
        { x1, y0, 1.0f, 0.0f },
        { x0, y1, 0.0f, 1.0f },
        { x1, y1, 1.0f, 1.0f },
    };
    SavedState saved;
    SetQuadStates(device, saved);
    device->SetProgram(this->program);
    device->SetVertexDeclaration(this->declaration);
    device->SetTexture(0, this->texture);
    const int unit = 0;
    // The sampler uniform is set to unit 0, where the texture was just bound.
    device->SetUniform(this->program->GetUniformLocation("Picture"), gfx::UNIFORM_INT1, 1, &unit);
    device->DrawPrimitiveUP(gfx::PT_TRIANGLESTRIP, 2, quad, sizeof(QuadVertex));
    // Restoring here means later drawing sees the state it had set before Draw.
    RestoreStates(device, saved);
}
