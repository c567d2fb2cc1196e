/*
 * Declares the shared vocabulary of the graphics layer: result codes and their sign test,
 * bit-exact float and colour packing, the enumerations that device calls take, and plain records
 * passed by value. No state lives here. The declared functions are table lookups defined in
 * gfxtypes.cc: render-state validity and defaults, sampler and stage defaults, vertex counts,
 * element sizes and names. RenderStateCount, SamplerStateCount, TextureStageStateCount and
 * DeclUsageCount are each one past the highest number of their enumeration and size the tables
 * those numbers index. Adding a higher value therefore means raising its count.
 */
#ifndef PLATFORM_GFX_GFXTYPES_H
#define PLATFORM_GFX_GFXTYPES_H
//------------------------------------------------------------------------------
/**
    Result codes, enumerations and plain records of the graphics layer.

    Every enumeration keeps the numbers of Direct3D 9, because data files and
    shader parameters carry them (a cull mode of 2 in a material means
    clockwise). Names follow the Direct3D names without their prefix:
    FMT_X8R8G8B8, RS_CULLMODE, LOCK_DISCARD. States take 32-bit values; float
    states carry the float's bits (FloatBits / BitsFloat).

    Colours are 32-bit 0xAARRGGBB. Rectangles are half open (right and bottom
    excluded) with the origin at the top left, rows going down.
*/
#include <cstdint>
#include <cstring>

