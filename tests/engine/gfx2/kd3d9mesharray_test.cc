// Mesh arrays on the Null back end: the declaration of parallel streams,
// loading in slot order, and what unloading gives back.
#include "d3d9testkit.h"
#include "meshtestkit.h"
#include "gfx2/kd3d9mesharray.h"
#include "gfx2/kmesh2.h"
#include "kernel/kfileserver2.h"
#include "platform/gfx/gfxdevice.h"
#include "resource/kresourceserver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using meshtest::TwoGroupMesh;
using meshtest::WriteMesh;

namespace
{

// Each test gets a temporary directory reachable as "meshes:", a server with a 64 x 64 display and
// a fresh array that is put in owned along with the tests' other resources.
class kD3D9MeshArrayTest : public kD3D9Fixture
{
protected:
    void SetUp() override
    {
        kD3D9Fixture::SetUp();
        // The assign has to exist before any "meshes:" name that SetStream gives a slot is
        // resolved.
        kFileServer2::Instance()->SetAssign("meshes", dir.Path().c_str());
        MakeServer();
        ASSERT_TRUE(OpenDisplay(64, 64));
        // NewMeshArray hands back the base type, and the cast relies on this server making
        // kD3D9MeshArray objects.
        this->array = static_cast<kD3D9MeshArray*>(gfx->NewMeshArray(nullptr));
        owned.push_back(this->array);
    }

    /// Writes the mesh file and names it at the stream.
    void SetStream(int index, const std::string& name, int components, int usage = kMesh2::UsageStatic)
    {
        // The file is written before the slot names it, so Load finds it on disk.
        WriteMesh(dir, name, TwoGroupMesh(components));
        this->array->SetFilenameAt(index, ("meshes:" + name).c_str());
        this->array->SetUsageAt(index, usage);
    }

    kTestTempDir dir;
    kD3D9MeshArray* array = nullptr;
};

// One expected vertex element, compared field by field against a gfx::VertexElement.
struct ElementCase
{
    uint32_t stream;
    uint32_t offset;
    uint32_t type;
    uint32_t usage;
    uint32_t usageIndex;
};

} // namespace

// Streams 0, 1 and 3 are named and slot 2 is left empty. Each usage's index counts up across the
// streams, so positions get 0, 1 and 2, and stream 3, having no normal, adds no third normal. Only
// stream 0's texture coordinates get an element. Stream 3's colour sits at 20 because its Uv1
// takes 8 bytes after the 12 of the position.
TEST_F(kD3D9MeshArrayTest, DeclarationCountsUsagesOverAllStreams)
{
    SetStream(0, "base.kvx2", kMesh2::Coord | kMesh2::Normal | kMesh2::Uv0);
    SetStream(1, "target1.kvx2", kMesh2::Coord | kMesh2::Normal | kMesh2::Uv0 | kMesh2::Tangent);
    SetStream(3, "target2.k3d2", kMesh2::Coord | kMesh2::Uv1 | kMesh2::Color);
    ASSERT_TRUE(array->Load()) << kernel.log.GetText();
    EXPECT_EQ(kResource::Valid, array->GetState());
    // A slot that was never named stays null after a successful load.
    EXPECT_EQ(nullptr, array->GetMeshAt(2));
    ASSERT_NE(nullptr, array->GetVertexDeclaration());

    const ElementCase expected[] = {
        { 0, 0, gfx::DECLTYPE_FLOAT3, gfx::DECLUSAGE_POSITION, 0 },
        { 0, 12, gfx::DECLTYPE_FLOAT3, gfx::DECLUSAGE_NORMAL, 0 },
        { 0, 24, gfx::DECLTYPE_FLOAT2, gfx::DECLUSAGE_TEXCOORD, 0 },
        // Stream 1's texture coordinates get no element, but their bytes
        // still come before the tangent.
        { 1, 0, gfx::DECLTYPE_FLOAT3, gfx::DECLUSAGE_POSITION, 1 },
        { 1, 12, gfx::DECLTYPE_FLOAT3, gfx::DECLUSAGE_NORMAL, 1 },
        { 1, 32, gfx::DECLTYPE_FLOAT3, gfx::DECLUSAGE_TANGENT, 0 },
        { 3, 0, gfx::DECLTYPE_FLOAT3, gfx::DECLUSAGE_POSITION, 2 },
        { 3, 20, gfx::DECLTYPE_FLOAT4, gfx::DECLUSAGE_COLOR, 0 },
    };
    const std::vector<gfx::VertexElement>& elements = array->GetVertexDeclaration()->GetElements();
    // ASSERT stops here on a count mismatch, so the loop never indexes past either array.
    ASSERT_EQ(sizeof(expected) / sizeof(expected[0]), elements.size());
    for (size_t i = 0; i < elements.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].stream, elements[i].stream);
        EXPECT_EQ(expected[i].offset, elements[i].offset);
        EXPECT_EQ(expected[i].type, elements[i].type);
        EXPECT_EQ(expected[i].usage, elements[i].usage);
        EXPECT_EQ(expected[i].usageIndex, elements[i].usageIndex);
    }
}

