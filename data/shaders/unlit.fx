#kfx 1
//------------------------------------------------------------------------------
//  unlit.fx
//
//  A textured surface that no light changes: DiffMap0 times MatDiffuse,
//  for skies and glowing things. Opaque unless AlphaBlendEnable is set;
//  drawn once, in a phase with the light mode Off.
//------------------------------------------------------------------------------
#include "shared.fx"

texture DiffMap0;
float4 MatDiffuse = {1.0, 1.0, 1.0, 1.0};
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

glsl vertex vsUnlit {
in vec4 a_POSITION0;
in vec2 a_TEXCOORD0;
out vec2 v_uv;

void main()
{
    v_uv = a_TEXCOORD0;
    gl_Position = mul(a_POSITION0, ModelViewProjection);
}
}

glsl fragment fsUnlit {
in vec2 v_uv;

void main()
{
    o_COLOR0 = texture(DiffSampler, v_uv) * MatDiffuse;
}
}

technique tUnlit <string Requires = "vs_2_0 ps_2_0";>
{
    pass p0
    {
        VertexProgram = vsUnlit;
        FragmentProgram = fsUnlit;
        CullMode = <CullMode>;
        ZEnable = True;
        ZWriteEnable = True;
        ZFunc = LessEqual;
        AlphaBlendEnable = <AlphaBlendEnable>;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
    }
}
