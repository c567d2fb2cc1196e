// Skinned characters through the engine against plain OpenGL doing the same
// on the same implementation (llvmpipe when headless): a frame of 20
// characters, each a 2,000-vertex mesh bound to 30 joints.
//   Skin20/engine  per character the skeleton is evaluated and the skin
//                  renderer uploads its 30-joint palette into
//                  "shaders:skinned.fx" and draws the fragment through the
//                  Direct3D 9 server (effect pass, states, uploads);
//   Skin20/gl      one program with the same skinning GLSL,
//                  glUniformMatrix4fv of the 30 matrices and glDrawElements
//                  per character.
// Every frame is cleared, presented and finished with glFinish; glibc
// keeps freed memory (see main) so that neither case times page faults.
// After all runs the program prints "20 skinned characters, engine / raw GL
// = X.XX"; the goal is 1.2 at most.
#include "character/kcharacter2.h"
#include "character/kcharskinrenderer.h"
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
#include "util/karray.h"

#include "kbenchmaterial.h"
#include "kbenchrawgl.h"
#include "kbenchreporter.h"

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The view is 256 x 256 pixels, which is the size both the engine server and the plain OpenGL
// context are opened with.
const int Width = 256;
const int Height = 256;
const int NumCharacters = 20;
const int NumJoints = 30;
// Columns and Rows count quads, so the strip has 40 x 50 = 2,000 vertices and 39 x 49 x 2 = 3,822
// triangles; the highest index, 1,999, fits the 16-bit indices.
const int Columns = 39;
const int Rows = 49;
// Sixteen floats per vertex: position 3, normal 3, uv 2, four blend weights and four joint
// indices, in that order; Skin20Gl's attribute sizes and offsets must follow it.
const int VertexWidth = 3 + 3 + 2 + 4 + 4;

// Set by main before any benchmark runs; both benchmarks draw through this server's window and
// context.
kKernelServer* kernel = nullptr;
kD3D9Server* gfxServer = nullptr;
// Written by main from SkinMesh before the runs, because Skin20Engine loads the mesh by file name.
std::string meshFile;

/// A strip of 40 x 50 = 2,000 vertices up the y axis; every row follows
/// the joint of its height with the next one blended in.
kMeshData SkinMesh()
{
    kMeshData mesh;
    mesh.vertexComponents = kMesh2::Coord | kMesh2::Normal | kMesh2::Uv0 | kMesh2::Weights | kMesh2::JIndices;
    for (int row = 0; row <= Rows; row++) {
        const float v = float(row) / Rows;
        // The row's height mapped onto the joint chain. For example, row 25 gives v = 25/49 ≈
        // 0.510 and j ≈ 14.80, so j0 = 14, j1 = 15 and the weights are 0.20 and 0.80.
        const float j = v * (NumJoints - 1);
        const int j0 = int(j);
        // On the top row j = 29 exactly, and the next joint would be 30, past the last joint; it
        // is clamped to 29 with f = 0, so that row follows joint 29 alone.
        const int j1 = j0 + 1 < NumJoints ? j0 + 1 : j0;
        const float f = j - float(j0);
        for (int col = 0; col <= Columns; col++) {
            const float u = float(col) / Columns;
            // The strip spans x from -0.05 to 0.05 and y from -0.15 to 0.15 at z = 0, with the
            // normal along +z. Only the first two weight and index slots are used; the last two
            // weights are 0, so the shader skips them.
            const float vertex[VertexWidth] = {u * 0.1f - 0.05f, v * 0.3f - 0.15f, 0.0f, 0, 0, 1, u, v,
                                               1.0f - f, f, 0, 0, float(j0), float(j1), 0, 0};
            mesh.vertices.insert(mesh.vertices.end(), vertex, vertex + VertexWidth);
        }
    }
    for (int row = 0; row < Rows; row++) {
        for (int col = 0; col < Columns; col++) {
            // a is the quad's lower-left vertex, b the one right of it, c the one a row above it
            // and d above-right; each quad becomes the triangles a-b-c and b-d-c.
            const uint16_t a = uint16_t(row * (Columns + 1) + col);
            const uint16_t b = uint16_t(a + 1);
            const uint16_t c = uint16_t(a + Columns + 1);
            const uint16_t d = uint16_t(c + 1);
            mesh.indices.insert(mesh.indices.end(), {a, b, c, b, d, c});
        }
    }
    // One group spanning all 2,000 vertices from vertex 0 and every triangle from index 0.
    mesh.groups.push_back({0, (Rows + 1) * (Columns + 1), 0, mesh.NumTriangles(), 0, 0});
    return mesh;
}

