/*
 * Provides the scene test helpers for special nodes and for real drawing. kValueShader stores the
 * last value from each single setter in per-type maps keyed by parameter. kValueSceneGfx adds mesh
 * arrays, a chosen feature set and a list of primitive types to the test graphics server.
 * kValueFixture swaps that server in after the base SetUp. kNullSceneFixture and kGlSceneFixture
 * run a Direct3D 9 server over a null or GL driver. Meshes and shaders made through the fixture
 * are kept in owned and released on TearDown, before /usr, the scene server and the display.
 */
#include "nodevaluekit.h"
#include "gfx2/kmesharray.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "resource/kresourceserver.h"
#include "common/ktestbackbuffer.h"
#include "common/ktestrenderkernel.h"
#include "common/ktestrenderpath.h"
#include "common/ktestskip.h"
#include "gfx2/kd3d9classes.h"
#include "gfx2/kd3d9texture.h"
#include "gfx2/kgfx2classes.h"
#include "gfx2/kmeshgroup.h"
#include "kernel/kfileserver2.h"
#include "platform/gfx/gfxdriver.h"
#include "platform/gfx/gfxopengl.h"
#include "resource/kresourceclasses.h"
#include "scene/ksceneclasses.h"
#include "script/kscriptclasses.h"
#include "variable/kvariableclasses.h"
#include <cstring>

namespace
{

// AddClass gets the kernel name of the C++ base, krecordingshader, following the same pattern as
// the other test classes.
bool InitShaderClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kValueShader");
    cl->SetInstanceSize(sizeof(kValueShader));
    ks->AddClass("krecordingshader", cl);
    return true;
}

kRoot* NewShader()
{
    return kNew(kValueShader);
}

bool InitGfxClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kValueSceneGfx");
    cl->SetInstanceSize(sizeof(kValueSceneGfx));
    ks->AddClass("ktestscenegfx", cl);
    return true;
}

kRoot* NewGfx()
{
    return kNew(kValueSceneGfx);
}

} // namespace

// "kvalueshader" is the class name that BindShader passes to NewResource.
const kClassModule kValueShader::Module = {"kvalueshader", InitShaderClass, NewShader};
const kClassModule kValueSceneGfx::Module = {"kvaluescenegfx", InitGfxClass, NewGfx};

void kValueShader::SetInt(kShaderState::Param p, int val)
{
    this->ints[p] = val;
}

void kValueShader::SetFloat(kShaderState::Param p, float val)
{
    this->floats[p] = val;
}

void kValueShader::SetVector4(kShaderState::Param p, const vector4& val)
{
    this->vectors[p] = val;
}

void kValueShader::SetVector3(kShaderState::Param p, const vector3& val)
{
    // Widened with w = 1 so that every vector lands in one map. A vector3 (1,2,3) is stored as
    // (1,2,3,1).
    this->vectors[p] = vector4(val.x, val.y, val.z, 1.0f);
}

void kValueShader::SetMatrix(kShaderState::Param p, const matrix44& val)
{
    this->matrices[p] = val;
}

// Searches all four maps. Values that arrive only as whole blocks through SetParams go to received
// and do not count here.
bool kValueShader::Has(kShaderState::Param p) const
{
    return this->ints.count(p) || this->floats.count(p) || this->vectors.count(p) ||
           this->matrices.count(p);
}

kMeshArray* kValueSceneGfx::NewMeshArray(const char* rsrcName)
{
    auto* rs = static_cast<kResourceServer*>(kKernelServer::Instance()->Lookup("/sys/servers/resource"));
    // Created as a "kmesharray" resource of mesh type under the given name.
    return static_cast<kMeshArray*>(rs->NewResource("kmesharray", rsrcName, kResource::Mesh));
}

kGfxServer2::FeatureSet kValueSceneGfx::GetFeatureSet()
{
    return this->featureSet;
}

// Records the type, then lets the base append "draw" to calls, so both lists grow together.
void kValueSceneGfx::DrawIndexedNS(PrimitiveType primType)
{
    this->primitives.push_back(primType);
    kTestSceneGfx::DrawIndexedNS(primType);
}

// Runs the whole base setup first. Then the base graphics server is released and a value server is
// created at the same path, and gfx points to it so that base helpers use the new one.
void kValueFixture::SetUp()
{
    kSceneFixture::SetUp();
    kernel.log.Mute();
    // The module list ends with nullptr.
    const kClassModule* const classes[] = {&kValueShader::Module, &kValueSceneGfx::Module, nullptr};
    kAddModules(kernel.Get(), classes);
    // The base fixture's server steps aside for one that makes mesh arrays.
    this->gfx->Release();
    this->valueGfx = static_cast<kValueSceneGfx*>(kernel->New("kvaluescenegfx", "/sys/servers/gfx"));
    this->gfx = this->valueGfx;
}

