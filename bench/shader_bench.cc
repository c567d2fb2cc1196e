// Drawing through the Direct3D 9 server and the material effect against
// plain OpenGL doing the same on the same implementation (llvmpipe when
// headless): a frame of 1,000 draws of one 1,000-triangle mesh (position,
// normal, uv) lit per pixel by a directional light with a texture, one
// parameter (the diffuse colour) changing before every draw.
//   Draw1000/server  kD3D9Server::DrawIndexed with "shaders:default.fx":
//                    the effect's Begin, pass, states, uploads and End
//                    around every draw;
//   Draw1000/gl      one program with the same GLSL, glUniform4fv and
//                    glDrawElements per draw.
// Every frame is cleared, presented and finished with glFinish; a first
// frame before the timing builds what is built lazily.
// After all runs the program prints "1,000 material draws, server / raw GL
// = X.XX"; the goal is 1.2 at most.
#include "content/kmeshwriter.h"
#include "gfx2/kd3d9classes.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kgfx2classes.h"
#include "gfx2/kmesh2.h"
#include "gfx2/kshader2.h"
#include "gfx2/ktexture2.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxopengl.h"
#include "resource/kresourceclasses.h"

#include "kbenchmaterial.h"
#include "kbenchrawgl.h"
#include "kbenchreporter.h"

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

const int Width = 512;
const int Height = 512;
const int NumDraws = 1000;
const int Columns = 25;
const int Rows = 20;

kKernelServer* kernel = nullptr;
kD3D9Server* gfxServer = nullptr;
std::string meshFile;

/// A grid of 25 x 20 quads (1,000 triangles), 32 pixels wide in the middle
/// of the view, so that the vertices weigh as much as the pixels.
kMeshData GridMesh()
{
    kMeshData mesh;
    mesh.vertexComponents = kMesh2::Coord | kMesh2::Normal | kMesh2::Uv0;
    for (int row = 0; row <= Rows; row++) {
        for (int col = 0; col <= Columns; col++) {
            const float u = float(col) / Columns;
            const float v = float(row) / Rows;
            const float vertex[8] = { u * 0.125f - 0.0625f, 0.0625f - v * 0.125f, 0.0f, 0.0f, 0.0f, 1.0f, u, v };
            mesh.vertices.insert(mesh.vertices.end(), vertex, vertex + 8);
        }
    }
    for (int row = 0; row < Rows; row++) {
        for (int col = 0; col < Columns; col++) {
            const uint16_t a = uint16_t(row * (Columns + 1) + col);
            const uint16_t b = uint16_t(a + 1);
            const uint16_t c = uint16_t(a + Columns + 1);
            const uint16_t d = uint16_t(c + 1);
            mesh.indices.insert(mesh.indices.end(), { a, c, b, b, c, d });
        }
    }
    mesh.groups.push_back({ 0, int(mesh.vertices.size() / 8), 0, mesh.NumTriangles(), 0, 0 });
    return mesh;
}

/// The texture's every pixel (A8R8G8B8).
const uint32_t TexturePixel = 0xFFC0C0C0;


vector4 DrawColor(int i)
{
    return vector4(float(i % 7) / 7.0f, float(i % 5) / 5.0f, 0.5f, 1.0f);
}

/// The light of both cases: the direction towards it, 60 degrees off the normal.
kLight Light()
{
    kLight light;
    light.SetType(kLight::Directional);
    light.SetRange(10.0f);
    matrix44 m;
    m.m[1][1] = 0.5f;
    m.m[1][2] = -0.8660254f;
    m.m[2][1] = 0.8660254f;
    m.m[2][2] = 0.5f;
    light.SetTransform(m);
    light.SetAmbient(vector4(0.2f, 0.2f, 0.2f, 1.0f));
    return light;
}

//--- through the server -----------------------------------------------------------