namespace gfx
{

//--- results ------------------------------------------------------------------
typedef int32_t Result;

const Result OK = 0;
/// "Not ready" (a success code): a query whose answer has not arrived.
const Result NOTREADY = 1;
const Result FAIL = int32_t(0x80004005u);
const Result OUTOFMEMORY = int32_t(0x8007000Eu);
const Result INVALIDCALL = int32_t(0x8876086Cu);
const Result DEVICELOST = int32_t(0x88760868u);
const Result DEVICENOTRESET = int32_t(0x88760869u);
const Result NOTAVAILABLE = int32_t(0x8876086Au);
const Result NOTFOUND = int32_t(0x88760866u);
const Result OUTOFVIDEOMEMORY = int32_t(0x8876017Cu);
const Result WASSTILLDRAWING = int32_t(0x8876021Cu);

// The sign alone decides. Every error code above has its top bit set and so is negative as an
// int32_t, while OK and NOTREADY are not. A caller polling a query must compare with NOTREADY
// itself, because Succeeded holds for it too.
inline bool Succeeded(Result r) { return r >= 0; }
inline bool Failed(Result r) { return r < 0; }
/// The code's name ("D3DERR_INVALIDCALL", "E_FAIL", ...), for messages.
const char* ResultName(Result r);

//--- float states -------------------------------------------------------------
inline uint32_t FloatBits(float f)
{
    uint32_t u;
    // memcpy moves the bytes rather than casting the pointer, which keeps the access defined under
    // C++ aliasing rules. BitsFloat(FloatBits(f)) gives f back bit for bit.
    memcpy(&u, &f, sizeof(u));
    return u;
}
inline float BitsFloat(uint32_t u)
{
    float f;
    memcpy(&f, &u, sizeof(f));
    return f;
}

//--- colours ------------------------------------------------------------------
typedef uint32_t Color;
inline Color ColorArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    // Each channel is masked to 8 bits before shifting, so an oversized value loses its high bits
    // instead of spilling into the next channel. ColorArgb(255, 0, 128, 0x1FF) gives 0xFF0080FF.
    return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

//--- formats ------------------------------------------------------------------
inline constexpr uint32_t MakeFourCC(char a, char b, char c, char d)
{
    // The first character lands in the lowest byte, so MakeFourCC('A', 'B', 'C', 'D') is
    // 0x44434241. The uint8_t casts stop a char with its high bit set from sign-extending into the
    // upper bytes. Being constexpr, the function can set enumerator values.
    return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
           (uint32_t(uint8_t(d)) << 24);
}

enum Format : uint32_t
{
    // Because FMT_UNKNOWN is 0, a zero-filled description reads as an unknown format. The FourCC
    // values put a letter in the top byte, which lifts them far above the small numbered formats
    // so the two ranges never meet.
    FMT_UNKNOWN = 0,
    FMT_R8G8B8 = 20,
    FMT_A8R8G8B8 = 21,
    FMT_X8R8G8B8 = 22,
    FMT_R5G6B5 = 23,
    FMT_X1R5G5B5 = 24,
    FMT_A1R5G5B5 = 25,
    FMT_A4R4G4B4 = 26,
    FMT_R3G3B2 = 27,
    FMT_A8 = 28,
    FMT_A8R3G3B2 = 29,
    FMT_X4R4G4B4 = 30,
    FMT_A2B10G10R10 = 31,
    FMT_A8B8G8R8 = 32,
    FMT_X8B8G8R8 = 33,
    FMT_G16R16 = 34,
    FMT_A2R10G10B10 = 35,
    FMT_A16B16G16R16 = 36,
    FMT_A8P8 = 40,
    FMT_P8 = 41,
    FMT_L8 = 50,
    FMT_A8L8 = 51,
    FMT_A4L4 = 52,
    FMT_V8U8 = 60,
    FMT_L6V5U5 = 61,
    FMT_X8L8V8U8 = 62,
    FMT_Q8W8V8U8 = 63,
    FMT_V16U16 = 64,
    FMT_A2W10V10U10 = 67,
    FMT_D16_LOCKABLE = 70,
    FMT_D32 = 71,
    FMT_D15S1 = 73,
    FMT_D24S8 = 75,
    FMT_D24X8 = 77,
    FMT_D24X4S4 = 79,
    FMT_D16 = 80,
    FMT_L16 = 81,
    FMT_D32F_LOCKABLE = 82,
    FMT_D24FS8 = 83,
    FMT_VERTEXDATA = 100,
    FMT_INDEX16 = 101,
    FMT_INDEX32 = 102,
    FMT_Q16W16V16U16 = 110,
    FMT_R16F = 111,
    FMT_G16R16F = 112,
    FMT_A16B16G16R16F = 113,
    FMT_R32F = 114,
    FMT_G32R32F = 115,
    FMT_A32B32G32R32F = 116,
    FMT_CxV8U8 = 117,
    FMT_DXT1 = MakeFourCC('D', 'X', 'T', '1'),
    FMT_DXT2 = MakeFourCC('D', 'X', 'T', '2'),
    FMT_DXT3 = MakeFourCC('D', 'X', 'T', '3'),
    FMT_DXT4 = MakeFourCC('D', 'X', 'T', '4'),
    FMT_DXT5 = MakeFourCC('D', 'X', 'T', '5'),
};

//--- resources ----------------------------------------------------------------
enum ResourceType : uint32_t
{
    RTYPE_SURFACE = 1,
    RTYPE_VOLUME = 2,
    RTYPE_TEXTURE = 3,
    RTYPE_VOLUMETEXTURE = 4,
    RTYPE_CUBETEXTURE = 5,
    RTYPE_VERTEXBUFFER = 6,
    RTYPE_INDEXBUFFER = 7,
};

enum Pool : uint32_t
{
    // Together with usage, the pool decides whether texture levels lock. Any pool but POOL_DEFAULT
    // locks, POOL_DEFAULT only with USAGE_DYNAMIC, and a render target in none.
    POOL_DEFAULT = 0,
    POOL_MANAGED = 1,
    POOL_SYSTEMMEM = 2,
    POOL_SCRATCH = 3,
};

enum Usage : uint32_t
{
    // These are bits combined with OR. A texture level other than 0 has USAGE_RENDERTARGET cleared
    // in its description, so only level 0 reports as a render target.
    USAGE_RENDERTARGET = 0x1,
    USAGE_DEPTHSTENCIL = 0x2,
    USAGE_WRITEONLY = 0x8,
    USAGE_SOFTWAREPROCESSING = 0x10,
    USAGE_DONOTCLIP = 0x20,
    USAGE_POINTS = 0x40,
    USAGE_RTPATCHES = 0x80,
    USAGE_NPATCHES = 0x100,
    USAGE_DYNAMIC = 0x200,
    USAGE_AUTOGENMIPMAP = 0x400,
    USAGE_DMAP = 0x4000,
};

enum LockFlags : uint32_t
{
    // These are bits combined with OR. A surface sends its CPU copy back at unlock unless the lock
    // carried LOCK_READONLY.
    LOCK_READONLY = 0x10,
    LOCK_NOSYSLOCK = 0x800,
    LOCK_NOOVERWRITE = 0x1000,
    LOCK_DISCARD = 0x2000,
    LOCK_DONOTWAIT = 0x4000,
    LOCK_NO_DIRTY_UPDATE = 0x8000,
};

enum CubeMapFace : uint32_t
{
    // A face's number is used directly as its index in a cube texture's face-major level list, so
    // face f, level l sits at f times the level count plus l. The numbers must stay 0 to 5.
    CUBEMAP_FACE_POSITIVE_X = 0,
    CUBEMAP_FACE_NEGATIVE_X = 1,
    CUBEMAP_FACE_POSITIVE_Y = 2,
    CUBEMAP_FACE_NEGATIVE_Y = 3,
    CUBEMAP_FACE_POSITIVE_Z = 4,
    CUBEMAP_FACE_NEGATIVE_Z = 5,
};

//--- device creation and presentation -----------------------------------------
const uint32_t ADAPTER_DEFAULT = 0;

enum DevType : uint32_t
{
    DEVTYPE_HAL = 1,
    DEVTYPE_REF = 2,
    DEVTYPE_SW = 3,
    DEVTYPE_NULLREF = 4,
};

enum CreateFlags : uint32_t
{
    CREATE_FPU_PRESERVE = 0x02,
    CREATE_MULTITHREADED = 0x04,
    CREATE_PUREDEVICE = 0x10,
    CREATE_SOFTWARE_VERTEXPROCESSING = 0x20,
    CREATE_HARDWARE_VERTEXPROCESSING = 0x40,
    CREATE_MIXED_VERTEXPROCESSING = 0x80,
};

enum MultiSampleType : uint32_t
{
    MULTISAMPLE_NONE = 0,
    MULTISAMPLE_NONMASKABLE = 1,
};

enum SwapEffect : uint32_t
{
    SWAPEFFECT_DISCARD = 1,
    SWAPEFFECT_FLIP = 2,
    SWAPEFFECT_COPY = 3,
};

enum PresentFlags : uint32_t
{
    PRESENTFLAG_LOCKABLE_BACKBUFFER = 0x1,
    PRESENTFLAG_DISCARD_DEPTHSTENCIL = 0x2,
};

const uint32_t PRESENT_INTERVAL_DEFAULT = 0x00000000;
const uint32_t PRESENT_INTERVAL_ONE = 0x00000001;
// The top bit sets this apart from the small interval counts.
const uint32_t PRESENT_INTERVAL_IMMEDIATE = 0x80000000;

enum BackBufferType : uint32_t
{
    BACKBUFFER_TYPE_MONO = 0,
};

//--- drawing ------------------------------------------------------------------
enum PrimitiveType : uint32_t
{
    PT_POINTLIST = 1,
    PT_LINELIST = 2,
    PT_LINESTRIP = 3,
    PT_TRIANGLELIST = 4,
    PT_TRIANGLESTRIP = 5,
    PT_TRIANGLEFAN = 6,
};

/// Vertices (or indices) that primCount primitives of the type use; 0 for an
/// unknown type.
uint32_t VertexCountOf(PrimitiveType type, uint32_t primCount);

enum ClearFlags : uint32_t
{
    // These are bits, so CLEAR_TARGET | CLEAR_ZBUFFER is 3.
    CLEAR_TARGET = 1,
    CLEAR_ZBUFFER = 2,
    CLEAR_STENCIL = 4,
};

//--- render states ------------------------------------------------------------
enum RenderStateType : uint32_t
{
    // The numbering has gaps (0 to 6, 10 to 13, and more), so a number below RenderStateCount need
    // not be a state. IsRenderState checks the default table instead.
    RS_ZENABLE = 7,
    RS_FILLMODE = 8,
    RS_SHADEMODE = 9,
    RS_ZWRITEENABLE = 14,
    RS_ALPHATESTENABLE = 15,
    RS_LASTPIXEL = 16,
    RS_SRCBLEND = 19,
    RS_DESTBLEND = 20,
    RS_CULLMODE = 22,
    RS_ZFUNC = 23,
    RS_ALPHAREF = 24,
    RS_ALPHAFUNC = 25,
    RS_DITHERENABLE = 26,
    RS_ALPHABLENDENABLE = 27,
    RS_FOGENABLE = 28,
    RS_SPECULARENABLE = 29,
    RS_FOGCOLOR = 34,
    RS_FOGTABLEMODE = 35,
    RS_FOGSTART = 36,
    RS_FOGEND = 37,
    RS_FOGDENSITY = 38,
    RS_RANGEFOGENABLE = 48,
    RS_STENCILENABLE = 52,
    RS_STENCILFAIL = 53,
    RS_STENCILZFAIL = 54,
    RS_STENCILPASS = 55,
    RS_STENCILFUNC = 56,
    RS_STENCILREF = 57,
    RS_STENCILMASK = 58,
    RS_STENCILWRITEMASK = 59,
    RS_TEXTUREFACTOR = 60,
    // The wrap states RS_WRAP0 to RS_WRAP7 take 128 to 135, and RS_WRAP8 to RS_WRAP15 take 198 to
    // 205. Only the ends are named, but every number between is a valid state.
    RS_WRAP0 = 128,
    RS_WRAP7 = 135,
    RS_CLIPPING = 136,
    RS_LIGHTING = 137,
    RS_AMBIENT = 139,
    RS_FOGVERTEXMODE = 140,
    RS_COLORVERTEX = 141,
    RS_LOCALVIEWER = 142,
    RS_NORMALIZENORMALS = 143,
    RS_DIFFUSEMATERIALSOURCE = 145,
    RS_SPECULARMATERIALSOURCE = 146,
    RS_AMBIENTMATERIALSOURCE = 147,
    RS_EMISSIVEMATERIALSOURCE = 148,
    RS_VERTEXBLEND = 151,
    RS_CLIPPLANEENABLE = 152,
    RS_POINTSIZE = 154,
    RS_POINTSIZE_MIN = 155,
    RS_POINTSPRITEENABLE = 156,
    RS_POINTSCALEENABLE = 157,
    RS_POINTSCALE_A = 158,
    RS_POINTSCALE_B = 159,
    RS_POINTSCALE_C = 160,
    RS_MULTISAMPLEANTIALIAS = 161,
    RS_MULTISAMPLEMASK = 162,
    RS_PATCHEDGESTYLE = 163,
    RS_DEBUGMONITORTOKEN = 165,
    RS_POINTSIZE_MAX = 166,
    RS_INDEXEDVERTEXBLENDENABLE = 167,
    RS_COLORWRITEENABLE = 168,
    RS_TWEENFACTOR = 170,
    RS_BLENDOP = 171,
    RS_POSITIONDEGREE = 172,
    RS_NORMALDEGREE = 173,
    RS_SCISSORTESTENABLE = 174,
    RS_SLOPESCALEDEPTHBIAS = 175,
    RS_ANTIALIASEDLINEENABLE = 176,
    RS_MINTESSELLATIONLEVEL = 178,
    RS_MAXTESSELLATIONLEVEL = 179,
    RS_ADAPTIVETESS_X = 180,
    RS_ADAPTIVETESS_Y = 181,
    RS_ADAPTIVETESS_Z = 182,
    RS_ADAPTIVETESS_W = 183,
    RS_ENABLEADAPTIVETESSELLATION = 184,
    RS_TWOSIDEDSTENCILMODE = 185,
    RS_CCW_STENCILFAIL = 186,
    RS_CCW_STENCILZFAIL = 187,
    RS_CCW_STENCILPASS = 188,
    RS_CCW_STENCILFUNC = 189,
    RS_COLORWRITEENABLE1 = 190,
    RS_COLORWRITEENABLE2 = 191,
    RS_COLORWRITEENABLE3 = 192,
    RS_BLENDFACTOR = 193,
    RS_SRGBWRITEENABLE = 194,
    RS_DEPTHBIAS = 195,
    /// Ours, in a slot Direct3D 9 leaves free: depth clamping instead of
    /// near and far clipping (shadow volumes extruded to infinity).
    RS_DEPTHCLAMPENABLE = 196,
    RS_WRAP8 = 198,
    RS_WRAP15 = 205,
    RS_SEPARATEALPHABLENDENABLE = 206,
    RS_SRCBLENDALPHA = 207,
    RS_DESTBLENDALPHA = 208,
    RS_BLENDOPALPHA = 209,
};
/// One past the highest render state.
const uint32_t RenderStateCount = 210;
/// True for the numbers that name a render state.
bool IsRenderState(uint32_t state);
/// The value a render state has after device creation and reset.
uint32_t DefaultRenderState(uint32_t state);

enum ZBufferType : uint32_t
{
    ZB_FALSE = 0,
    ZB_TRUE = 1,
    ZB_USEW = 2,
};

enum FillMode : uint32_t
{
    // FillMode, ShadeMode, Cull, Blend, BlendOp, CmpFunc and StencilOp all start at 1, so 0 is no
    // valid value for any of them. ZBufferType and FogMode do use 0 (ZB_FALSE, FOG_NONE).
    FILL_POINT = 1,
    FILL_WIREFRAME = 2,
    FILL_SOLID = 3,
};

enum ShadeMode : uint32_t
{
    SHADE_FLAT = 1,
    SHADE_GOURAUD = 2,
    SHADE_PHONG = 3,
};

enum Cull : uint32_t
{
    CULL_NONE = 1,
    CULL_CW = 2,
    CULL_CCW = 3,
};

enum Blend : uint32_t
{
    BLEND_ZERO = 1,
    BLEND_ONE = 2,
    BLEND_SRCCOLOR = 3,
    BLEND_INVSRCCOLOR = 4,
    BLEND_SRCALPHA = 5,
    BLEND_INVSRCALPHA = 6,
    BLEND_DESTALPHA = 7,
    BLEND_INVDESTALPHA = 8,
    BLEND_DESTCOLOR = 9,
    BLEND_INVDESTCOLOR = 10,
    BLEND_SRCALPHASAT = 11,
    BLEND_BOTHSRCALPHA = 12,
    BLEND_BOTHINVSRCALPHA = 13,
    BLEND_BLENDFACTOR = 14,
    BLEND_INVBLENDFACTOR = 15,
};

enum BlendOp : uint32_t
{
    BLENDOP_ADD = 1,
    BLENDOP_SUBTRACT = 2,
    BLENDOP_REVSUBTRACT = 3,
    BLENDOP_MIN = 4,
    BLENDOP_MAX = 5,
};

enum CmpFunc : uint32_t
{
    CMP_NEVER = 1,
    CMP_LESS = 2,
    CMP_EQUAL = 3,
    CMP_LESSEQUAL = 4,
    CMP_GREATER = 5,
    CMP_NOTEQUAL = 6,
    CMP_GREATEREQUAL = 7,
    CMP_ALWAYS = 8,
};

enum StencilOp : uint32_t
{
    STENCILOP_KEEP = 1,
    STENCILOP_ZERO = 2,
    STENCILOP_REPLACE = 3,
    STENCILOP_INCRSAT = 4,
    STENCILOP_DECRSAT = 5,
    STENCILOP_INVERT = 6,
    STENCILOP_INCR = 7,
    STENCILOP_DECR = 8,
};

enum FogMode : uint32_t
{
    FOG_NONE = 0,
    FOG_EXP = 1,
    FOG_EXP2 = 2,
    FOG_LINEAR = 3,
};

enum ColorWriteEnable : uint32_t
{
    // These are bits. All four together are 0xF, the default of each RS_COLORWRITEENABLE state.
    COLORWRITEENABLE_RED = 1,
    COLORWRITEENABLE_GREEN = 2,
    COLORWRITEENABLE_BLUE = 4,
    COLORWRITEENABLE_ALPHA = 8,
};

//--- samplers and texture stages ----------------------------------------------
/// Samplers 0 to 15 are read by pixel programs.
const uint32_t MaxSamplers = 16;

enum SamplerStateType : uint32_t
{
    // Numbers start at 1, and SamplerStateCount (14) is one past SAMP_DMAPOFFSET. A table of that
    // many entries indexed by type therefore leaves slot 0 unused.
    SAMP_ADDRESSU = 1,
    SAMP_ADDRESSV = 2,
    SAMP_ADDRESSW = 3,
    SAMP_BORDERCOLOR = 4,
    SAMP_MAGFILTER = 5,
    SAMP_MINFILTER = 6,
    SAMP_MIPFILTER = 7,
    SAMP_MIPMAPLODBIAS = 8,
    SAMP_MAXMIPLEVEL = 9,
    SAMP_MAXANISOTROPY = 10,
    SAMP_SRGBTEXTURE = 11,
    SAMP_ELEMENTINDEX = 12,
    SAMP_DMAPOFFSET = 13,
};
/// One past the highest sampler state.
const uint32_t SamplerStateCount = 14;
/// The value a sampler state has after device creation and reset.
uint32_t DefaultSamplerState(uint32_t type);

enum TextureAddress : uint32_t
{
    TADDRESS_WRAP = 1,
    TADDRESS_MIRROR = 2,
    TADDRESS_CLAMP = 3,
    TADDRESS_BORDER = 4,
    TADDRESS_MIRRORONCE = 5,
};

enum TextureFilterType : uint32_t
{
    TEXF_NONE = 0,
    TEXF_POINT = 1,
    TEXF_LINEAR = 2,
    TEXF_ANISOTROPIC = 3,
    TEXF_PYRAMIDALQUAD = 6,
    TEXF_GAUSSIANQUAD = 7,
};

/// Stages of the fixed-function texture blending (kept, not drawn).
const uint32_t MaxTextureStages = 8;

enum TextureStageStateType : uint32_t
{
    TSS_COLOROP = 1,
    TSS_COLORARG1 = 2,
    TSS_COLORARG2 = 3,
    TSS_ALPHAOP = 4,
    TSS_ALPHAARG1 = 5,
    TSS_ALPHAARG2 = 6,
    TSS_BUMPENVMAT00 = 7,
    TSS_BUMPENVMAT01 = 8,
    TSS_BUMPENVMAT10 = 9,
    TSS_BUMPENVMAT11 = 10,
    TSS_TEXCOORDINDEX = 11,
    TSS_BUMPENVLSCALE = 22,
    TSS_BUMPENVLOFFSET = 23,
    TSS_TEXTURETRANSFORMFLAGS = 24,
    TSS_COLORARG0 = 26,
    TSS_ALPHAARG0 = 27,
    TSS_RESULTARG = 28,
    TSS_CONSTANT = 32,
};
// This is one past TSS_CONSTANT (32). The numbers 12 to 21, 25 and 29 to 31 name no state.
const uint32_t TextureStageStateCount = 33;
// Takes the stage as well as the type, because stage 0 starts with different operations and
// TSS_TEXCOORDINDEX defaults to the stage number.
uint32_t DefaultTextureStageState(uint32_t stage, uint32_t type);

//--- fixed-function transforms, lights and material (kept, not drawn) ---------
enum TransformStateType : uint32_t
{
    TS_VIEW = 2,
    TS_PROJECTION = 3,
    // TS_TEXTURE0 to TS_TEXTURE7 take 16 to 23, one per texture stage (MaxTextureStages is 8).
    // TS_WORLD stands apart at 256.
    TS_TEXTURE0 = 16,
    TS_TEXTURE7 = 23,
    TS_WORLD = 256,
};

struct Matrix
{
    /// Row-major; a point p transforms as the row vector p x M.
    float m[4][4];
};
Matrix IdentityMatrix();

struct ColorValue
{
    float r, g, b, a;
};

struct Vector3
{
    float x, y, z;
};

enum LightType : uint32_t
{
    LIGHT_POINT = 1,
    LIGHT_SPOT = 2,
    LIGHT_DIRECTIONAL = 3,
};

struct Light
{
    LightType type;
    ColorValue diffuse;
    ColorValue specular;
    ColorValue ambient;
    Vector3 position;
    Vector3 direction;
    float range;
    float falloff;
    float attenuation0;
    float attenuation1;
    float attenuation2;
    float theta;
    float phi;
};

struct Material
{
    ColorValue diffuse;
    ColorValue ambient;
    ColorValue specular;
    ColorValue emissive;
    float power;
};

//--- vertex declarations ------------------------------------------------------
const uint32_t MaxStreams = 16;

enum DeclType : uint8_t
{
    // The type fits in a byte to sit in VertexElement::type. DECLTYPE_UNUSED marks the closing
    // element and has size 0 in DeclTypeSize.
    DECLTYPE_FLOAT1 = 0,
    DECLTYPE_FLOAT2 = 1,
    DECLTYPE_FLOAT3 = 2,
    DECLTYPE_FLOAT4 = 3,
    DECLTYPE_D3DCOLOR = 4,
    DECLTYPE_UBYTE4 = 5,
    DECLTYPE_SHORT2 = 6,
    DECLTYPE_SHORT4 = 7,
    DECLTYPE_UBYTE4N = 8,
    DECLTYPE_SHORT2N = 9,
    DECLTYPE_SHORT4N = 10,
    DECLTYPE_USHORT2N = 11,
    DECLTYPE_USHORT4N = 12,
    DECLTYPE_UDEC3 = 13,
    DECLTYPE_DEC3N = 14,
    DECLTYPE_FLOAT16_2 = 15,
    DECLTYPE_FLOAT16_4 = 16,
    DECLTYPE_UNUSED = 17,
};

enum DeclMethod : uint8_t
{
    DECLMETHOD_DEFAULT = 0,
};

enum DeclUsage : uint8_t
{
    // The values index the name table behind DeclUsageName, so they run 0 to 13 without gaps and
    // DeclUsageCount (14) is one past them.
    DECLUSAGE_POSITION = 0,
    DECLUSAGE_BLENDWEIGHT = 1,
    DECLUSAGE_BLENDINDICES = 2,
    DECLUSAGE_NORMAL = 3,
    DECLUSAGE_PSIZE = 4,
    DECLUSAGE_TEXCOORD = 5,
    DECLUSAGE_TANGENT = 6,
    DECLUSAGE_BINORMAL = 7,
    DECLUSAGE_TESSFACTOR = 8,
    DECLUSAGE_POSITIONT = 9,
    DECLUSAGE_COLOR = 10,
    DECLUSAGE_FOG = 11,
    DECLUSAGE_DEPTH = 12,
    DECLUSAGE_SAMPLE = 13,
};
const uint32_t DeclUsageCount = 14;
/// The usage's name as programs spell their inputs ("POSITION", "TEXCOORD").
const char* DeclUsageName(uint32_t usage);

struct VertexElement
{
    // Two 16-bit and four 8-bit fields make 8 bytes with no padding. Type, method and usage hold
    // DeclType, DeclMethod and DeclUsage values as plain bytes. A list ends with DECL_END, whose
    // stream 0xFF lies beyond MaxStreams.
    uint16_t stream;
    uint16_t offset;
    uint8_t type;
    uint8_t method;
    uint8_t usage;
    uint8_t usageIndex;
};
/// Ends an element list.
inline constexpr VertexElement DECL_END = {0xFF, 0, DECLTYPE_UNUSED, 0, 0, 0};
/// Bytes of one element of the type; 0 for an unknown type.
uint32_t DeclTypeSize(uint32_t type);

//--- queries ------------------------------------------------------------------
enum QueryType : uint32_t
{
    QUERYTYPE_VCACHE = 4,
    QUERYTYPE_RESOURCEMANAGER = 5,
    QUERYTYPE_VERTEXSTATS = 6,
    QUERYTYPE_EVENT = 8,
    QUERYTYPE_OCCLUSION = 9,
    QUERYTYPE_TIMESTAMP = 10,
    /// Fragments shaded between begin and end, where the back end can count
    /// them (no Direct3D 9 type: the number lies past them).
    QUERYTYPE_FRAGMENTS = 64,
};

// ISSUE_BEGIN and ISSUE_END are separate bits given when issuing a query. GETDATA_FLUSH is a flag
// for reading its data.
const uint32_t ISSUE_END = 1;
const uint32_t ISSUE_BEGIN = 2;
const uint32_t GETDATA_FLUSH = 1;

//--- records ------------------------------------------------------------------
struct Rect
{
    // Width is right minus left. For example, {0, 0, 4, 2} covers 4 by 2 pixels: columns 0 to 3
    // and rows 0 to 1.
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct Viewport
{
    uint32_t x;
    uint32_t y;
    uint32_t width;
    uint32_t height;
    float minZ;
    float maxZ;
};

struct DisplayMode
{
    uint32_t width;
    uint32_t height;
    uint32_t refreshRate;
    Format format;
};

struct AdapterIdentifier
{
    // Each string must fit with its terminator, so at most 511, 511 and 31 characters.
    char driver[512];
    char description[512];
    char deviceName[32];
    uint32_t vendorId;
    uint32_t deviceId;
    uint32_t subSysId;
    uint32_t revision;
};

/// Device capability bits of Caps::devCaps.
enum DevCaps : uint32_t
{
    // Each value is one bit, tested with & against Caps::devCaps. They are not listed in numeric
    // order.
    DEVCAPS_EXECUTESYSTEMMEMORY = 0x10,
    DEVCAPS_TLVERTEXSYSTEMMEMORY = 0x40,
    DEVCAPS_TLVERTEXVIDEOMEMORY = 0x80,
    DEVCAPS_TEXTURESYSTEMMEMORY = 0x100,
    DEVCAPS_TEXTUREVIDEOMEMORY = 0x200,
    DEVCAPS_DRAWPRIMTLVERTEX = 0x400,
    DEVCAPS_CANRENDERAFTERFLIP = 0x800,
    DEVCAPS_HWRASTERIZATION = 0x80000,
    DEVCAPS_DRAWPRIMITIVES2 = 0x2000,
    DEVCAPS_DRAWPRIMITIVES2EX = 0x8000,
    DEVCAPS_HWTRANSFORMANDLIGHT = 0x10000,
    DEVCAPS_PUREDEVICE = 0x100000,
};

/// Shader versions as the capability record encodes them.
inline constexpr uint32_t VertexShaderVersion(uint32_t major, uint32_t minor)
{
    // The high half tells the kind (0xFFFE for vertex, 0xFFFF for pixel), the major version sits
    // in bits 8 to 15 and the minor in bits 0 to 7. So VertexShaderVersion(2, 0) is 0xFFFE0200.
    // Within one kind, comparing the numbers compares versions, which is why "at least
    // PixelShaderVersion(2, 0)" means 2.0 or later. The minor version must stay below 256.
    return 0xFFFE0000u | (major << 8) | minor;
}
inline constexpr uint32_t PixelShaderVersion(uint32_t major, uint32_t minor)
{
    return 0xFFFF0000u | (major << 8) | minor;
}

/// The capabilities the engine reads; the rest of the record is not kept.
struct Caps
{
    DevType deviceType;
    uint32_t adapterOrdinal;
    uint32_t devCaps;
    uint32_t maxTextureWidth;
    uint32_t maxTextureHeight;
    uint32_t maxAnisotropy;
    uint32_t maxTextureBlendStages;
    uint32_t maxSimultaneousTextures;
    uint32_t maxActiveLights;
    uint32_t maxUserClipPlanes;
    float maxPointSize;
    uint32_t maxPrimitiveCount;
    uint32_t maxVertexIndex;
    uint32_t maxStreams;
    uint32_t maxStreamStride;
    // Holds a value in the form VertexShaderVersion builds, as pixelShaderVersion does for
    // PixelShaderVersion.
    uint32_t vertexShaderVersion;
    uint32_t maxVertexShaderConst;
    uint32_t pixelShaderVersion;
    uint32_t numSimultaneousRTs;
};

struct SurfaceDesc
{
    // For a texture level, LevelDesc fills this with type RTYPE_SURFACE, no multisampling and both
    // sizes at least 1.
    Format format;
    ResourceType type;
    uint32_t usage;
    Pool pool;
    MultiSampleType multiSampleType;
    uint32_t multiSampleQuality;
    uint32_t width;
    uint32_t height;
};

struct LockedRect
{
    // Rows are addressed by stepping pitch bytes, not width times pixel size. Pixel (3, 2) of a
    // 4-byte format with pitch 1024 sits at bits + 2 * 1024 + 3 * 4, byte 2060.
    int32_t pitch;
    void* bits;
};

struct VertexBufferDesc
{
    Format format;
    ResourceType type;
    uint32_t usage;
    Pool pool;
    uint32_t size;
    uint32_t fvf;
};

struct IndexBufferDesc
{
    Format format;
    ResourceType type;
    uint32_t usage;
    Pool pool;
    uint32_t size;
};

} // namespace gfx

namespace win
{
// Declared ahead so PresentParameters can hold a pointer to it without the window header.
class Window;
}

namespace gfx
{

struct PresentParameters
{
    uint32_t backBufferWidth;
    uint32_t backBufferHeight;
    Format backBufferFormat;
    uint32_t backBufferCount;
    MultiSampleType multiSampleType;
    uint32_t multiSampleQuality;
    SwapEffect swapEffect;
    /// The window presented into; null for a device without a window.
    win::Window* deviceWindow;
    bool windowed;
    // With this set, the device makes its own depth-stencil surface in autoDepthStencilFormat.
    bool enableAutoDepthStencil;
    Format autoDepthStencilFormat;
    uint32_t flags;
    uint32_t fullScreenRefreshRateInHz;
    // Takes the PRESENT_INTERVAL constants.
    uint32_t presentationInterval;
};

} // namespace gfx
#endif
