// Meshes in device buffers on the Null back end: loading from both file
// formats, buffers by usage, code-filled meshes, loss and restore, the
// fatal and the refused files, resource loaders and byte ranges.
#include "d3d9testkit.h"
#include "common/ktestskip.h"
#include "meshtestkit.h"
#include "gfx2/kd3d9mesh.h"
#include "gfx2/kd3d9mesharray.h"
#include "gfx2/kvertexcomponents.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxnull.h"
#include "platform/gfx/gfxopengl.h"
#include "resource/kresourceloader.h"
#include "resource/kresourceserver.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using meshtest::TwoGroupMesh;
using meshtest::WriteMesh;

namespace
{

// Position (3 floats), normal (3) and one uv set (2) make the vertex width of 8 that the tests
// below expect.
const int CoordNormalUv0 = kMesh2::Coord | kMesh2::Normal | kMesh2::Uv0;

/// A resource loader that records its calls and answers as told.
class kTestMeshLoaderHook : public kResourceLoader
{
public:
    // Records the name and the resource, then returns answer; it writes nothing into the resource.
    bool InitResource(const kString& resourceName, kResource* resource) override
    {
        this->names.push_back(resourceName.Get());
        this->resources.push_back(resource);
        return this->answer;
    }

    bool answer = true;
    std::vector<std::string> names;
    std::vector<kResource*> resources;

    static const kClassModule Module;
};

// Registers under kresourceloader, so a mesh accepts the hook as a loader, unlike a plain kroot.
bool InitHookClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kTestMeshLoaderHook");
    cl->SetInstanceSize(int(sizeof(kTestMeshLoaderHook)));
    ks->AddClass("kresourceloader", cl);
    return true;
}

kRoot* NewHook()
{
    return kNew(kTestMeshLoaderHook);
}

const kClassModule kTestMeshLoaderHook::Module = { "ktestmeshloaderhook", InitHookClass, NewHook };

class kD3D9MeshTest : public kD3D9Fixture
{
protected:
    // Adds the hook class and points the "meshes" assign at the temporary folder, so names like
    // meshes:ship.kvx2 reach the files that dir writes. The server is not made here, so each test
    // can pick its adapter in Open.
    void SetUp() override
    {
        kD3D9Fixture::SetUp();
        kernel->AddModule(kTestMeshLoaderHook::Module);
        kFileServer2::Instance()->SetAssign("meshes", dir.Path().c_str());
    }

    void Open(const gfx::AdapterInfo& adapter = gfx::DefaultAdapterInfo())
    {
        MakeServer(adapter);
        ASSERT_TRUE(OpenDisplay(64, 64));
    }

    gfx::NullDevice* Null()
    {
        // The Null device's view of the server's device, used to clear and read the device calls
        // it records.
        return gfx::AsNullDevice(gfx->GetD3D9Device());
    }

    /// A new mesh of the server that the fixture gives back at the end.
    kD3D9Mesh* NewMesh(const char* name)
    {
        kMesh2* mesh = gfx->NewMesh(name);
        this->owned.push_back(mesh);
        return static_cast<kD3D9Mesh*>(mesh);
    }

    /// Writes the mesh file and loads it with the usage.
    kD3D9Mesh* LoadFile(const std::string& name, const kMeshData& data, int usage = kMesh2::UsageStatic)
    {
        WriteMesh(dir, name, data);
        // A nameless mesh. loaded holds Load's result, so a test can check a failed load and still
        // inspect the returned mesh.
        kD3D9Mesh* mesh = NewMesh(nullptr);
        mesh->SetFilename(("meshes:" + name).c_str());
        mesh->SetUsage(usage);
        this->loaded = mesh->Load();
        return mesh;
    }

    /// The declaration's elements.
    std::vector<gfx::VertexElement> Elements(gfx::VertexDeclaration* decl)
    {
        // A null declaration fails the check and yields an empty list, so the callers' checks fail
        // instead of crashing.
        EXPECT_TRUE(decl);
        return decl ? decl->GetElements() : std::vector<gfx::VertexElement>();
    }

    kTestTempDir dir;
    bool loaded = false;
};

// The DeathTest suffix makes gtest run these tests before the others.
typedef kD3D9MeshTest kD3D9MeshDeathTest;

/// An adapter without hardware vertex processing: vertex shaders are emulated.
gfx::AdapterInfo SoftwareAdapter()
{
    gfx::AdapterInfo info = gfx::DefaultAdapterInfo();
    // Clearing the hardware transform-and-lighting cap makes the server emulate vertex shaders,
    // which changes the buffer kinds and the components a mesh keeps.
    info.caps.devCaps &= ~uint32_t(gfx::DEVCAPS_HWTRANSFORMANDLIGHT);
    return info;
}

::testing::AssertionResult HasElement(const std::vector<gfx::VertexElement>& elements, uint32_t stream,
                                      uint32_t offset, uint32_t type, uint32_t usage, uint32_t usageIndex)
{
    for (const gfx::VertexElement& e : elements) {
        // The first element with this usage and index decides: if its stream, offset or type
        // differ, the failure says where it was found.
        if (e.usage == usage && e.usageIndex == usageIndex) {
            if (e.stream == stream && e.offset == offset && e.type == type) {
                return ::testing::AssertionSuccess();
            }
            return ::testing::AssertionFailure() << gfx::DeclUsageName(usage) << usageIndex << " is in stream "
                                                 << e.stream << " at " << e.offset << " of type " << int(e.type);
        }
    }
    return ::testing::AssertionFailure() << "no " << gfx::DeclUsageName(usage) << usageIndex;
}

