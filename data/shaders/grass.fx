#kfx 1
//------------------------------------------------------------------------------
//  grass.fx
//
//  The points of a terrain grass node, coloured from the terrain tile
//  under them (AmbientMap0, placed by the TexGenS/TexGenT planes in the
//  model's space) and tested against the scene's depth.
//------------------------------------------------------------------------------
#include "shared.fx"

texture AmbientMap0;
float4 TexGenS = {1.0, 0.0, 0.0, 0.0};
float4 TexGenT = {0.0, 0.0, 1.0, 0.0};
float4 MatDiffuse = {1.0, 1.0, 1.0, 1.0};

sampler2D GrassSampler
{
    Texture = <AmbientMap0>;
    AddressU = Clamp;
    AddressV = Clamp;
    MinFilter = Linear;
    MagFilter = Linear;
}

glsl vertex vsGrass {
in vec4 a_POSITION0;
out vec2 v_uv;
void main()
{
    vec4 p = vec4(a_POSITION0.xyz, 1.0);
    v_uv = vec2(dot(p, TexGenS), dot(p, TexGenT));
    gl_Position = mul(p, ModelViewProjection);
}
}

glsl fragment fsGrass {
in vec2 v_uv;
void main()
{
    o_COLOR0 = vec4(texture(GrassSampler, v_uv).rgb * MatDiffuse.rgb, MatDiffuse.a);
}
}

technique tGrass <string Requires = "vs_2_0 ps_2_0";>
{
    pass p0
    {
        VertexProgram = vsGrass;
        FragmentProgram = fsGrass;
        CullMode = None;
        ZEnable = True;
        ZWriteEnable = False;
        ZFunc = LessEqual;
        AlphaBlendEnable = False;
    }
}
