#ifndef K_BENCHMATERIAL_H
#define K_BENCHMATERIAL_H
//------------------------------------------------------------------------------
/**
    What the benchmarks that draw the engine's material look against plain
    OpenGL share: the material effect's fragment program as plain GLSL (the
    uniforms under the effect's names) and the centre pixel of the Direct3D 9
    server's back buffer, to see that the server drew.
*/
#include "gfx2/kd3d9server.h"
#include "platform/gfx/gfxdevice.h"

#include <cstdint>

/// The fragment program of "shaders:default.fx" and "shaders:skinned.fx".
inline const char* const kBenchMaterialFragment = R"(#version 330 core
layout(location = 0) out vec4 o_COLOR0;
uniform sampler2D DiffSampler;
uniform vec3 LightPos;
uniform int LightType;
uniform float LightRange;
uniform vec3 EyePos;
uniform vec4 LightDiffuse;
uniform vec4 LightSpecular;
uniform vec4 LightAmbient;
uniform vec4 MatDiffuse;
uniform vec4 MatAmbient;
uniform vec4 MatSpecular;
uniform float MatSpecularPower;
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
vec3 LightDirection(vec3 worldPos)
{
    return LightType == 1 ? normalize(LightPos) : normalize(LightPos - worldPos);
}
float LightAttenuation(vec3 worldPos)
{
    if (LightType == 1) {
        return 1.0;
    }
    return clamp(1.0 - length(LightPos - worldPos) / max(LightRange, 1e-6), 0.0, 1.0);
}
void main()
{
    vec4 tex = texture(DiffSampler, v_uv);
    vec3 n = normalize(v_normal);
    vec3 l = LightDirection(v_worldPos);
    float attenuation = LightAttenuation(v_worldPos);
    float nDotL = max(dot(n, l), 0.0);
    vec3 h = normalize(l + normalize(EyePos - v_worldPos));
    float specular = nDotL > 0.0 ? pow(max(dot(n, h), 0.0), MatSpecularPower) : 0.0;
    vec3 lit = MatAmbient.rgb * LightAmbient.rgb + MatDiffuse.rgb * LightDiffuse.rgb * nDotL * attenuation;
    vec3 color = tex.rgb * lit + MatSpecular.rgb * LightSpecular.rgb * specular * attenuation;
    o_COLOR0 = vec4(color, tex.a * MatDiffuse.a);
}
)";

/// The centre pixel (0xAARRGGBB) of the server's back buffer of width x height.
inline uint32_t CentrePixel(kD3D9Server* gfxServer, int width, int height)
{
    gfx::Device* device = gfxServer->GetD3D9Device();
    gfx::Surface* back = nullptr;
    gfx::Surface* copy = nullptr;
    uint32_t pixel = 0;
    device->GetBackBuffer(0, 0, gfx::BACKBUFFER_TYPE_MONO, &back);
    const gfx::SurfaceDesc desc = back->Desc();
    if (gfx::Succeeded(device->CreateOffscreenPlainSurface(desc.width, desc.height, desc.format,
                                                           gfx::POOL_SYSTEMMEM, &copy)) &&
        gfx::Succeeded(device->GetRenderTargetData(back, copy))) {
        gfx::LockedRect locked = {};
        if (gfx::Succeeded(copy->LockRect(locked, nullptr, gfx::LOCK_READONLY))) {
            const uint8_t* row = static_cast<const uint8_t*>(locked.bits) + (height / 2) * locked.pitch;
            pixel = reinterpret_cast<const uint32_t*>(row)[width / 2];
            copy->UnlockRect();
        }
    }
    gfx::SafeRelease(copy);
    gfx::SafeRelease(back);
    return pixel;
}

#endif
