#kfx 1
//------------------------------------------------------------------------------
//  skinned.fx
//
//  A skinned mesh (kskinshapenode) lit like default.fx. Every vertex is
//  moved by up to four joints of the fragment's joint palette (the skin
//  matrices of at most 72 joints that the skin renderer loads before each
//  fragment), weighted by its blend weights; a_BLENDINDICES0 holds the
//  palette slots. skinned_shadow.fx is the same surface that also takes the
//  light's screen-space shadow (ShadowMap, channel ShadowIndex). As in
//  default.fx, tSkinnedDirectional stands in under a directional light
//  without specular.
//------------------------------------------------------------------------------
#include "shared.fx"

texture DiffMap0;
float4 MatDiffuse = {1.0, 1.0, 1.0, 1.0};
float4 MatAmbient = {1.0, 1.0, 1.0, 1.0};
float4 MatSpecular = {0.0, 0.0, 0.0, 0.0};
float MatSpecularPower = 32.0;
float4x4 JointPalette[72];
int CullMode = 2;
#ifdef SKINNED_SHADOW
texture ShadowMap;
#endif

sampler2D DiffSampler
{
    Texture = <DiffMap0>;
    AddressU = Wrap;
    AddressV = Wrap;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
}

#ifdef SKINNED_SHADOW
sampler2D ShadowSampler
{
    Texture = <ShadowMap>;
    AddressU = Clamp;
    AddressV = Clamp;
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = None;
}
#endif

glsl vertex vsSkinned {
in vec4 a_POSITION0;
in vec3 a_NORMAL0;
in vec2 a_TEXCOORD0;
in vec4 a_BLENDWEIGHT0;
in vec4 a_BLENDINDICES0;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
#ifdef SKINNED_SHADOW
out vec4 v_clip;
#endif

void main()
{
    vec4 pos = vec4(a_POSITION0.xyz, 1.0);
    vec3 skinnedPos = vec3(0.0);
    vec3 skinnedNormal = vec3(0.0);
    for (int i = 0; i < 4; i++) {
        float weight = a_BLENDWEIGHT0[i];
        if (weight > 0.0) {
            mat4 joint = JointPalette[clamp(int(a_BLENDINDICES0[i] + 0.5), 0, 71)];
            skinnedPos += mul(pos, joint).xyz * weight;
            skinnedNormal += mul(a_NORMAL0, mat3(joint)) * weight;
        }
    }
    vec4 p = vec4(skinnedPos, 1.0);
    v_worldPos = mul(p, Model).xyz;
    v_normal = mul(skinnedNormal, mat3(Model));
    v_uv = a_TEXCOORD0;
    gl_Position = mul(p, ModelViewProjection);
#ifdef SKINNED_SHADOW
    v_clip = gl_Position;
#endif
}
}

#ifdef SKINNED_SHADOW
glsl common {
// The part of the light that the screen-space shadow leaves at a pixel.
float ShadowFactor(vec4 clip)
{
    vec2 screen = clip.xy / clip.w * vec2(0.5, -0.5) + vec2(0.5);
    return 1.0 - saturate(dot(texture(ShadowSampler, screen), ShadowIndex));
}
}
#endif

glsl fragment fsSkinned {
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
#ifdef SKINNED_SHADOW
in vec4 v_clip;
#endif

void main()
{
    vec4 tex = texture(DiffSampler, v_uv);
    vec3 n = normalize(v_normal);
    vec3 l = LightDirection(v_worldPos);
    float attenuation = LightAttenuation(v_worldPos);
#ifdef SKINNED_SHADOW
    attenuation *= ShadowFactor(v_clip);
#endif
    float nDotL = max(dot(n, l), 0.0);
    vec3 h = normalize(l + normalize(EyePos - v_worldPos));
    float specular = nDotL > 0.0 ? pow(max(dot(n, h), 0.0), MatSpecularPower) : 0.0;
    vec3 lit = MatAmbient.rgb * LightAmbient.rgb + MatDiffuse.rgb * LightDiffuse.rgb * nDotL * attenuation;
    vec3 color = tex.rgb * lit + MatSpecular.rgb * LightSpecular.rgb * specular * attenuation;
    o_COLOR0 = vec4(color, tex.a * MatDiffuse.a);
}
}

// tSkinned's picture under a directional light without specular.
glsl fragment fsSkinnedDirectional {
in vec3 v_normal;
in vec2 v_uv;
#ifdef SKINNED_SHADOW
in vec4 v_clip;
#endif

void main()
{
    vec4 tex = texture(DiffSampler, v_uv);
    float attenuation = 1.0;
#ifdef SKINNED_SHADOW
    attenuation *= ShadowFactor(v_clip);
#endif
    float nDotL = DirectionalNDotL(v_normal);
    vec3 lit = MatAmbient.rgb * LightAmbient.rgb + MatDiffuse.rgb * LightDiffuse.rgb * nDotL * attenuation;
    o_COLOR0 = vec4(tex.rgb * lit, tex.a * MatDiffuse.a);
}
}

technique tSkinned <string Requires = "vs_2_0 ps_2_0";>
{
    pass p0
    {
        VertexProgram = vsSkinned;
        FragmentProgram = fsSkinned;
        CullMode = <CullMode>;
        ZEnable = True;
        ZWriteEnable = True;
        ZFunc = LessEqual;
        AlphaBlendEnable = False;
    }
}

technique tSkinnedDirectional <string Requires = "vs_2_0 ps_2_0"; string StandsInFor = "tSkinned"; int LightType = 1;
                               float MatSpecular = 0.0;>
{
    pass p0
    {
        VertexProgram = vsSkinned;
        FragmentProgram = fsSkinnedDirectional;
        CullMode = <CullMode>;
        ZEnable = True;
        ZWriteEnable = True;
        ZFunc = LessEqual;
        AlphaBlendEnable = False;
    }
}
