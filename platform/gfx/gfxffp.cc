// The fixed-function emulation: one program of the device's own that reads
// the fixed-function states, transforms, lights and material, handed over
// before each draw that uses it when any of them changed.
#include "platform/gfx/gfxdevice.h"
#include "platform/window/winlog.h"

#include <algorithm>
#include <cmath>

namespace gfx
{
namespace
{

// The shader's light arrays have eight slots, and PrepareFixedFunction always uploads all eight,
// with zeros past the last one used. In the vertex part, type 3 lights along its direction alone.
// Other lights are skipped entirely, ambient included, beyond the range in .w of ffp_LightAtt.
// Otherwise they are attenuated by 1 / (a0 + a1 d + a2 d²), with the divisor floored at 1e-6, and
// type 2 is further cut by the cone in ffp_LightSpot.
const uint32_t MaxFfpLights = 8;

// The vertex part. Source takes a material colour from the vertex only when colour vertex is on
// and the vertex has that colour: source 1 takes colour 0 and source 2 takes colour 1. With
// lighting off, the vertex colours pass through, as white and black when missing. Normals go
// through the world matrix and are renormalized, and a zero normal stays zero. Specular uses the
// half vector between light and eye. The fog distance is the view-space length with range fog on,
// and |z| otherwise.
const char* const FfpVertexSource = R"(
in vec4 a_POSITION0;
in vec3 a_NORMAL0;
in vec4 a_COLOR0;
in vec4 a_COLOR1;
in vec4 a_TEXCOORD0;
in vec4 a_TEXCOORD1;
in vec4 a_TEXCOORD2;
in vec4 a_TEXCOORD3;
uniform mat4 ffp_World;
uniform mat4 ffp_View;
uniform mat4 ffp_Projection;
uniform mat4 ffp_TexTransform;
uniform vec3 ffp_EyePos;
// lighting, vertex colour 0, specular, colour vertex
uniform ivec4 ffp_Flags;
// diffuse, ambient, specular and emissive material sources
uniform ivec4 ffp_Sources;
// vertex colour 1, texture coordinate set, transform count, coordinate count
uniform ivec4 ffp_Vertex;
uniform vec4 ffp_Ambient;
uniform int ffp_NumLights;
uniform vec4 ffp_LightPos[8];
uniform vec4 ffp_LightDir[8];
uniform vec4 ffp_LightDiffuse[8];
uniform vec4 ffp_LightSpecular[8];
uniform vec4 ffp_LightAmbient[8];
uniform vec4 ffp_LightAtt[8];
uniform vec4 ffp_LightSpot[8];
uniform vec4 ffp_MatDiffuse;
uniform vec4 ffp_MatAmbient;
uniform vec4 ffp_MatSpecular;
uniform vec4 ffp_MatEmissive;
uniform float ffp_MatPower;
uniform ivec2 ffp_FogMode;
out vec4 v_Diffuse;
out vec4 v_Specular;
out vec2 v_Tex;
out float v_FogDist;

vec4 Source(int source, vec4 material)
{
    if (ffp_Flags.w != 0 && source == 1 && ffp_Flags.y != 0) {
        return a_COLOR0;
    }
    if (ffp_Flags.w != 0 && source == 2 && ffp_Vertex.x != 0) {
        return a_COLOR1;
    }
    return material;
}

void main()
{
    vec4 world = ffp_World * a_POSITION0;
    vec4 view = ffp_View * world;
    gl_Position = ffp_Projection * view;

    vec4 tex = a_TEXCOORD0;
    if (ffp_Vertex.y == 1) {
        tex = a_TEXCOORD1;
    } else if (ffp_Vertex.y == 2) {
        tex = a_TEXCOORD2;
    } else if (ffp_Vertex.y == 3) {
        tex = a_TEXCOORD3;
    }
    if (ffp_Vertex.z != 0) {
        // Two coordinates take the matrix's third row as their translation.
        vec4 t = ffp_Vertex.w <= 2 ? vec4(tex.xy, 1.0, 0.0) : tex;
        tex = ffp_TexTransform * t;
    }
    v_Tex = tex.xy;

    if (ffp_Flags.x == 0) {
        v_Diffuse = ffp_Flags.y != 0 ? a_COLOR0 : vec4(1.0);
        v_Specular = ffp_Vertex.x != 0 ? a_COLOR1 : vec4(0.0);
    } else {
        vec3 p = world.xyz / world.w;
        vec3 n = (ffp_World * vec4(a_NORMAL0, 0.0)).xyz;
        float len = length(n);
        n = len > 0.0 ? n / len : vec3(0.0);
        vec3 toEye = normalize(ffp_EyePos - p);
        vec3 ambient = vec3(0.0);
        vec3 diffuse = vec3(0.0);
        vec3 specular = vec3(0.0);
        for (int i = 0; i < ffp_NumLights; i++) {
            int type = int(ffp_LightPos[i].w);
            vec3 l;
            float atten = 1.0;
            if (type == 3) {
                l = -normalize(ffp_LightDir[i].xyz);
            } else {
                vec3 d = ffp_LightPos[i].xyz - p;
                float dist = length(d);
                if (dist > ffp_LightAtt[i].w) {
                    continue;
                }
                l = dist > 0.0 ? d / dist : vec3(0.0, 0.0, 1.0);
                vec4 a = ffp_LightAtt[i];
                atten = 1.0 / max(a.x + a.y * dist + a.z * dist * dist, 1e-6);
                if (type == 2) {
                    float rho = dot(normalize(ffp_LightDir[i].xyz), -l);
                    vec4 s = ffp_LightSpot[i];
                    if (rho <= s.y) {
                        atten = 0.0;
                    } else if (rho < s.x) {
                        atten *= pow((rho - s.y) / (s.x - s.y), s.z);
                    }
                }
            }
            float nDotL = max(dot(n, l), 0.0);
            ambient += ffp_LightAmbient[i].rgb * atten;
            diffuse += ffp_LightDiffuse[i].rgb * nDotL * atten;
            if (ffp_Flags.z != 0 && nDotL > 0.0) {
                vec3 h = normalize(l + toEye);
                specular += ffp_LightSpecular[i].rgb * pow(max(dot(n, h), 0.0), ffp_MatPower) * atten;
            }
        }
        vec4 matDiffuse = Source(ffp_Sources.x, ffp_MatDiffuse);
        vec4 matAmbient = Source(ffp_Sources.y, ffp_MatAmbient);
        vec4 matSpecular = Source(ffp_Sources.z, ffp_MatSpecular);
        vec4 matEmissive = Source(ffp_Sources.w, ffp_MatEmissive);
        vec3 color = matEmissive.rgb + matAmbient.rgb * (ffp_Ambient.rgb + ambient) + matDiffuse.rgb * diffuse;
        v_Diffuse = clamp(vec4(color, matDiffuse.a), 0.0, 1.0);
        v_Specular = clamp(vec4(matSpecular.rgb * specular, 0.0), 0.0, 1.0);
    }
    v_FogDist = ffp_FogMode.y != 0 ? length(view.xyz) : abs(view.z);
}
)";

// The fragment part. Arg takes its source from the low three bits (2 texture, 3 factor, 4
// specular, anything else the diffuse colour), then applies bit 0x20 (alpha copied to all
// channels) and bit 0x10 (one minus), in that order. A colour op of 1 keeps the diffuse colour and
// alpha and skips the alpha stage. Unknown ops multiply. Specular is added after the stages and
// clamped before fog. Linear fog with start 10, end 110 and distance 60 gives f = 0.5, an even mix
// with the fog colour.
const char* const FfpFragmentSource = R"(
in vec4 v_Diffuse;
in vec4 v_Specular;
in vec2 v_Tex;
in float v_FogDist;
uniform sampler2D ffp_Texture0;
uniform int ffp_HasTexture;
uniform ivec4 ffp_Flags;
// operation, first and second argument
uniform ivec4 ffp_ColorStage;
uniform ivec4 ffp_AlphaStage;
uniform vec4 ffp_TFactor;
uniform ivec2 ffp_FogMode;
// start, end, density, enabled
uniform vec4 ffp_Fog;
uniform vec4 ffp_FogColor;

vec4 Arg(int arg, vec4 tex)
{
    int a = arg & 7;
    vec4 v = a == 2 ? tex : a == 3 ? ffp_TFactor : a == 4 ? v_Specular : v_Diffuse;
    if ((arg & 0x20) != 0) {
        v = vec4(v.a);
    }
    if ((arg & 0x10) != 0) {
        v = vec4(1.0) - v;
    }
    return v;
}

vec4 Op(int op, vec4 a, vec4 b, vec4 tex)
{
    if (op == 2) return a;
    if (op == 3) return b;
    if (op == 4) return a * b;
    if (op == 5) return 2.0 * a * b;
    if (op == 6) return 4.0 * a * b;
    if (op == 7) return a + b;
    if (op == 8) return a + b - vec4(0.5);
    if (op == 9) return 2.0 * (a + b - vec4(0.5));
    if (op == 10) return a - b;
    if (op == 11) return a + b - a * b;
    if (op == 12) return mix(b, a, v_Diffuse.a);
    if (op == 13) return mix(b, a, tex.a);
    if (op == 14) return mix(b, a, ffp_TFactor.a);
    if (op == 16) return mix(b, a, v_Diffuse.a);
    return a * b;
}

void main()
{
    vec4 tex = ffp_HasTexture != 0 ? texture(ffp_Texture0, v_Tex) : vec4(1.0);
    vec4 color = v_Diffuse;
    if (ffp_ColorStage.x != 1) {
        color.rgb = Op(ffp_ColorStage.x, Arg(ffp_ColorStage.y, tex), Arg(ffp_ColorStage.z, tex), tex).rgb;
        if (ffp_AlphaStage.x != 1) {
            color.a = Op(ffp_AlphaStage.x, Arg(ffp_AlphaStage.y, tex), Arg(ffp_AlphaStage.z, tex), tex).a;
        }
    }
    if (ffp_Flags.z != 0) {
        color.rgb += v_Specular.rgb;
    }
    color = clamp(color, 0.0, 1.0);
    if (ffp_Fog.w != 0.0 && ffp_FogMode.x != 0) {
        float d = v_FogDist;
        float f = 1.0;
        if (ffp_FogMode.x == 3) {
            f = (ffp_Fog.y - d) / max(ffp_Fog.y - ffp_Fog.x, 1e-6);
        } else if (ffp_FogMode.x == 1) {
            f = exp(-ffp_Fog.z * d);
        } else if (ffp_FogMode.x == 2) {
            f = exp(-(ffp_Fog.z * d) * (ffp_Fog.z * d));
        }
        color.rgb = mix(ffp_FogColor.rgb, color.rgb, clamp(f, 0.0, 1.0));
    }
    o_COLOR0 = color;
}
)";

