/*
 * Builds the fixture the particle tests stand on. SetUp opens a render kernel with the particle
 * classes, a Direct3D 9 server over the Null driver and a particle server, and TearDown releases
 * them again. Meshes and shaders made by the helpers are pushed into owned, so one loop releases
 * them before the display closes; OpenGl runs the same loop before it swaps the Null server for
 * one on OpenGL. DrawsOf wraps an emitter's Render in a frame, a scene and the shader's first
 * pass, and keeps only the DrawPrimitive calls the Null device recorded.
 */
#include "particletestkit.h"
#include "common/ktestrenderkernel.h"
#include "gfx2/kd3d9mesh.h"
#include "gfx2/kdynamicmesh.h"
#include "platform/gfx/gfxbuffer.h"
#include "kernel/kkernelserver.h"
#include "particle/kparticleclasses.h"
#include "platform/gfx/gfxdriver.h"
#include "platform/gfx/gfxopengl.h"

#include <cstring>

envelopecurve Constant(float v)
{
    // All four sample values are v, so the key positions 0.2 and 0.8 cannot move the curve's
    // output away from v.
    return envelopecurve(v, v, v, v, 0.2f, 0.8f, 0.0f, 0.0f, 0);
}

void kParticleFixture::SetUp()
{
    kernel.log.Mute();
    kTestOpenRenderKernel(kernel.Get());
    kAddModules(kernel.Get(), kParticleClasses);
    // The server draws through the Null driver, whose device records the calls that DrawsOf later
    // reads back through Null().
    this->gfx = kTestNewD3D9Server(kernel.Get(), gfx::CreateNullDriver(gfx::DefaultAdapterInfo()));
    // A fatal failure here ends SetUp, and gtest then skips the test body.
    ASSERT_TRUE(this->gfx->OpenDisplay());
    this->server = static_cast<kParticleServer*>(kernel->New("kparticleserver", "/sys/servers/particle"));
}

void kParticleFixture::TearDown()
{
    // The particle server goes first, then the fixture's meshes and shaders, and only after those
    // the display is closed and the server released.
    this->server->Release();
    for (kRoot* o : this->owned) {
        o->Release();
    }
    // Cleared so that no pointer is released a second time.
    this->owned.clear();
    this->gfx->CloseDisplay();
    this->gfx->Release();
}

kMesh2* kParticleFixture::MakeMesh(const std::vector<float>& vertices, const std::vector<ushort>& indices,
                                   int components)
{
    kMesh2* mesh = this->gfx->NewMesh(nullptr);
    // The fixture owns the mesh and releases it in TearDown or OpenGl.
    this->owned.push_back(mesh);
    mesh->SetUsage(kMesh2::UsageStatic);
    mesh->SetVertexComponents(components);
    const int width = kMesh2::GetVertexWidthFromMask(components);
    // The vertex count is floats divided by the width of the mask. For example, PointMesh's 6
    // floats with the default Coord and Normal mask (six floats each, as the header says) give 1
    // vertex.
    mesh->SetNumVertices(int(vertices.size()) / width);
    mesh->SetNumIndices(int(indices.size()));
    mesh->SetNumGroups(1);
    kMeshGroup& group = mesh->GetGroup(0);
    group.SetFirstVertex(0);
    group.SetNumVertices(mesh->GetNumVertices());
    group.SetFirstIndex(0);
    group.SetNumIndices(int(indices.size()));
    // Load comes after every count and the group are set, and before the buffers are locked.
    EXPECT_TRUE(mesh->Load());
    float* v = mesh->LockVertices();
    memcpy(v, vertices.data(), vertices.size() * sizeof(float));
    mesh->UnlockVertices();
    // An empty index list skips locking the index buffer.
    if (!indices.empty()) {
        ushort* i = mesh->LockIndices();
        memcpy(i, indices.data(), indices.size() * sizeof(ushort));
        mesh->UnlockIndices();
    }
    return mesh;
}

kMesh2* kParticleFixture::PointMesh()
{
    // Six floats make one vertex at the origin with normal (0, 1, 0); the three indices all name
    // that vertex, which gives one triangle collapsed to a point.
    return this->MakeMesh({0, 0, 0, 0, 1, 0}, {0, 0, 0});
}