// The mesh is made by name before Load, and the array gets that same object. This gives a
// reference count of 2, one for NewMesh and one for the array, and the slot's usage is applied to
// both vertex and index buffers.
TEST_F(kD3D9MeshArrayTest, MeshesComeSharedFromTheServerWithTheSlotsUsage)
{
    SetStream(0, "base.kvx2", kMesh2::Coord, kMesh2::UsageSystemCopy);
    kMesh2* shared = gfx->NewMesh("meshes:base.kvx2");
    owned.push_back(shared);
    ASSERT_TRUE(array->Load());
    EXPECT_EQ(shared, array->GetMeshAt(0));
    EXPECT_EQ(2, shared->GetRefCount());
    EXPECT_EQ(kMesh2::UsageSystemCopy, shared->GetVertexUsage());
    EXPECT_EQ(kMesh2::UsageSystemCopy, shared->GetIndexUsage());
    EXPECT_TRUE(shared->IsValid());

    // Only the binding counts here: system copies have no device buffers
    // for the device server to bind.
    gfx->kGfxServer2::SetMeshArray(array);
    // Unload drops the mesh and declaration, unbinds the array from the server it was set on, and
    // gives back the array's reference.
    array->Unload();
    EXPECT_EQ(nullptr, array->GetMeshAt(0));
    EXPECT_EQ(nullptr, array->GetVertexDeclaration());
    EXPECT_EQ(nullptr, gfx->GetMeshArray());
    EXPECT_EQ(kResource::Unloaded, array->GetState());
    EXPECT_EQ(1, shared->GetRefCount());
}

TEST_F(kD3D9MeshArrayTest, ANewFileNameReplacesTheStreamsMesh)
{
    // Renaming a stream of a loaded array is meant for arrays without a
    // declaration of their own; the device's array is unloaded first.
    kResourceServer* rs = kResourceServer::Instance();
    // A plain kMeshArray from the resource server by class name rather than the D3D9 array from
    // the fixture.
    kMeshArray* plain = static_cast<kMeshArray*>(rs->NewResource("kmesharray", nullptr, kResource::Mesh));
    owned.push_back(plain);
    WriteMesh(dir, "base.kvx2", TwoGroupMesh(kMesh2::Coord));
    WriteMesh(dir, "other.kvx2", TwoGroupMesh(kMesh2::Coord | kMesh2::Normal));
    plain->SetFilenameAt(0, "meshes:base.kvx2");
    ASSERT_TRUE(plain->Load());
    kMesh2* first = plain->GetMeshAt(0);
    // The extra reference keeps the first mesh alive through the reload, so the pointer
    // comparisons and the final count stay meaningful.
    first->AddRef();
    plain->SetFilenameAt(0, "meshes:other.kvx2");
    EXPECT_EQ(kResource::Unloaded, plain->GetState());
    // Renaming unloads the array but leaves the old mesh in the slot until the next Load.
    EXPECT_EQ(first, plain->GetMeshAt(0));
    ASSERT_TRUE(plain->Load());
    EXPECT_NE(first, plain->GetMeshAt(0));
    // 6 is 3 floats of position plus 3 of normal from other.kvx2.
    EXPECT_EQ(6, plain->GetMeshAt(0)->GetVertexWidth());
    // Only the test's AddRef is left, so the reload released the array's reference to the old
    // mesh.
    EXPECT_EQ(1, first->GetRefCount());
    first->Release();
}

// Loading stops at the first stream that fails. Slot 0 is loaded, slot 1 has a mesh that did not
// load and slot 2 was never reached, yet the array reports Valid with no declaration and zero
// bytes.
TEST_F(kD3D9MeshArrayTest, AFailingStreamStopsTheLoadButTheArrayIsValid)
{
    SetStream(0, "base.kvx2", kMesh2::Coord);
    kMeshData broken = TwoGroupMesh(kMesh2::Coord);
    broken.indices[0] = 99;
    WriteMesh(dir, "broken.kvx2", broken);
    // Named directly because the broken file was written by hand, and its usage is left at the
    // array's default.
    array->SetFilenameAt(1, "meshes:broken.kvx2");
    SetStream(2, "never.kvx2", kMesh2::Coord);
    EXPECT_FALSE(array->Load());
    EXPECT_EQ(kResource::Valid, array->GetState());
    EXPECT_TRUE(array->GetMeshAt(0)->IsValid());
    EXPECT_FALSE(array->GetMeshAt(1)->IsLoaded());
    EXPECT_EQ(nullptr, array->GetMeshAt(2));
    EXPECT_EQ(nullptr, array->GetVertexDeclaration());
    EXPECT_EQ(0, array->GetByteSize());
    EXPECT_TRUE(kernel.log.Contains("broken.kvx2' has index 99"));
}