/// Whether each group's box is that of the positions its indices take,
/// bbox3::Extend over them one by one.
::testing::AssertionResult BoxesTheirIndexedPositions(const kD3D9Mesh* mesh, const kMeshData& data, int width)
{
    // For each group, the expected box starts at ±1000000 and is extended by every index in the
    // group's triangle range. It is then compared with the mesh's box using tolerance 0.
    for (int g = 0; g < mesh->GetNumGroups(); g++) {
        bbox3 expected;
        expected.vmin.Set(1000000.0f, 1000000.0f, 1000000.0f);
        expected.vmax.Set(-1000000.0f, -1000000.0f, -1000000.0f);
        const kMeshData::Group& group = data.groups[size_t(g)];
        for (int i = group.firstTriangle * 3; i < (group.firstTriangle + group.numTriangles) * 3; i++) {
            // The index times the width finds the vertex's first float; its first three floats are
            // the position.
            const float* p = &data.vertices[size_t(data.indices[size_t(i)]) * size_t(width)];
            expected.Extend(vector3(p[0], p[1], p[2]));
        }
        const bbox3& box = mesh->GetGroup(g).GetBoundingBox();
        if (!box.vmin.IsEqual(expected.vmin, 0.0f) || !box.vmax.IsEqual(expected.vmax, 0.0f)) {
            return ::testing::AssertionFailure() << "group " << g << ": (" << box.vmin.x << ", " << box.vmin.y
                                                 << ", " << box.vmin.z << ") - (" << box.vmax.x << ", "
                                                 << box.vmax.y << ", " << box.vmax.z << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

//------------------------------------------------------------------------------
class kD3D9MeshFormatTest : public kD3D9MeshTest, public ::testing::WithParamInterface<const char*>
{
};

// Runs once for each file format, binary kvx2 and text k3d2, with the same data.
TEST_P(kD3D9MeshFormatTest, LoadsIntoDeviceBuffers)
{
    Open();
    const kMeshData data = TwoGroupMesh(CoordNormalUv0);
    kD3D9Mesh* mesh = LoadFile(std::string("ship.") + GetParam(), data);
    ASSERT_TRUE(loaded) << kernel.log.GetText();
    EXPECT_EQ(kResource::Valid, mesh->GetState());
    EXPECT_TRUE(mesh->CanLoadAsync());
    // TwoGroupMesh has 7 vertices, 9 indices forming 3 triangles, and 3 edges.
    EXPECT_EQ(7, mesh->GetNumVertices());
    EXPECT_EQ(8, mesh->GetVertexWidth());
    EXPECT_EQ(CoordNormalUv0, mesh->GetVertexComponents());
    EXPECT_EQ(9, mesh->GetNumIndices());
    EXPECT_EQ(3, mesh->GetNumEdges());
    // Edges 3 × 8 bytes + indices 9 × 2 + vertices 7 × 8 floats × 4 = 24 + 18 + 224 = 266 bytes.
    EXPECT_EQ(3 * 8 + 9 * 2 + 7 * 8 * 4, mesh->GetByteSize());

    // Each group's box holds the positions its triangles use.
    ASSERT_EQ(2, mesh->GetNumGroups());
    const bbox3& box0 = mesh->GetGroup(0).GetBoundingBox();
    // Group 0 uses vertices 0 to 3, which gives a box from (0, 1, 2) to (30, 31, 32); group 1 uses
    // vertices 4 to 6, from 40 to 60.
    EXPECT_TRUE(box0.vmin.IsEqual(vector3(0, 1, 2), 0.0f));
    EXPECT_TRUE(box0.vmax.IsEqual(vector3(30, 31, 32), 0.0f));
    const bbox3& box1 = mesh->GetGroup(1).GetBoundingBox();
    EXPECT_TRUE(box1.vmin.IsEqual(vector3(40, 41, 42), 0.0f));
    EXPECT_TRUE(box1.vmax.IsEqual(vector3(60, 61, 62), 0.0f));
    // Group 1 starts after group 0's two triangles, at index 6.
    EXPECT_EQ(6, mesh->GetGroup(1).GetFirstIndex());

    const float* v = mesh->LockVertices();
    EXPECT_EQ(data.vertices, std::vector<float>(v, v + 56));
    mesh->UnlockVertices();
    const ushort* i = mesh->LockIndices();
    EXPECT_EQ(data.indices, std::vector<uint16_t>(i, i + 9));
    mesh->UnlockIndices();
    const kMesh2::Edge* e = mesh->LockEdges();
    EXPECT_EQ(2, e[0].vIndex[1]);
    EXPECT_EQ(0xFFFF, e[2].fIndex[1]);
    mesh->UnlockEdges();

    const std::vector<gfx::VertexElement> elements = Elements(mesh->GetVertexDeclaration());
    EXPECT_EQ(3u, elements.size());
    // The offsets 0, 12 and 24 bytes are the positions of 0, 3 and 6 floats.
    EXPECT_TRUE(HasElement(elements, 0, 0, gfx::DECLTYPE_FLOAT3, gfx::DECLUSAGE_POSITION, 0));
    EXPECT_TRUE(HasElement(elements, 0, 12, gfx::DECLTYPE_FLOAT3, gfx::DECLUSAGE_NORMAL, 0));
    EXPECT_TRUE(HasElement(elements, 0, 24, gfx::DECLTYPE_FLOAT2, gfx::DECLUSAGE_TEXCOORD, 0));
    // The device buffers are sized exactly: 7 × 8 × 4 = 224 bytes of vertices and 9 × 2 = 18 bytes
    // of indices.
    EXPECT_EQ(uint32_t(7 * 8 * 4), mesh->GetVertexBuffer()->GetSize());
    EXPECT_EQ(uint32_t(9 * 2), mesh->GetIndexBuffer()->GetSize());
}

INSTANTIATE_TEST_SUITE_P(Formats, kD3D9MeshFormatTest, ::testing::Values("kvx2", "k3d2"));

TEST_F(kD3D9MeshTest, EveryComponentHasItsElement)
{
    Open();
    // Every component except Coord4, since a file with both position kinds fails as "cannot be
    // drawn".
    const int all = kMesh2::AllComponents & ~kMesh2::Coord4;
    kD3D9Mesh* mesh = LoadFile("all.kvx2", TwoGroupMesh(all));
    ASSERT_TRUE(loaded);
    const std::vector<gfx::VertexElement> e = Elements(mesh->GetVertexDeclaration());
    ASSERT_EQ(11u, e.size());
    // Offsets accumulate in component order: position 0, normal 12, four uv sets of 8 bytes from
    // 24 to 48, colour of 16 bytes at 56, tangent 72, binormal 84, weights 96 and indices 112, 11
    // elements in all.
    EXPECT_TRUE(HasElement(e, 0, 24, gfx::DECLTYPE_FLOAT2, gfx::DECLUSAGE_TEXCOORD, 0));
    EXPECT_TRUE(HasElement(e, 0, 48, gfx::DECLTYPE_FLOAT2, gfx::DECLUSAGE_TEXCOORD, 3));
    EXPECT_TRUE(HasElement(e, 0, 56, gfx::DECLTYPE_FLOAT4, gfx::DECLUSAGE_COLOR, 0));
    EXPECT_TRUE(HasElement(e, 0, 72, gfx::DECLTYPE_FLOAT3, gfx::DECLUSAGE_TANGENT, 0));
    EXPECT_TRUE(HasElement(e, 0, 84, gfx::DECLTYPE_FLOAT3, gfx::DECLUSAGE_BINORMAL, 0));
    EXPECT_TRUE(HasElement(e, 0, 96, gfx::DECLTYPE_FLOAT4, gfx::DECLUSAGE_BLENDWEIGHT, 0));
    EXPECT_TRUE(HasElement(e, 0, 112, gfx::DECLTYPE_FLOAT4, gfx::DECLUSAGE_BLENDINDICES, 0));

    // Coord4 is a four-float position.
    kD3D9Mesh* extruded = NewMesh(nullptr);
    extruded->SetVertexComponents(kMesh2::Coord4);
    // Filled in code: only the components and a count are set, with no file.
    extruded->SetNumVertices(4);
    ASSERT_TRUE(extruded->Load());
    EXPECT_TRUE(HasElement(Elements(extruded->GetVertexDeclaration()), 0, 0, gfx::DECLTYPE_FLOAT4,
                           gfx::DECLUSAGE_POSITION, 0));
}

//------------------------------------------------------------------------------
struct BufferKindCase
{
    const char* what;
    int usage;
    bool emulated;
    uint32_t deviceUsage;
    gfx::Pool pool;
    uint32_t lockFlags;
};

class kD3D9MeshBufferTest : public kD3D9MeshTest, public ::testing::WithParamInterface<BufferKindCase>
{
};

// Each case gives a mesh usage and whether vertex shaders are emulated. It also gives the device
// usage, pool and lock flags that both buffers must get.
TEST_P(kD3D9MeshBufferTest, UsagePicksTheBufferKind)
{
    const BufferKindCase& c = GetParam();
    Open(c.emulated ? SoftwareAdapter() : gfx::DefaultAdapterInfo());
    kD3D9Mesh* mesh = NewMesh(nullptr);
    mesh->SetUsage(c.usage);
    mesh->SetVertexComponents(kMesh2::Coord);
    mesh->SetNumVertices(3);
    mesh->SetNumIndices(3);
    ASSERT_TRUE(mesh->Load());
    for (gfx::Buffer* buffer : { static_cast<gfx::Buffer*>(mesh->GetVertexBuffer()),
                                 static_cast<gfx::Buffer*>(mesh->GetIndexBuffer()) }) {
        ASSERT_TRUE(buffer);
        EXPECT_EQ(c.deviceUsage, buffer->GetUsage());
        EXPECT_EQ(c.pool, buffer->GetPool());
    }
    Null()->ClearCalls();
    mesh->LockVertices();
    mesh->UnlockVertices();
    mesh->LockIndices();
    mesh->UnlockIndices();
    std::vector<uint32_t> flags;
    for (const gfx::Call& call : Null()->GetCalls()) {
        if (gfx::CallLock == call.type) {
            // Argument 2 of a Lock call carries its flags.
            flags.push_back(call.Arg(2));
        }
    }
    // Exactly two locks are expected, one on the vertices and one on the indices, with the same
    // flags.
    EXPECT_EQ(std::vector<uint32_t>({ c.lockFlags, c.lockFlags }), flags);
}

// Usage 0 behaves as static. DynamicSystem goes to system memory and discards only together with
// Dynamic. Bit 16 adds nothing to the device usage. Vertex shader need changes the buffers only
// when shaders are emulated, to software processing in system memory.
INSTANTIATE_TEST_SUITE_P(
    Usages, kD3D9MeshBufferTest,
    ::testing::Values(
        BufferKindCase{ "static", kMesh2::UsageStatic, false, gfx::USAGE_WRITEONLY, gfx::POOL_MANAGED, 0 },
        BufferKindCase{ "none", 0, false, gfx::USAGE_WRITEONLY, gfx::POOL_MANAGED, 0 },
        BufferKindCase{ "dynamic", kMesh2::UsageDynamic, false, gfx::USAGE_DYNAMIC | gfx::USAGE_WRITEONLY,
                        gfx::POOL_DEFAULT, gfx::LOCK_DISCARD },
        BufferKindCase{ "dynamic in system memory keeps the discard",
                        kMesh2::UsageDynamic | kMesh2::UsageDynamicSystem, false, gfx::USAGE_DYNAMIC,
                        gfx::POOL_SYSTEMMEM, gfx::LOCK_DISCARD },
        BufferKindCase{ "dynamic system alone", kMesh2::UsageDynamicSystem, false, gfx::USAGE_DYNAMIC,
                        gfx::POOL_SYSTEMMEM, 0 },
        BufferKindCase{ "patches", kMesh2::UsageRtPatches | kMesh2::UsageNPatches | 16, false,
                        gfx::USAGE_WRITEONLY | gfx::USAGE_RTPATCHES | gfx::USAGE_NPATCHES, gfx::POOL_MANAGED, 0 },
        BufferKindCase{ "vertex shader need, hardware", kMesh2::UsageVertexShaderNeed, false, gfx::USAGE_WRITEONLY,
                        gfx::POOL_MANAGED, 0 },
        BufferKindCase{ "vertex shader need, emulated", kMesh2::UsageVertexShaderNeed, true,
                        gfx::USAGE_SOFTWAREPROCESSING, gfx::POOL_SYSTEMMEM, 0 },
        BufferKindCase{ "dynamic, vertex shader need, emulated",
                        kMesh2::UsageDynamic | kMesh2::UsageVertexShaderNeed, true,
                        gfx::USAGE_DYNAMIC | gfx::USAGE_SOFTWAREPROCESSING, gfx::POOL_SYSTEMMEM, gfx::LOCK_DISCARD }));

TEST_F(kD3D9MeshTest, SystemCopyLivesInPrivateMemory)
{
    Open();
    // Counted before the load, so an unchanged count shows that no vertex buffer was created.
    const size_t buffersBefore = Null()->CountCalls(gfx::CallCreateVertexBuffer);
    kD3D9Mesh* mesh = LoadFile("copy.kvx2", TwoGroupMesh(kMesh2::Coord), kMesh2::UsageSystemCopy);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(nullptr, mesh->GetVertexBuffer());
    EXPECT_EQ(nullptr, mesh->GetIndexBuffer());
    EXPECT_EQ(buffersBefore, Null()->CountCalls(gfx::CallCreateVertexBuffer));
    const float* v = mesh->LockVertices();
    // 7 vertices × 3 floats = 21 floats read from private memory.
    EXPECT_EQ(TwoGroupMesh(kMesh2::Coord).vertices, std::vector<float>(v, v + 21));
    mesh->UnlockVertices();
    // Index 6 is the first index of group 1, which is vertex 4.
    EXPECT_EQ(4, mesh->LockIndices()[6]);
    mesh->UnlockIndices();
}

TEST_F(kD3D9MeshTest, CodeFilledMeshesAreEmpty)
{
    Open();
    kD3D9Mesh* indicesOnly = NewMesh(nullptr);
    indicesOnly->SetNumIndices(6);
    ASSERT_TRUE(indicesOnly->Load());
    // A mesh with only indices is Empty: it has an index buffer of 6 × 2 = 12 bytes, no vertex
    // buffer, and a byte size of 0.
    EXPECT_EQ(kResource::Empty, indicesOnly->GetState());
    EXPECT_EQ(nullptr, indicesOnly->GetVertexBuffer());
    ASSERT_NE(nullptr, indicesOnly->GetIndexBuffer());
    EXPECT_EQ(12u, indicesOnly->GetIndexBuffer()->GetSize());
    EXPECT_EQ(0, indicesOnly->GetByteSize());

    kD3D9Mesh* full = NewMesh(nullptr);
    // The 0xF000 bits are no components and are dropped. Coord + Color is 3 + 4 = 7 floats, so 10
    // vertices take 280 bytes.
    full->SetVertexComponents(kMesh2::Coord | kMesh2::Color | 0xF000);
    full->SetNumVertices(10);
    full->SetNumIndices(3);
    full->SetNumEdges(2);
    ASSERT_TRUE(full->Load());
    EXPECT_EQ(kMesh2::Coord | kMesh2::Color, full->GetVertexComponents());
    EXPECT_EQ(uint32_t(10 * 7 * 4), full->GetVertexBuffer()->GetSize());
    EXPECT_NE(nullptr, full->LockEdges());
    full->UnlockEdges();
}

TEST_F(kD3D9MeshTest, EmulatedVertexShadersGetFewerComponents)
{
    Open(SoftwareAdapter());
    ASSERT_TRUE(gfx->AreVertexShadersEmulated());
    // Tangent adds 3 floats: the width is 11 when it is kept and 8 when emulation drops it.
    const kMeshData data = TwoGroupMesh(CoordNormalUv0 | kMesh2::Tangent);
    kD3D9Mesh* plain = LoadFile("tangents.kvx2", data);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(8, plain->GetVertexWidth());
    EXPECT_EQ(CoordNormalUv0, plain->GetVertexComponents());
    // A mesh that a vertex shader reads keeps what the file has.
    kD3D9Mesh* shaded = LoadFile("tangents.k3d2", data, kMesh2::UsageVertexShaderNeed);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(11, shaded->GetVertexWidth());
}

TEST_F(kD3D9MeshTest, GroupWithoutTrianglesKeepsTheStartBox)
{
    Open();
    kMeshData data = TwoGroupMesh(kMesh2::Coord);
    // A third group with no vertices and no triangles, starting after the last triangle.
    data.groups.push_back({ 0, 0, 3, 0, 0, 0 });
    kD3D9Mesh* mesh = LoadFile("empty_group.kvx2", data);
    ASSERT_TRUE(loaded);
    const bbox3& box = mesh->GetGroup(2).GetBoundingBox();
    // Extend never runs for it, so the box keeps the loader's start values of ±1000000.
    EXPECT_TRUE(box.vmin.IsEqual(vector3(1000000, 1000000, 1000000), 0.0f));
    EXPECT_TRUE(box.vmax.IsEqual(vector3(-1000000, -1000000, -1000000), 0.0f));
}

TEST_F(kD3D9MeshTest, GroupBoxesTakeEveryIndexedPosition)
{
    // Vertex v sits at (10v, 10v + 1, 10v + 2); the two groups of the
    // standard mesh hold two triangles and one.
    const std::vector<kMeshData::Group> standard = { { 0, 4, 0, 2, 0, 0 }, { 4, 3, 2, 1, 0, 0 } };
    struct Case
    {
        int components;
        std::vector<ushort> indices;
        std::vector<kMeshData::Group> groups;
        float min0, max0, min1, max1;
    };
    const Case cases[] = {
        // Three floats a vertex: the last vertex is read without reaching past the buffer.
        { kMesh2::Coord, { 0, 1, 2, 2, 1, 3, 4, 5, 6 }, standard, 0, 30, 40, 60 },
        { CoordNormalUv0, { 0, 1, 2, 2, 1, 3, 4, 5, 6 }, standard, 0, 30, 40, 60 },
        // A group whose triangles use vertices outside its own range still boxes them.
        { kMesh2::Coord, { 6, 1, 2, 2, 1, 3, 4, 5, 0 }, standard, 10, 60, 0, 50 },
        // Groups of an odd number of indices.
        { CoordNormalUv0, { 3, 3, 3, 2, 2, 1, 6, 6, 6 }, { { 0, 4, 0, 1, 0, 0 }, { 0, 7, 1, 2, 0, 0 } },
          30, 30, 10, 60 },
    };
    Open();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        kMeshData data = TwoGroupMesh(c.components);
        data.indices = c.indices;
        data.groups = c.groups;
        data.edges.clear();
        kD3D9Mesh* mesh = LoadFile("box" + std::to_string(n++) + ".kvx2", data);
        ASSERT_TRUE(loaded) << kernel.log.GetText();
        const bbox3& box0 = mesh->GetGroup(0).GetBoundingBox();
        const bbox3& box1 = mesh->GetGroup(1).GetBoundingBox();
        EXPECT_TRUE(box0.vmin.IsEqual(vector3(c.min0, c.min0 + 1, c.min0 + 2), 0.0f));
        EXPECT_TRUE(box0.vmax.IsEqual(vector3(c.max0, c.max0 + 1, c.max0 + 2), 0.0f));
        EXPECT_TRUE(box1.vmin.IsEqual(vector3(c.min1, c.min1 + 1, c.min1 + 2), 0.0f));
        EXPECT_TRUE(box1.vmax.IsEqual(vector3(c.max1, c.max1 + 1, c.max1 + 2), 0.0f));
    }
}

// A position that is not a number, in a file that holds one, leaves each
// lane of its group's box to the other positions, as bbox3::Extend does,
// whatever order the indices take it in.
TEST_F(kD3D9MeshTest, APositionThatIsNoNumberLeavesTheBoxToTheOthers)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        std::vector<ushort> indices;
    };
    // Vertex v sits at (10v, 10v + 1, 10v + 2); vertex 1 has no z.
    const Case cases[] = {
        { "taken second", { 0, 1, 2, 2, 1, 3, 4, 5, 6 } },
        { "taken first", { 1, 0, 2, 2, 3, 1, 4, 5, 6 } },
        { "taken last", { 0, 2, 3, 3, 2, 1, 4, 5, 6 } },
    };
    Open();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kMeshData data = TwoGroupMesh(kMesh2::Coord);
        data.vertices[1 * 3 + 2] = nan;
        data.indices = c.indices;
        data.edges.clear();
        data.groups = { { 0, 4, 0, 2, 0, 0 }, { 4, 3, 2, 1, 0, 0 } };
        kD3D9Mesh* mesh = LoadFile("nan" + std::to_string(n++) + ".kvx2", data);
        ASSERT_TRUE(loaded) << kernel.log.GetText();
        const bbox3& box = mesh->GetGroup(0).GetBoundingBox();
        // In every order, vertex 0's z of 2 and vertex 3's z of 32 still bound the z lane of group
        // 0.
        EXPECT_TRUE(box.vmin.IsEqual(vector3(0, 1, 2), 0.0f))
            << box.vmin.x << ", " << box.vmin.y << ", " << box.vmin.z;
        EXPECT_TRUE(box.vmax.IsEqual(vector3(30, 31, 32), 0.0f))
            << box.vmax.x << ", " << box.vmax.y << ", " << box.vmax.z;
    }
}

