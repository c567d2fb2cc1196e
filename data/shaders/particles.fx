#kfx 1
//------------------------------------------------------------------------------
//  particles.fx
//
//  The particles of the particle shape node: each particle is six vertices
//  at its world position, spread into a camera-facing quad here. Uv0 is the
//  texture coordinate, Uv1 the corner (-1..1), Uv2 the rotation (radians)
//  and the size, Color the colour and alpha. Alpha blended over the scene,
//  tested against its depth without writing it.
//------------------------------------------------------------------------------
#include "shared.fx"

texture DiffMap0;
float4 MatDiffuse = {1.0, 1.0, 1.0, 1.0};

sampler2D DiffSampler
{
    Texture = <DiffMap0>;
    AddressU = Clamp;
    AddressV = Clamp;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
}

glsl vertex vsParticle {
in vec4 a_POSITION0;
in vec2 a_TEXCOORD0;
in vec2 a_TEXCOORD1;
in vec2 a_TEXCOORD2;
in vec4 a_COLOR0;
out vec2 v_uv;
out vec4 v_color;
void main()
{
    float c = cos(a_TEXCOORD2.x);
    float s = sin(a_TEXCOORD2.x);
    vec2 corner = vec2(a_TEXCOORD1.x * c - a_TEXCOORD1.y * s, a_TEXCOORD1.x * s + a_TEXCOORD1.y * c);
    vec4 eyePos = mul(vec4(a_POSITION0.xyz, 1.0), ModelView);
    eyePos.xy += corner * a_TEXCOORD2.y;
    gl_Position = mul(eyePos, Projection);
    v_uv = a_TEXCOORD0;
    v_color = a_COLOR0 * MatDiffuse;
}
}

glsl fragment fsParticle {
in vec2 v_uv;
in vec4 v_color;
void main()
{
    o_COLOR0 = texture(DiffSampler, v_uv) * v_color;
}
}

technique tParticle <string Requires = "vs_2_0 ps_2_0";>
{
    pass p0
    {
        VertexProgram = vsParticle;
        FragmentProgram = fsParticle;
        CullMode = None;
        ZEnable = True;
        ZWriteEnable = False;
        ZFunc = LessEqual;
        AlphaBlendEnable = True;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
    }
}

// The same particles added to what is behind them (fire, sparks, beams).
technique tParticleAdd <string Requires = "vs_2_0 ps_2_0";>
{
    pass p0
    {
        VertexProgram = vsParticle;
        FragmentProgram = fsParticle;
        CullMode = None;
        ZEnable = True;
        ZWriteEnable = False;
        ZFunc = LessEqual;
        AlphaBlendEnable = True;
        SrcBlend = SrcAlpha;
        DestBlend = One;
    }
}
