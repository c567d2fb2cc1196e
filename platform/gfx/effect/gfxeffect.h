#ifndef PLATFORM_GFX_EFFECT_GFXEFFECT_H
#define PLATFORM_GFX_EFFECT_GFXEFFECT_H
//------------------------------------------------------------------------------
/**
    Effects: parameters, samplers, GLSL programs and techniques of passes
    with render states, read from a text file in the "kfx" format. An
    effect is made on a device in an effect pool; parameters declared
    "shared" exist once per pool, so a value set through one effect is
    seen by every effect of the pool that declares the name.

    Running an effect: SetTechnique, Begin (the pass count), then per pass
    BeginPass ... draws ... EndPass, with CommitChanges after parameters
    changed inside a pass; finally End. BeginPass binds the pass's program,
    sets its states and uploads what changed; CommitChanges uploads what
    changed since and sets again the states bound to changed parameters.
    Begin without FX_DONOTSAVESTATE remembers every state the technique
    touches and End puts it back (FX_DONOTSAVESHADERSTATE keeps the
    program, FX_DONOTSAVESAMPLERSTATE the samplers and textures as the
    passes left them).

    The kfx format
    --------------
    The file begins with the line "#kfx 1" (anything else, such as an HLSL
    file, is refused). Comments are C++ ones (line and block). A preprocessor runs over
    the whole file first:

        #include "name"   (or <name>; through the include handler)
        #define NAME [text]   #undef NAME   (no function-like macros)
        #if expr   #ifdef NAME   #ifndef NAME   #elif expr   #else   #endif
        #error text

    #if takes integers, defined(NAME), ! ~ - + * / % << >> < <= > >= == !=
    & ^ | && || ?: and parentheses; unknown names count 0. Predefined:
    KFX (1), KFX_INCLUDE_LEVEL (0 in the main file, 1 in a file it
    includes, ...) and the macros the caller passes (the engine passes
    VS_PROFILE, PS_PROFILE, KFX_FEATURESET and KFX_DX7 .. KFX_DX9FLT).

    Then, in any order:

        [shared] type Name[N] [: Semantic] [<annotations>] [= default];

    type: bool int float float2 float3 float4 float4x4 (matrix) float4x3
    texture (texture2D) texture2D textureCUBE. A default is a number,
    true/false, a list {1, 0, 0, 1} or a constructor float4(1, 0, 0, 1).
    Annotations: <bool Instance = true; string UIName = "Colour";>, of the
    types bool, int, float and string.

        sampler2D Name { Texture = <Param>; AddressU = Wrap; MinFilter = Linear; }
            (Texture = Param; and the transform states take the name alone too)
        samplerCUBE Name = sampler_state { ... };   (HLSL spelling, also taken)

    Sampler states: AddressU/V/W (Wrap Mirror Clamp Border MirrorOnce),
    BorderColor, MagFilter/MinFilter/MipFilter (None Point Linear
    Anisotropic), MipMapLodBias, MaxMipLevel, MaxAnisotropy, SRGBTexture.

        glsl common { ... }          code put before every program
        glsl vertex Name { ... }     a vertex program
        glsl fragment Name { ... }   a fragment program

    Program code is GLSL 3.30 without #version. Every parameter and sampler
    is declared for it under its own name (float4x4 is a mat4, float4x3 a
    mat4x3, bool a bool); mul(v, M) and saturate(x) are defined, mul
    keeping the row-vector meaning of the engine's matrices (it is M * v).
    Vertex inputs are a_<USAGE><index> (a_POSITION0, a_NORMAL0,
    a_TEXCOORD0, a_COLOR0 ...): an input the vertex program uses without
    declaring it is declared as a vec4 (missing components read 0, 0, 0, 1).
    The vertex program writes gl_Position, the fragment program o_COLOR0
    (to o_COLOR3), which the layer declares. Names beginning with gl_, k_,
    ffp_, a_ or o_ are the layer's own.

        technique Name [<string Requires = "vs_3_0 ps_3_0";>] {
            pass Name [<annotations>] {
                VertexProgram = vsName;
                FragmentProgram = fsName;
                CullMode = <CullMode>;
                ZWriteEnable = true;
                AlphaBlendEnable = <AlphaBlendEnable>;
                SrcBlend = SrcAlpha;
            }
        }

    Techniques and passes keep their order. A technique validates when its
    requirements ("vs_M_N", "ps_M_N") are met; vertex programs beyond the
    adapter's version count as met while the device processes vertices in
    software. A technique may stand in for another that draws the
    same picture at more cost where some parameters hold given values:

        technique tCheap <string StandsInFor = "tFull"; int LightType = 1;
                          float MatSpecular = 0;> { ... }

    Its numbers (bool, int and float annotations) name parameters of the
    effect and the value that every component of each must have. While
    tFull runs and they all hold, tCheap's pass of the same index runs in
    its place (first stand-in in file order that validates), chosen again
    at BeginPass and CommitChanges; the caller still sees tFull. A stand-in
    has tFull's number of passes and sets no state that tFull leaves alone. A pass without programs (or with both set to "ffp") draws
    with the layer's fixed-function emulation and takes the fixed-function
    states: Texture[i] = <Param>, ColorOp[i], ColorArg1[i], ColorArg2[i],
    AlphaOp[i], AlphaArg1[i], AlphaArg2[i], TexCoordIndex[i],
    TextureTransformFlags[i], WorldTransform[0], ViewTransform,
    ProjectionTransform, TextureTransform[i], MaterialDiffuse,
    MaterialAmbient, MaterialSpecular, MaterialEmissive, MaterialPower,
    Lighting, Ambient, ColorVertex, the material sources, fog and
    SpecularEnable. Render states take Direct3D's names (ZEnable,
    ZWriteEnable, ZFunc, CullMode, FillMode, AlphaBlendEnable, SrcBlend,
    DestBlend, BlendOp, the separate alpha blend set, ColorWriteEnable,
    AlphaTestEnable, AlphaRef, AlphaFunc, the stencil set with its CCW_
    states, ScissorTestEnable, DepthBias, SlopeScaleDepthBias,
    ClipPlaneEnable, PointSize ...); sampler states also go in a pass as
    AddressU[i] = ... for sampler i. State and value names are not case
    sensitive. A value is a number, true/false, a value name (CW, LessEqual,
    InvSrcAlpha, Keep, Incr, Modulate, Texture ...) or <Param>, which binds
    the state to the parameter: set again at BeginPass and at CommitChanges
    once the parameter changed. There are no expressions.

    Errors name the file and line; program build errors carry the GLSL
    compiler's text, whose source numbers the message explains. The Null
    device parses, checks and runs effects without compiling GLSL.
*/
#include "platform/gfx/gfxtexture.h"
#include "platform/gfx/gfxtypes.h"

