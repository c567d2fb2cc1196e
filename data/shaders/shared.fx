#kfx 1
//------------------------------------------------------------------------------
//  shared.fx
//
//  The parameters the graphics server sets for every effect. They are
//  declared shared, so they live once in the effect pool: an effect that
//  includes this file sees what the server set on the "shared" shader.
//
//  The kfx format in brief (the whole grammar: platform/gfx/effect/gfxeffect.h):
//
//      #include "file"   #define NAME text   #if / #ifdef / #elif / #else / #endif
//          predefined: KFX_FEATURESET (KFX_DX7 .. KFX_DX9FLT), VS_PROFILE,
//          PS_PROFILE, KFX_INCLUDE_LEVEL (0 in the file loaded itself)
//      [shared] type Name[N] [: Semantic] [<bool Instance = true;>] [= default];
//          types: bool int float float2 float3 float4 float4x4 float4x3
//                 texture textureCUBE
//      sampler2D Name { Texture = <Param>; AddressU = Wrap; MinFilter = Linear; }
//      glsl common { GLSL 3.30 put before every program }
//      glsl vertex Name { ... }   glsl fragment Name { ... }
//          inputs a_POSITION0, a_NORMAL0, a_TEXCOORD0 ...; outputs gl_Position
//          and o_COLOR0; every parameter and sampler is declared under its
//          name; mul(v, M) multiplies a row vector as the engine does
//      technique Name [<string Requires = "vs_2_0 ps_2_0";>] {
//          pass Name { VertexProgram = V; FragmentProgram = F;
//                      CullMode = <CullMode>; ZWriteEnable = true; ... }
//      }
//      technique Cheap <string StandsInFor = "Name"; int LightType = 1;> { ... }
//          runs in place of Name while every parameter it names holds
//          the value given (the same picture for less)
//      A pass without programs runs the fixed-function emulation.
//      State values are constants, value names or <Param>; a state bound to
//      a parameter is set again whenever the parameter changes.
//------------------------------------------------------------------------------
#ifndef SHARED_FX
#define SHARED_FX

// Transforms (row vectors: a point p becomes mul(p, Model)).
shared float4x4 Model;
shared float4x4 InvModel;
shared float4x4 View;
shared float4x4 InvView;
shared float4x4 Projection;
shared float4x4 ModelView;
shared float4x4 InvModelView;
shared float4x4 ModelViewProjection;
shared float4x4 TextureTransform0;
shared float4x4 TextureTransform1;
shared float4x4 TextureTransform2;
shared float4x4 TextureTransform3;

// The eye in world space and in the model's space.
shared float3 EyePos;
shared float3 ModelEyePos;

// Seconds of the time server; the render target's size in pixels and half
// a pixel in texture units.
shared float Time;
shared float2 DisplayResolution;
shared float2 HalfPixelSize;

// The light of the scene. LightPos is the position of a point light and the
// direction towards a directional light (LightType 1); spot lights are
// drawn as point lights.
shared float3 LightPos;
shared int LightType;
shared float LightRange = 1.0;
shared float4 LightDiffuse = {1.0, 1.0, 1.0, 1.0};
shared float4 LightSpecular = {1.0, 1.0, 1.0, 1.0};
shared float4 LightAmbient = {0.0, 0.0, 0.0, 1.0};
shared float4 ShadowIndex;

glsl common {
// The unit vector from a world position towards the light.
vec3 LightDirection(vec3 worldPos)
{
    return LightType == 1 ? normalize(LightPos) : normalize(LightPos - worldPos);
}

// n . l of a directional light at a pixel, from the interpolated normal:
// what LightDirection and LightAttenuation give there, for less.
float DirectionalNDotL(vec3 normal)
{
    return max(dot(normalize(normal), normalize(LightPos)), 0.0);
}

// How much of the light reaches a world position: all of a directional
// light, a point light's fading to nothing at its range.
float LightAttenuation(vec3 worldPos)
{
    if (LightType == 1) {
        return 1.0;
    }
    return saturate(1.0 - length(LightPos - worldPos) / max(LightRange, 1e-6));
}
}

#endif

#if KFX_INCLUDE_LEVEL == 0
// Loaded on its own as the server's "shared" shader, which nothing draws
// with; one pass lets it validate.
technique tShared
{
    pass p0
    {
    }
}
#endif