// The loader boxes the groups piece by piece as it reads the indices; the
// boxes must be those of taking every index of a group in turn, also for
// groups that cross the pieces, overlap, or use vertices of other groups.
TEST_F(kD3D9MeshTest, GroupBoxesReadInPiecesEqualThoseOfEveryIndexInTurn)
{
    struct Case
    {
        const char* what;
        const char* file;
        int components;
        int numVertices;
        int numTriangles;
        int probeStep;
    };
    const Case cases[] = {
        { "positions only, checked indices", "pieces0.kvx2", kMesh2::Coord, 40000, 100000, 1 },
        { "five floats", "pieces1.kvx2", kMesh2::Coord | kMesh2::Uv0, 40000, 100000, 7 },
        { "more vertices than 16 bits reach", "pieces2.kvx2", CoordNormalUv0, 70000, 100000, 1 },
        { "text file", "pieces3.k3d2", CoordNormalUv0, 3000, 5000, 1 },
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kMeshData data;
        data.vertexComponents = c.components;
        const int width = kVertexWidthFromMask(c.components);
        // A fixed seed, so every run writes the same positions and indices.
        uint state = 7;
        for (int v = 0; v < c.numVertices * width; v++) {
            data.vertices.push_back(float(kRandFrom(state) - 16384) * 0.37f);
        }
        // Indices are 16 bits, so with 70000 vertices they can reach only the first 65536.
        const int reach = c.numVertices < 0x10000 ? c.numVertices : 0x10000;
        for (int i = 0; i < c.numTriangles * 3; i++) {
            // Two draws are joined with a 15-bit shift and taken modulo reach, which keeps each
            // index below reach.
            data.indices.push_back(uint16_t((uint(kRandFrom(state)) << 15 | uint(kRandFrom(state))) % uint(reach)));
        }
        const int n = c.numTriangles;
        // Triangles: a group across the first pieces, one inside a piece, an
        // empty one, one overlapping two others, and the rest to the end.
        data.groups = { { 0, c.numVertices, 0, n / 2 + 7, 0, 0 },
                        { 0, 10, n / 2 + 7, 1, 0, 0 },
                        { 0, 0, n / 2, 0, 0, 0 },
                        { 5, 100, n / 3, n / 3, 0, 0 },
                        { 0, c.numVertices, n / 2 + 8, n - n / 2 - 8, 0, 0 } };
        // One-triangle groups all along, so that every index decides a box,
        // the first and last of each piece among them.
        for (int t = 0; t < n; t += c.probeStep) {
            // With step 1 every triangle is its own group; with step 7, every seventh triangle is.
            data.groups.push_back({ 0, c.numVertices, t, 1, 0, 0 });
        }
        kD3D9Mesh* mesh = LoadFile(c.file, data);
        ASSERT_TRUE(loaded) << kernel.log.GetText();
        // Every group is kept, the empty one included.
        ASSERT_EQ(int(data.groups.size()), mesh->GetNumGroups());
        EXPECT_TRUE(BoxesTheirIndexedPositions(mesh, data, width));
    }
}