void kParticleFixture::SetViewer(const vector3& pos)
{
    matrix44 view;
    // The view matrix moves the world by the opposite of the viewer's position: a viewer at (0, 0,
    // 5) gives a translation of (0, 0, -5).
    view.SetTranslation(-pos);
    this->gfx->SetTransform(kGfxServer2::View, view);
}

kParticleEmitter* kParticleFixture::MakeEmitter(kMesh2* mesh, float freq, float life)
{
    kParticleEmitter* emitter = this->server->NewParticleEmitter();
    emitter->SetMesh(mesh);
    emitter->SetCurve(kParticleEmitter::EmissionFrequency, Constant(freq));
    emitter->SetCurve(kParticleEmitter::ParticleLifeTime, Constant(life));
    emitter->SetCurve(kParticleEmitter::ParticleScale, Constant(1.0f));
    emitter->SetCurve(kParticleEmitter::ParticleAlpha, Constant(1.0f));
    return emitter;
}

bool kParticleFixture::OpenGl(int size)
{
    // If no OpenGL driver can be created, the function returns before anything is torn down, so
    // the Null server stays usable.
    gfx::Driver* driver = gfx::CreateGlDriver(gfx::GlOptions());
    if (!driver) {
        return false;
    }
    // The owned meshes and shaders are released while their server is still open.
    for (kRoot* o : this->owned) {
        o->Release();
    }
    this->owned.clear();
    this->gfx->CloseDisplay();
    this->gfx->Release();
    // size is passed once and used for both width and height of the display.
    this->gfx = kTestNewD3D9Server(kernel.Get(), driver, "kd3d9server", size);
    return this->gfx->OpenDisplay();
}

gfx::NullDevice* kParticleFixture::Null() const
{
    return gfx::AsNullDevice(this->gfx->GetD3D9Device());
}

kShader2* kParticleFixture::LoadParticleShader()
{
    kShader2* shader = this->gfx->NewShader("particles");
    this->owned.push_back(shader);
    shader->SetFilename("shaders:particles.fx");
    shader->Load();
    return shader;
}

std::vector<std::string> kParticleFixture::DrawsOf(kParticleEmitter* emitter, kShader2* shader, double t)
{
    std::vector<std::string> draws;
    // Because of the short-circuit, BeginScene is tried only after BeginFrame succeeds; either
    // failure fails the test and returns no draws.
    if (!this->gfx->BeginFrame() || !this->gfx->BeginScene()) {
        ADD_FAILURE() << "no frame to draw in";
        return draws;
    }
    this->gfx->SetShader(shader);
    shader->Begin(true);
    shader->BeginPass(0);
    // Clearing the log just before Render keeps the SetShader, Begin and BeginPass calls above out
    // of the result.
    this->Null()->ClearCalls();
    emitter->Render(t);
    for (const gfx::Call& call : this->Null()->GetCalls()) {
        if (gfx::CallDrawPrimitive == call.type) {
            draws.push_back(call.Text());
        }
    }
    // The pass, the shader, the scene and the frame are closed in the reverse of the order they
    // were opened.
    shader->EndPass();
    shader->End();
    this->gfx->EndScene();
    this->gfx->EndFrame();
    return draws;
}

const float* kParticleFixture::DrawnVertices()
{
    // This component mask and the usage below must match what the emitters ask for, so that the
    // shared name leads to the same dynamic mesh.
    const int components = kMesh2::Coord | kMesh2::Uv0 | kMesh2::Uv1 | kMesh2::Uv2 | kMesh2::Color;
    kMesh2* dyn = this->gfx->NewMesh(
        kDynamicMesh::GetSharedMeshName(components, kMesh2::UsageDynamic | kMesh2::UsageVertexShaderNeed, false)
            .Get());
    // Owning this reference keeps the mesh, and so the returned pointer, alive until TearDown or
    // OpenGl.
    this->owned.push_back(dyn);
    // The cast to kD3D9Mesh depends on the server being the Direct3D 9 one that NewMesh was called
    // on.
    return reinterpret_cast<const float*>(static_cast<kD3D9Mesh*>(dyn)->GetVertexBuffer()->GetBytes());
}
