#include "kvideoquad.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/video/viddecoder.h"

#include <vector>

namespace
{

const gfx::VertexElement QuadElements[] = {
    { 0, 0, gfx::DECLTYPE_FLOAT2, gfx::DECLMETHOD_DEFAULT, gfx::DECLUSAGE_POSITION, 0 },
    { 0, 8, gfx::DECLTYPE_FLOAT2, gfx::DECLMETHOD_DEFAULT, gfx::DECLUSAGE_TEXCOORD, 0 },
    gfx::DECL_END,
};

const char* const QuadVertexSource =
    "in vec4 a_POSITION0;\n"
    "in vec4 a_TEXCOORD0;\n"
    "out vec2 v_uv;\n"
    "void main()\n"
    "{\n"
    "    gl_Position = vec4(a_POSITION0.xy, 0.0, 1.0);\n"
    "    v_uv = a_TEXCOORD0.xy;\n"
    "}\n";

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
const int NumQuadStates = int(sizeof(QuadStates) / sizeof(QuadStates[0]));

/// The size of render target 0; false without one.
bool TargetSize(gfx::Device* device, float& outWidth, float& outHeight)
{
    gfx::Surface* target = nullptr;
    if (gfx::Failed(device->GetRenderTarget(0, &target)) || !target) {
        return false;
    }
    outWidth = float(target->Desc().width);
    outHeight = float(target->Desc().height);
    target->Release();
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
    gfx::SafeRelease(this->program);
    gfx::SafeRelease(this->declaration);
}

bool kVideoQuad::Setup(gfx::Device* device, int w, int h, std::string& outError)
{
    this->Release();
    this->width = w;
    this->height = h;
    std::string log;
    if (gfx::Failed(device->CreateProgram(QuadVertexSource, QuadFragmentSource, &this->program, &log)) ||
        gfx::Failed(device->CreateVertexDeclaration(QuadElements, &this->declaration))) {
        outError = "the picture program does not build: " + log;
        this->Release();
        return false;
    }
    return true;
}

bool kVideoQuad::Upload(const vid::Decoder& /*decoder*/)
{
    return nullptr != this->program;
}

void kVideoQuad::Draw(gfx::Device* device, const kDShowServer::Rect& rect)
{
    float w = 0.0f;
    float h = 0.0f;
    if (!this->program || !TargetSize(device, w, h)) {
        return;
    }
    // Pixel edges lie half a pixel before the centres the device emulates.
    const float x0 = 2.0f * (float(rect.left) - 0.5f) / w - 1.0f;
    const float x1 = 2.0f * (float(rect.right) - 0.5f) / w - 1.0f;
    const float y0 = 1.0f - 2.0f * (float(rect.top) - 0.5f) / h;
    const float y1 = 1.0f - 2.0f * (float(rect.bottom) - 0.5f) / h;
    const QuadVertex quad[4] = {
        { x0, y0, 0.0f, 0.0f },
        { x1, y0, 1.0f, 0.0f },
        { x0, y1, 0.0f, 1.0f },
        { x1, y1, 1.0f, 1.0f },
    };
    uint32_t saved[NumQuadStates];
    for (int i = 0; i < NumQuadStates; i++) {
        device->GetRenderState(QuadStates[i].state, saved[i]);
        device->SetRenderState(QuadStates[i].state, QuadStates[i].value);
    }
    device->SetProgram(this->program);
    device->SetVertexDeclaration(this->declaration);
    const int unit = 0;
    device->SetUniform(this->program->GetUniformLocation("Picture"), gfx::UNIFORM_INT1, 1, &unit);
    device->DrawPrimitiveUP(gfx::PT_TRIANGLESTRIP, 2, quad, sizeof(QuadVertex));
    device->SetProgram(nullptr);
    device->SetVertexDeclaration(nullptr);
    for (int i = 0; i < NumQuadStates; i++) {
        device->SetRenderState(QuadStates[i].state, saved[i]);
    }
}