// A large group's box is that of the vertices from its lowest to its highest
// index when each face of that box holds a vertex it uses; vertices in the
// span that the group does not use must not widen the box, nor one that is
// not a number change it. Grids of vertices, every one used but one, whose
// triangles cross the pieces of indices the reader takes; the lowest vertex
// lies just before the unused one.
TEST_F(kD3D9MeshTest, LargeGroupBoxesLeaveOutUnusedVerticesOfTheirSpan)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        const char* file;
        int components;
        int side;
        /// The unused vertex's position; its neighbour takes its triangles.
        float unused[3];
    };
    const Case cases[] = {
        { "every vertex used", "span0.kvx2", CoordNormalUv0, 160, { 0.0f, 0.0f, 0.0f } },
        { "an unused vertex beyond the others", "span1.kvx2", CoordNormalUv0, 160, { 10.0f, 500.0f, -3.0f } },
        { "an unused vertex on a face, beyond on another", "span2.kvx2", kMesh2::Coord, 160, { 0.0f, -7.0f, 0.0f } },
        { "an unused vertex that is no number", "span3.kvx2", kMesh2::Coord | kMesh2::Uv0, 160, { nan, nan, nan } },
        { "text file, an unused vertex beyond", "span4.k3d2", CoordNormalUv0, 50, { 200.0f, 0.0f, 3.0f } },
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kMeshData data;
        data.vertexComponents = c.components;
        const int width = kVertexWidthFromMask(c.components);
        const int numVertices = c.side * c.side;
        // The middle of the grid: for side 160, 25600 / 2 + 80 = 12880.
        const int unused = numVertices / 2 + c.side / 2;
        // An all-zero position stands for no unused vertex; NaN counts as set, since NaN != 0 is
        // true.
        const bool hasUnused = c.unused[0] != 0.0f || c.unused[1] != 0.0f || c.unused[2] != 0.0f;
        for (int v = 0; v < numVertices; v++) {
            // The grid position is (column, y, row). y steps in quarters with v mod 7, and the
            // vertex two before the unused one gets −1.
            const float grid[3] = { float(v % c.side), v == unused - 2 ? -1.0f : 0.25f * float(v % 7),
                                    float(v / c.side) };
            const float* p = (hasUnused && v == unused) ? c.unused : grid;
            data.vertices.insert(data.vertices.end(), p, p + 3);
            // The other floats of each vertex are filled with 0.5.
            data.vertices.insert(data.vertices.end(), size_t(width - 3), 0.5f);
        }
        // use() replaces the unused vertex with the next one in every index, so no triangle
        // references it.
        const auto use = [&](int v) { return uint16_t((hasUnused && v == unused) ? v + 1 : v); };
        for (int row = 0; row + 1 < c.side; row++) {
            for (int col = 0; col + 1 < c.side; col++) {
                const int a = row * c.side + col;
                // Two triangles per grid cell: (a, below, right) and (right, below, below-right).
                data.indices.insert(data.indices.end(), { use(a), use(a + c.side), use(a + 1), use(a + 1),
                                                          use(a + c.side), use(a + c.side + 1) });
            }
        }
        // For side 160 that is 159 × 159 × 2 = 50562 triangles.
        const int n = data.NumTriangles();
        // The whole grid, its first rows, and its last rows with the unused
        // vertex in their span.
        data.groups = { { 0, numVertices, 0, n, 0, 0 },
                        { 0, numVertices, 0, n / 4, 0, 0 },
                        { 0, numVertices, n / 3, n - n / 3, 0, 0 } };
        kD3D9Mesh* mesh = LoadFile(c.file, data);
        ASSERT_TRUE(loaded) << kernel.log.GetText();
        EXPECT_TRUE(BoxesTheirIndexedPositions(mesh, data, width));
    }
}

