#ifndef K_BENCHMATERIAL_H
#define K_BENCHMATERIAL_H
//------------------------------------------------------------------------------
/**
    What the benchmarks that draw the engine's material look against plain
    OpenGL share: the material effect's fragment program as plain GLSL (the
    uniforms under the effect's names) and the centre pixel of the Direct3D 9
    server's back buffer, to see that the server drew; and the Direct3D 9
    server over OpenGL that they draw through.
*/
#include "gfx2/kd3d9classes.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kgfx2classes.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxopengl.h"
#include "resource/kresourceclasses.h"

#include "kbenchrawgl.h"

#include <epoxy/gl.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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

/// A kernel with the resource server and a Direct3D 9 server over OpenGL
/// whose display of width x height is open, the project's effects at
/// "shaders:"; null with a line when that cannot be had (the kernel is
/// then deleted and *outKernel null).
inline kD3D9Server* kBenchOpenGlServer(kKernelServer** outKernel, int width, int height)
{
    kKernelServer* kernel = kNew(kKernelServer);
    *outKernel = kernel;
    kAddModules(kernel, kResourceClasses);
    kAddModules(kernel, kGfx2Classes);
    kD3D9Package(kernel);
    kernel->New("kresourceserver", "/sys/servers/resource");
    kFileServer2::Instance()->SetAssign("shaders", KESTREL_SOURCE_DIR "/data/shaders/");
    gfx::Driver* driver = gfx::CreateGlDriver(gfx::GlOptions());
    if (!driver) {
        fprintf(stderr, "no OpenGL 3.3 core context here\n");
        kDelete(kernel);
        *outKernel = nullptr;
        return nullptr;
    }
    kD3D9Server::SetNextDriver(driver);
    kD3D9Server* gfxServer = static_cast<kD3D9Server*>(kernel->New("kd3d9server", "/sys/servers/gfx"));
    kDisplayMode2 mode;
    mode.SetWidth(ushort(width));
    mode.SetHeight(ushort(height));
    mode.SetVerticalSync(false);
    gfxServer->SetDisplayMode(mode);
    if (!gfxServer->OpenDisplay()) {
        fprintf(stderr, "could not open the display\n");
        return nullptr;
    }
    return gfxServer;
}

/// A file name in the temporary folder that no other run uses.
inline std::string kBenchTempFile(const char* stem, const char* extension)
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return (std::filesystem::temp_directory_path() / (std::string(stem) + std::to_string(now) + extension)).string();
}

/// A program of a vertex text and the material fragment program, the
/// attributes bound to locations 0, 1, ... in order; 0 when it does not link.
inline GLuint kBenchMaterialProgram(const char* vertexText, const std::vector<const char*>& attributes)
{
    GLuint program = glCreateProgram();
    GLuint vs = kBenchRawGl::Compile(GL_VERTEX_SHADER, vertexText);
    GLuint fs = kBenchRawGl::Compile(GL_FRAGMENT_SHADER, kBenchMaterialFragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    for (size_t a = 0; a < attributes.size(); a++) {
        glBindAttribLocation(program, GLuint(a), attributes[a]);
    }
    glLinkProgram(program);
    // Flagged now, gone with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

/// The material and directional light uniforms of the current program as
/// the engine's cases set them: white diffuse, no specular, the direction
/// towards the light and its range and ambient.
inline void kBenchMaterialUniforms(GLuint program, const vector3& lightPos, float lightRange, float ambient)
{
    glUniform3f(glGetUniformLocation(program, "LightPos"), lightPos.x, lightPos.y, lightPos.z);
    glUniform3f(glGetUniformLocation(program, "EyePos"), 0.0f, 0.0f, 0.0f);
    glUniform1i(glGetUniformLocation(program, "LightType"), 1);
    glUniform1f(glGetUniformLocation(program, "LightRange"), lightRange);
    glUniform4f(glGetUniformLocation(program, "LightDiffuse"), 1, 1, 1, 1);
    glUniform4f(glGetUniformLocation(program, "LightSpecular"), 1, 1, 1, 1);
    glUniform4f(glGetUniformLocation(program, "LightAmbient"), ambient, ambient, ambient, 1);
    glUniform4f(glGetUniformLocation(program, "MatDiffuse"), 1, 1, 1, 1);
    glUniform4f(glGetUniformLocation(program, "MatAmbient"), 1, 1, 1, 1);
    glUniform4f(glGetUniformLocation(program, "MatSpecular"), 0, 0, 0, 0);
    glUniform1f(glGetUniformLocation(program, "MatSpecularPower"), 32.0f);
    glUniform1i(glGetUniformLocation(program, "DiffSampler"), 0);
}

/// A bound size x size texture of one pixel value (0xAARRGGBB), filtered linearly.
inline GLuint kBenchFlatTexture(int size, uint32_t pixel)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const std::vector<uint32_t> texels(size_t(size * size), pixel);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

#endif
