#kfx 1
//------------------------------------------------------------------------------
//  lattice.fx
//
//  The points of the subdivision shape node (grass and the like): each
//  point is drawn as a square that fades out between MinDist and MaxDist
//  from the eye. Points: position, normal, uv0, uv1, tangent.
//------------------------------------------------------------------------------
#include "shared.fx"

texture DiffMap0;
float4 MatDiffuse = {1.0, 1.0, 1.0, 1.0};
float MinDist = 7.0;
float MaxDist = 10.0;

sampler2D DiffSampler
{
    Texture = <DiffMap0>;
    AddressU = Clamp;
    AddressV = Clamp;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
}

glsl vertex vsLattice {
in vec4 a_POSITION0;
in vec2 a_TEXCOORD0;
out vec2 v_uv;
out float v_fade;
void main()
{
    float d = length(a_POSITION0.xyz - ModelEyePos);
    v_fade = 1.0 - clamp((d - MinDist) / max(MaxDist - MinDist, 1e-6), 0.0, 1.0);
    v_uv = a_TEXCOORD0;
    gl_Position = mul(vec4(a_POSITION0.xyz, 1.0), ModelViewProjection);
    gl_PointSize = 3.0;
}
}

glsl fragment fsLattice {
in vec2 v_uv;
in float v_fade;
void main()
{
    vec4 c = texture(DiffSampler, v_uv) * MatDiffuse;
    o_COLOR0 = vec4(c.rgb, c.a * v_fade);
}
}

technique tLattice <string Requires = "vs_2_0 ps_2_0";>
{
    pass p0
    {
        VertexProgram = vsLattice;
        FragmentProgram = fsLattice;
        PointSize = 3.0;
        CullMode = None;
        ZEnable = True;
        ZWriteEnable = True;
        ZFunc = LessEqual;
        AlphaBlendEnable = True;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
    }
}
