// Dynamic meshes on the Null back end: the names of shared meshes, the
// Begin / Swap / End chunks as device draws, and loss and restore. The
// server below binds meshes and draws them the plain way, so the chunks
// reach the device.
#include "d3d9testkit.h"
#include "gfx2/kd3d9mesh.h"
#include "gfx2/kdynamicmesh.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxnull.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

/// Binds the vertex mesh as stream 0 and draws the vertex range.
class kDrawingTestServer : public kD3D9Server
{
public:
    // Binds through the base first, then points stream 0 and the vertex declaration at the vertex
    // mesh's buffer, or clears both when no mesh is given, so the device has a source for the
    // draws DrawNS issues.
    void SetMesh(kMesh2* vbMesh, kMesh2* ibMesh) override
    {
        kD3D9Server::SetMesh(vbMesh, ibMesh);
        gfx::Device* device = this->GetD3D9Device();
        kD3D9Mesh* mesh = static_cast<kD3D9Mesh*>(vbMesh);
        // The stride in bytes is the vertex width times 4, the size of a float; the tests below
        // write Coord-only vertices three floats apart.
        device->SetStreamSource(0, mesh ? mesh->GetVertexBuffer() : nullptr, 0,
                                mesh ? uint32_t(mesh->GetVertexWidth()) * 4 : 0);
        device->SetVertexDeclaration(mesh ? mesh->GetVertexDeclaration() : nullptr);
    }

    // Records the (first, count) vertex range before drawing so tests can compare the chunking;
    // the device type is the server's type plus one, and GetNumPrimitives turns vertices into
    // primitives, so 49152 triangle-list vertices draw 16384 triangles.
    void DrawNS(PrimitiveType primType) override
    {
        this->ranges.emplace_back(this->vertexRangeFirst, this->vertexRangeNum);
        this->GetD3D9Device()->DrawPrimitive(gfx::PrimitiveType(primType + 1), uint32_t(this->vertexRangeFirst),
                                             uint32_t(GetNumPrimitives(primType, this->vertexRangeNum)));
    }

    // Null once the server's mesh reference no longer holds a mesh, which is how the tests see
    // that End unbinds.
    kMesh2* GetBoundMesh() const
    {
        return this->refMesh.IsValid() ? this->refMesh.Get() : nullptr;
    }

    // One entry per DrawNS, in call order, as (first vertex, vertex count).
    std::vector<std::pair<int, int>> ranges;

    static const kClassModule Module;
};

bool InitDrawingServer(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kDrawingTestServer");
    // The instance size is the derived class's, so the kernel makes room for the ranges member
    // too.
    cl->SetInstanceSize(int(sizeof(kDrawingTestServer)));
    ks->AddClass("kd3d9server", cl);
    return true;
}

kRoot* NewDrawingServer()
{
    return kNew(kDrawingTestServer);
}

const kClassModule kDrawingTestServer::Module = { "kdrawingtestserver", InitDrawingServer, NewDrawingServer };

class kDynamicMeshTest : public kD3D9Fixture
{
protected:
    // The null driver is queued before the server is created at /sys/servers/gfx and the 64 by 64
    // display is opened; an empty program is then created and bound before any test draws.
    void SetUp() override
    {
        kD3D9Fixture::SetUp();
        kernel->AddModule(kDrawingTestServer::Module);
        kD3D9Server::SetNextDriver(gfx::CreateNullDriver(gfx::DefaultAdapterInfo()));
        this->server = static_cast<kDrawingTestServer*>(kernel->New("kdrawingtestserver", "/sys/servers/gfx"));
        // The fixture's gfx pointer is set to the new server, so OpenDisplay and the tests use it.
        gfx = this->server;
        ASSERT_TRUE(OpenDisplay(64, 64));
        gfx::Device* device = gfx->GetD3D9Device();
        ASSERT_EQ(gfx::OK, device->CreateProgram("", "", &this->program, nullptr));
        device->SetProgram(this->program);
    }

    // The program is unbound before it is released, and both happen before the base fixture tears
    // the server down.
    void TearDown() override
    {
        gfx->GetD3D9Device()->SetProgram(nullptr);
        gfx::SafeRelease(this->program);
        kD3D9Fixture::TearDown();
    }

    // The device as the Null back end, whose call log the tests clear and read.
    gfx::NullDevice* Null()
    {
        return gfx::AsNullDevice(gfx->GetD3D9Device());
    }

    kDrawingTestServer* server = nullptr;
    gfx::Program* program = nullptr;
};

typedef kDynamicMeshTest kDynamicMeshDeathTest;

// One expected shared-mesh name per component mask, usage flags and indexed flag.
struct NameCase
{
    int components;
    int usage;
    bool indexed;
    const char* name;
};

} // namespace

