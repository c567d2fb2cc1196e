#kfx 1
//------------------------------------------------------------------------------
//  default.fx
//
//  A textured surface lit per pixel by the scene's light (directional or
//  point): ambient, diffuse and specular terms, the texture modulating the
//  first two. tFixed is the same look from the fixed-function emulation,
//  lit per vertex by the device's lights. tDirectional stands in for
//  tDefault under a directional light without specular, where only the
//  diffuse term of the pixel's normal is left to compute.
//------------------------------------------------------------------------------
#include "shared.fx"

texture DiffMap0;
float4 MatDiffuse = {1.0, 1.0, 1.0, 1.0};
float4 MatAmbient = {1.0, 1.0, 1.0, 1.0};
float4 MatSpecular = {0.0, 0.0, 0.0, 0.0};
float MatSpecularPower = 32.0;
int CullMode = 2;
bool AlphaBlendEnable = false;

sampler2D DiffSampler
{
    Texture = <DiffMap0>;
    AddressU = Wrap;
    AddressV = Wrap;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
}

glsl vertex vsDefault {
in vec4 a_POSITION0;
in vec3 a_NORMAL0;
in vec2 a_TEXCOORD0;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;

void main()
{
    v_worldPos = mul(a_POSITION0, Model).xyz;
    v_normal = mul(a_NORMAL0, mat3(Model));
    v_uv = a_TEXCOORD0;
    gl_Position = mul(a_POSITION0, ModelViewProjection);
}
}

glsl fragment fsDefault {
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;

void main()
{
    vec4 tex = texture(DiffSampler, v_uv);
    vec3 n = normalize(v_normal);
    vec3 l = LightDirection(v_worldPos);
    float attenuation = LightAttenuation(v_worldPos);
    float nDotL = max(dot(n, l), 0.0);
    vec3 h = normalize(l + normalize(EyePos - v_worldPos));
    float specular = nDotL > 0.0 ? pow(max(dot(n, h), 0.0), MatSpecularPower) : 0.0;
    vec3 lit = MatAmbient.rgb * LightAmbient.rgb + MatDiffuse.rgb * LightDiffuse.rgb * nDotL * attenuation;
    vec3 color = tex.rgb * lit + MatSpecular.rgb * LightSpecular.rgb * specular * attenuation;
    o_COLOR0 = vec4(color, tex.a * MatDiffuse.a);
}
}

glsl fragment fsDirectional {
in vec3 v_normal;
in vec2 v_uv;

void main()
{
    vec4 tex = texture(DiffSampler, v_uv);
    float nDotL = DirectionalNDotL(v_normal);
    vec3 lit = MatAmbient.rgb * LightAmbient.rgb + MatDiffuse.rgb * LightDiffuse.rgb * nDotL;
    o_COLOR0 = vec4(tex.rgb * lit, tex.a * MatDiffuse.a);
}
}

technique tDefault <string Requires = "vs_2_0 ps_2_0";>
{
    pass p0
    {
        VertexProgram = vsDefault;
        FragmentProgram = fsDefault;
        CullMode = <CullMode>;
        ZEnable = True;
        ZWriteEnable = True;
        ZFunc = LessEqual;
        AlphaBlendEnable = <AlphaBlendEnable>;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
    }
}

technique tFixed
{
    pass p0
    {
        WorldTransform[0] = <Model>;
        ViewTransform = <View>;
        ProjectionTransform = <Projection>;
        Lighting = True;
        MaterialDiffuse = <MatDiffuse>;
        MaterialAmbient = <MatAmbient>;
        MaterialSpecular = <MatSpecular>;
        MaterialPower = <MatSpecularPower>;
        Texture[0] = <DiffMap0>;
        MinFilter[0] = Linear;
        MagFilter[0] = Linear;
        ColorOp[0] = Modulate;
        ColorArg1[0] = Texture;
        ColorArg2[0] = Diffuse;
        AlphaOp[0] = Modulate;
        AlphaArg1[0] = Texture;
        AlphaArg2[0] = Diffuse;
        CullMode = <CullMode>;
        ZEnable = True;
        ZWriteEnable = True;
        ZFunc = LessEqual;
        AlphaBlendEnable = <AlphaBlendEnable>;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
    }
}

technique tDirectional <string Requires = "vs_2_0 ps_2_0"; string StandsInFor = "tDefault"; int LightType = 1;
                        float MatSpecular = 0.0;>
{
    pass p0
    {
        VertexProgram = vsDefault;
        FragmentProgram = fsDirectional;
        CullMode = <CullMode>;
        ZEnable = True;
        ZWriteEnable = True;
        ZFunc = LessEqual;
        AlphaBlendEnable = <AlphaBlendEnable>;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
    }
}