void Draw1000Server(benchmark::State& state)
{
    kMesh2* mesh = gfxServer->NewMesh(nullptr);
    mesh->SetFilename(meshFile.c_str());
    kTexture2* texture = gfxServer->NewTexture(nullptr);
    texture->SetType(kTexture2::TEXTURE_2D);
    texture->SetWidth(64);
    texture->SetHeight(64);
    texture->SetFormat(kTexture2::A8R8G8B8);
    texture->SetUsage(kTexture2::CreateEmpty);
    kShader2* shader = gfxServer->NewShader(nullptr);
    shader->SetFilename("shaders:default.fx");
    if (!mesh->Load() || !texture->Load() || !shader->Load()) {
        state.SkipWithError("the mesh, texture or effect did not load");
        return;
    }
    kTexture2::LockInfo lock = {};
    if (texture->Lock(kTexture2::LockWriteOnly, 0, lock)) {
        for (int y = 0; y < 64; y++) {
            uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lock.surfPointer) + y * lock.surfPitch);
            for (int x = 0; x < 64; x++) {
                row[x] = TexturePixel;
            }
        }
        texture->Unlock(0);
    }
    shader->SetTexture(kShaderState::DiffMap0, texture);
    gfxServer->SetLightingType(kGfxServer2::Shader);
    const int numIndices = mesh->GetNumIndices();
    const int numVertices = mesh->GetNumVertices();
    auto frame = [&]() {
        gfxServer->BeginFrame();
        gfxServer->BeginScene();
        gfxServer->Clear(kGfxServer2::AllBuffers, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0);
        gfxServer->SetTransform(kGfxServer2::View, matrix44());
        gfxServer->SetTransform(kGfxServer2::Projection, matrix44());
        matrix44 model;
        model.m[3][2] = 0.5f;
        gfxServer->SetTransform(kGfxServer2::Model, model);
        gfxServer->AddLight(Light());
        gfxServer->SetMesh(mesh, mesh);
        gfxServer->SetVertexRange(0, numVertices);
        gfxServer->SetIndexRange(0, numIndices);
        gfxServer->SetShader(shader);
        for (int i = 0; i < NumDraws; i++) {
            shader->SetVector4(kShaderState::MatDiffuse, DrawColor(i));
            gfxServer->DrawIndexed(kGfxServer2::TriangleList);
        }
        gfxServer->EndScene();
        gfxServer->PresentScene();
        gfxServer->EndFrame();
        glFinish();
    };
    frame();
    for (auto _ : state) {
        frame();
    }
    if (0 == (CentrePixel(gfxServer, Width, Height) & 0xFFFFFF)) {
        state.SkipWithError("the server drew nothing");
    }
    gfxServer->SetMesh(nullptr, nullptr);
    gfxServer->SetShader(nullptr);
    shader->Release();
    texture->Release();
    mesh->Release();
}

//--- plain OpenGL ---------------------------------------------------------------------

/// The material effect's vertex program as plain GLSL.
const char* const RawVertex = R"(#version 330 core
uniform mat4 Model;
uniform mat4 ModelViewProjection;
in vec4 a_POSITION0;
in vec3 a_NORMAL0;
in vec2 a_TEXCOORD0;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
void main()
{
    v_worldPos = (Model * a_POSITION0).xyz;
    v_normal = mat3(Model) * a_NORMAL0;
    v_uv = a_TEXCOORD0;
    gl_Position = ModelViewProjection * a_POSITION0;
}
)";



void Draw1000Gl(benchmark::State& state)
{
    kBenchRawGl raw;
    if (!raw.Open("shader bench", Width, Height)) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    const GLuint program = kBenchMaterialProgram(RawVertex, {"a_POSITION0", "a_NORMAL0", "a_TEXCOORD0"});
    if (!program) {
        state.SkipWithError("the program did not link");
        return;
    }
    glUseProgram(program);
    float model[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0.5f, 1 };
    glUniformMatrix4fv(glGetUniformLocation(program, "Model"), 1, GL_FALSE, model);
    glUniformMatrix4fv(glGetUniformLocation(program, "ModelViewProjection"), 1, GL_FALSE, model);
    kBenchMaterialUniforms(program, vector3(0.0f, 0.8660254f, 0.5f), 10.0f, 0.2f);
    const GLint colorLocation = glGetUniformLocation(program, "MatDiffuse");

    GLuint texture = kBenchFlatTexture(64, TexturePixel);

    const kMeshData mesh = GridMesh();
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(float)), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint16_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    glEnable(GL_CULL_FACE);
    const GLsizei numIndices = GLsizei(mesh.indices.size());
    auto frame = [&]() {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        for (int i = 0; i < NumDraws; i++) {
            const vector4 c = DrawColor(i);
            const float color[4] = { c.x, c.y, c.z, c.w };
            glUniform4fv(colorLocation, 1, color);
            glDrawElements(GL_TRIANGLES, numIndices, GL_UNSIGNED_SHORT, nullptr);
        }
        raw.Present();
        glFinish();
    };
    frame();
    for (auto _ : state) {
        frame();
    }
    if (!raw.DrewCentre()) {
        state.SkipWithError("plain OpenGL drew nothing");
    }
    glDeleteBuffers(2, buffers);
    glDeleteTextures(1, &texture);
    glDeleteProgram(program);
}

BENCHMARK(Draw1000Server)
    ->Name("Draw1000/server")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);
BENCHMARK(Draw1000Gl)->Name("Draw1000/gl")->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    // Headless by default, as in the tests.
    if (!getenv("SDL_VIDEODRIVER") && !getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY")) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    benchmark::Initialize(&argc, argv);
    gfxServer = kBenchOpenGlServer(&kernel, Width, Height);
    if (!gfxServer) {
        return kernel ? 1 : 0;
    }
    meshFile = kBenchTempFile("kestrel-shader-bench-", ".kvx2");
    if (!kMeshWriter::Save(GridMesh(), meshFile)) {
        fprintf(stderr, "could not write %s\n", meshFile.c_str());
        return 1;
    }
    // The fastest of the runs: llvmpipe's threads feel every other job.
    kBenchReporter reporter(kBenchReporter::Real, kBenchReporter::Fastest);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("1,000 material draws, server / raw GL", "Draw1000/server", "Draw1000/gl", 1.2);
    gfxServer->Release();
    kDelete(kernel);
    std::error_code ec;
    std::filesystem::remove(meshFile, ec);
    benchmark::Shutdown();
    return 0;
}