// Each layout must give its expected name, and the set fails the test if two cases produce the
// same one.
TEST(kDynamicMeshNameTest, EveryLayoutHasItsOwnName)
{
    const NameCase cases[] = {
        { kMesh2::Coord | kMesh2::Normal | kMesh2::Uv0, 0, false, "dyn_abf" },
        { kMesh2::Coord | kMesh2::Uv0, 0, false, "dyn_af" },
        { kMesh2::Coord | kMesh2::Weights, 0, false, "dyn_am" },
        { kMesh2::Coord | kMesh2::Uv1, 0, false, "dyn_ag" },
        { kMesh2::Coord | kMesh2::JIndices, 0, false, "dyn_an" },
        { kMesh2::Coord | kMesh2::Uv2, 0, false, "dyn_ah" },
        { kMesh2::Coord, 16, false, "dyn_as" },
        { kMesh2::Coord | kMesh2::Uv3, 0, false, "dyn_ai" },
        { kMesh2::Coord, kMesh2::UsageRtPatches, false, "dyn_at" },
        { kMesh2::Coord, kMesh2::UsageNPatches, false, "dyn_aj" },
        { kMesh2::Coord4, 0, false, "dyn_o" },
        { 0, 0, false, "dyn_" },
        { kMesh2::Coord, 0, true, "dyn_al" },
        { kMesh2::Coord, kMesh2::UsageSystemCopy, false, "dyn_aq" },
        { kMesh2::Coord, kMesh2::UsageDynamicSystem, false, "dyn_ar" },
        { kMesh2::Coord | kMesh2::Tangent | kMesh2::Binormal | kMesh2::Color, kMesh2::UsageVertexShaderNeed, false,
          "dyn_acdeu" },
        // Every dynamic mesh is dynamic, so these add nothing.
        { kMesh2::Coord, kMesh2::UsageDynamic | kMesh2::UsageStatic, false, "dyn_a" },
    };
    std::set<std::string> names;
    for (const NameCase& c : cases) {
        const kString name = kDynamicMesh::GetSharedMeshName(c.components, c.usage, c.indexed);
        EXPECT_STREQ(c.name, name.Get()) << c.components << " " << c.usage;
        EXPECT_TRUE(names.insert(name.Get()).second) << name.Get();
    }
}

// Dynamic meshes with the same layout, usage and indexed flag, and the last argument true, get one
// shared mesh; another usage, a false last argument or indexing each gives a different one.
TEST_F(kDynamicMeshTest, EqualLayoutsShareOneMesh)
{
    kDynamicMesh first, second, otherUsage, unique, indexed;
    const int layout = kMesh2::Coord | kMesh2::Uv0 | kMesh2::Color;
    EXPECT_FALSE(first.IsValid());
    EXPECT_TRUE(first.Initialize(kGfxServer2::TriangleList, layout, 0, false, true));
    EXPECT_TRUE(second.Initialize(kGfxServer2::TriangleList, layout, 0, false, true));
    EXPECT_TRUE(otherUsage.Initialize(kGfxServer2::TriangleList, layout, kMesh2::UsageNPatches, false, true));
    EXPECT_TRUE(unique.Initialize(kGfxServer2::TriangleList, layout, 0, false, false));
    EXPECT_TRUE(indexed.Initialize(kGfxServer2::TriangleList, layout, 0, true, true));

    kMesh2* mesh = first.GetMesh();
    EXPECT_EQ(mesh, second.GetMesh());
    EXPECT_EQ(mesh, kernel->Lookup("/sys/share/rsrc/mesh/dyn_aef"));
    // The two dynamic meshes on this layout each hold a reference, so the count is 2.
    EXPECT_EQ(2, mesh->GetRefCount());
    EXPECT_NE(mesh, otherUsage.GetMesh());
    EXPECT_NE(mesh, unique.GetMesh());
    EXPECT_NE(mesh, indexed.GetMesh());

    EXPECT_TRUE(first.IsValid());
    EXPECT_EQ(kResource::Empty, mesh->GetState());
    EXPECT_EQ(kMesh2::UsageDynamic, mesh->GetVertexUsage());
    EXPECT_EQ(kMesh2::UsageDynamic, mesh->GetIndexUsage());
    // 0xC000 is 49152 vertices; only the indexed layout reserves indices, 0x4000 or 16384.
    EXPECT_EQ(0xC000, mesh->GetNumVertices());
    EXPECT_EQ(0, mesh->GetNumIndices());
    EXPECT_EQ(0x4000, indexed.GetMesh()->GetNumIndices());
    EXPECT_EQ(kMesh2::UsageDynamic | kMesh2::UsageNPatches, otherUsage.GetMesh()->GetVertexUsage());
    EXPECT_EQ(gfx::POOL_DEFAULT, static_cast<kD3D9Mesh*>(mesh)->GetVertexBuffer()->GetPool());

    // Initialising again keeps the mesh.
    EXPECT_TRUE(first.Initialize(kGfxServer2::PointList, kMesh2::Coord, 0, false, true));
    EXPECT_EQ(mesh, first.GetMesh());
}