// Indexes into FfpUniformNames and ffpLocations. The order must match FfpUniformNames entry for
// entry, and NumFfpUniforms sizes both.
enum FfpUniform
{
    U_World,
    U_View,
    U_Projection,
    U_TexTransform,
    U_EyePos,
    U_Flags,
    U_Sources,
    U_Vertex,
    U_Ambient,
    U_NumLights,
    U_LightPos,
    U_LightDir,
    U_LightDiffuse,
    U_LightSpecular,
    U_LightAmbient,
    U_LightAtt,
    U_LightSpot,
    U_MatDiffuse,
    U_MatAmbient,
    U_MatSpecular,
    U_MatEmissive,
    U_MatPower,
    U_FogMode,
    U_Texture0,
    U_HasTexture,
    U_ColorStage,
    U_AlphaStage,
    U_TFactor,
    U_Fog,
    U_FogColor,
    NumFfpUniforms
};

// The names as the two shader texts declare them. A name the linked program lacks gets location
// -1, and PrepareFixedFunction skips it.
const char* const FfpUniformNames[NumFfpUniforms] = {
    "ffp_World",      "ffp_View",        "ffp_Projection",   "ffp_TexTransform", "ffp_EyePos",
    "ffp_Flags",      "ffp_Sources",     "ffp_Vertex",       "ffp_Ambient",      "ffp_NumLights",
    "ffp_LightPos",   "ffp_LightDir",    "ffp_LightDiffuse", "ffp_LightSpecular", "ffp_LightAmbient",
    "ffp_LightAtt",   "ffp_LightSpot",   "ffp_MatDiffuse",   "ffp_MatAmbient",   "ffp_MatSpecular",
    "ffp_MatEmissive", "ffp_MatPower",   "ffp_FogMode",      "ffp_Texture0",     "ffp_HasTexture",
    "ffp_ColorStage", "ffp_AlphaStage",  "ffp_TFactor",      "ffp_Fog",          "ffp_FogColor",
};