TEST_F(kD3D9MeshTest, UnloadForgetsGroupsAndReloads)
{
    Open();
    kD3D9Mesh* mesh = LoadFile("again.kvx2", TwoGroupMesh(kMesh2::Coord));
    ASSERT_TRUE(loaded);
    mesh->Unload();
    EXPECT_EQ(kResource::Unloaded, mesh->GetState());
    // Unload drops the groups, byte size, buffers and declaration; Load rebuilds them from the
    // same file.
    EXPECT_EQ(0, mesh->GetNumGroups());
    EXPECT_EQ(0, mesh->GetByteSize());
    EXPECT_EQ(nullptr, mesh->GetVertexBuffer());
    EXPECT_EQ(nullptr, mesh->GetVertexDeclaration());
    ASSERT_TRUE(mesh->Load());
    EXPECT_EQ(2, mesh->GetNumGroups());
    EXPECT_NE(nullptr, mesh->GetVertexDeclaration());
}

TEST_F(kD3D9MeshTest, DynamicMeshesAreLostThenEmpty)
{
    Open();
    kD3D9Mesh* fixed = LoadFile("fixed.kvx2", TwoGroupMesh(kMesh2::Coord));
    kD3D9Mesh* dynamic = NewMesh("dynamic");
    dynamic->SetUsage(kMesh2::UsageDynamic);
    dynamic->SetVertexComponents(kMesh2::Coord);
    dynamic->SetNumVertices(100);
    ASSERT_TRUE(dynamic->Load());
    // Never loaded: nothing to lose or restore.
    kD3D9Mesh* idle = NewMesh("idle");
    idle->SetUsage(kMesh2::UsageDynamic);

    // The first frame after the loss fails.
    gfx->GetD3D9Device()->SimulateDeviceLoss(1);
    EXPECT_FALSE(gfx->BeginFrame());
    // The reset only succeeds once no default-pool buffer is left.
    ASSERT_TRUE(gfx->BeginFrame()) << kernel.log.GetText();
    gfx->EndFrame();
    // The dynamic mesh gets a new buffer but not its contents: it is Empty, with 100 × 3 floats ×
    // 4 = 1200 bytes.
    EXPECT_EQ(kResource::Empty, dynamic->GetState());
    ASSERT_NE(nullptr, dynamic->GetVertexBuffer());
    EXPECT_EQ(400u * 3, dynamic->GetVertexBuffer()->GetSize());
    EXPECT_EQ(kResource::Valid, fixed->GetState());
    // The static managed mesh keeps its data: float 9 with width 3 is vertex 3's x, which is 30.
    EXPECT_EQ(30.0f, fixed->LockVertices()[9]);
    fixed->UnlockVertices();
    EXPECT_EQ(kResource::Unloaded, idle->GetState());

    // OnLost on its own releases the buffer, leaving the mesh Lost with a byte size of 0.
    dynamic->OnLost();
    EXPECT_EQ(kResource::Lost, dynamic->GetState());
    EXPECT_EQ(nullptr, dynamic->GetVertexBuffer());
    EXPECT_EQ(0, dynamic->GetByteSize());
}