// 100000 vertices in chunks of at most 49152: two full chunks make 98304, leaving 1696 for End; as
// triangles that is 16384, 16384 and 565, since 1696 / 3 rounds down.
TEST_F(kDynamicMeshTest, HundredThousandVerticesAreThreeDraws)
{
    kDynamicMesh dyn;
    dyn.Initialize(kGfxServer2::TriangleList, kMesh2::Coord, 0, false, true);
    ASSERT_TRUE(gfx->BeginFrame());
    ASSERT_TRUE(gfx->BeginScene());
    // Cleared after the frame and scene begin, so only the calls from Begin to End are counted.
    Null()->ClearCalls();

    const int total = 100000;
    float* v = nullptr;
    int maxVertices = 0;
    dyn.Begin(v, maxVertices);
    // Begin binds the mesh and returns a write pointer with room for the whole 49152-vertex
    // buffer.
    EXPECT_EQ(49152, maxVertices);
    EXPECT_EQ(dyn.GetMesh(), server->GetBoundMesh());
    int written = 0;
    for (int i = 0; i < total; i++) {
        // Swap is called only when the chunk is full: it draws the written vertices and returns a
        // fresh pointer, which also lands in v.
        if (written == maxVertices) {
            float* fresh = dyn.Swap(written, v);
            EXPECT_EQ(fresh, v);
            written = 0;
        }
        // Each vertex's first float carries its index, so the last one can be found in the buffer
        // afterwards.
        v[written * 3] = float(i);
        written++;
    }
    dyn.End(written);
    EXPECT_EQ(nullptr, server->GetBoundMesh());

    EXPECT_EQ((std::vector<std::pair<int, int>>{ { 0, 49152 }, { 0, 49152 }, { 0, 1696 } }), server->ranges);
    std::vector<std::string> draws;
    for (const gfx::Call& call : Null()->GetCalls()) {
        if (gfx::CallDrawPrimitive == call.type) {
            draws.push_back(call.Text());
        }
        if (gfx::CallLock == call.type) {
            // Each lock discards the old contents; there is one per chunk, three in all.
            EXPECT_EQ(uint32_t(gfx::LOCK_DISCARD), call.Arg(2));
        }
    }
    EXPECT_EQ((std::vector<std::string>{ "DrawPrimitive(4, 0, 16384)", "DrawPrimitive(4, 0, 16384)",
                                         "DrawPrimitive(4, 0, 565)" }),
              draws);
    EXPECT_EQ(3u, Null()->CountCalls(gfx::CallLock));
    // The last chunk's vertices reached the buffer.
    const float* bytes = reinterpret_cast<const float*>(
        static_cast<kD3D9Mesh*>(dyn.GetMesh())->GetVertexBuffer()->GetBytes());
    // Vertex 99999 is the 1696th of the last chunk, index 1695, with three floats per vertex.
    EXPECT_EQ(float(total - 1), bytes[1695 * 3]);
    gfx->EndScene();
    gfx->EndFrame();
}

// End(0) still unbinds, but records no range and issues no draw.
TEST_F(kDynamicMeshTest, EndWithNothingDrawsNothingButUnbinds)
{
    kDynamicMesh dyn;
    dyn.Initialize(kGfxServer2::TriangleList, kMesh2::Coord | kMesh2::Uv0, 0, false, true);
    ASSERT_TRUE(gfx->BeginFrame());
    ASSERT_TRUE(gfx->BeginScene());
    float* v = nullptr;
    int maxVertices = 0;
    dyn.Begin(v, maxVertices);
    ASSERT_NE(nullptr, v);
    dyn.End(0);
    EXPECT_TRUE(server->ranges.empty());
    EXPECT_EQ(0u, Null()->CountCalls(gfx::CallDrawPrimitive));
    EXPECT_EQ(nullptr, server->GetBoundMesh());
    gfx->EndScene();
    gfx->EndFrame();
}

// One simulated loss makes the first BeginFrame fail and the next succeed after the reset; the
// mesh comes back Empty and still valid, and only OnLost moves it to Lost, which makes the dynamic
// mesh invalid.
TEST_F(kDynamicMeshTest, LostWithTheDeviceAndEmptyAfterTheReset)
{
    kDynamicMesh dyn;
    dyn.Initialize(kGfxServer2::TriangleList, kMesh2::Coord, 0, false, true);
    gfx->GetD3D9Device()->SimulateDeviceLoss(1);
    EXPECT_FALSE(gfx->BeginFrame());
    ASSERT_TRUE(gfx->BeginFrame());
    gfx->EndFrame();
    EXPECT_TRUE(dyn.IsValid());
    EXPECT_EQ(kResource::Empty, dyn.GetMesh()->GetState());
    dyn.GetMesh()->OnLost();
    EXPECT_EQ(kResource::Lost, dyn.GetMesh()->GetState());
    EXPECT_FALSE(dyn.IsValid());
}

// Begin asserts that the dynamic mesh is not indexed.
TEST_F(kDynamicMeshDeathTest, IndexedMeshesCannotBegin)
{
    kDynamicMesh dyn;
    dyn.Initialize(kGfxServer2::TriangleList, kMesh2::Coord, 0, true, true);
    float* v = nullptr;
    int maxVertices = 0;
    EXPECT_DEATH(dyn.Begin(v, maxVertices), "!this->indexedRendering");
}
