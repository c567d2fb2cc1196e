/*
 * Builds the shared terrain test setup: a kD3D9Server subclass that records each camera it is
 * given, each clear and each triangle-strip draw, then forwards every call to the base class.
 * SetUp opens the render kernel servers, the terrain package, a scene server, the recording
 * graphics server on the driver from MakeDriver, and the terrain and grass shaders. TearDown
 * releases these in reverse order: /usr first, then the tree resources (newest first), the
 * shaders, the graphics server, and last the servers. The helpers generate .chu and .tqt2 files
 * from height and colour functions, create trees from them, and drive one frame of a scene node.
 */
#include "terraintestkit.h"
#include "gfx2/kd3d9classes.h"
#include "gfx2/kgfx2classes.h"
#include "kernel/kclass.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "kernel/kscriptserver.h"
#include "platform/gfx/gfxdriver.h"
#include "resource/kresourceclasses.h"
#include "resource/kresourceserver.h"
#include "scene/ksceneclasses.h"
#include "scene/ksceneserver.h"
#include "scene/kscenenode.h"
#include "script/kscriptclasses.h"
#include "common/ktestrenderkernel.h"
#include "common/ktestrenderpath.h"
#include "terrain/kterrainclasses.h"
#include "variable/kvariableclasses.h"

#include <fstream>
#include <sstream>

namespace
{

// The instance size is that of the subclass, so it includes the events vector as well as the base
// server.
bool InitTestGfx(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kTerrainTestGfx");
    cl->SetInstanceSize(int(sizeof(kTerrainTestGfx)));
    ks->AddClass("kd3d9server", cl);
    return true;
}

kRoot* NewTestGfx()
{
    return kNew(kTerrainTestGfx);
}

} // namespace

// The module name "kterraintestgfx" is the class name SetUp passes to kTestNewD3D9Server.
const kClassModule kTerrainTestGfx::Module = {"kterraintestgfx", InitTestGfx, NewTestGfx};

void kTerrainTestGfx::SetCamera(const kCamera2& cam)
{
    std::ostringstream s;
    // Default stream formatting is used, so a near plane of 0.1 and a far plane of 100 give
    // "camera 0.1 100".
    s << "camera " << cam.GetNearPlane() << " " << cam.GetFarPlane();
    this->events.push_back(s.str());
    kD3D9Server::SetCamera(cam);
}

void kTerrainTestGfx::Clear(int bufferTypes, float red, float green, float blue, float alpha, float z,
                            int stencil)
{
    this->events.push_back("clear " + std::to_string(bufferTypes));
    kD3D9Server::Clear(bufferTypes, red, green, blue, alpha, z, stencil);
}

void kTerrainTestGfx::DrawIndexedNS(PrimitiveType primType)
{
    // Only strips are recorded; every other primitive type is drawn without an event.
    if (TriangleStrip == primType) {
        this->events.push_back("strip");
    }
    kD3D9Server::DrawIndexedNS(primType);
}

//------------------------------------------------------------------------------
void kTerrainFixture::SetUp()
{
    kernel.log.Mute();
    kKernelServer* ks = kernel.Get();
    // The servers go into owned so that TearDown releases them after everything built on them.
    const std::vector<kRoot*> servers = kTestOpenRenderKernel(ks);
    owned.insert(owned.end(), servers.begin(), servers.end());
    kTerrainPackage(ks);
    // The module must be added before kTestNewD3D9Server asks for the class by name.
    ks->AddModule(kTerrainTestGfx::Module);
    owned.push_back(ks->New("ksceneserver", "/sys/servers/scene"));
    // MakeDriver is virtual so a derived fixture can supply another driver; an ASSERT failure
    // returns from SetUp and leaves the later fields null.
    gfx::Driver* driver = MakeDriver();
    ASSERT_NE(nullptr, driver);
    // The cast holds because the server is created from the kterraintestgfx class.
    gfx = static_cast<kTerrainTestGfx*>(kTestNewD3D9Server(ks, driver, "kterraintestgfx", displaySize));
    ASSERT_TRUE(gfx->OpenDisplay());
    // The loop walks pointers to the two fields, so each loaded shader is stored back into its own
    // member.
    for (kShader2** shader : {&terrainShader, &grassShader}) {
        const char* file = shader == &terrainShader ? "shaders:terrain.fx" : "shaders:grass.fx";
        *shader = gfx->NewShader(file);
        (*shader)->SetFilename(file);
        ASSERT_TRUE((*shader)->Load());
    }
    // Buckets 0 and 1, shared with the shaders above.
    kSceneServer* scene = kSceneServer::Instance();
    // These match the path shaders to the same effect files, so the material lookup answers
    // "terrain" and "grass".
    kTestAddPathShader(scene, "terrain", "shaders:terrain.fx");
    kTestAddPathShader(scene, "grass", "shaders:grass.fx");
}

gfx::Driver* kTerrainFixture::MakeDriver()
{
    return gfx::CreateNullDriver(gfx::DefaultAdapterInfo());
}

