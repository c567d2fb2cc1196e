#include "particletestkit.h"
#include "gfx2/kd3d9classes.h"
#include "gfx2/kgfx2classes.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "particle/kparticleclasses.h"
#include "platform/gfx/gfxdriver.h"
#include "resource/kresourceclasses.h"
#include "scene/ksceneclasses.h"
#include "script/kscriptclasses.h"
#include "variable/kvariableclasses.h"

#include <cstring>

envelopecurve Constant(float v)
{
    return envelopecurve(v, v, v, v, 0.2f, 0.8f, 0.0f, 0.0f, 0);
}

void kParticleFixture::SetUp()
{
    kernel.log.Mute();
    kAddModules(kernel.Get(), kResourceClasses);
    kAddModules(kernel.Get(), kGfx2Classes);
    kD3D9Package(kernel.Get());
    kAddModules(kernel.Get(), kVariableClasses);
    kAddModules(kernel.Get(), kScriptClasses);
    kAddModules(kernel.Get(), kSceneClasses);
    kAddModules(kernel.Get(), kParticleClasses);
    kernel->New("kresourceserver", "/sys/servers/resource");
    kernel->New("kvariableserver", "/sys/servers/variable");
    kernel->New("ktclserver", "/sys/servers/script");
    kFileServer2::Instance()->SetAssign("shaders", KESTREL_SOURCE_DIR "/data/shaders/");
    kD3D9Server::SetNextDriver(gfx::CreateNullDriver(gfx::DefaultAdapterInfo()));
    this->gfx = static_cast<kD3D9Server*>(kernel->New("kd3d9server", "/sys/servers/gfx"));
    kDisplayMode2 mode;
    mode.SetWidth(64);
    mode.SetHeight(64);
    this->gfx->SetDisplayMode(mode);
    ASSERT_TRUE(this->gfx->OpenDisplay());
    this->server = static_cast<kParticleServer*>(kernel->New("kparticleserver", "/sys/servers/particle"));
}

void kParticleFixture::TearDown()
{
    this->server->Release();
    for (kRoot* o : this->owned) {
        o->Release();
    }
    this->owned.clear();
    this->gfx->CloseDisplay();
    this->gfx->Release();
}

kMesh2* kParticleFixture::MakeMesh(const std::vector<float>& vertices, const std::vector<ushort>& indices,
                                   int components)
{
    kMesh2* mesh = this->gfx->NewMesh(nullptr);
    this->owned.push_back(mesh);
    mesh->SetUsage(kMesh2::UsageStatic);
    mesh->SetVertexComponents(components);
    const int width = kMesh2::GetVertexWidthFromMask(components);
    mesh->SetNumVertices(int(vertices.size()) / width);
    mesh->SetNumIndices(int(indices.size()));
    mesh->SetNumGroups(1);
    kMeshGroup& group = mesh->GetGroup(0);
    group.SetFirstVertex(0);
    group.SetNumVertices(mesh->GetNumVertices());
    group.SetFirstIndex(0);
    group.SetNumIndices(int(indices.size()));
    EXPECT_TRUE(mesh->Load());
    float* v = mesh->LockVertices();
    memcpy(v, vertices.data(), vertices.size() * sizeof(float));
    mesh->UnlockVertices();
    if (!indices.empty()) {
        ushort* i = mesh->LockIndices();
        memcpy(i, indices.data(), indices.size() * sizeof(ushort));
        mesh->UnlockIndices();
    }
    return mesh;
}

kMesh2* kParticleFixture::PointMesh()
{
    return this->MakeMesh({0, 0, 0, 0, 1, 0}, {0, 0, 0});
}

void kParticleFixture::SetViewer(const vector3& pos)
{
    matrix44 view;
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

gfx::NullDevice* kParticleFixture::Null() const
{
    return gfx::AsNullDevice(this->gfx->GetD3D9Device());
}
