/*
 * Holds the tables that map kfx state names to device state kinds, device ids, value types and
 * named-value tables, and the lookups over them. FindState resolves a state name without regard to
 * case. Inside sampler blocks it searches only the sampler table; in passes it searches the pass
 * table first and then the sampler table. FindValue turns a word such as "CCW" into its number
 * through the state's named-value table, and accepts True and False for bool states and any
 * integer state. The value tables end in a null-name entry, while the state tables are walked by
 * their array size.
 */
#include "platform/gfx/effect/gfxfxstates.h"

#include <cctype>

namespace gfx
{
namespace fx
{
namespace
{

// Every value table ends with a {nullptr, 0} entry, and FindValue stops its walk there.
const NamedValue BoolValues[] = {{"True", 1}, {"False", 0}, {nullptr, 0}};
const NamedValue ZBufferValues[] = {{"True", ZB_TRUE}, {"False", ZB_FALSE}, {"UseW", ZB_USEW}, {nullptr, 0}};
const NamedValue CullValues[] = {{"None", CULL_NONE}, {"CW", CULL_CW}, {"CCW", CULL_CCW}, {nullptr, 0}};
const NamedValue FillValues[] = {{"Point", FILL_POINT}, {"Wireframe", FILL_WIREFRAME}, {"Solid", FILL_SOLID}, {nullptr, 0}};
const NamedValue ShadeValues[] = {{"Flat", SHADE_FLAT}, {"Gouraud", SHADE_GOURAUD}, {"Phong", SHADE_PHONG}, {nullptr, 0}};
const NamedValue CmpValues[] = {{"Never", CMP_NEVER},       {"Less", CMP_LESS},         {"Equal", CMP_EQUAL},
                                {"LessEqual", CMP_LESSEQUAL}, {"Greater", CMP_GREATER}, {"NotEqual", CMP_NOTEQUAL},
                                {"GreaterEqual", CMP_GREATEREQUAL}, {"Always", CMP_ALWAYS}, {nullptr, 0}};
const NamedValue BlendValues[] = {{"Zero", BLEND_ZERO},
                                  {"One", BLEND_ONE},
                                  {"SrcColor", BLEND_SRCCOLOR},
                                  {"InvSrcColor", BLEND_INVSRCCOLOR},
                                  {"SrcAlpha", BLEND_SRCALPHA},
                                  {"InvSrcAlpha", BLEND_INVSRCALPHA},
                                  {"DestAlpha", BLEND_DESTALPHA},
                                  {"InvDestAlpha", BLEND_INVDESTALPHA},
                                  {"DestColor", BLEND_DESTCOLOR},
                                  {"InvDestColor", BLEND_INVDESTCOLOR},
                                  {"SrcAlphaSat", BLEND_SRCALPHASAT},
                                  {"BothSrcAlpha", BLEND_BOTHSRCALPHA},
                                  {"BothInvSrcAlpha", BLEND_BOTHINVSRCALPHA},
                                  {"BlendFactor", BLEND_BLENDFACTOR},
                                  {"InvBlendFactor", BLEND_INVBLENDFACTOR},
                                  {nullptr, 0}};
const NamedValue BlendOpValues[] = {{"Add", BLENDOP_ADD}, {"Subtract", BLENDOP_SUBTRACT},
                                    {"RevSubtract", BLENDOP_REVSUBTRACT}, {"Min", BLENDOP_MIN},
                                    {"Max", BLENDOP_MAX}, {nullptr, 0}};
const NamedValue StencilOpValues[] = {{"Keep", STENCILOP_KEEP},       {"Zero", STENCILOP_ZERO},
                                      {"Replace", STENCILOP_REPLACE}, {"IncrSat", STENCILOP_INCRSAT},
                                      {"DecrSat", STENCILOP_DECRSAT}, {"Invert", STENCILOP_INVERT},
                                      {"Incr", STENCILOP_INCR},       {"Decr", STENCILOP_DECR},
                                      {nullptr, 0}};
const NamedValue FogValues[] = {{"None", FOG_NONE}, {"Exp", FOG_EXP}, {"Exp2", FOG_EXP2}, {"Linear", FOG_LINEAR}, {nullptr, 0}};
const NamedValue MaterialSourceValues[] = {{"Material", 0}, {"Color1", 1}, {"Color2", 2}, {nullptr, 0}};
const NamedValue AddressValues[] = {{"Wrap", TADDRESS_WRAP},     {"Mirror", TADDRESS_MIRROR},
                                    {"Clamp", TADDRESS_CLAMP},   {"Border", TADDRESS_BORDER},
                                    {"MirrorOnce", TADDRESS_MIRRORONCE}, {nullptr, 0}};
const NamedValue FilterValues[] = {{"None", TEXF_NONE},
                                   {"Point", TEXF_POINT},
                                   {"Linear", TEXF_LINEAR},
                                   {"Anisotropic", TEXF_ANISOTROPIC},
                                   {"PyramidalQuad", TEXF_PYRAMIDALQUAD},
                                   {"GaussianQuad", TEXF_GAUSSIANQUAD},
                                   {nullptr, 0}};
// These values are written as plain numbers, and only the listed words are accepted. A word
// missing from the table fails unless it is True or False.
const NamedValue TextureOpValues[] = {{"Disable", 1},
                                      {"SelectArg1", 2},
                                      {"SelectArg2", 3},
                                      {"Modulate", 4},
                                      {"Modulate2x", 5},
                                      {"Modulate4x", 6},
                                      {"Add", 7},
                                      {"AddSigned", 8},
                                      {"AddSigned2x", 9},
                                      {"Subtract", 10},
                                      {"AddSmooth", 11},
                                      {"BlendDiffuseAlpha", 12},
                                      {"BlendTextureAlpha", 13},
                                      {"BlendFactorAlpha", 14},
                                      {"BlendCurrentAlpha", 16},
                                      {"DotProduct3", 24},
                                      {"MultiplyAdd", 25},
                                      {"Lerp", 26},
                                      {nullptr, 0}};
const NamedValue TextureArgValues[] = {{"Diffuse", 0}, {"Current", 1}, {"Texture", 2}, {"TFactor", 3},
                                       {"Specular", 4}, {"Temp", 5}, {"Constant", 6}, {nullptr, 0}};
const NamedValue TransformFlagValues[] = {{"Disable", 0}, {"Count1", 1}, {"Count2", 2}, {"Count3", 3},
                                          {"Count4", 4}, {"Projected", 256}, {nullptr, 0}};

// These are one below the device limits, so a MaxSamplers of 16 gives 15. The tables below put
// them in the last column of the per-sampler and per-stage states; the run code applies those
// states with state.index.
const int Samplers = int(MaxSamplers) - 1;
const int Stages = int(MaxTextureStages) - 1;

// Each row gives the name, kind, device id, value type, named-value table and that last column.
// FindIn returns the first row with a matching name. "Texture" also appears in SamplerStates with
// the same contents, so a pass resolves it here. The VertexProgram and FragmentProgram kinds reach
// the default branch of Apply, which sends nothing for them. They also reach the default branch of
// SaveStates, which saves the device program instead. The VALUE_COLOR rows, such as BlendFactor
// and FogColor, pack a bound float vector through ColorFromValue. MaterialPower is VALUE_FLOAT and
// takes the power branch of Apply.
const StateInfo PassStates[] = {
    {"VertexProgram", STATE_VERTEXPROGRAM, 0, VALUE_PROGRAM, nullptr, -1},
    {"FragmentProgram", STATE_FRAGMENTPROGRAM, 0, VALUE_PROGRAM, nullptr, -1},

    {"ZEnable", STATE_RENDER, RS_ZENABLE, VALUE_UINT, ZBufferValues, -1},
    {"ZWriteEnable", STATE_RENDER, RS_ZWRITEENABLE, VALUE_BOOL, nullptr, -1},
    {"ZFunc", STATE_RENDER, RS_ZFUNC, VALUE_UINT, CmpValues, -1},
    {"CullMode", STATE_RENDER, RS_CULLMODE, VALUE_UINT, CullValues, -1},
    {"FillMode", STATE_RENDER, RS_FILLMODE, VALUE_UINT, FillValues, -1},
    {"ShadeMode", STATE_RENDER, RS_SHADEMODE, VALUE_UINT, ShadeValues, -1},
    {"DitherEnable", STATE_RENDER, RS_DITHERENABLE, VALUE_BOOL, nullptr, -1},
    {"AlphaBlendEnable", STATE_RENDER, RS_ALPHABLENDENABLE, VALUE_BOOL, nullptr, -1},
    {"SrcBlend", STATE_RENDER, RS_SRCBLEND, VALUE_UINT, BlendValues, -1},
    {"DestBlend", STATE_RENDER, RS_DESTBLEND, VALUE_UINT, BlendValues, -1},
    {"BlendOp", STATE_RENDER, RS_BLENDOP, VALUE_UINT, BlendOpValues, -1},
    {"SeparateAlphaBlendEnable", STATE_RENDER, RS_SEPARATEALPHABLENDENABLE, VALUE_BOOL, nullptr, -1},
    {"SrcBlendAlpha", STATE_RENDER, RS_SRCBLENDALPHA, VALUE_UINT, BlendValues, -1},
    {"DestBlendAlpha", STATE_RENDER, RS_DESTBLENDALPHA, VALUE_UINT, BlendValues, -1},
    {"BlendOpAlpha", STATE_RENDER, RS_BLENDOPALPHA, VALUE_UINT, BlendOpValues, -1},
    {"BlendFactor", STATE_RENDER, RS_BLENDFACTOR, VALUE_COLOR, nullptr, -1},
    {"ColorWriteEnable", STATE_RENDER, RS_COLORWRITEENABLE, VALUE_UINT, nullptr, -1},
    {"ColorWriteEnable1", STATE_RENDER, RS_COLORWRITEENABLE1, VALUE_UINT, nullptr, -1},
    {"ColorWriteEnable2", STATE_RENDER, RS_COLORWRITEENABLE2, VALUE_UINT, nullptr, -1},
    {"ColorWriteEnable3", STATE_RENDER, RS_COLORWRITEENABLE3, VALUE_UINT, nullptr, -1},
    {"AlphaTestEnable", STATE_RENDER, RS_ALPHATESTENABLE, VALUE_BOOL, nullptr, -1},
    {"AlphaRef", STATE_RENDER, RS_ALPHAREF, VALUE_UINT, nullptr, -1},
    {"AlphaFunc", STATE_RENDER, RS_ALPHAFUNC, VALUE_UINT, CmpValues, -1},
    {"StencilEnable", STATE_RENDER, RS_STENCILENABLE, VALUE_BOOL, nullptr, -1},
    {"TwoSidedStencilMode", STATE_RENDER, RS_TWOSIDEDSTENCILMODE, VALUE_BOOL, nullptr, -1},
    {"StencilFunc", STATE_RENDER, RS_STENCILFUNC, VALUE_UINT, CmpValues, -1},
    {"StencilRef", STATE_RENDER, RS_STENCILREF, VALUE_UINT, nullptr, -1},
    {"StencilMask", STATE_RENDER, RS_STENCILMASK, VALUE_UINT, nullptr, -1},
    {"StencilWriteMask", STATE_RENDER, RS_STENCILWRITEMASK, VALUE_UINT, nullptr, -1},
    {"StencilFail", STATE_RENDER, RS_STENCILFAIL, VALUE_UINT, StencilOpValues, -1},
    {"StencilZFail", STATE_RENDER, RS_STENCILZFAIL, VALUE_UINT, StencilOpValues, -1},
    {"StencilPass", STATE_RENDER, RS_STENCILPASS, VALUE_UINT, StencilOpValues, -1},
    {"CCW_StencilFunc", STATE_RENDER, RS_CCW_STENCILFUNC, VALUE_UINT, CmpValues, -1},
    {"CCW_StencilFail", STATE_RENDER, RS_CCW_STENCILFAIL, VALUE_UINT, StencilOpValues, -1},
    {"CCW_StencilZFail", STATE_RENDER, RS_CCW_STENCILZFAIL, VALUE_UINT, StencilOpValues, -1},
    {"CCW_StencilPass", STATE_RENDER, RS_CCW_STENCILPASS, VALUE_UINT, StencilOpValues, -1},
    {"ScissorTestEnable", STATE_RENDER, RS_SCISSORTESTENABLE, VALUE_BOOL, nullptr, -1},
    {"DepthBias", STATE_RENDER, RS_DEPTHBIAS, VALUE_FLOAT, nullptr, -1},
    {"DepthClampEnable", STATE_RENDER, RS_DEPTHCLAMPENABLE, VALUE_BOOL, nullptr, -1},
    {"SlopeScaleDepthBias", STATE_RENDER, RS_SLOPESCALEDEPTHBIAS, VALUE_FLOAT, nullptr, -1},
    {"ClipPlaneEnable", STATE_RENDER, RS_CLIPPLANEENABLE, VALUE_UINT, nullptr, -1},
    {"PointSize", STATE_RENDER, RS_POINTSIZE, VALUE_FLOAT, nullptr, -1},
    {"PointSize_Min", STATE_RENDER, RS_POINTSIZE_MIN, VALUE_FLOAT, nullptr, -1},
    {"PointSize_Max", STATE_RENDER, RS_POINTSIZE_MAX, VALUE_FLOAT, nullptr, -1},
    {"PointSpriteEnable", STATE_RENDER, RS_POINTSPRITEENABLE, VALUE_BOOL, nullptr, -1},
    {"PointScaleEnable", STATE_RENDER, RS_POINTSCALEENABLE, VALUE_BOOL, nullptr, -1},
    {"MultiSampleAntialias", STATE_RENDER, RS_MULTISAMPLEANTIALIAS, VALUE_BOOL, nullptr, -1},
    {"SRGBWriteEnable", STATE_RENDER, RS_SRGBWRITEENABLE, VALUE_BOOL, nullptr, -1},
    {"Lighting", STATE_RENDER, RS_LIGHTING, VALUE_BOOL, nullptr, -1},
    {"Ambient", STATE_RENDER, RS_AMBIENT, VALUE_COLOR, nullptr, -1},
    {"SpecularEnable", STATE_RENDER, RS_SPECULARENABLE, VALUE_BOOL, nullptr, -1},
    {"NormalizeNormals", STATE_RENDER, RS_NORMALIZENORMALS, VALUE_BOOL, nullptr, -1},
    {"LocalViewer", STATE_RENDER, RS_LOCALVIEWER, VALUE_BOOL, nullptr, -1},
    {"ColorVertex", STATE_RENDER, RS_COLORVERTEX, VALUE_BOOL, nullptr, -1},
    {"DiffuseMaterialSource", STATE_RENDER, RS_DIFFUSEMATERIALSOURCE, VALUE_UINT, MaterialSourceValues, -1},
    {"SpecularMaterialSource", STATE_RENDER, RS_SPECULARMATERIALSOURCE, VALUE_UINT, MaterialSourceValues, -1},
    {"AmbientMaterialSource", STATE_RENDER, RS_AMBIENTMATERIALSOURCE, VALUE_UINT, MaterialSourceValues, -1},
    {"EmissiveMaterialSource", STATE_RENDER, RS_EMISSIVEMATERIALSOURCE, VALUE_UINT, MaterialSourceValues, -1},
    {"TextureFactor", STATE_RENDER, RS_TEXTUREFACTOR, VALUE_COLOR, nullptr, -1},
    {"FogEnable", STATE_RENDER, RS_FOGENABLE, VALUE_BOOL, nullptr, -1},
    {"FogColor", STATE_RENDER, RS_FOGCOLOR, VALUE_COLOR, nullptr, -1},
    {"FogTableMode", STATE_RENDER, RS_FOGTABLEMODE, VALUE_UINT, FogValues, -1},
    {"FogVertexMode", STATE_RENDER, RS_FOGVERTEXMODE, VALUE_UINT, FogValues, -1},
    {"FogStart", STATE_RENDER, RS_FOGSTART, VALUE_FLOAT, nullptr, -1},
    {"FogEnd", STATE_RENDER, RS_FOGEND, VALUE_FLOAT, nullptr, -1},
    {"FogDensity", STATE_RENDER, RS_FOGDENSITY, VALUE_FLOAT, nullptr, -1},
    {"RangeFogEnable", STATE_RENDER, RS_RANGEFOGENABLE, VALUE_BOOL, nullptr, -1},

    {"Texture", STATE_TEXTURE, 0, VALUE_TEXTURE, nullptr, Samplers},
    {"ColorOp", STATE_STAGE, TSS_COLOROP, VALUE_UINT, TextureOpValues, Stages},
    {"ColorArg0", STATE_STAGE, TSS_COLORARG0, VALUE_UINT, TextureArgValues, Stages},
    {"ColorArg1", STATE_STAGE, TSS_COLORARG1, VALUE_UINT, TextureArgValues, Stages},
    {"ColorArg2", STATE_STAGE, TSS_COLORARG2, VALUE_UINT, TextureArgValues, Stages},
    {"AlphaOp", STATE_STAGE, TSS_ALPHAOP, VALUE_UINT, TextureOpValues, Stages},
    {"AlphaArg0", STATE_STAGE, TSS_ALPHAARG0, VALUE_UINT, TextureArgValues, Stages},
    {"AlphaArg1", STATE_STAGE, TSS_ALPHAARG1, VALUE_UINT, TextureArgValues, Stages},
    {"AlphaArg2", STATE_STAGE, TSS_ALPHAARG2, VALUE_UINT, TextureArgValues, Stages},
    {"ResultArg", STATE_STAGE, TSS_RESULTARG, VALUE_UINT, TextureArgValues, Stages},
    {"TexCoordIndex", STATE_STAGE, TSS_TEXCOORDINDEX, VALUE_UINT, nullptr, Stages},
    {"TextureTransformFlags", STATE_STAGE, TSS_TEXTURETRANSFORMFLAGS, VALUE_UINT, TransformFlagValues, Stages},

    {"WorldTransform", STATE_TRANSFORM, TS_WORLD, VALUE_MATRIX, nullptr, 0},
    {"ViewTransform", STATE_TRANSFORM, TS_VIEW, VALUE_MATRIX, nullptr, -1},
    {"ProjectionTransform", STATE_TRANSFORM, TS_PROJECTION, VALUE_MATRIX, nullptr, -1},
    {"TextureTransform", STATE_TRANSFORM, TS_TEXTURE0, VALUE_MATRIX, nullptr, Stages},

    {"MaterialDiffuse", STATE_MATERIAL, MATERIAL_DIFFUSE, VALUE_VECTOR, nullptr, -1},
    {"MaterialAmbient", STATE_MATERIAL, MATERIAL_AMBIENT, VALUE_VECTOR, nullptr, -1},
    {"MaterialSpecular", STATE_MATERIAL, MATERIAL_SPECULAR, VALUE_VECTOR, nullptr, -1},
    {"MaterialEmissive", STATE_MATERIAL, MATERIAL_EMISSIVE, VALUE_VECTOR, nullptr, -1},
    {"MaterialPower", STATE_MATERIAL, MATERIAL_POWER, VALUE_FLOAT, nullptr, -1},
};

/// Taken in sampler blocks, and in passes with the sampler's index.
const StateInfo SamplerStates[] = {
    {"Texture", STATE_TEXTURE, 0, VALUE_TEXTURE, nullptr, Samplers},
    {"AddressU", STATE_SAMPLER, SAMP_ADDRESSU, VALUE_UINT, AddressValues, Samplers},
    {"AddressV", STATE_SAMPLER, SAMP_ADDRESSV, VALUE_UINT, AddressValues, Samplers},
    {"AddressW", STATE_SAMPLER, SAMP_ADDRESSW, VALUE_UINT, AddressValues, Samplers},
    {"BorderColor", STATE_SAMPLER, SAMP_BORDERCOLOR, VALUE_COLOR, nullptr, Samplers},
    {"MagFilter", STATE_SAMPLER, SAMP_MAGFILTER, VALUE_UINT, FilterValues, Samplers},
    {"MinFilter", STATE_SAMPLER, SAMP_MINFILTER, VALUE_UINT, FilterValues, Samplers},
    {"MipFilter", STATE_SAMPLER, SAMP_MIPFILTER, VALUE_UINT, FilterValues, Samplers},
    {"MipMapLodBias", STATE_SAMPLER, SAMP_MIPMAPLODBIAS, VALUE_FLOAT, nullptr, Samplers},
    {"MaxMipLevel", STATE_SAMPLER, SAMP_MAXMIPLEVEL, VALUE_UINT, nullptr, Samplers},
    {"MaxAnisotropy", STATE_SAMPLER, SAMP_MAXANISOTROPY, VALUE_UINT, nullptr, Samplers},
    {"SRGBTexture", STATE_SAMPLER, SAMP_SRGBTEXTURE, VALUE_BOOL, nullptr, Samplers},
};

// Taking the array by reference with its size N lets the loop visit every row without a sentinel.
// The search is linear and ignores case, and the first match wins.
template <size_t N> const StateInfo* FindIn(const StateInfo (&table)[N], const std::string& name)
{
    for (const StateInfo& s : table) {
        if (EqualNoCase(s.name, name.c_str())) {
            return &s;
        }
    }
    return nullptr;
}

} // namespace

// The bytes are compared through uint8_t because tolower is undefined for the negative values a
// signed char can hold. Both strings must end at the same place, so "Exp" does not match "Exp2".
// Neither pointer may be null.
bool EqualNoCase(const char* a, const char* b)
{
    while (*a && *b) {
        if (tolower(uint8_t(*a)) != tolower(uint8_t(*b))) {
            return false;
        }
        a++;
        b++;
    }
    return *a == *b;
}

// Outside sampler blocks, a sampler state name such as "AddressU" is still found through the
// second lookup. This lets passes set sampler states by index.
const StateInfo* FindState(const std::string& name, bool inSampler)
{
    if (inSampler) {
        return FindIn(SamplerStates, name);
    }
    const StateInfo* s = FindIn(PassStates, name);
    return s ? s : FindIn(SamplerStates, name);
}

// Bool states always use BoolValues, whatever their own table is, so "TRUE" or "false" in any case
// maps to 1 or 0. A state with no table, such as a float or color, matches no word and returns
// false. outValue is written only on success.
bool FindValue(const StateInfo& state, const std::string& word, uint32_t& outValue)
{
    const NamedValue* table = state.values;
    if (state.value == VALUE_BOOL) {
        table = BoolValues;
    }
    // The v guard covers states whose table is null.
    for (const NamedValue* v = table; v && v->name; v++) {
        if (EqualNoCase(v->name, word.c_str())) {
            outValue = v->value;
            return true;
        }
    }
    // true and false fit every integer state.
    if (state.value == VALUE_UINT && table != BoolValues) {
        // Reached only for integer states whose own table lacked the word. With this fallback, for
        // example, ColorWriteEnable = True gives 1 and CullMode = False gives 0.
        for (const NamedValue* v = BoolValues; v->name; v++) {
            if (EqualNoCase(v->name, word.c_str())) {
                outValue = v->value;
                return true;
            }
        }
    }
    return false;
}

} // namespace fx
} // namespace gfx
