/*
 * Builds one Direct3D 9 vertex declaration over up to MaxVertexStreams meshes, one mesh per
 * stream, after the base class has loaded the array. Each mesh present adds its components in bit
 * order, at offsets that restart at 0 in its own stream. Usage indices are numbered across streams
 * so that repeated usages stay distinct, and texture coordinates come only from stream 0.
 * UnloadResource drops the declaration before the base unload.
 */
#include "gfx2/kd3d9mesharray.h"
#include "gfx2/kmesh2.h"
#include "gfx2/kdxtrace.h"
#include "kd3d9local.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "platform/gfx/gfxdevice.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kD3D9MeshArray");
    cl->SetInstanceSize(sizeof(kD3D9MeshArray));
    ks->AddClass("kmesharray", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kD3D9MeshArray);
}

/// Coord to JIndices: Coord4 has no element in an array.
const int NumArrayComponents = kMesh2::NumVertexComponents - 1;

} // namespace

const kClassModule kD3D9MeshArray::Module = { "kd3d9mesharray", InitClass, NewObject };

kD3D9MeshArray::kD3D9MeshArray() :
    vertexDeclaration(nullptr)
{
}

kD3D9MeshArray::~kD3D9MeshArray()
{
    if (this->IsLoaded()) {
        this->Unload();
    }
}

bool kD3D9MeshArray::LoadResource()
{
    k_assert(0 == this->vertexDeclaration);
    if (!kMeshArray::LoadResource()) {
        return false;
    }
    // A failed declaration trips the assert inside CreateVertexDeclaration, so the load reports
    // true whenever the base load succeeded.
    this->CreateVertexDeclaration();
    return true;
}

void kD3D9MeshArray::CreateVertexDeclaration()
{
    // Room for every array component of every stream, plus the end marker.
    gfx::VertexElement elements[MaxVertexStreams * NumArrayComponents + 1];
    int numElements = 0;
    uint8_t nextUsageIndex[gfx::DeclUsageCount] = {};
    for (int stream = 0; stream < MaxVertexStreams; stream++) {
        const kMesh2* mesh = this->GetMeshAt(stream);
        if (!mesh) {
            continue;
        }
        int offset = 0;
        for (int bit = 0; bit < NumArrayComponents; bit++) {
            if (0 == (mesh->GetVertexComponents() & (1 << bit))) {
                continue;
            }
            gfx::VertexElement e = kD3D9ComponentElement(bit);
            const int size = kVertexComponentTable[bit].width * int(sizeof(float));
            // Texture coordinates outside stream 0 get no element but still advance the offset,
            // because they take up bytes in that mesh's vertices. For example, Coord in streams 0
            // and 1 gives two POSITION elements with usage indices 0 and 1.
            if (gfx::DECLUSAGE_TEXCOORD != e.usage || 0 == stream) {
                e.stream = uint16_t(stream);
                e.offset = uint16_t(offset);
                e.usageIndex = nextUsageIndex[e.usage]++;
                elements[numElements++] = e;
            }
            offset += size;
        }
    }
    elements[numElements] = gfx::DECL_END;
    gfx::Device* device = kD3D9ServerInstance()->GetD3D9Device();
    k_assert(device);
    gfx::Result hr = device->CreateVertexDeclaration(elements, &this->vertexDeclaration);
    kDxTrace(hr, "CreateVertexDeclaration() failed in kD3D9MeshArray");
    k_assert(this->vertexDeclaration);
}

void kD3D9MeshArray::UnloadResource()
{
    gfx::SafeRelease(this->vertexDeclaration);
    kMeshArray::UnloadResource();
}
