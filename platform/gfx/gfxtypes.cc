/*
 * Supplies the values the device starts from and a few lookups on the enumerations. Render-state
 * defaults come from one list that, on first use, becomes a table indexed by state number,
 * answering both whether a number is a state and what its default is. Sampler and stage defaults,
 * vertex counts, element sizes and names are switches or arrays that give 0 or a fallback for
 * anything unlisted.
 */
#include "platform/gfx/gfxtypes.h"

namespace gfx
{
namespace
{

struct StateDefault
{
    uint32_t state;
    uint32_t value;
};

/// Every render state with its value after creation and reset.
const StateDefault renderStateDefaults[] = {
    {RS_ZENABLE, ZB_TRUE},
    {RS_FILLMODE, FILL_SOLID},
    {RS_SHADEMODE, SHADE_GOURAUD},
    {RS_ZWRITEENABLE, 1},
    {RS_ALPHATESTENABLE, 0},
    {RS_LASTPIXEL, 1},
    {RS_SRCBLEND, BLEND_ONE},
    {RS_DESTBLEND, BLEND_ZERO},
    {RS_CULLMODE, CULL_CCW},
    {RS_ZFUNC, CMP_LESSEQUAL},
    {RS_ALPHAREF, 0},
    {RS_ALPHAFUNC, CMP_ALWAYS},
    {RS_DITHERENABLE, 0},
    {RS_ALPHABLENDENABLE, 0},
    {RS_FOGENABLE, 0},
    {RS_SPECULARENABLE, 0},
    {RS_FOGCOLOR, 0},
    {RS_FOGTABLEMODE, FOG_NONE},
    {RS_FOGSTART, 0},
    {RS_FOGEND, 0x3F800000},
    {RS_FOGDENSITY, 0x3F800000},
    {RS_RANGEFOGENABLE, 0},
    {RS_STENCILENABLE, 0},
    {RS_STENCILFAIL, STENCILOP_KEEP},
    {RS_STENCILZFAIL, STENCILOP_KEEP},
    {RS_STENCILPASS, STENCILOP_KEEP},
    {RS_STENCILFUNC, CMP_ALWAYS},
    {RS_STENCILREF, 0},
    {RS_STENCILMASK, 0xFFFFFFFF},
    {RS_STENCILWRITEMASK, 0xFFFFFFFF},
    {RS_TEXTUREFACTOR, 0xFFFFFFFF},
    {128, 0}, {129, 0}, {130, 0}, {131, 0}, {132, 0}, {133, 0}, {134, 0}, {135, 0},
    {RS_CLIPPING, 1},
    {RS_LIGHTING, 1},
    {RS_AMBIENT, 0},
    {RS_FOGVERTEXMODE, FOG_NONE},
    {RS_COLORVERTEX, 1},
    {RS_LOCALVIEWER, 1},
    {RS_NORMALIZENORMALS, 0},
    {RS_DIFFUSEMATERIALSOURCE, 1},
    {RS_SPECULARMATERIALSOURCE, 2},
    {RS_AMBIENTMATERIALSOURCE, 0},
    {RS_EMISSIVEMATERIALSOURCE, 0},
    {RS_VERTEXBLEND, 0},
    {RS_CLIPPLANEENABLE, 0},
    {RS_POINTSIZE, 0x3F800000},
    {RS_POINTSIZE_MIN, 0x3F800000},
    {RS_POINTSPRITEENABLE, 0},
    {RS_POINTSCALEENABLE, 0},
    {RS_POINTSCALE_A, 0x3F800000},
    {RS_POINTSCALE_B, 0},
    {RS_POINTSCALE_C, 0},
    {RS_MULTISAMPLEANTIALIAS, 1},
    {RS_MULTISAMPLEMASK, 0xFFFFFFFF},
    {RS_PATCHEDGESTYLE, 0},
    {RS_DEBUGMONITORTOKEN, 0},
    {RS_POINTSIZE_MAX, 0x42800000},
    {RS_INDEXEDVERTEXBLENDENABLE, 0},
    {RS_COLORWRITEENABLE, 0xF},
    {RS_TWEENFACTOR, 0},
    {RS_BLENDOP, BLENDOP_ADD},
    {RS_POSITIONDEGREE, 3},
    {RS_NORMALDEGREE, 1},
    {RS_SCISSORTESTENABLE, 0},
    {RS_SLOPESCALEDEPTHBIAS, 0},
    {RS_ANTIALIASEDLINEENABLE, 0},
    {RS_MINTESSELLATIONLEVEL, 0x3F800000},
    {RS_MAXTESSELLATIONLEVEL, 0x3F800000},
    {RS_ADAPTIVETESS_X, 0},
    {RS_ADAPTIVETESS_Y, 0},
    {RS_ADAPTIVETESS_Z, 0x3F800000},
    {RS_ADAPTIVETESS_W, 0},
    {RS_ENABLEADAPTIVETESSELLATION, 0},
    {RS_TWOSIDEDSTENCILMODE, 0},
    {RS_CCW_STENCILFAIL, STENCILOP_KEEP},
    {RS_CCW_STENCILZFAIL, STENCILOP_KEEP},
    {RS_CCW_STENCILPASS, STENCILOP_KEEP},
    {RS_CCW_STENCILFUNC, CMP_ALWAYS},
    {RS_COLORWRITEENABLE1, 0xF},
    {RS_COLORWRITEENABLE2, 0xF},
    {RS_COLORWRITEENABLE3, 0xF},
    {RS_BLENDFACTOR, 0xFFFFFFFF},
    {RS_SRGBWRITEENABLE, 0},
    {RS_DEPTHBIAS, 0},
    {RS_DEPTHCLAMPENABLE, 0},
    {198, 0}, {199, 0}, {200, 0}, {201, 0}, {202, 0}, {203, 0}, {204, 0}, {205, 0},
    {RS_SEPARATEALPHABLENDENABLE, 0},
    {RS_SRCBLENDALPHA, BLEND_ONE},
    {RS_DESTBLENDALPHA, BLEND_ZERO},
    {RS_BLENDOPALPHA, BLENDOP_ADD},
};

// Every number in the list indexes both arrays unchecked, so it must stay below RenderStateCount.
// The entries 128 to 135 and 198 to 205 are RS_WRAP0 to RS_WRAP7 and RS_WRAP8 to RS_WRAP15, listed
// by number because only the ends have names. A number listed twice keeps the later value, and an
// unlisted one stays invalid with value 0.
struct RenderStateTable
{
    bool valid[RenderStateCount] = {};
    uint32_t value[RenderStateCount] = {};
    RenderStateTable()
    {
        for (const StateDefault& entry : renderStateDefaults) {
            this->valid[entry.state] = true;
            this->value[entry.state] = entry.value;
        }
    }
};

const RenderStateTable& RenderStates()
{
    // A function-local static is built once, at the first call, and the language guarantees that
    // single initialisation even with several threads calling.
    static const RenderStateTable table;
    return table;
}

// Indexed by DeclUsage value, so the order must follow that enumeration from 0 to 13.
const char* const usageNames[DeclUsageCount] = {
    "POSITION", "BLENDWEIGHT", "BLENDINDICES", "NORMAL", "PSIZE", "TEXCOORD", "TANGENT",
    "BINORMAL", "TESSFACTOR", "POSITIONT", "COLOR", "FOG", "DEPTH", "SAMPLE",
};

} // namespace

// A code not listed, including any success code other than OK and NOTREADY, yields "Unknown".
const char* ResultName(Result r)
{
    switch (r) {
    case OK: return "S_OK";
    case NOTREADY: return "S_FALSE";
    case FAIL: return "E_FAIL";
    case OUTOFMEMORY: return "E_OUTOFMEMORY";
    case INVALIDCALL: return "D3DERR_INVALIDCALL";
    case DEVICELOST: return "D3DERR_DEVICELOST";
    case DEVICENOTRESET: return "D3DERR_DEVICENOTRESET";
    case NOTAVAILABLE: return "D3DERR_NOTAVAILABLE";
    case NOTFOUND: return "D3DERR_NOTFOUND";
    case OUTOFVIDEOMEMORY: return "D3DERR_OUTOFVIDEOMEMORY";
    case WASSTILLDRAWING: return "D3DERR_WASSTILLDRAWING";
    default: return "Unknown";
    }
}

// Lists repeat shared vertices while strips and fans reuse them. Ten triangles take 30 vertices as
// a list but 12 as a strip or fan, and five lines take 10 as a list but 6 as a strip. With 0
// primitives, a strip or fan still gives 2 and a line strip gives 1.
uint32_t VertexCountOf(PrimitiveType type, uint32_t primCount)
{
    switch (type) {
    case PT_POINTLIST: return primCount;
    case PT_LINELIST: return primCount * 2;
    case PT_LINESTRIP: return primCount + 1;
    case PT_TRIANGLELIST: return primCount * 3;
    case PT_TRIANGLESTRIP:
    case PT_TRIANGLEFAN: return primCount + 2;
    default: return 0;
    }
}

bool IsRenderState(uint32_t state)
{
    // The bounds test comes first because the table is only RenderStateCount long. Inside it, gaps
    // such as 10 to 13 read false.
    return state < RenderStateCount && RenderStates().valid[state];
}

uint32_t DefaultRenderState(uint32_t state)
{
    // Returns 0 for a number that names no state, which only IsRenderState can tell apart from a
    // real default of 0.
    return IsRenderState(state) ? RenderStates().value[state] : 0;
}

uint32_t DefaultSamplerState(uint32_t type)
{
    // The same for every sampler, since no index is taken. Address modes wrap and maximum
    // anisotropy is 1. Everything else is 0, so the mip filter starts at TEXF_NONE.
    switch (type) {
    case SAMP_ADDRESSU:
    case SAMP_ADDRESSV:
    case SAMP_ADDRESSW: return TADDRESS_WRAP;
    case SAMP_MAGFILTER:
    case SAMP_MINFILTER: return TEXF_POINT;
    case SAMP_MAXANISOTROPY: return 1;
    default: return 0;
    }
}

uint32_t DefaultTextureStageState(uint32_t stage, uint32_t type)
{
    // Operations: 1 disable, 2 select the first argument, 4 modulate;
    // arguments: 1 current, 2 texture.
    switch (type) {
    // Stage 0 multiplies texture colour by the current colour and takes alpha from the texture
    // alone; later stages start disabled. Each stage reads the coordinate set numbered like
    // itself, and unlisted states such as the bump matrix and TSS_CONSTANT default to 0.
    case TSS_COLOROP: return stage == 0 ? 4 : 1;
    case TSS_ALPHAOP: return stage == 0 ? 2 : 1;
    case TSS_COLORARG1:
    case TSS_ALPHAARG1: return 2;
    case TSS_COLORARG2:
    case TSS_ALPHAARG2:
    case TSS_COLORARG0:
    case TSS_ALPHAARG0:
    case TSS_RESULTARG: return 1;
    case TSS_TEXCOORDINDEX: return stage;
    default: return 0;
    }
}

Matrix IdentityMatrix()
{
    Matrix m = {};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 1.0f;
    return m;
}

const char* DeclUsageName(uint32_t usage)
{
    // Gives an empty name for a usage past the table instead of reading beyond it.
    return usage < DeclUsageCount ? usageNames[usage] : "";
}

uint32_t DeclTypeSize(uint32_t type)
{
    // Float types take 4 bytes per component. Packed types such as D3DCOLOR, UBYTE4, SHORT2 and
    // FLOAT16_2 take 4 bytes, while SHORT4 and FLOAT16_4 take 8. DECLTYPE_UNUSED and unknown types
    // give 0.
    switch (type) {
    case DECLTYPE_FLOAT1: return 4;
    case DECLTYPE_FLOAT2: return 8;
    case DECLTYPE_FLOAT3: return 12;
    case DECLTYPE_FLOAT4: return 16;
    case DECLTYPE_D3DCOLOR:
    case DECLTYPE_UBYTE4:
    case DECLTYPE_UBYTE4N:
    case DECLTYPE_SHORT2:
    case DECLTYPE_SHORT2N:
    case DECLTYPE_USHORT2N:
    case DECLTYPE_UDEC3:
    case DECLTYPE_DEC3N:
    case DECLTYPE_FLOAT16_2: return 4;
    case DECLTYPE_SHORT4:
    case DECLTYPE_SHORT4N:
    case DECLTYPE_USHORT4N:
    case DECLTYPE_FLOAT16_4: return 8;
    default: return 0;
    }
}

} // namespace gfx