//------------------------------------------------------------------------------
TEST_F(kD3D9MeshTest, SharedByNameThroughTheFactories)
{
    Open();
    kMesh2* a = NewMesh("meshes:a.kvx2");
    kMesh2* b = NewMesh("meshes:a.kvx2");
    // The same name returns the same mesh with a reference count of 2. owned holds it twice, so
    // TearDown releases it twice.
    EXPECT_EQ(a, b);
    EXPECT_EQ(2, a->GetRefCount());
    EXPECT_TRUE(a->IsA(kernel->FindClass("kd3d9mesh")));
    // The shared path under /sys/share/rsrc/mesh has ':' and '.' replaced by '_'.
    EXPECT_EQ(a, kernel->Lookup("/sys/share/rsrc/mesh/meshes_a_kvx2"));
    kMeshArray* array = gfx->NewMeshArray(nullptr);
    owned.push_back(array);
    EXPECT_TRUE(array->IsA(kernel->FindClass("kd3d9mesharray")));
    EXPECT_EQ(array->GetParent(), kernel->Lookup("/sys/share/rsrc/mesh"));
}

TEST_F(kD3D9MeshTest, BrokenFileFailsToLoadWithItsName)
{
    Open();
    const struct
    {
        const char* name;
        kMeshData data;
        const char* message;
    } cases[] = {
        { "no_triangles.k3d2", [] { kMeshData d = TwoGroupMesh(kMesh2::Coord); d.indices.clear(); d.edges.clear();
                                    d.groups = { { 0, 7, 0, 0, 0, 0 } }; return d; }(),
          "holds no vertices or no triangles" },
        { "bad_index.kvx2", [] { kMeshData d = TwoGroupMesh(kMesh2::Coord); d.indices[8] = 7; return d; }(),
          "has index 7 at 8" },
        { "bad_edge.k3d2", [] { kMeshData d = TwoGroupMesh(kMesh2::Coord); d.edges[2].vertex1 = 70; return d; }(),
          "has an edge" },
        { "two_positions.kvx2", TwoGroupMesh(kMesh2::Coord | kMesh2::Coord4), "cannot be drawn" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kernel.log.Clear();
        kD3D9Mesh* mesh = LoadFile(c.name, c.data);
        EXPECT_FALSE(loaded);
        EXPECT_EQ(kResource::Unloaded, mesh->GetState());
        EXPECT_EQ(0, mesh->GetNumGroups());
        EXPECT_EQ(nullptr, mesh->GetVertexBuffer());
        EXPECT_EQ(nullptr, mesh->GetIndexBuffer());
        EXPECT_TRUE(kernel.log.Contains(c.name));
        EXPECT_TRUE(kernel.log.Contains(c.message)) << kernel.log.GetText();
    }
}

// Files that are no mesh files, and mesh files that the reader cannot open
// because they are cut short or their header does not hold together.
TEST_F(kD3D9MeshDeathTest, FilesTheReaderCannotOpenAreFatal)
{
    Open();
    dir.Write("ship.obj", "v 1 2 3\n");
    dir.Write("notkvx2.kvx2", "KVX2 backwards is 2XVK");
    dir.Write("type.k3d2", "type obj\n");
    const std::string binary = kMeshWriter::ToKvx2(TwoGroupMesh(kMesh2::Coord));
    const std::string text = kMeshWriter::ToK3d2(TwoGroupMesh(kMesh2::Coord));
    dir.Write("cut.kvx2", binary.substr(0, binary.size() - 10));
    dir.Write("cut.k3d2", text.substr(0, text.size() / 2));
    kMeshData badGroup = TwoGroupMesh(kMesh2::Coord);
    // Group 1 starts at vertex 4, so 9 vertices would run past the 7 the mesh has.
    badGroup.groups[1].numVertices = 9;
    WriteMesh(dir, "bad_group.kvx2", badGroup);
    const struct
    {
        const char* file;
        const char* message;
    } cases[] = {
        { "meshes:ship.obj", "kMesh2::LoadResource: filetype not supported!" },
        { "meshes:missing.kvx2", "kMesh2: could not open file 'meshes:missing.kvx2'!" },
        { "meshes:notkvx2.kvx2", "kMesh2: could not open file 'meshes:notkvx2.kvx2'!" },
        { "meshes:type.k3d2", "kMesh2: could not open file 'meshes:type.k3d2'!" },
        { "meshes:cut.kvx2", "kMesh2: could not open file 'meshes:cut.kvx2'!" },
        { "meshes:cut.k3d2", "kMesh2: could not open file 'meshes:cut.k3d2'!" },
        { "meshes:bad_group.kvx2", "kMesh2: could not open file 'meshes:bad_group.kvx2'!" },
    };
    for (const auto& c : cases) {
        kD3D9Mesh* mesh = NewMesh(nullptr);
        mesh->SetFilename(c.file);
        EXPECT_DEATH(mesh->Load(), c.message);
    }
}

TEST_F(kD3D9MeshTest, ResourceLoaderFillsTheMesh)
{
    Open();
    kTestMeshLoaderHook* hook =
        static_cast<kTestMeshLoaderHook*>(kernel->New("ktestmeshloaderhook", "/usr/loaders/hook"));
    owned.push_back(hook);
    kD3D9Mesh* mesh = NewMesh(nullptr);
    mesh->SetFilename("anything.made.by.code");
    mesh->SetResourceLoader("/usr/loaders/hook");
    // With a loader set, the filename is not opened; the loader receives it as the resource name.
    ASSERT_TRUE(mesh->Load());
    EXPECT_EQ(kResource::Valid, mesh->GetState());
    EXPECT_EQ(std::vector<std::string>({ "anything.made.by.code" }), hook->names);
    EXPECT_EQ(std::vector<kResource*>({ mesh }), hook->resources);

    mesh->Unload();
    hook->answer = false;
    // A false answer fails the load and leaves the mesh Unloaded.
    EXPECT_FALSE(mesh->Load());
    EXPECT_EQ(kResource::Unloaded, mesh->GetState());

    // Whatever else lives at the path is not called as a loader.
    owned.push_back(kernel->New("kroot", "/usr/loaders/plain"));
    mesh->SetResourceLoader("/usr/loaders/plain");
    EXPECT_FALSE(mesh->Load());
    EXPECT_TRUE(kernel.log.Contains("'/usr/loaders/plain' is no resource loader"));
}

TEST_F(kD3D9MeshTest, LoadsFromByteRangesOfAnOpenFile)
{
    Open();
    const std::string binary = kMeshWriter::ToKvx2(TwoGroupMesh(kMesh2::Coord));
    const std::string text = kMeshWriter::ToK3d2(TwoGroupMesh(CoordNormalUv0));
    // The bundle holds a 4-byte header, the binary mesh at offset 4, the text mesh right after it,
    // and trailing bytes.
    dir.Write("bundle.krb", "KRB0" + binary + text + "rest");
    kFile* file = kFileServer2::Instance()->NewFileObject();
    ASSERT_TRUE(file->Open("meshes:bundle.krb", "rb"));

    kD3D9Mesh* first = NewMesh("first");
    first->SetUsage(kMesh2::UsageDynamic);
    // Offset and length pick out the binary mesh; the dynamic usage still puts it in the default
    // pool.
    ASSERT_TRUE(first->Load(file, 4, int(binary.size()))) << kernel.log.GetText();
    EXPECT_EQ(kResource::Valid, first->GetState());
    EXPECT_EQ(3, first->GetVertexWidth());
    EXPECT_EQ(gfx::POOL_DEFAULT, first->GetVertexBuffer()->GetPool());
    EXPECT_NE(nullptr, first->GetVertexDeclaration());
    // A loaded mesh stays as it is.
    EXPECT_TRUE(first->Load(file, 0, 1));

    kD3D9Mesh* second = NewMesh("second");
    ASSERT_TRUE(second->Load(file, 4 + int(binary.size()), int(text.size())));
    EXPECT_EQ(8, second->GetVertexWidth());
    EXPECT_EQ(2, second->GetNumGroups());

    // A bad range fails the load with the mesh's name; nothing is fatal.
    kD3D9Mesh* broken = NewMesh("broken");
    // Ten bytes short of the binary mesh.
    EXPECT_FALSE(broken->Load(file, 4, int(binary.size()) - 10));
    EXPECT_EQ(kResource::Unloaded, broken->GetState());
    EXPECT_TRUE(kernel.log.Contains("'broken' is too short"));
    // Only the 4-byte header.
    EXPECT_FALSE(broken->Load(file, 0, 4));
    // Failed range loads leave the caller's file open, and the caller releases it.
    EXPECT_TRUE(file->IsOpen());
    file->Release();
}

//------------------------------------------------------------------------------
// Pixel tests on OpenGL: a loaded mesh drawn group by group, and a mesh
// array whose colours come from its second stream.
namespace
{

// Passes the position straight through as clip space, so mesh coordinates are where the vertices
// draw.
const char* const positionColorVertex =
    "in vec3 a_POSITION0;\n"
    "in vec4 a_COLOR0;\n"
    "out vec4 v_color;\n"
    "void main() { gl_Position = vec4(a_POSITION0, 1.0); v_color = a_COLOR0; }\n";
const char* const colorFragment =
    "in vec4 v_color;\n"
    "void main() { o_COLOR0 = v_color; }\n";

/// Coord and colour: a red quad over the left half (group 0) and a green
/// triangle in the top right corner (group 1), in clip space.
kMeshData ColoredMesh()
{
    // Seven floats per vertex: position, then colour.
    kMeshData mesh;
    mesh.vertexComponents = kMesh2::Coord | kMesh2::Color;
    const float red[4] = { 1, 0, 0, 1 };
    const float green[4] = { 0, 1, 0, 1 };
    // Vertices 0 to 3 are the corners of the left half; vertices 4 to 6 form a triangle near the
    // top right.
    const float corners[7][3] = { { -1, 1, 0.5f }, { 0, 1, 0.5f },   { -1, -1, 0.5f }, { 0, -1, 0.5f },
                                  { 0.2f, 0.9f, 0.5f }, { 0.9f, 0.9f, 0.5f }, { 0.9f, 0.2f, 0.5f } };
    for (int v = 0; v < 7; v++) {
        mesh.vertices.insert(mesh.vertices.end(), corners[v], corners[v] + 3);
        const float* color = v < 4 ? red : green;
        mesh.vertices.insert(mesh.vertices.end(), color, color + 4);
    }
    mesh.indices = { 0, 1, 2, 2, 1, 3, 4, 5, 6 };
    mesh.groups = { { 0, 4, 0, 2, 0, 0 }, { 4, 3, 2, 1, 0, 0 } };
    return mesh;
}

class kD3D9MeshGlTest : public kD3D9MeshTest
{
protected:
    void SetUp() override
    {
        kD3D9MeshTest::SetUp();
        gfx::Driver* driver = gfx::CreateGlDriver(gfx::GlOptions());
        if (!driver) {
            // Handles the case in which no OpenGL driver can be made.
            K_TEST_NO_GL();
        }
        kD3D9Server::SetNextDriver(driver);
        // Made here rather than through Open, because the driver is OpenGL, not Null.
        gfx = static_cast<kD3D9Server*>(kernel->New("kd3d9server", "/sys/servers/gfx"));
        ASSERT_TRUE(OpenDisplay(64, 64));
        gfx::Device* device = gfx->GetD3D9Device();
        std::string log;
        ASSERT_EQ(gfx::OK, device->CreateProgram(positionColorVertex, colorFragment, &this->program, &log)) << log;
        device->SetProgram(this->program);
        // Culling and depth testing are off, so neither winding nor depth can hide pixels.
        device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
        device->SetRenderState(gfx::RS_ZENABLE, 0);
    }

    void TearDown() override
    {
        // Unbinds the program, streams, indices and declaration that point at the test's objects
        // before they are released.
        if (gfx && gfx->GetD3D9Device()) {
            gfx::Device* device = gfx->GetD3D9Device();
            device->SetProgram(nullptr);
            device->SetStreamSource(0, nullptr, 0, 0);
            device->SetStreamSource(1, nullptr, 0, 0);
            device->SetIndices(nullptr);
            device->SetVertexDeclaration(nullptr);
        }
        gfx::SafeRelease(this->program);
        kD3D9MeshTest::TearDown();
    }

    /// Clears to black, runs draw inside a scene and presents.
    template <class DRAW> void Frame(DRAW draw)
    {
        ASSERT_TRUE(gfx->BeginFrame());
        ASSERT_TRUE(gfx->BeginScene());
        gfx->Clear(kGfxServer2::AllBuffers, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0);
        draw(gfx->GetD3D9Device());
        gfx->EndScene();
        gfx->PresentScene();
        gfx->EndFrame();
    }

    gfx::Program* program = nullptr;
};

uint32_t Rgb(uint32_t argb)
{
    // Drops the alpha byte; formats without alpha read back 0xFF there.
    return argb & 0x00FFFFFF;
}

} // namespace

TEST_F(kD3D9MeshGlTest, DrawsALoadedMeshGroupByGroup)
{
    kD3D9Mesh* mesh = LoadFile("colored.kvx2", ColoredMesh());
    ASSERT_TRUE(loaded) << kernel.log.GetText();
    Frame([mesh](gfx::Device* device) {
        ASSERT_EQ(gfx::OK, device->SetStreamSource(0, mesh->GetVertexBuffer(), 0,
                                                   uint32_t(mesh->GetVertexWidth()) * 4));
        ASSERT_EQ(gfx::OK, device->SetIndices(mesh->GetIndexBuffer()));
        ASSERT_EQ(gfx::OK, device->SetVertexDeclaration(mesh->GetVertexDeclaration()));
        for (int g = 0; g < mesh->GetNumGroups(); g++) {
            const kMeshGroup& group = mesh->GetGroup(g);
            // Each group draws its own vertex range and its index count divided by 3 triangles,
            // starting at its first index.
            EXPECT_EQ(gfx::OK, device->DrawIndexedPrimitive(gfx::PT_TRIANGLELIST, 0, uint32_t(group.GetFirstVertex()),
                                                            uint32_t(group.GetNumVertices()),
                                                            uint32_t(group.GetFirstIndex()),
                                                            uint32_t(group.GetNumIndices() / 3)));
        }
    });
    // (10, 32) lies in the left half, so red. (58, 6) maps to about (0.81, 0.81), where x + y >
    // 1.1 puts it inside the green triangle. (58, 58) and (40, 20) are outside both.
    EXPECT_EQ(0xFF0000u, Rgb(ReadBackPixel(10, 32)));
    EXPECT_EQ(0xFF0000u, Rgb(ReadBackPixel(30, 60)));
    EXPECT_EQ(0x00FF00u, Rgb(ReadBackPixel(58, 6)));
    EXPECT_EQ(0x000000u, Rgb(ReadBackPixel(58, 58)));
    EXPECT_EQ(0x000000u, Rgb(ReadBackPixel(40, 20)));
}

TEST_F(kD3D9MeshGlTest, MeshArrayTakesColoursFromItsSecondStream)
{
    kMeshData positions = ColoredMesh();
    // A positions-only copy, refilled below with the first three floats of each vertex.
    positions.vertexComponents = kMesh2::Coord;
    positions.vertices.clear();
    kMeshData colors = ColoredMesh();
    const kMeshData original = ColoredMesh();
    for (int v = 0; v < 7; v++) {
        const float* p = &original.vertices[size_t(v) * 7];
        positions.vertices.insert(positions.vertices.end(), p, p + 3);
        // Blue, at positions that would draw elsewhere.
        float* c = &colors.vertices[size_t(v) * 7];
        c[0] = -c[0];
        c[3] = 0;
        c[4] = 0;
        c[5] = 1;
    }
    WriteMesh(dir, "positions.kvx2", positions);
    WriteMesh(dir, "colors.kvx2", colors);
    kD3D9MeshArray* array = static_cast<kD3D9MeshArray*>(gfx->NewMeshArray(nullptr));
    owned.push_back(array);
    array->SetFilenameAt(0, "meshes:positions.kvx2");
    array->SetFilenameAt(1, "meshes:colors.kvx2");
    ASSERT_TRUE(array->Load()) << kernel.log.GetText();
    Frame([array](gfx::Device* device) {
        for (int s = 0; s < 2; s++) {
            kD3D9Mesh* m = static_cast<kD3D9Mesh*>(array->GetMeshAt(s));
            ASSERT_EQ(gfx::OK, device->SetStreamSource(uint32_t(s), m->GetVertexBuffer(), 0,
                                                       uint32_t(m->GetVertexWidth()) * 4));
        }
        ASSERT_EQ(gfx::OK,
                  device->SetIndices(static_cast<kD3D9Mesh*>(array->GetMeshAt(0))->GetIndexBuffer()));
        ASSERT_EQ(gfx::OK, device->SetVertexDeclaration(array->GetVertexDeclaration()));
        // One draw over all 7 vertices and 3 triangles, with the indices taken from the first
        // mesh.
        EXPECT_EQ(gfx::OK, device->DrawIndexedPrimitive(gfx::PT_TRIANGLELIST, 0, 0, 7, 0, 3));
    });
    // Both shapes are blue, so the colour came from the second mesh; (40, 50) lies outside both.
    EXPECT_EQ(0x0000FFu, Rgb(ReadBackPixel(10, 32)));
    EXPECT_EQ(0x0000FFu, Rgb(ReadBackPixel(58, 6)));
    EXPECT_EQ(0x000000u, Rgb(ReadBackPixel(40, 50)));
}