#include <string>

namespace gfx
{

class Device;

/// Opaque handles of an effect's parameters, techniques and passes; valid
/// while the effect lives.
struct FxParameter;
struct FxTechnique;
struct FxPass;
typedef const FxParameter* ParameterHandle;
typedef const FxTechnique* TechniqueHandle;
typedef const FxPass* PassHandle;

enum ParameterClass
{
    PARAMCLASS_SCALAR,
    PARAMCLASS_VECTOR,
    PARAMCLASS_MATRIX_ROWS,
    PARAMCLASS_OBJECT,
};

enum ParameterType
{
    PARAMTYPE_BOOL,
    PARAMTYPE_INT,
    PARAMTYPE_FLOAT,
    PARAMTYPE_STRING,
    PARAMTYPE_TEXTURE2D,
    PARAMTYPE_TEXTURECUBE,
};

struct ParameterDesc
{
    const char* name;
    /// Empty when none was given.
    const char* semantic;
    ParameterClass parameterClass;
    ParameterType type;
    uint32_t rows;
    uint32_t columns;
    /// 0 for a parameter that is no array.
    uint32_t elements;
    uint32_t annotations;
    bool shared;
};

/// A name = value pair attached to a parameter, technique or pass.
struct Annotation
{
    std::string name;
    /// PARAMTYPE_BOOL, PARAMTYPE_INT, PARAMTYPE_FLOAT or PARAMTYPE_STRING.
    ParameterType type;
    /// Numbers and bools (true is 1).
    float number;
    std::string text;
};

struct EffectDesc
{
    uint32_t parameters;
    uint32_t techniques;
};

struct TechniqueDesc
{
    const char* name;
    uint32_t passes;
    uint32_t annotations;
};

struct PassDesc
{
    const char* name;
    /// False for passes of the fixed-function emulation.
    bool hasVertexProgram;
    uint32_t annotations;
};

struct EffectMacro
{
    const char* name;
    const char* definition;
};

/// How effects read the files they include.
class EffectInclude
{
public:
    enum IncludeType
    {
        INCLUDE_LOCAL,
        INCLUDE_SYSTEM,
    };

    /// Hands out the bytes of an included file; they stay valid until Close.
    virtual Result Open(IncludeType type, const char* name, const void* parentData, const void** outData,
                        uint32_t* outBytes) = 0;
    virtual Result Close(const void* data) = 0;

protected:
    virtual ~EffectInclude() = default;
};

/// Where shared parameters live.
class EffectPool : public RefObject
{
public:
    /// Shared parameters the pool holds.
    virtual uint32_t GetParameterCount() const = 0;

protected:
    EffectPool() = default;
};

Result CreateEffectPool(EffectPool** outPool);

class Effect : public RefObject
{
public:
    virtual Device* GetDevice() const = 0;
    virtual Result GetDesc(EffectDesc& outDesc) const = 0;

    //--- parameters -------------------------------------------------------------
    /// Null for an index past the end.
    virtual ParameterHandle GetParameter(uint32_t index) const = 0;
    /// Exact, case-sensitive name; null when there is none.
    virtual ParameterHandle GetParameterByName(const char* name) const = 0;
    virtual Result GetParameterDesc(ParameterHandle parameter, ParameterDesc& outDesc) const = 0;
    /// Null when the object has no annotation of that name.
    virtual const Annotation* GetAnnotation(ParameterHandle parameter, const char* name) const = 0;
    virtual const Annotation* GetAnnotation(TechniqueHandle technique, const char* name) const = 0;
    virtual const Annotation* GetAnnotation(PassHandle pass, const char* name) const = 0;

