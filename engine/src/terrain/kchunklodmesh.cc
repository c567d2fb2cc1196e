/*
 * Reads one terrain chunk's geometry from a .chu file into a kMesh2 that is created in the
 * constructor and kept for the object's whole life. The file is either handed over by SetChuFile,
 * which must come before Load and leaves opening and closing to the caller, or opened by name on
 * each load. ReadChunk checks the chunk's counts and indices against the file before it touches
 * the mesh, then refills the mesh with scaled positions, the indices and a bounding box. Render
 * draws the mesh as one triangle strip and, if the mesh has lost its data, reads the chunk again
 * once.
 */
#include "terrain/kchunklodmesh.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/kmesh2.h"
#include "gfx2/kshader2.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "mathlib/kmath.h"
#include "kterrainread.h"

#include <vector>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kChunkLodMesh");
    cl->SetInstanceSize(int(sizeof(kChunkLodMesh)));
    ks->AddClass("kresource", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kChunkLodMesh);
}

} // namespace

const kClassModule kChunkLodMesh::Module = {"kchunklodmesh", InitClass, NewObject};

//------------------------------------------------------------------------------
kChunkLodMesh::kChunkLodMesh() :
    dataPosition(0),
    color(1.0f, 1.0f, 1.0f, 1.0f),
    chuFile(nullptr),
    sharesFile(false),
    reloadFailed(false)
{
    this->refMesh = kGfxServer2::Instance()->NewMesh(nullptr);
}

// The mesh is released first, so UnloadResource below finds the reference empty and only resets
// the state.
kChunkLodMesh::~kChunkLodMesh()
{
    if (this->refMesh.IsValid()) {
        this->refMesh->Release();
        this->refMesh.Invalidate();
    }
    if (this->IsLoaded()) {
        this->UnloadResource();
    }
}

void kChunkLodMesh::SetChuFile(kFile* file)
{
    k_assert(file);
    // A file can be set only once, and this object never closes or releases the shared file.
    k_assert(0 == this->chuFile);
    this->chuFile = file;
    this->sharesFile = true;
}

kMesh2* kChunkLodMesh::GetMesh() const
{
    return this->refMesh.IsValid() ? this->refMesh.Get() : nullptr;
}

kString kChunkLodMesh::FileName() const
{
    return this->sharesFile ? kString("the terrain's .chu file") : this->GetFilename();
}

//------------------------------------------------------------------------------
bool kChunkLodMesh::LoadResource()
{
    k_assert(!this->IsLoaded());
    k_assert(this->refMesh.IsValid());
    kFile* file = this->chuFile;
    if (!this->sharesFile) {
        k_assert(0 == this->chuFile);
        file = kFileServer2::Instance()->NewFileObject();
        const kString name = this->GetFilename();
        if (!file->Open(name.Get(), "rb")) {
            kPrintf("kChunkLodMesh: could not open '%s'\n", name.Get());
            file->Release();
            return false;
        }
    }
    k_assert2(file, "this->chuFile");
    const bool ok = this->ReadChunk(file);
    // Only a file opened above is closed and released. A shared file stays open for its owner.
    if (!this->sharesFile) {
        file->Close();
        file->Release();
    }
    if (!ok) {
        return false;
    }
    // A tint per chunk, each channel 0.5 .. 1, shows the chunks apart.
    this->color.Set((k_rand() + 1.0f) * 0.5f, (k_rand() + 1.0f) * 0.5f, (k_rand() + 1.0f) * 0.5f, 1.0f);
    this->SetState(Valid);
    return true;
}