void kTerrainFixture::TearDown()
{
    // /usr is released first, and only if a test created it.
    if (kRoot* usr = kernel->Lookup("/usr")) {
        usr->Release();
    }
    // Resources are released newest first and while the graphics server still exists.
    for (auto it = resources.rbegin(); it != resources.rend(); ++it) {
        (*it)->Release();
    }
    resources.clear();
    // The shaders can be null when SetUp stopped early, so each one is checked.
    for (kShader2* shader : {terrainShader, grassShader}) {
        if (shader) {
            shader->Release();
        }
    }
    if (gfx) {
        gfx->CloseDisplay();
        gfx->Release();
    }
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
        (*it)->Release();
    }
    owned.clear();
}

std::string kTerrainFixture::WriteTerrain(const std::string& name, const kTerrainWriter::Layout& layout,
                                          const kTerrainWriter::Tiles& tiles,
                                          const std::function<int(int, int)>& height,
                                          const std::function<uint32_t(float, float)>& colour)
{
    // Heights are stored row by row (index z * side + x) and narrowed to int16_t, so height must
    // stay within -32768 to 32767.
    const int side = kTerrainWriter::SamplesPerSide(layout);
    std::vector<int16_t> heights(size_t(side) * size_t(side));
    for (int z = 0; z < side; z++) {
        for (int x = 0; x < side; x++) {
            heights[size_t(z) * size_t(side) + size_t(x)] = int16_t(height(x, z));
        }
    }
    const uint32_t imageSize = 64;
    kDdsWriter::Image image(imageSize, imageSize, 0);
    for (uint32_t y = 0; y < imageSize; y++) {
        for (uint32_t x = 0; x < imageSize; x++) {
            // Colours are sampled at pixel centres: x = 0 gives u = 0.5 / 64 = 0.0078 and x = 63
            // gives 0.992, so u and v never reach 0 or 1.
            image.At(x, y) = colour((float(x) + 0.5f) / imageSize, (float(y) + 0.5f) / imageSize);
        }
    }
    const std::string base = dir / name;
    // A failed save only marks the test as failed; base is still returned.
    EXPECT_TRUE(kTerrainWriter::Save(base + ".chu", kTerrainWriter::ChunkFile(layout, heights)));
    EXPECT_TRUE(kTerrainWriter::Save(base + ".tqt2", kTerrainWriter::TexQuadFile(tiles, image)));
    return base;
}

std::string kTerrainFixture::WriteFlat(const std::string& name, const kTerrainWriter::Layout& layout,
                                       const kTerrainWriter::Tiles& tiles)
{
    return WriteTerrain(name, layout, tiles, [](int, int) { return 0; }, [](float, float) { return 0xFF808080u; });
}

void kTerrainFixture::WriteFile(const std::string& path, const std::string& bytes)
{
    // trunc replaces any earlier content; write errors are not reported.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string kTerrainFixture::ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

kChunkLodTree* kTerrainFixture::NewTree(const std::string& base, const kCamera2& camera)
{
    // The tree is kept in resources so TearDown releases it before the graphics server; only the
    // file names and camera are set, so the caller must still Load it.
    kChunkLodTree* tree = static_cast<kChunkLodTree*>(
        kResourceServer::Instance()->NewResource("kchunklodtree", nullptr, kResource::Other));
    resources.push_back(tree);
    tree->SetFilename((base + ".chu").c_str());
    tree->SetTqtFilename((base + ".tqt2").c_str());
    tree->SetCamera(camera);
    return tree;
}

void kTerrainFixture::SetViewer(const vector3& pos)
{
    matrix44 view;
    view.SetTranslation(-pos);
    gfx->SetTransform(kGfxServer2::View, view);
}

bool kTerrainFixture::RenderNodeFrame(kSceneNode* node, kRenderContext& context)
{
    EXPECT_TRUE(gfx->BeginFrame());
    EXPECT_TRUE(gfx->BeginScene());
    // The clear is recorded and then dropped by events.clear, so events hold only what the node
    // itself causes.
    gfx->Clear(kGfxServer2::AllBuffers, 0.1f, 0.1f, 0.3f, 1.0f, 1.0f, 0);
    gfx->events.clear();
    kSceneServer* sceneServer = kSceneServer::Instance();
    EXPECT_TRUE(node->ApplyShader(sceneServer));
    node->RenderShader(sceneServer, &context);
    kShader2* shader = gfx->GetShader();
    EXPECT_NE(nullptr, shader);
    // The shader must report exactly one pass, which is the only pass opened.
    EXPECT_EQ(1, shader->Begin(true));
    shader->BeginPass(0);
    // The result is only returned after the pass, scene and frame are closed, so a failed draw
    // still ends the frame.
    const bool drawn = node->RenderGeometry(sceneServer, &context);
    shader->EndPass();
    shader->End();
    gfx->EndScene();
    gfx->PresentScene();
    gfx->EndFrame();
    return drawn;
}

std::string kTerrainFixture::Run(const std::string& script)
{
    kString result;
    kScriptServer* ss = static_cast<kScriptServer*>(kernel->Lookup("/sys/servers/script"));
    // On failure the message shows the script and its result; the result is returned either way.
    EXPECT_TRUE(ss->Run(script.c_str(), result)) << script << ": " << result.Get();
    return result.Get();
}

gfx::NullDevice* kTerrainFixture::Null() const
{
    return gfx::AsNullDevice(gfx->GetD3D9Device());
}