    // Setters convert between bool, int and float. Array setters write the
    // parameter from its first value on and never past its end: values
    // beyond it are dropped with a log line. A setter that does not fit the
    // parameter's class (a matrix into a float, a number into a texture)
    // answers INVALIDCALL.
    virtual Result SetBool(ParameterHandle parameter, bool value) = 0;
    virtual Result SetInt(ParameterHandle parameter, int32_t value) = 0;
    virtual Result SetFloat(ParameterHandle parameter, float value) = 0;
    /// Writes as many of the four floats as the parameter has columns.
    virtual Result SetVector(ParameterHandle parameter, const float* vector4) = 0;
    virtual Result SetMatrix(ParameterHandle parameter, const Matrix& matrix) = 0;
    virtual Result SetTexture(ParameterHandle parameter, BaseTexture* texture) = 0;
    virtual Result SetBoolArray(ParameterHandle parameter, const bool* values, uint32_t count) = 0;
    virtual Result SetIntArray(ParameterHandle parameter, const int32_t* values, uint32_t count) = 0;
    virtual Result SetFloatArray(ParameterHandle parameter, const float* values, uint32_t count) = 0;
    /// count vectors of four floats.
    virtual Result SetVectorArray(ParameterHandle parameter, const float* vectors4, uint32_t count) = 0;
    virtual Result SetMatrixArray(ParameterHandle parameter, const Matrix* matrices, uint32_t count) = 0;
    virtual Result SetMatrixPointerArray(ParameterHandle parameter, const Matrix* const* matrices,
                                         uint32_t count) = 0;

    virtual Result GetBool(ParameterHandle parameter, bool& outValue) const = 0;
    virtual Result GetInt(ParameterHandle parameter, int32_t& outValue) const = 0;
    virtual Result GetFloat(ParameterHandle parameter, float& outValue) const = 0;
    /// The first four values (missing ones 0).
    virtual Result GetVector(ParameterHandle parameter, float* outVector4) const = 0;
    virtual Result GetMatrix(ParameterHandle parameter, Matrix& outMatrix) const = 0;
    /// The texture without an added reference (null when none is set).
    virtual BaseTexture* GetTexture(ParameterHandle parameter) const = 0;

    //--- techniques and passes ----------------------------------------------------
    virtual TechniqueHandle GetTechnique(uint32_t index) const = 0;
    virtual TechniqueHandle GetTechniqueByName(const char* name) const = 0;
    virtual Result GetTechniqueDesc(TechniqueHandle technique, TechniqueDesc& outDesc) const = 0;
    virtual PassHandle GetPass(TechniqueHandle technique, uint32_t index) const = 0;
    virtual Result GetPassDesc(PassHandle pass, PassDesc& outDesc) const = 0;
    /// OK when the device meets the technique's requirements, FAIL otherwise.
    virtual Result ValidateTechnique(TechniqueHandle technique) const = 0;
    /// The first valid technique after the one given (null: from the start);
    /// FAIL and a null technique when there is none.
    virtual Result FindNextValidTechnique(TechniqueHandle after, TechniqueHandle* outNext) const = 0;
    /// Not inside Begin/End.
    virtual Result SetTechnique(TechniqueHandle technique) = 0;
    virtual TechniqueHandle GetCurrentTechnique() const = 0;

    //--- running ------------------------------------------------------------------
    /// flags: FX_DONOTSAVESTATE, FX_DONOTSAVESHADERSTATE, FX_DONOTSAVESAMPLERSTATE.
    virtual Result Begin(uint32_t* outPasses, uint32_t flags) = 0;
    virtual Result BeginPass(uint32_t pass) = 0;
    virtual Result CommitChanges() = 0;
    virtual Result EndPass() = 0;
    virtual Result End() = 0;

    /// The device is about to be reset: the effect lets go of its textures
    /// (the owners set them again) so that their device objects can go.
    virtual Result OnLostDevice() = 0;
    virtual Result OnResetDevice() = 0;

protected:
    Effect() = default;
};

/// Makes an effect from the bytes of a kfx file. fileName names the file
/// in messages. macros ends with a {null, null} entry (or is null). On
/// failure FAIL, and the reasons (file:line: message, or the GLSL
/// compiler's text) in outErrors when given, else in the log.
Result CreateEffect(Device* device, const void* data, uint32_t bytes, const char* fileName, const EffectMacro* macros,
                    EffectInclude* include, uint32_t flags, EffectPool* pool, Effect** outEffect,
                    std::string* outErrors);

/// The highest vertex and pixel program profiles of the device
/// ("vs_3_0", "ps_2_0"); null below version 1.1.
const char* GetVertexShaderProfile(Device* device);
const char* GetPixelShaderProfile(Device* device);

} // namespace gfx
#endif