bool kChunkLodMesh::ReadChunk(kFile* file)
{
    const int fileSize = file->GetSize();
    int numVertices = 0;
    // A chunk starts with a 16-bit vertex count, then 8 bytes per vertex, then a 32-bit index
    // count. For example, 100 vertices at byte 1000 need the file to reach byte 1000 + 2 + 800 + 4
    // = 1806.
    if (this->dataPosition < 0 || !file->Seek(this->dataPosition, kFile::START) ||
        !kterrain::ReadU16(file, numVertices) || 0 == numVertices ||
        int64_t(this->dataPosition) + 2 + int64_t(numVertices) * 8 + 4 > fileSize) {
        kPrintf("kChunkLodMesh: %s has no vertices at byte %d\n", this->FileName().Get(), this->dataPosition);
        return false;
    }
    std::vector<uint8_t> vertexBytes(size_t(numVertices) * 8);
    int numIndices = 0;
    if (int(vertexBytes.size()) != file->Read(vertexBytes.data(), int(vertexBytes.size())) ||
        !kterrain::ReadI32(file, numIndices) || numIndices <= 0 ||
        int64_t(file->Tell()) + int64_t(numIndices) * 2 > fileSize) {
        kPrintf("kChunkLodMesh: %s: the chunk at byte %d has no usable index count\n", this->FileName().Get(),
                this->dataPosition);
        return false;
    }
    std::vector<uint8_t> indexBytes(size_t(numIndices) * 2);
    if (int(indexBytes.size()) != file->Read(indexBytes.data(), int(indexBytes.size()))) {
        kPrintf("kChunkLodMesh: %s: the chunk at byte %d ends inside its indices\n", this->FileName().Get(),
                this->dataPosition);
        return false;
    }
    // Every index is checked before the mesh is unloaded, so a bad chunk returns false with the
    // previous mesh still untouched.
    for (int i = 0; i < numIndices; i++) {
        if (kterrain::U16At(&indexBytes[size_t(i) * 2]) >= numVertices) {
            kPrintf("kChunkLodMesh: %s: the chunk at byte %d has an index outside its %d vertices\n",
                    this->FileName().Get(), this->dataPosition, numVertices);
            return false;
        }
    }
    // The int32 after the indices carries nothing the engine uses.

    kMesh2* mesh = this->refMesh.Get();
    // The mesh is reused between loads: its buffers are dropped before the new sizes are set, and
    // Load creates them again.
    if (mesh->IsLoaded()) {
        mesh->Unload();
    }
    mesh->SetNumVertices(numVertices);
    mesh->SetNumIndices(numIndices);
    mesh->SetUsage(kMesh2::UsageStatic);
    mesh->SetVertexComponents(kMesh2::Coord);
    // A single group covers all vertices and indices and carries the bounding box computed below.
    if (0 == mesh->GetNumGroups()) {
        mesh->SetNumGroups(1);
    }
    kMeshGroup& group = mesh->GetGroup(0);
    group.SetFirstVertex(0);
    group.SetNumVertices(numVertices);
    group.SetFirstIndex(0);
    group.SetNumIndices(numIndices);
    const bool meshCreated = mesh->Load();
    k_assert(meshCreated);

    ushort* indices = mesh->LockIndices();
    k_assert(indices);
    for (int i = 0; i < numIndices; i++) {
        indices[i] = kterrain::U16At(&indexBytes[size_t(i) * 2]);
    }
    mesh->UnlockIndices();

    float* v = mesh->LockVertices();
    k_assert(v);
    bbox3 box;
    for (int i = 0; i < numVertices; i++) {
        // Each 8-byte vertex holds three signed 16-bit coordinates; its last two bytes are not
        // read.
        const uint8_t* src = &vertexBytes[size_t(i) * 8];
        const vector3 p(kterrain::I16At(src) * this->scale.x + this->offset.x,
                        kterrain::I16At(src + 2) * this->scale.y + this->offset.y,
                        kterrain::I16At(src + 4) * this->scale.z + this->offset.z);
        v[i * 3 + 0] = p.x;
        v[i * 3 + 1] = p.y;
        v[i * 3 + 2] = p.z;
        // The first vertex seeds the box, so the box's default contents never take part.
        if (0 == i) {
            box.vmin = box.vmax = p;
        } else {
            box.Extend(p);
        }
    }
    mesh->UnlockVertices();
    group.SetBoundingBox(box);
    mesh->SetFilled();
    return true;
}

void kChunkLodMesh::UnloadResource()
{
    k_assert(this->IsLoaded());
    if (this->refMesh.IsValid() && this->refMesh->IsLoaded()) {
        this->refMesh->Unload();
    }
    this->SetState(Unloaded);
}

//------------------------------------------------------------------------------
int kChunkLodMesh::Render(kShader2* shader)
{
    k_assert(shader);
    if (shader->IsParameterUsed(kShaderState::MatDiffuse)) {
        shader->SetVector4(kShaderState::MatDiffuse, this->color);
    }
    kMesh2* mesh = this->refMesh.Get();
    // reloadFailed stops a chunk that cannot be read from retrying every frame. Unload followed by
    // Load goes back through LoadResource, which reads the shared or named file again.
    if (!mesh->IsValid() && !this->reloadFailed) {
        // The mesh lost its data: read them again, once.
        this->Unload();
        if (!this->Load()) {
            this->reloadFailed = true;
            kPrintf("kChunkLodMesh: chunk at byte %d of %s could not be loaded again and is skipped\n",
                    this->dataPosition, this->FileName().Get());
        }
    }
    // Fewer than three indices make no strip triangle.
    if (!mesh->IsValid() || mesh->GetNumIndices() < 3) {
        return 0;
    }
    kGfxServer2* gfx = kGfxServer2::Instance();
    // One mesh serves as both vertex and index source, and the ranges cover all of it.
    gfx->SetMesh(mesh, mesh);
    gfx->SetVertexRange(0, mesh->GetNumVertices());
    gfx->SetIndexRange(0, mesh->GetNumIndices());
    gfx->DrawIndexedNS(kGfxServer2::TriangleStrip);
    // A strip of n indices counts n - 2 triangles, degenerate ones included; for example, 10
    // indices count as 8.
    return mesh->GetNumIndices() - 2;
}
