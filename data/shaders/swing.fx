#kfx 1
//------------------------------------------------------------------------------
//  swing.fx
//
//  Plants of the swing shape node: Swing turns each vertex about the
//  bottom centre of the node's box, more the higher the vertex sits in the
//  box, so the foot stays put and the top sways. Lit and textured as
//  default.fx does.
//------------------------------------------------------------------------------
#include "shared.fx"

texture DiffMap0;
float4 MatDiffuse = {1.0, 1.0, 1.0, 1.0};
float4 MatAmbient = {1.0, 1.0, 1.0, 1.0};
float4x4 Swing;
float4 Wind = {1.0, 0.0, 0.0, 0.5};
float3 BoxMinPos = {-1.0, 0.0, -1.0};
float3 BoxMaxPos = {1.0, 1.0, 1.0};
float3 BoxCenter = {0.0, 0.5, 0.0};
int CullMode = 1;

sampler2D DiffSampler
{
    Texture = <DiffMap0>;
    AddressU = Wrap;
    AddressV = Wrap;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
}

glsl vertex vsSwing {
in vec4 a_POSITION0;
in vec3 a_NORMAL0;
in vec2 a_TEXCOORD0;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;

void main()
{
    vec3 foot = vec3(BoxCenter.x, BoxMinPos.y, BoxCenter.z);
    float height = clamp((a_POSITION0.y - BoxMinPos.y) / max(BoxMaxPos.y - BoxMinPos.y, 1e-6), 0.0, 1.0);
    vec3 swung = foot + mul(a_POSITION0.xyz - foot, mat3(Swing));
    vec4 pos = vec4(mix(a_POSITION0.xyz, swung, height), 1.0);
    v_worldPos = mul(pos, Model).xyz;
    v_normal = mul(a_NORMAL0, mat3(Model));
    v_uv = a_TEXCOORD0;
    gl_Position = mul(pos, ModelViewProjection);
}
}

glsl fragment fsSwing {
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

technique tSwing <string Requires = "vs_2_0 ps_2_0";>
{
    pass p0
    {
        VertexProgram = vsSwing;
        FragmentProgram = fsSwing;
        CullMode = <CullMode>;
        ZEnable = True;
        ZWriteEnable = True;
        ZFunc = LessEqual;
        AlphaBlendEnable = False;
    }
}
