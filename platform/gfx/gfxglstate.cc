/*
 * Translates Direct3D-style render and sampler states into OpenGL calls on the device's context.
 * OnRenderState and OnSamplerState send a simple state straight from its value. For grouped states
 * (culling, blending, stencil, colour masks, depth bias, filtering) they call an Apply helper that
 * rebuilds the whole group from the stored renderStates or samplerStates arrays, so those arrays
 * must already hold the new value. Alpha test and clip plane changes send nothing here and only
 * bump alphaTestSerial or clipPlaneSerial.
 */
#include "platform/gfx/gfxformat.h"
#include "platform/gfx/gfxgl.h"

#include <cmath>

namespace gfx
{
namespace
{

GLenum CompareToGl(uint32_t func)
{
    // func indexes the table directly, so the order must follow the CMP_ values from 0 up to
    // CMP_ALWAYS; entries 0 and 1 both give GL_NEVER.
    static const GLenum table[] = {GL_NEVER,   GL_NEVER,    GL_LESS,   GL_EQUAL,  GL_LEQUAL,
                                   GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    // Values above CMP_ALWAYS give GL_ALWAYS instead of reading past the table.
    return func <= CMP_ALWAYS ? table[func] : GL_ALWAYS;
}

GLenum BlendToGl(uint32_t blend)
{
    switch (blend) {
    case BLEND_ZERO: return GL_ZERO;
    case BLEND_ONE: return GL_ONE;
    case BLEND_SRCCOLOR: return GL_SRC_COLOR;
    case BLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case BLEND_SRCALPHA: return GL_SRC_ALPHA;
    case BLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case BLEND_DESTALPHA: return GL_DST_ALPHA;
    case BLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case BLEND_DESTCOLOR: return GL_DST_COLOR;
    case BLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case BLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case BLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case BLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    // Unknown factors become GL_ONE.
    default: return GL_ONE;
    }
}

/// Source and destination factors; the "both" modes set the destination too.
void BlendPair(uint32_t src, uint32_t dest, GLenum& outSrc, GLenum& outDest)
{
    // The "both" modes set both factors from src alone, so dest is ignored for them.
    if (src == BLEND_BOTHSRCALPHA) {
        outSrc = GL_SRC_ALPHA;
        outDest = GL_ONE_MINUS_SRC_ALPHA;
    } else if (src == BLEND_BOTHINVSRCALPHA) {
        outSrc = GL_ONE_MINUS_SRC_ALPHA;
        outDest = GL_SRC_ALPHA;
    } else {
        outSrc = BlendToGl(src);
        outDest = BlendToGl(dest);
    }
}

GLenum BlendOpToGl(uint32_t op)
{
    switch (op) {
    case BLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case BLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case BLENDOP_MIN: return GL_MIN;
    case BLENDOP_MAX: return GL_MAX;
    // Unknown operations fall back to addition.
    default: return GL_FUNC_ADD;
    }
}

GLenum StencilOpToGl(uint32_t op)
{
    switch (op) {
    case STENCILOP_ZERO: return GL_ZERO;
    case STENCILOP_REPLACE: return GL_REPLACE;
    // The saturating Direct3D ops map to GL_INCR and GL_DECR, which clamp; the plain ones map to
    // the _WRAP forms.
    case STENCILOP_INCRSAT: return GL_INCR;
    case STENCILOP_DECRSAT: return GL_DECR;
    case STENCILOP_INVERT: return GL_INVERT;
    case STENCILOP_INCR: return GL_INCR_WRAP;
    case STENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

void Enable(GLenum cap, bool on)
{
    if (on) {
        glEnable(cap);
    } else {
        glDisable(cap);
    }
}

} // namespace

void GlDevice::OnRenderState(RenderStateType state, uint32_t value)
{
    // Makes this device's context current, since every call below goes to whatever context is
    // current.
    this->Use();
    switch (state) {
    // Any value other than ZB_FALSE turns depth testing on.
    case RS_ZENABLE: Enable(GL_DEPTH_TEST, value != ZB_FALSE); break;
    case RS_ZWRITEENABLE: glDepthMask(value ? GL_TRUE : GL_FALSE); break;
    case RS_ZFUNC: glDepthFunc(CompareToGl(value)); break;
    // The Apply helpers ignore value and read the stored state arrays.
    case RS_CULLMODE: this->ApplyCull(); break;
    case RS_FILLMODE:
        glPolygonMode(GL_FRONT_AND_BACK, value == FILL_POINT ? GL_POINT : value == FILL_WIREFRAME ? GL_LINE : GL_FILL);
        break;
    case RS_DITHERENABLE: Enable(GL_DITHER, value != 0); break;
    case RS_ALPHABLENDENABLE: Enable(GL_BLEND, value != 0); break;
    case RS_SRCBLEND:
    case RS_DESTBLEND:
    case RS_BLENDOP:
    case RS_SEPARATEALPHABLENDENABLE:
    case RS_SRCBLENDALPHA:
    case RS_DESTBLENDALPHA:
    // glBlendFuncSeparate and glBlendEquationSeparate each set all their factors at once, so a
    // change to any member of the group sends the whole group again.
    case RS_BLENDOPALPHA: this->ApplyBlend(); break;
    case RS_BLENDFACTOR: {
        // Unpacks ARGB with alpha in the top byte; for example 0x80FF0000 gives red 1, green 0,
        // blue 0, alpha 128/255 ≈ 0.502.
        GLfloat c[4] = {float((value >> 16) & 0xFF) / 255.0f, float((value >> 8) & 0xFF) / 255.0f,
                        float(value & 0xFF) / 255.0f, float(value >> 24) / 255.0f};
        glBlendColor(c[0], c[1], c[2], c[3]);
        break;
    }
    case RS_COLORWRITEENABLE:
    case RS_COLORWRITEENABLE1:
    case RS_COLORWRITEENABLE2:
    case RS_COLORWRITEENABLE3: this->ApplyColorMasks(); break;
    case RS_ALPHATESTENABLE:
    case RS_ALPHAREF:
    // Nothing goes to OpenGL here; the serial only records that alpha-test state changed.
    case RS_ALPHAFUNC: this->alphaTestSerial++; break;
    case RS_STENCILENABLE:
    case RS_STENCILFAIL:
    case RS_STENCILZFAIL:
    case RS_STENCILPASS:
    case RS_STENCILFUNC:
    case RS_STENCILREF:
    case RS_STENCILMASK:
    case RS_STENCILWRITEMASK:
    case RS_TWOSIDEDSTENCILMODE:
    case RS_CCW_STENCILFAIL:
    case RS_CCW_STENCILZFAIL:
    case RS_CCW_STENCILPASS:
    // Like blending, the stencil group is sent whole, because front and back settings are derived
    // together.
    case RS_CCW_STENCILFUNC: this->ApplyStencil(); break;
    case RS_SCISSORTESTENABLE: Enable(GL_SCISSOR_TEST, value != 0); break;
    case RS_DEPTHCLAMPENABLE: Enable(GL_DEPTH_CLAMP, value != 0); break;
    case RS_DEPTHBIAS:
    case RS_SLOPESCALEDEPTHBIAS: this->ApplyDepthBias(); break;
    case RS_CLIPPLANEENABLE:
        for (uint32_t i = 0; i < MaxClipPlanes; i++) {
            // Bit i of value turns clip distance i on or off, so a value of 5 enables planes 0 and
            // 2; bits at or above MaxClipPlanes are ignored.
            Enable(GL_CLIP_DISTANCE0 + i, (value >> i) & 1);
        }
        this->clipPlaneSerial++;
        break;
    case RS_POINTSIZE: {
        // value carries the bits of a float; a NaN, an infinity or a size below 1 becomes 1.
        const float size = BitsFloat(value);
        glPointSize(std::isfinite(size) && size >= 1.0f ? size : 1.0f);
        break;
    }
    default:
        // Fixed-function, fog, tessellation and multisampling states are kept only.
        break;
    }
}

void GlDevice::ApplyCull()
{
    // Direct3D's clockwise faces are OpenGL's front faces here.
    switch (this->renderStates[RS_CULLMODE]) {
    case CULL_CW:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        break;
    case CULL_CCW:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
    default:
        glDisable(GL_CULL_FACE);
        break;
    }
}

void GlDevice::ApplyBlend()
{
    const uint32_t* rs = this->renderStates;
    GLenum src;
    GLenum dest;
    // The alpha factors and operation copy the colour ones unless separate alpha blending is on.
    BlendPair(rs[RS_SRCBLEND], rs[RS_DESTBLEND], src, dest);
    GLenum srcAlpha = src;
    GLenum destAlpha = dest;
    GLenum op = BlendOpToGl(rs[RS_BLENDOP]);
    GLenum opAlpha = op;
    if (rs[RS_SEPARATEALPHABLENDENABLE]) {
        BlendPair(rs[RS_SRCBLENDALPHA], rs[RS_DESTBLENDALPHA], srcAlpha, destAlpha);
        opAlpha = BlendOpToGl(rs[RS_BLENDOPALPHA]);
    }
    glBlendFuncSeparate(src, dest, srcAlpha, destAlpha);
    glBlendEquationSeparate(op, opAlpha);
}

void GlDevice::ApplyStencil()
{
    const uint32_t* rs = this->renderStates;
    Enable(GL_STENCIL_TEST, rs[RS_STENCILENABLE] != 0);
    // Only the low 8 bits of the reference are used, while the read mask is passed whole.
    const GLint ref = GLint(rs[RS_STENCILREF] & 0xFF);
    const GLuint mask = rs[RS_STENCILMASK];
    // Front faces take the normal set, back faces the CCW set when two-sided.
    const bool twoSided = rs[RS_TWOSIDEDSTENCILMODE] != 0;
    glStencilFuncSeparate(GL_FRONT, CompareToGl(rs[RS_STENCILFUNC]), ref, mask);
    glStencilOpSeparate(GL_FRONT, StencilOpToGl(rs[RS_STENCILFAIL]), StencilOpToGl(rs[RS_STENCILZFAIL]),
                        StencilOpToGl(rs[RS_STENCILPASS]));
    // When two-sided mode is off, back faces get the same function and operations as front faces.
    glStencilFuncSeparate(GL_BACK, CompareToGl(rs[twoSided ? RS_CCW_STENCILFUNC : RS_STENCILFUNC]), ref, mask);
    glStencilOpSeparate(GL_BACK, StencilOpToGl(rs[twoSided ? RS_CCW_STENCILFAIL : RS_STENCILFAIL]),
                        StencilOpToGl(rs[twoSided ? RS_CCW_STENCILZFAIL : RS_STENCILZFAIL]),
                        StencilOpToGl(rs[twoSided ? RS_CCW_STENCILPASS : RS_STENCILPASS]));
    // One write mask serves both faces.
    glStencilMask(rs[RS_STENCILWRITEMASK]);
}

void GlDevice::ApplyColorMasks()
{
    // Maps each render target index to its colour-write state, so the loop can read them by index.
    static const RenderStateType states[MaxRenderTargets] = {RS_COLORWRITEENABLE, RS_COLORWRITEENABLE1,
                                                             RS_COLORWRITEENABLE2, RS_COLORWRITEENABLE3};
    for (uint32_t i = 0; i < MaxRenderTargets; i++) {
        uint32_t mask = this->renderStates[states[i]];
        // A target without alpha keeps its alpha at 1, so that blending
        // with the destination alpha reads 1 as Direct3D's would.
        if (this->renderTargets[i] && !HasAlpha(this->renderTargets[i]->Desc().format)) {
            mask &= ~uint32_t(COLORWRITEENABLE_ALPHA);
        }
        glColorMaski(i, (mask & COLORWRITEENABLE_RED) != 0, (mask & COLORWRITEENABLE_GREEN) != 0,
                     (mask & COLORWRITEENABLE_BLUE) != 0, (mask & COLORWRITEENABLE_ALPHA) != 0);
    }
}

void GlDevice::ApplyDepthBias()
{
    const float bias = BitsFloat(this->renderStates[RS_DEPTHBIAS]);
    const float slope = BitsFloat(this->renderStates[RS_SLOPESCALEDEPTHBIAS]);
    // Offset is on only when at least one term is nonzero and both are finite; a NaN or infinity
    // in either turns it off.
    const bool on = (bias != 0.0f || slope != 0.0f) && std::isfinite(bias) && std::isfinite(slope);
    Enable(GL_POLYGON_OFFSET_FILL, on);
    Enable(GL_POLYGON_OFFSET_LINE, on);
    Enable(GL_POLYGON_OFFSET_POINT, on);
    if (!on) {
        return;
    }
    // Direct3D's bias is in depth units; OpenGL's in steps of the buffer.
    const uint32_t bits = this->depthStencil ? DepthBits(this->depthStencil->Desc().format) : 24;
    // Example: a bias of 0.0001 with a 24-bit depth buffer gives 0.0001 × 16777216 ≈ 1677.7 units.
    // Capping bits at 24 keeps the shift in range, and with no depth buffer 24 bits is assumed.
    glPolygonOffset(slope, bias * float(1u << std::min<uint32_t>(bits, 24)));
}

void GlDevice::OnSamplerState(uint32_t sampler, SamplerStateType type, uint32_t value)
{
    this->Use();
    const GLuint s = this->samplers[sampler];
    auto address = [this](uint32_t mode) -> GLint {
        switch (mode) {
        case TADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
        case TADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
        case TADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
        // Mirror-once needs mirrorClampToEdge; without it this falls back to plain clamp to edge.
        case TADDRESS_MIRRORONCE: return this->mirrorClampToEdge ? GL_MIRROR_CLAMP_TO_EDGE : GL_CLAMP_TO_EDGE;
        default: return GL_REPEAT;
        }
    };
    switch (type) {
    case SAMP_ADDRESSU: glSamplerParameteri(s, GL_TEXTURE_WRAP_S, address(value)); break;
    case SAMP_ADDRESSV: glSamplerParameteri(s, GL_TEXTURE_WRAP_T, address(value)); break;
    case SAMP_ADDRESSW: glSamplerParameteri(s, GL_TEXTURE_WRAP_R, address(value)); break;
    case SAMP_BORDERCOLOR: {
        // Uses the same ARGB unpacking as the blend factor.
        const GLfloat c[4] = {float((value >> 16) & 0xFF) / 255.0f, float((value >> 8) & 0xFF) / 255.0f,
                              float(value & 0xFF) / 255.0f, float(value >> 24) / 255.0f};
        glSamplerParameterfv(s, GL_TEXTURE_BORDER_COLOR, c);
        break;
    }
    case SAMP_MAGFILTER:
    case SAMP_MINFILTER:
    case SAMP_MIPFILTER:
    // OpenGL's min filter combines the min and mip filters, and anisotropy depends on both
    // filters, so these four states are rebuilt together.
    case SAMP_MAXANISOTROPY: this->ApplySampler(sampler); break;
    case SAMP_MIPMAPLODBIAS: glSamplerParameterf(s, GL_TEXTURE_LOD_BIAS, BitsFloat(value)); break;
    // The integer level becomes the minimum LOD, so the sampler skips levels finer than it.
    case SAMP_MAXMIPLEVEL: glSamplerParameterf(s, GL_TEXTURE_MIN_LOD, float(value)); break;
    default: break;
    }
}

void GlDevice::ApplySampler(uint32_t sampler)
{
    const uint32_t* ss = this->samplerStates[sampler];
    const GLuint s = this->samplers[sampler];
    // Any min filter at or above TEXF_LINEAR counts as linear.
    const bool linearMin = ss[SAMP_MINFILTER] >= TEXF_LINEAR;
    const uint32_t mip = ss[SAMP_MIPFILTER];
    GLint minFilter;
    // For example, a point mip filter with a linear min filter gives GL_LINEAR_MIPMAP_NEAREST; any
    // mip filter other than none or point takes the MIPMAP_LINEAR forms.
    if (mip == TEXF_NONE) {
        minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
    } else if (mip == TEXF_POINT) {
        minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    } else {
        minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    }
    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, minFilter);
    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, ss[SAMP_MAGFILTER] >= TEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    // Only on devices with anisotropy. The amount is the max-anisotropy state, raised to at least
    // 1, when either filter is anisotropic; otherwise it is reset to 1, so switching away from
    // anisotropic filtering undoes it.
    if (this->anisotropy) {
        const bool anisotropic = ss[SAMP_MINFILTER] == TEXF_ANISOTROPIC || ss[SAMP_MAGFILTER] == TEXF_ANISOTROPIC;
        const float amount = anisotropic ? float(std::max<uint32_t>(1, ss[SAMP_MAXANISOTROPY])) : 1.0f;
        glSamplerParameterf(s, GL_TEXTURE_MAX_ANISOTROPY_EXT, amount);
    }
}

void GlDevice::OnClipPlane(uint32_t)
{
    // Clip plane changes send nothing here; the serial only records that the planes changed.
    this->clipPlaneSerial++;
}

} // namespace gfx
