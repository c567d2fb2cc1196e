/*
 * Keeps a mesh's vertices and indices either in Direct3D 9 buffers or, with UsageSystemCopy, in
 * plain zeroed arrays, and builds the vertex declaration from the component mask. LoadResource
 * runs the base load and then CreateVertexDeclaration. UnloadResource releases the buffers, the
 * declaration and the arrays, then sets Unloaded. ChooseBufferKind turns usage bits into the
 * device's usage, pool and lock flags, and the Lock methods reuse those lock flags. OnLost and
 * OnRestored drop and rebuild dynamic meshes around a device reset, leaving them Empty for the
 * owner to refill.
 */
#include "gfx2/kd3d9mesh.h"
#include "gfx2/kdxtrace.h"
#include "kd3d9local.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "platform/gfx/gfxdevice.h"

#include <cstring>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kD3D9Mesh");
    cl->SetInstanceSize(sizeof(kD3D9Mesh));
    ks->AddClass("kmesh2", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kD3D9Mesh);
}

// Every buffer and declaration here comes from the device of the Direct3D 9 server, so calling any
// of them before that device exists trips the assert.
gfx::Device* TheDevice()
{
    gfx::Device* device = kD3D9ServerInstance()->GetD3D9Device();
    k_assert(device);
    return device;
}

} // namespace

const kClassModule kD3D9Mesh::Module = { "kd3d9mesh", InitClass, NewObject };

kD3D9Mesh::kD3D9Mesh() :
    vertexLockFlags(0),
    indexLockFlags(0),
    vertexBuffer(nullptr),
    indexBuffer(nullptr),
    vertexDeclaration(nullptr),
    privVertexBuffer(nullptr),
    privIndexBuffer(nullptr)
{
}

kD3D9Mesh::~kD3D9Mesh()
{
    // Unloads only when loaded, so destroying a mesh that never loaded, or was already unloaded,
    // does not touch the device.
    if (this->IsLoaded()) {
        this->Unload();
    }
}

bool kD3D9Mesh::CanLoadAsync() const
{
    return true;
}

int kD3D9Mesh::GetByteSize() const
{
    if (!this->IsValid()) {
        return 0;
    }
    // Sums the edge bytes, the 16-bit index bytes and the float vertex bytes. For example, 100
    // vertices of width 8 and 300 indices give 3200 + 600 bytes plus the edges. An invalid mesh
    // reports 0.
    return this->numEdges * int(sizeof(Edge)) + this->numIndices * int(sizeof(ushort)) +
           this->numVertices * this->vertexWidth * int(sizeof(float));
}

//------------------------------------------------------------------------------
bool kD3D9Mesh::LoadResource()
{
    k_assert(!this->IsLoaded());
    k_assert(0 == this->vertexBuffer && 0 == this->indexBuffer && 0 == this->vertexDeclaration);
    // Taken before the base load, from what the caller set up: a range or a file name means the
    // layout came from data rather than from code.
    const bool fromData = this->IsLoadingRange() || !this->GetFilename().IsEmpty();
    if (!kMesh2::LoadResource()) {
        return false;
    }
    if (!this->CreateVertexDeclaration()) {
        // A layout made by code is the program's own fault; one read from
        // a file is the file's.
        k_assert(fromData);
        kPrintf("kD3D9Mesh: the vertex components 0x%x of '%s' cannot be drawn\n",
                this->vertexComponentMask, this->GetFilename().IsEmpty() ? this->GetName()
                                                                        : this->GetFilename().Get());
        this->AbandonLoad();
        return false;
    }
    return true;
}

bool kD3D9Mesh::CreateVertexDeclaration()
{
    // One slot for each component plus the end marker, so a mask with every bit set still fits.
    gfx::VertexElement elements[kNumVertexComponents + 1];
    int numElements = 0;
    int offset = 0;
    // Components are packed in ascending bit order with no gaps. With widths 3, 3 and 2 for bits
    // 0, 1 and 2, the offsets are 0, 12 and 24, and the elements end at 32 bytes.
    for (int bit = 0; bit < kNumVertexComponents; bit++) {
        if (this->vertexComponentMask & (1 << bit)) {
            gfx::VertexElement e = kD3D9ComponentElement(bit);
            e.offset = uint16_t(offset);
            elements[numElements++] = e;
            offset += kVertexComponentTable[bit].width * int(sizeof(float));
        }
    }
    elements[numElements] = gfx::DECL_END;
    gfx::Result hr = TheDevice()->CreateVertexDeclaration(elements, &this->vertexDeclaration);
    kDxTrace(hr, "CreateVertexDeclaration() failed in kD3D9Mesh");
    // Success is judged by whether the device filled in the declaration pointer.
    return 0 != this->vertexDeclaration;
}

