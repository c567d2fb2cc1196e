#kfx 1
//------------------------------------------------------------------------------
//  blendshape.fx
//
//  The blend shape node's morph targets: stream i holds target i's
//  position (a_POSITIONi) and normal (a_NORMALi), stream 0 also the texture
//  coordinate. VertexStreams targets are summed with the weights
//  VertexWeights1 (targets 0-3) and VertexWeights2 (targets 4-6), then lit
//  and textured as default.fx does; tBlendShapeDirectional stands in
//  under a directional light.
//------------------------------------------------------------------------------
#include "shared.fx"

texture DiffMap0;
float4 MatDiffuse = {1.0, 1.0, 1.0, 1.0};
float4 MatAmbient = {1.0, 1.0, 1.0, 1.0};
int VertexStreams = 0;
float4 VertexWeights1 = {0.0, 0.0, 0.0, 0.0};
float4 VertexWeights2 = {0.0, 0.0, 0.0, 0.0};
int CullMode = 2;

sampler2D DiffSampler
{
    Texture = <DiffMap0>;
    AddressU = Wrap;
    AddressV = Wrap;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
}

glsl vertex vsBlendShape {
in vec4 a_POSITION0;
in vec4 a_POSITION1;
in vec4 a_POSITION2;
in vec4 a_POSITION3;
in vec4 a_POSITION4;
in vec4 a_POSITION5;
in vec4 a_POSITION6;
in vec3 a_NORMAL0;
in vec3 a_NORMAL1;
in vec3 a_NORMAL2;
in vec3 a_NORMAL3;
in vec3 a_NORMAL4;
in vec3 a_NORMAL5;
in vec3 a_NORMAL6;
in vec2 a_TEXCOORD0;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;

void main()
{
    // Targets past VertexStreams have no stream bound: their weight is 0.
    float w[7] = float[7](VertexWeights1.x, VertexWeights1.y, VertexWeights1.z, VertexWeights1.w,
                          VertexWeights2.x, VertexWeights2.y, VertexWeights2.z);
    vec3 p[7] = vec3[7](a_POSITION0.xyz, a_POSITION1.xyz, a_POSITION2.xyz, a_POSITION3.xyz,
                        a_POSITION4.xyz, a_POSITION5.xyz, a_POSITION6.xyz);
    vec3 n[7] = vec3[7](a_NORMAL0, a_NORMAL1, a_NORMAL2, a_NORMAL3, a_NORMAL4, a_NORMAL5, a_NORMAL6);
    vec3 pos = vec3(0.0);
    vec3 normal = vec3(0.0);
    for (int i = 0; i < 7; i++) {
        if (i < VertexStreams) {
            pos += p[i] * w[i];
            normal += n[i] * w[i];
        }
    }
    vec4 modelPos = vec4(pos, 1.0);
    v_worldPos = mul(modelPos, Model).xyz;
    v_normal = mul(normal, mat3(Model));
    v_uv = a_TEXCOORD0;
    gl_Position = mul(modelPos, ModelViewProjection);
}
}

glsl fragment fsBlendShape {
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;

void main()
{
    vec4 tex = texture(DiffSampler, v_uv);
    vec3 l = LightDirection(v_worldPos);
    float nDotL = max(dot(normalize(v_normal), l), 0.0);
    vec3 lit = MatAmbient.rgb * LightAmbient.rgb +
               MatDiffuse.rgb * LightDiffuse.rgb * nDotL * LightAttenuation(v_worldPos);
    o_COLOR0 = vec4(tex.rgb * lit, tex.a * MatDiffuse.a);
}
}

// tBlendShape's picture under a directional light.
glsl fragment fsBlendShapeDirectional {
in vec3 v_normal;
in vec2 v_uv;

void main()
{
    vec4 tex = texture(DiffSampler, v_uv);
    vec3 lit = MatAmbient.rgb * LightAmbient.rgb + MatDiffuse.rgb * LightDiffuse.rgb * DirectionalNDotL(v_normal);
    o_COLOR0 = vec4(tex.rgb * lit, tex.a * MatDiffuse.a);
}
}

technique tBlendShape <string Requires = "vs_2_0 ps_2_0";>
{
    pass p0
    {
        VertexProgram = vsBlendShape;
        FragmentProgram = fsBlendShape;
        CullMode = <CullMode>;
        ZEnable = True;
        ZWriteEnable = True;
        ZFunc = LessEqual;
        AlphaBlendEnable = False;
    }
}

technique tBlendShapeDirectional <string Requires = "vs_2_0 ps_2_0"; string StandsInFor = "tBlendShape";
                                  int LightType = 1;>
{
    pass p0
    {
        VertexProgram = vsBlendShape;
        FragmentProgram = fsBlendShapeDirectional;
        CullMode = <CullMode>;
        ZEnable = True;
        ZWriteEnable = True;
        ZFunc = LessEqual;
        AlphaBlendEnable = False;
    }
}
