#kfx 1
//------------------------------------------------------------------------------
//  shadow.fx
//
//  Stencil shadow volumes. Every caster vertex comes twice: w = 0 stays
//  where it is, w = 1 is pushed away from the light to infinity (a point at
//  w = 0 in clip space). Both faces are drawn in one pass with two-sided
//  stencil; the shadow server sets the four operations (depth fail: front
//  decrements, back increments), so the count of a pixel inside a volume
//  ends above 0. Colour and depth stay untouched. Depth clamping keeps the
//  copies at infinity (beyond the far plane) in the volume; shadowmask.fx
//  then darkens the counted pixels.
//------------------------------------------------------------------------------
#include "shared.fx"

shared float3 ModelLightPos;
int StencilFrontZFailOp = 8;
int StencilFrontPassOp = 1;
int StencilBackZFailOp = 7;
int StencilBackPassOp = 1;

glsl vertex vsShadow {
in vec4 a_POSITION0;

void main()
{
    vec3 p = a_POSITION0.xyz;
    if (a_POSITION0.w > 0.5) {
        vec3 away = (LightType == 1) ? -ModelLightPos : (p - ModelLightPos);
        gl_Position = mul(vec4(away, 0.0), ModelViewProjection);
    } else {
        gl_Position = mul(vec4(p, 1.0), ModelViewProjection);
    }
}
}

glsl fragment fsShadow {
void main()
{
    o_COLOR0 = vec4(0.0, 0.0, 0.0, 0.0);
}
}

technique tShadowVolume
{
    pass p0
    {
        VertexProgram = vsShadow;
        FragmentProgram = fsShadow;
        ZEnable = True;
        ZWriteEnable = False;
        ZFunc = Less;
        DepthClampEnable = True;
        ColorWriteEnable = 0;
        AlphaBlendEnable = False;
        CullMode = None;
        StencilEnable = True;
        TwoSidedStencilMode = True;
        StencilFunc = Always;
        CCW_StencilFunc = Always;
        StencilRef = 0;
        StencilMask = 255;
        StencilWriteMask = 255;
        StencilFail = Keep;
        CCW_StencilFail = Keep;
        StencilZFail = <StencilFrontZFailOp>;
        StencilPass = <StencilFrontPassOp>;
        CCW_StencilZFail = <StencilBackZFailOp>;
        CCW_StencilPass = <StencilBackPassOp>;
    }
}
