#kfx 1
//------------------------------------------------------------------------------
//  shadowmask.fx
//
//  Darkens the pixels that the shadow volumes (shadow.fx) left with a
//  stencil count other than 0: a full-screen quad, given in clip space,
//  blended black over them. The stencil is cleared with the next frame.
//------------------------------------------------------------------------------
#include "shared.fx"

float4 ShadowColor = {0.0, 0.0, 0.0, 0.5};

glsl vertex vsShadowMask {
in vec4 a_POSITION0;

void main()
{
    gl_Position = vec4(a_POSITION0.xy, 0.0, 1.0);
}
}

glsl fragment fsShadowMask {
void main()
{
    o_COLOR0 = ShadowColor;
}
}

technique tShadowMask
{
    pass p0
    {
        VertexProgram = vsShadowMask;
        FragmentProgram = fsShadowMask;
        ZEnable = False;
        ZWriteEnable = False;
        CullMode = None;
        ScissorTestEnable = False;
        StencilEnable = True;
        TwoSidedStencilMode = False;
        StencilFunc = NotEqual;
        StencilRef = 0;
        StencilMask = 255;
        StencilWriteMask = 0;
        StencilFail = Keep;
        StencilZFail = Keep;
        StencilPass = Keep;
        AlphaBlendEnable = True;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
    }
}