// Unpacks 0xAARRGGBB into red, green, blue and alpha floats from 0 to 1. For example, 0x80FF0000
// gives 1, 0, 0 and about 0.502.
void ColorToFloats(Color c, float* out)
{
    out[0] = float((c >> 16) & 0xFF) / 255.0f;
    out[1] = float((c >> 8) & 0xFF) / 255.0f;
    out[2] = float(c & 0xFF) / 255.0f;
    out[3] = float((c >> 24) & 0xFF) / 255.0f;
}

/// The eye position of a view matrix: the translation of its inverse.
void EyeOfView(const Matrix& v, float* out)
{
    const float (*m)[4] = v.m;
    // The determinant of the upper 3x3. When it is nearly zero, the eye is left at the origin
    // rather than dividing by it.
    const float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                      m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                      m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    out[0] = out[1] = out[2] = 0.0f;
    if (std::fabs(det) < 1e-12f) {
        return;
    }
    // Row-vector convention: eye = -t x R^-1.
    float inv[3][3];
    // The inverse is the adjugate over the determinant. A view that only translates by (0, 0, 5)
    // has R as the identity, so the eye comes out at (0, 0, -5).
    inv[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    inv[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    inv[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    inv[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    inv[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    inv[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    inv[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    inv[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    inv[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    for (int j = 0; j < 3; j++) {
        out[j] = -(m[3][0] * inv[0][j] + m[3][1] * inv[1][j] + m[3][2] * inv[2][j]);
    }
}

// The float count of the matching element: its byte size over four, so an 8-byte element gives 2.
// It is 0 with no declaration or no such element, and callers also use it as a presence test.
uint32_t ElementFloats(const VertexDeclaration* declaration, uint32_t usage, uint32_t index)
{
    const VertexElement* e = declaration ? declaration->Find(usage, index) : nullptr;
    return e ? DeclTypeSize(e->type) / 4 : 0;
}

} // namespace

// Builds the program on first use and keeps it. A build failure is logged, keeps nothing and
// returns null, so the next call tries again.
Program* Device::GetFixedFunctionProgram()
{
    if (this->ffpProgram) {
        return this->ffpProgram;
    }
    std::string log;
    if (Failed(this->CreateProgram(FfpVertexSource, FfpFragmentSource, &this->ffpProgram, &log))) {
        win::Log("gfx::Device: the fixed-function program does not build: %s", log.c_str());
        this->ffpProgram = nullptr;
        return nullptr;
    }
    // One location per FfpUniform, in enum order. PrepareFixedFunction indexes this table, so it
    // needs a successful call here first.
    this->ffpLocations.assign(NumFfpUniforms, -1);
    for (int i = 0; i < NumFfpUniforms; i++) {
        this->ffpLocations[size_t(i)] = this->ffpProgram->GetUniformLocation(FfpUniformNames[i]);
    }
    // Resets the uploaded serial so the new program, which has no values yet, receives all of them
    // at the next PrepareFixedFunction, unless ffpSerial is itself 0.
    this->ffpUploaded = 0;
    return this->ffpProgram;
}

// Sends every fixed-function value whenever ffpSerial has moved since the last upload. There is no
// tracking per value, so one changed state resends them all.
void Device::PrepareFixedFunction()
{
    if (this->ffpUploaded == this->ffpSerial) {
        return;
    }
    this->ffpUploaded = this->ffpSerial;
    const std::vector<int>& loc = this->ffpLocations;
    auto put = [this, &loc](FfpUniform u, UniformType type, uint32_t count, const void* values) {
        if (loc[u] >= 0) {
            this->OnUniform(loc[u], type, count, values);
        }
    };
    Matrix world;
    Matrix view;
    Matrix projection;
    Matrix texture;
    this->GetTransform(TS_WORLD, world);
    this->GetTransform(TS_VIEW, view);
    this->GetTransform(TS_PROJECTION, projection);
    this->GetTransform(TS_TEXTURE0, texture);
    put(U_World, UNIFORM_MATRIX4, 1, &world.m[0][0]);
    put(U_View, UNIFORM_MATRIX4, 1, &view.m[0][0]);
    put(U_Projection, UNIFORM_MATRIX4, 1, &projection.m[0][0]);
    put(U_TexTransform, UNIFORM_MATRIX4, 1, &texture.m[0][0]);
    // The world-space eye position, used by the vertex part for the specular half vector.
    float eye[3];
    EyeOfView(view, eye);
    put(U_EyePos, UNIFORM_FLOAT3, 1, eye);

    const uint32_t* rs = this->renderStates;
    const uint32_t* stage0 = this->stageStates[0];
    // Laid out as the shader's ffp_Flags. The colour 0 presence lets Source and the unlit path
    // fall back when the vertex has no colour.
    const int32_t flags[4] = {rs[RS_LIGHTING] ? 1 : 0, ElementFloats(this->declaration, DECLUSAGE_COLOR, 0) ? 1 : 0,
                              rs[RS_SPECULARENABLE] ? 1 : 0, rs[RS_COLORVERTEX] ? 1 : 0};
    put(U_Flags, UNIFORM_INT4, 1, flags);
    // Raw render-state values. Source only acts on 1 and 2; any other value keeps the material
    // colour.
    const int32_t sources[4] = {int32_t(rs[RS_DIFFUSEMATERIALSOURCE]), int32_t(rs[RS_AMBIENTMATERIALSOURCE]),
                                int32_t(rs[RS_SPECULARMATERIALSOURCE]), int32_t(rs[RS_EMISSIVEMATERIALSOURCE])};
    put(U_Sources, UNIFORM_INT4, 1, sources);
    // Only the low 16 bits of the coordinate index name the set, and sets past 3 are clamped to 3,
    // the last one the vertex part reads.
    const uint32_t set = std::min<uint32_t>(stage0[TSS_TEXCOORDINDEX] & 0xFFFF, 3);
    // The last entry counts the floats of the chosen set. With 2 or fewer, the shader extends them
    // to (u, v, 1, 0) before the texture transform.
    const int32_t vertex[4] = {ElementFloats(this->declaration, DECLUSAGE_COLOR, 1) ? 1 : 0, int32_t(set),
                               int32_t(stage0[TSS_TEXTURETRANSFORMFLAGS] & 0xFF),
                               int32_t(ElementFloats(this->declaration, DECLUSAGE_TEXCOORD, set))};
    put(U_Vertex, UNIFORM_INT4, 1, vertex);
    float ambient[4];
    ColorToFloats(rs[RS_AMBIENT], ambient);
    put(U_Ambient, UNIFORM_FLOAT4, 1, ambient);

    float pos[MaxFfpLights][4] = {};
    float dir[MaxFfpLights][4] = {};
    float diffuse[MaxFfpLights][4] = {};
    float specular[MaxFfpLights][4] = {};
    float lightAmbient[MaxFfpLights][4] = {};
    float att[MaxFfpLights][4] = {};
    float spot[MaxFfpLights][4] = {};
    // Fills at most eight slots, and fewer when the adapter reports fewer active lights.
    const uint32_t maxLights = std::min(MaxFfpLights, this->driver->GetAdapterInfo().caps.maxActiveLights);
    int32_t numLights = 0;
    // Enabled lights take slots in the container's order. Once the slots are full, the remaining
    // lights are passed over even when enabled.
    for (const auto& entry : this->lights) {
        if (!entry.second.enabled || uint32_t(numLights) >= maxLights) {
            continue;
        }
        const Light& l = entry.second.light;
        const int i = numLights++;
        pos[i][0] = l.position.x;
        pos[i][1] = l.position.y;
        pos[i][2] = l.position.z;
        // The type is carried in .w of the position, and the vertex part reads it back with int().
        pos[i][3] = float(l.type);
        dir[i][0] = l.direction.x;
        dir[i][1] = l.direction.y;
        dir[i][2] = l.direction.z;
        const ColorValue* colors[3] = {&l.diffuse, &l.specular, &l.ambient};
        float(*targets[3])[4] = {diffuse, specular, lightAmbient};
        for (int c = 0; c < 3; c++) {
            targets[c][i][0] = colors[c]->r;
            targets[c][i][1] = colors[c]->g;
            targets[c][i][2] = colors[c]->b;
            targets[c][i][3] = colors[c]->a;
        }
        att[i][0] = l.attenuation0;
        att[i][1] = l.attenuation1;
        att[i][2] = l.attenuation2;
        // The range is stored in .w. A vertex farther away than the range gets nothing from this
        // light.
        att[i][3] = l.range;
        // Cosines of the half cone angles, inner then outer, so the shader can compare them with a
        // dot product. Theta 0.5 and phi 1.0 give 0.969 and 0.878: full light above 0.969 and none
        // at or below 0.878.
        spot[i][0] = std::cos(l.theta * 0.5f);
        spot[i][1] = std::cos(l.phi * 0.5f);
        spot[i][2] = l.falloff;
    }
    put(U_NumLights, UNIFORM_INT1, 1, &numLights);
    put(U_LightPos, UNIFORM_FLOAT4, MaxFfpLights, pos);
    put(U_LightDir, UNIFORM_FLOAT4, MaxFfpLights, dir);
    put(U_LightDiffuse, UNIFORM_FLOAT4, MaxFfpLights, diffuse);
    put(U_LightSpecular, UNIFORM_FLOAT4, MaxFfpLights, specular);
    put(U_LightAmbient, UNIFORM_FLOAT4, MaxFfpLights, lightAmbient);
    put(U_LightAtt, UNIFORM_FLOAT4, MaxFfpLights, att);
    put(U_LightSpot, UNIFORM_FLOAT4, MaxFfpLights, spot);

    // Each material colour goes up as four floats, which needs its red, green, blue and alpha laid
    // out as consecutive floats.
    put(U_MatDiffuse, UNIFORM_FLOAT4, 1, &this->material.diffuse);
    put(U_MatAmbient, UNIFORM_FLOAT4, 1, &this->material.ambient);
    put(U_MatSpecular, UNIFORM_FLOAT4, 1, &this->material.specular);
    put(U_MatEmissive, UNIFORM_FLOAT4, 1, &this->material.emissive);
    put(U_MatPower, UNIFORM_FLOAT1, 1, &this->material.power);

    // A table mode other than FOG_NONE wins over the vertex mode. The fragment part fogs only when
    // the chosen mode is nonzero and fog is enabled.
    const uint32_t tableMode = rs[RS_FOGTABLEMODE];
    const int32_t fogMode[2] = {int32_t(tableMode != FOG_NONE ? tableMode : rs[RS_FOGVERTEXMODE]),
                                rs[RS_RANGEFOGENABLE] ? 1 : 0};
    put(U_FogMode, UNIFORM_INT2, 1, fogMode);
    // Start, end and density are floats stored as bits in the render states; BitsFloat reads them
    // back.
    const float fog[4] = {BitsFloat(rs[RS_FOGSTART]), BitsFloat(rs[RS_FOGEND]), BitsFloat(rs[RS_FOGDENSITY]),
                          rs[RS_FOGENABLE] ? 1.0f : 0.0f};
    put(U_Fog, UNIFORM_FLOAT4, 1, fog);
    float fogColor[4];
    ColorToFloats(rs[RS_FOGCOLOR], fogColor);
    put(U_FogColor, UNIFORM_FLOAT4, 1, fogColor);

    const int32_t unit = 0;
    put(U_Texture0, UNIFORM_INT1, 1, &unit);
    // Only a 2D texture on stage 0 is sampled. Anything else, or no texture, reads as white, so
    // texture arguments become neutral.
    const int32_t hasTexture = (this->textures[0] && this->textures[0]->GetType() == RTYPE_TEXTURE) ? 1 : 0;
    put(U_HasTexture, UNIFORM_INT1, 1, &hasTexture);
    // Stage 0 only; the fourth entry just pads the ivec4.
    const int32_t colorStage[4] = {int32_t(stage0[TSS_COLOROP]), int32_t(stage0[TSS_COLORARG1]),
                                   int32_t(stage0[TSS_COLORARG2]), 0};
    const int32_t alphaStage[4] = {int32_t(stage0[TSS_ALPHAOP]), int32_t(stage0[TSS_ALPHAARG1]),
                                   int32_t(stage0[TSS_ALPHAARG2]), 0};
    put(U_ColorStage, UNIFORM_INT4, 1, colorStage);
    put(U_AlphaStage, UNIFORM_INT4, 1, alphaStage);
    float factor[4];
    ColorToFloats(rs[RS_TEXTUREFACTOR], factor);
    put(U_TFactor, UNIFORM_FLOAT4, 1, factor);
}

} // namespace gfx