/// A chain of 30 joints, each a little above and turned from its parent.
void BuildSkeleton(kCharSkeleton& skel)
{
    // The joints are set between BeginJoints and EndJoints; each joint's parent is the joint
    // before it, so joint 0 is given -1.
    skel.BeginJoints(NumJoints);
    for (int j = 0; j < NumJoints; j++) {
        quaternion q;
        q.FromAxisAngle(vector3(0, 0, 1), 0.01f);
        // Every joint but the root sits 0.3 / 29 ≈ 0.0103 above its parent, so the 29 links add up
        // to the strip's height of 0.3. Each joint turns 0.01 radians about z, and every joint is
        // named "j".
        skel.SetJoint(j, j - 1, vector3(0.0f, j ? 0.3f / (NumJoints - 1) : 0.0f, 0.0f), q, vector3(1, 1, 1), "j");
    }
    skel.EndJoints();
}

/// Where character i stands: a grid of 5 x 4 in clip space.
matrix44 Place(int i)
{
    matrix44 m;
    // Columns of 0.4 in clip space: i % 5 gives x = -0.8, -0.4, 0, 0.4 or 0.8.
    m.m[3][0] = -0.8f + 0.4f * float(i % 5);
    // Rows of 0.4: i / 5 gives y = -0.4, 0, 0.4 or 0.8 for the 20 characters. Character 7 lands at
    // x = 0, y = 0, over the centre pixel that the draw checks read.
    m.m[3][1] = -0.4f + 0.4f * float(i / 5);
    m.m[3][2] = 0.5f;
    return m;
}


// A directional light with an ambient of 0.3. Skin20Gl passes the same ambient to its program,
// with the light along +z, the way the mesh's normals face.
kLight Light()
{
    kLight light;
    light.SetType(kLight::Directional);
    light.SetAmbient(vector4(0.3f, 0.3f, 0.3f, 1.0f));
    return light;
}

//--- through the engine ------------------------------------------------------------

