#kfx 1
//------------------------------------------------------------------------------
//  shape.fx
//
//  The graphics server's debug shapes and user primitives: one colour,
//  blended by its alpha, depth tested and written, both sides drawn. Only
//  the position is read, so the primitives' position-only vertices and the
//  shape meshes both fit.
//------------------------------------------------------------------------------
#include "shared.fx"

float4 MatDiffuse = {1.0, 1.0, 1.0, 1.0};

glsl vertex vsShape {
in vec4 a_POSITION0;

void main()
{
    gl_Position = mul(vec4(a_POSITION0.xyz, 1.0), ModelViewProjection);
}
}

glsl fragment fsShape {
void main()
{
    o_COLOR0 = MatDiffuse;
}
}

technique tShape
{
    pass p0
    {
        VertexProgram = vsShape;
        FragmentProgram = fsShape;
        ZEnable = True;
        ZWriteEnable = True;
        ZFunc = LessEqual;
        CullMode = None;
        AlphaBlendEnable = True;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        AlphaTestEnable = False;
    }
}