void kD3D9Mesh::UnloadResource()
{
    k_assert(this->IsLoaded());
    // The base unload runs first. The system-copy arrays are then freed and nulled, so that
    // CreateVertexBuffer and CreateIndexBuffer can allocate again on the next load.
    kMesh2::UnloadResource();
    gfx::SafeRelease(this->vertexBuffer);
    gfx::SafeRelease(this->indexBuffer);
    gfx::SafeRelease(this->vertexDeclaration);
    if (this->privVertexBuffer) {
        kDeleteArray(this->privVertexBuffer);
        this->privVertexBuffer = nullptr;
    }
    if (this->privIndexBuffer) {
        kDeleteArray(this->privIndexBuffer);
        this->privIndexBuffer = nullptr;
    }
    this->SetState(Unloaded);
}

//------------------------------------------------------------------------------
void kD3D9Mesh::ChooseBufferKind(int usage, uint32_t& outUsage, uint32_t& outPool,
                                 uint32_t& outLockFlags) const
{
    // Starts from a static, write-only buffer in the managed pool, and the usage bits then change
    // it in order. For example, UsageDynamic alone gives a dynamic, write-only, default-pool
    // buffer locked with discard. Adding UsageDynamicSystem moves that buffer into system memory
    // and drops write-only.
    outUsage = gfx::USAGE_WRITEONLY;
    outPool = gfx::POOL_MANAGED;
    outLockFlags = 0;
    if (usage & UsageDynamic) {
        outUsage = gfx::USAGE_DYNAMIC | gfx::USAGE_WRITEONLY;
        outPool = gfx::POOL_DEFAULT;
        outLockFlags = gfx::LOCK_DISCARD;
    }
    // Applied after the dynamic kind, so it wins; the discard flag stays.
    if (usage & UsageDynamicSystem) {
        outUsage = gfx::USAGE_DYNAMIC;
        outPool = gfx::POOL_SYSTEMMEM;
    }
    if (usage & UsageRtPatches) {
        outUsage |= gfx::USAGE_RTPATCHES;
    }
    if (usage & UsageNPatches) {
        outUsage |= gfx::USAGE_NPATCHES;
    }
    // The vertex usage decides for both buffers.
    if ((this->vertexUsage & UsageVertexShaderNeed) &&
        kD3D9ServerInstance()->AreVertexShadersEmulated()) {
        // Software vertex processing reads the buffer, so write-only is dropped and the buffer
        // moves to system memory; this also reaches the index buffer through the shared
        // vertexUsage test.
        outUsage &= ~uint32_t(gfx::USAGE_WRITEONLY);
        outUsage |= gfx::USAGE_SOFTWAREPROCESSING;
        outPool = gfx::POOL_SYSTEMMEM;
    }
}

void kD3D9Mesh::CreateVertexBuffer()
{
    k_assert(this->vertexBufferByteSize > 0);
    k_assert(0 == this->privVertexBuffer);
    k_assert(0 == this->vertexBuffer);
    gfx::Device* device = TheDevice();
    // With UsageSystemCopy no device buffer is made: the data lives in a zeroed float array, and
    // ChooseBufferKind is skipped, so vertexLockFlags keeps whatever value it had.
    if (this->vertexUsage & UsageSystemCopy) {
        const int numFloats = this->vertexBufferByteSize / int(sizeof(float));
        this->privVertexBuffer = kNewArray(float, numFloats);
        k_assert(this->privVertexBuffer);
        memset(this->privVertexBuffer, 0, size_t(numFloats) * sizeof(float));
        return;
    }
    uint32_t usage = 0;
    uint32_t pool = 0;
    // The lock flags chosen here are kept for LockVertices, so a buffer with UsageDynamic set is
    // always locked with discard.
    this->ChooseBufferKind(this->vertexUsage, usage, pool, this->vertexLockFlags);
    gfx::Result hr = device->CreateVertexBuffer(uint32_t(this->vertexBufferByteSize), usage, 0,
                                                gfx::Pool(pool), &this->vertexBuffer);
    kDxTrace(hr, "CreateVertexBuffer() failed in kD3D9Mesh");
    k_assert(this->vertexBuffer);
}