void Skin20Engine(benchmark::State& state)
{
    kMesh2* mesh = gfxServer->NewMesh(nullptr);
    mesh->SetFilename(meshFile.c_str());
    // The mesh is flagged for use with a vertex shader, since the skinning happens in
    // "shaders:skinned.fx".
    mesh->SetUsage(kMesh2::UsageStatic | kMesh2::UsageVertexShaderNeed);
    kShader2* shader = gfxServer->NewShader(nullptr);
    shader->SetFilename("shaders:skinned.fx");
    kTexture2* texture = gfxServer->NewTexture(nullptr);
    texture->SetType(kTexture2::TEXTURE_2D);
    texture->SetWidth(4);
    texture->SetHeight(4);
    texture->SetFormat(kTexture2::A8R8G8B8);
    texture->SetUsage(kTexture2::CreateEmpty);
    if (!mesh->Load() || !shader->Load() || !texture->Load()) {
        state.SkipWithError("the mesh, texture or effect did not load");
        return;
    }
    kTexture2::LockInfo lock = {};
    // Rows are stepped by the surface pitch, not by 4 x 4 bytes, because the locked surface may
    // pad its rows. If the lock fails, the texture is left unfilled and the run goes on.
    if (texture->Lock(kTexture2::LockWriteOnly, 0, lock)) {
        for (int y = 0; y < 4; y++) {
            uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lock.surfPointer) + y * lock.surfPitch);
            for (int x = 0; x < 4; x++) {
                row[x] = 0xFFFFFFFF;
            }
        }
        texture->Unlock(0);
    }
    shader->SetTexture(kShaderState::DiffMap0, texture);
    std::vector<std::unique_ptr<kCharSkeleton>> skeletons;
    std::vector<std::unique_ptr<kCharSkinRenderer>> renderers;
    // Each character has its own skeleton and skin renderer; all of them draw the one loaded mesh.
    for (int i = 0; i < NumCharacters; i++) {
        skeletons.emplace_back(new kCharSkeleton);
        BuildSkeleton(*skeletons.back());
        renderers.emplace_back(new kCharSkinRenderer);
        renderers.back()->Initialize(mesh);
    }
    // Lists the joint indices 0 to 29 in order, the palette passed with fragment 0 for every
    // character.
    kArray<int> palette(NumJoints, 0);
    for (int j = 0; j < NumJoints; j++) {
        palette.Append(j);
    }
    gfxServer->SetLightingType(kGfxServer2::Shader);
    auto frame = [&]() {
        gfxServer->BeginFrame();
        gfxServer->BeginScene();
        gfxServer->Clear(kGfxServer2::AllBuffers, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0);
        gfxServer->SetTransform(kGfxServer2::View, matrix44());
        gfxServer->SetTransform(kGfxServer2::Projection, matrix44());
        gfxServer->AddLight(Light());
        gfxServer->SetShader(shader);
        // The skin renderer draws inside the pass, as the scene server runs it.
        shader->Begin(true);
        // Begin and BeginPass come once per frame, before all 20 characters, and EndPass and End
        // once after them, inside BeginScene and EndScene.
        shader->BeginPass(0);
        for (int i = 0; i < NumCharacters; i++) {
            gfxServer->SetTransform(kGfxServer2::Model, Place(i));
            // The skeleton is evaluated every frame in both cases, so its cost is timed on each
            // side.
            skeletons[size_t(i)]->Evaluate();
            kCharSkinRenderer& r = *renderers[size_t(i)];
            r.Begin(skeletons[size_t(i)].get());
            r.RenderFragment(0, palette);
            r.End();
        }
        shader->EndPass();
        shader->End();
        gfxServer->EndScene();
        gfxServer->PresentScene();
        gfxServer->EndFrame();
        glFinish();
    };
    // A first frame outside the timed loop builds what is built lazily.
    frame();
    for (auto _ : state) {
        frame();
    }
    // The alpha byte is masked off, so on the black clear a value of zero means no character
    // covered the centre after the last frame.
    if (0 == (CentrePixel(gfxServer, Width, Height) & 0xFFFFFF)) {
        state.SkipWithError("the engine drew nothing");
    }
    // The mesh and shader are unbound from the server, and the renderers dropped, before the
    // resources they use are released.
    gfxServer->SetMesh(nullptr, nullptr);
    gfxServer->SetShader(nullptr);
    renderers.clear();
    texture->Release();
    shader->Release();
    mesh->Release();
}

//--- plain OpenGL -------------------------------------------------------------------

const char* const RawVertex = R"(#version 330 core
uniform mat4 Model;
uniform mat4 ModelViewProjection;
uniform mat4 JointPalette[72];
in vec4 a_POSITION0;
in vec3 a_NORMAL0;
in vec2 a_TEXCOORD0;
in vec4 a_BLENDWEIGHT0;
in vec4 a_BLENDINDICES0;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
void main()
{
    vec4 pos = vec4(a_POSITION0.xyz, 1.0);
    vec3 skinnedPos = vec3(0.0);
    vec3 skinnedNormal = vec3(0.0);
    for (int i = 0; i < 4; i++) {
        float weight = a_BLENDWEIGHT0[i];
        if (weight > 0.0) {
            mat4 joint = JointPalette[clamp(int(a_BLENDINDICES0[i] + 0.5), 0, 71)];
            skinnedPos += (joint * pos).xyz * weight;
            skinnedNormal += mat3(joint) * a_NORMAL0 * weight;
        }
    }
    vec4 p = vec4(skinnedPos, 1.0);
    v_worldPos = (Model * p).xyz;
    v_normal = mat3(Model) * skinnedNormal;
    v_uv = a_TEXCOORD0;
    gl_Position = ModelViewProjection * p;
}
)";