// The resource name is "value_" plus the alias, so "swing" gives "value_swing".
kValueShader* kValueFixture::BindShader(const char* alias)
{
    const std::string name = std::string("value_") + alias;
    auto* rs = static_cast<kResourceServer*>(kKernelServer::Instance()->Lookup("/sys/servers/resource"));
    auto* shader = static_cast<kValueShader*>(rs->NewResource("kvalueshader", name.c_str(), kResource::Shader));
    shader->Load();
    kTestAddPathShader(this->sceneServer, alias, name.c_str());
    // The render path's entry keeps it.
    shader->Release();
    // Makes the value shader the server's current shader.
    this->valueGfx->SetShader(shader);
    return shader;
}

// Builds on the kernel fixture, not kSceneFixture: it opens the render kernel, creates a recording
// scene server, and opens a D3D9 server on the null driver.
void kNullSceneFixture::SetUp()
{
    kernel.log.Mute();
    kTestOpenRenderKernel(kernel.Get());
    this->sceneServer = kNew(kRecordingSceneServer);
    this->OpenServer(gfx::CreateNullDriver(gfx::DefaultAdapterInfo()));
}

// Closes and releases any open server first, so it can be called again to switch drivers. A null
// driver leaves gfx null.
void kNullSceneFixture::OpenServer(gfx::Driver* driver)
{
    if (this->gfx) {
        this->gfx->CloseDisplay();
        this->gfx->Release();
        this->gfx = nullptr;
    }
    if (!driver) {
        return;
    }
    this->gfx = kTestNewD3D9Server(kernel.Get(), driver);
    // ASSERT_TRUE returns from this function on failure, with gfx already set.
    ASSERT_TRUE(this->gfx->OpenDisplay());
}

void kGlSceneFixture::SetUp()
{
    kNullSceneFixture::SetUp();
    // Replaces the null server with one on the GL driver. A failed driver creation leaves gfx null
    // and skips the test.
    this->OpenServer(gfx::CreateGlDriver(gfx::GlOptions()));
    if (!this->gfx) {
        K_TEST_NO_GL();
    }
}

// When GL was missing, gfx is null and only the scene server is released, because the base
// TearDown would call CloseDisplay through gfx.
void kGlSceneFixture::TearDown()
{
    if (this->gfx) {
        kNullSceneFixture::TearDown();
    } else {
        this->sceneServer->Release();
    }
}

uint32_t kGlSceneFixture::Pixel(int x, int y, kTexture2* target) const
{
    gfx::Device* device = this->gfx->GetD3D9Device();
    // A null target means the back buffer. Any other target must be a kD3D9Texture, because of the
    // cast.
    if (!target) {
        return kTestReadBackPixel(device, x, y);
    }
    return kTestReadSurfacePixel(device, static_cast<kD3D9Texture*>(target)->GetRenderTargetSurface(), x, y);
}

kShader2* kNullSceneFixture::LoadShader(const char* alias, const char* file)
{
    kShader2* shader = this->gfx->NewShader(file);
    // Kept in owned so TearDown releases it.
    this->owned.push_back(shader);
    // The filename is set before Load, since the shader loads from that file.
    shader->SetFilename(file);
    EXPECT_TRUE(shader->Load()) << file;
    kTestAddPathShader(this->sceneServer, alias, file);
    return shader;
}

// Releases the owned resources and /usr while the server is still open. The display is closed and
// the server is released last.
void kNullSceneFixture::TearDown()
{
    for (kRoot* o : this->owned) {
        o->Release();
    }
    this->owned.clear();
    if (kRoot* usr = kernel->Lookup("/usr")) {
        usr->Release();
    }
    this->sceneServer->Release();
    this->gfx->CloseDisplay();
    this->gfx->Release();
}

// The vertex count is the float count divided by the width of the component mask. For example, 12
// floats at width 3 give 4 vertices. Sizes and the single group spanning everything are set before
// Load, and the data is copied through locks after it.
kMesh2* kNullSceneFixture::MakeMesh(const char* rsrcName, const std::vector<float>& vertices,
                                    const std::vector<ushort>& indices, int components, int usage)
{
    kMesh2* mesh = this->gfx->NewMesh(rsrcName);
    this->owned.push_back(mesh);
    mesh->SetUsage(usage);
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
    memcpy(mesh->LockVertices(), vertices.data(), vertices.size() * sizeof(float));
    mesh->UnlockVertices();
    memcpy(mesh->LockIndices(), indices.data(), indices.size() * sizeof(ushort));
    mesh->UnlockIndices();
    return mesh;
}

gfx::NullDevice* kNullSceneFixture::Null() const
{
    return gfx::AsNullDevice(this->gfx->GetD3D9Device());
}

// Keeps only the DrawPrimitive and DrawIndexedPrimitive entries from the null device's call log,
// as text.
std::vector<std::string> kNullSceneFixture::Draws() const
{
    std::vector<std::string> draws;
    for (const gfx::Call& call : this->Null()->GetCalls()) {
        if (gfx::CallDrawPrimitive == call.type || gfx::CallDrawIndexedPrimitive == call.type) {
            draws.push_back(call.Text());
        }
    }
    return draws;
}
