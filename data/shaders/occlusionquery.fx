#kfx 1
//------------------------------------------------------------------------------
//  occlusionquery.fx
//
//  The test shapes of occlusion queries: depth tested against what the
//  frame drew so far, but neither colour nor depth is written, so the
//  queries leave the frame as it was.
//------------------------------------------------------------------------------
#include "shared.fx"

glsl vertex vsQuery {
in vec4 a_POSITION0;

void main()
{
    gl_Position = mul(vec4(a_POSITION0.xyz, 1.0), ModelViewProjection);
}
}

glsl fragment fsQuery {
void main()
{
    o_COLOR0 = vec4(1.0, 1.0, 1.0, 1.0);
}
}

technique tQuery
{
    pass p0
    {
        VertexProgram = vsQuery;
        FragmentProgram = fsQuery;
        ZEnable = True;
        ZWriteEnable = False;
        ZFunc = LessEqual;
        CullMode = None;
        ColorWriteEnable = 0;
        AlphaBlendEnable = False;
        AlphaTestEnable = False;
        StencilEnable = False;
    }
}
