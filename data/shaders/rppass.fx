#kfx 1
//------------------------------------------------------------------------------
//  rppass.fx
//
//  The render path's pass shader: one technique per kind of pass, each of
//  one pass. Its states are where a pass starts from; the phase and scene
//  shaders inside the pass set their own on top. tCopy draws the pass's
//  full-screen quad with the texture DiffMap0 (a render target).
//------------------------------------------------------------------------------
#include "shared.fx"

texture DiffMap0;

sampler2D CopySampler
{
    Texture = <DiffMap0>;
    AddressU = Clamp;
    AddressV = Clamp;
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = None;
}

glsl vertex vsCopy {
in vec4 a_POSITION0;
in vec2 a_TEXCOORD0;
out vec2 v_uv;

void main()
{
    // The quad is given in clip space already.
    v_uv = a_TEXCOORD0;
    gl_Position = vec4(a_POSITION0.xyz, 1.0);
}
}

glsl fragment fsCopy {
in vec2 v_uv;

void main()
{
    o_COLOR0 = texture(CopySampler, v_uv);
}
}

// The scene: depth test and writes, no blending, no stencil.
technique tScene
{
    pass p0
    {
        ZEnable = True;
        ZWriteEnable = True;
        ZFunc = LessEqual;
        AlphaBlendEnable = False;
        AlphaTestEnable = False;
        StencilEnable = False;
        ScissorTestEnable = False;
        ColorWriteEnable = 15;
        CullMode = CW;
    }
}

// Stencil shadows: the shadow server sets the stencil states of its
// volumes; colour stays untouched until it darkens the shadowed pixels.
technique tShadow
{
    pass p0
    {
        ZEnable = True;
        ZWriteEnable = False;
        ZFunc = LessEqual;
        AlphaBlendEnable = False;
        ScissorTestEnable = True;
    }
}

// The GUI and the console over the finished frame.
technique tGui
{
    pass p0
    {
        ZEnable = False;
        ZWriteEnable = False;
        StencilEnable = False;
        ScissorTestEnable = False;
        CullMode = None;
        AlphaBlendEnable = True;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
    }
}

// A render target copied onto the pass's target.
technique tCopy
{
    pass p0
    {
        VertexProgram = vsCopy;
        FragmentProgram = fsCopy;
        ZEnable = False;
        ZWriteEnable = False;
        StencilEnable = False;
        ScissorTestEnable = False;
        CullMode = None;
        AlphaBlendEnable = False;
    }
}