void Skin20Gl(benchmark::State& state)
{
    kBenchRawGl raw;
    if (!raw.Open("skinning bench", Width, Height)) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The attribute names are listed in the order of indices 0 to 4, which the loop below binds to
    // the vertex layout.
    const GLuint program = kBenchMaterialProgram(
        RawVertex, {"a_POSITION0", "a_NORMAL0", "a_TEXCOORD0", "a_BLENDWEIGHT0", "a_BLENDINDICES0"});
    if (!program) {
        state.SkipWithError("the program did not link");
        return;
    }
    glUseProgram(program);
    kBenchMaterialUniforms(program, vector3(0.0f, 0.0f, 1.0f), 1.0f, 0.3f);
    GLuint texture = kBenchFlatTexture(4, 0xFFFFFFFF);
    const GLint modelLocation = glGetUniformLocation(program, "Model");
    const GLint mvpLocation = glGetUniformLocation(program, "ModelViewProjection");
    // The GLSL declares 72 palette matrices, but only the first 30 are uploaded; the shader clamps
    // every index to 0..71.
    const GLint paletteLocation = glGetUniformLocation(program, "JointPalette");

    const kMeshData mesh = SkinMesh();
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(float)), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint16_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = VertexWidth * sizeof(float);
    const int sizes[5] = {3, 3, 2, 4, 4};
    size_t offset = 0;
    // The offsets run 0, 12, 24, 32 and 48 bytes, within a stride of 64 bytes.
    for (GLuint a = 0; a < 5; a++) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
        offset += size_t(sizes[a]) * sizeof(float);
    }
    std::vector<std::unique_ptr<kCharSkeleton>> skeletons;
    for (int i = 0; i < NumCharacters; i++) {
        skeletons.emplace_back(new kCharSkeleton);
        BuildSkeleton(*skeletons.back());
    }
    std::vector<matrix44> palette(NumJoints);
    const GLsizei numIndices = GLsizei(mesh.indices.size());
    auto frame = [&]() {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        for (int i = 0; i < NumCharacters; i++) {
            const matrix44 model = Place(i);
            glUniformMatrix4fv(modelLocation, 1, GL_FALSE, &model.m[0][0]);
            // View and projection are the identity in the engine case, so the model matrix also
            // serves as ModelViewProjection.
            glUniformMatrix4fv(mvpLocation, 1, GL_FALSE, &model.m[0][0]);
            kCharSkeleton& skel = *skeletons[size_t(i)];
            skel.Evaluate();
            for (int j = 0; j < NumJoints; j++) {
                // The skeleton's 30 skin matrices are copied into one contiguous array, so they go
                // up in a single upload.
                palette[size_t(j)] = skel.GetJointAt(j).GetSkinMatrix44();
            }
            glUniformMatrix4fv(paletteLocation, NumJoints, GL_FALSE, &palette[0].m[0][0]);
            glDrawElements(GL_TRIANGLES, numIndices, GL_UNSIGNED_SHORT, nullptr);
        }
        raw.Present();
        // glFinish makes each timed frame include the rendering itself, not just the issuing of
        // commands.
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

// Wall-clock time over five repetitions, of which the reporter keeps the fastest.
BENCHMARK(Skin20Engine)->Name("Skin20/engine")->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Skin20Gl)->Name("Skin20/gl")->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    // Headless by default, as in the tests.
    if (!getenv("SDL_VIDEODRIVER") && !getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY")) {
        // The last argument 0 leaves any value that was already set.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    benchmark::Initialize(&argc, argv);
    gfxServer = kBenchOpenGlServer(&kernel, Width, Height);
    if (!gfxServer) {
        // The exit code is 1 when a kernel was made but no server, and 0 when neither was made.
        return kernel ? 1 : 0;
    }
    meshFile = kBenchTempFile("kestrel-skinning-bench-", ".kvx2");
    if (!kMeshWriter::Save(SkinMesh(), meshFile)) {
        fprintf(stderr, "could not write %s\n", meshFile.c_str());
        return 1;
    }
    kBenchReporter reporter(kBenchReporter::Real, kBenchReporter::Fastest);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("20 skinned characters, engine / raw GL", "Skin20/engine", "Skin20/gl", 1.2);
    // The server is released before the kernel is deleted. The temporary mesh file is removed with
    // an error code, so a failed removal does not throw.
    gfxServer->Release();
    kDelete(kernel);
    std::error_code ec;
    std::filesystem::remove(meshFile, ec);
    benchmark::Shutdown();
    return 0;
}