void kD3D9Mesh::CreateIndexBuffer()
{
    k_assert(this->indexBufferByteSize > 0);
    k_assert(0 == this->privIndexBuffer);
    k_assert(0 == this->indexBuffer);
    gfx::Device* device = TheDevice();
    // Same split as CreateVertexBuffer: a zeroed array of 16-bit indices replaces the device
    // buffer.
    if (this->indexUsage & UsageSystemCopy) {
        const int numIndices = this->indexBufferByteSize / int(sizeof(ushort));
        this->privIndexBuffer = kNewArray(ushort, numIndices);
        k_assert(this->privIndexBuffer);
        memset(this->privIndexBuffer, 0, size_t(numIndices) * sizeof(ushort));
        return;
    }
    uint32_t usage = 0;
    uint32_t pool = 0;
    this->ChooseBufferKind(this->indexUsage, usage, pool, this->indexLockFlags);
    // Indices are always 16-bit, so one mesh can address at most 65536 vertices.
    gfx::Result hr = device->CreateIndexBuffer(uint32_t(this->indexBufferByteSize), usage,
                                               gfx::FMT_INDEX16, gfx::Pool(pool),
                                               &this->indexBuffer);
    kDxTrace(hr, "CreateIndexBuffer failed in kD3D9Mesh");
    k_assert(this->indexBuffer);
}

//------------------------------------------------------------------------------
float* kD3D9Mesh::LockVertices()
{
    k_assert(this->vertexBuffer || this->privVertexBuffer);
    if (!this->vertexBuffer) {
        // The system copy needs no lock and is returned as it is; UnlockVertices then does nothing
        // for it.
        return this->privVertexBuffer;
    }
    void* ptr = nullptr;
    // Offset and size 0 lock the whole buffer. With the discard flag of a dynamic buffer the old
    // content is not kept, so the caller must write all of it.
    gfx::Result hr = this->vertexBuffer->Lock(0, 0, &ptr, this->vertexLockFlags);
    kDxTrace(hr, "Lock() on vertex buffer failed in kD3D9Mesh()");
    k_assert(ptr);
    return static_cast<float*>(ptr);
}

void kD3D9Mesh::UnlockVertices()
{
    k_assert(this->vertexBuffer || this->privVertexBuffer);
    if (this->vertexBuffer) {
        gfx::Result hr = this->vertexBuffer->Unlock();
        kDxTrace(hr, "Unlock() on vertex buffer failed in kD3D9Mesh");
    }
}

ushort* kD3D9Mesh::LockIndices()
{
    k_assert(this->indexBuffer || this->privIndexBuffer);
    if (!this->indexBuffer) {
        return this->privIndexBuffer;
    }
    void* ptr = nullptr;
    // Uses the lock flags chosen in CreateIndexBuffer; a system copy was already returned above
    // without any lock.
    gfx::Result hr = this->indexBuffer->Lock(0, 0, &ptr, this->indexLockFlags);
    kDxTrace(hr, "Lock on index buffer failed in kD3D9Mesh");
    k_assert(ptr);
    return static_cast<ushort*>(ptr);
}

void kD3D9Mesh::UnlockIndices()
{
    k_assert(this->indexBuffer || this->privIndexBuffer);
    if (this->indexBuffer) {
        gfx::Result hr = this->indexBuffer->Unlock();
        kDxTrace(hr, "Unlock() on index buffer failed in kD3D9Mesh");
    }
}

//------------------------------------------------------------------------------
void kD3D9Mesh::OnLost()
{
    // Only a loaded dynamic mesh has buffers the device takes with it.
    if ((this->vertexUsage & UsageDynamic) && this->IsLoaded() && Lost != this->GetState()) {
        // UnloadResource ends in Unloaded, so Lost is set afterwards. The Lost check above keeps a
        // second OnLost from unloading twice.
        this->UnloadResource();
        this->SetState(Lost);
    }
}

void kD3D9Mesh::OnRestored()
{
    // Only a mesh that OnLost marked Lost is rebuilt. It is put back to Unloaded first, because
    // LoadResource asserts that the mesh is not loaded.
    if ((this->vertexUsage & UsageDynamic) && Lost == this->GetState()) {
        this->SetState(Unloaded);
        this->LoadResource();
        // The content is gone; the owner refills it.
        this->SetState(Empty);
    }
}
