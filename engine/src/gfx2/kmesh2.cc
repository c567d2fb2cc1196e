/*
 * Loads a mesh resource in one of four ways, tried in order in LoadResource: from a byte range of
 * an open file, whose first four bytes pick the loader; with no file name, sizing buffers from
 * counts set beforehand; through a resource loader object named by path; or by file extension,
 * k3d2 or kvx2. The file paths share LoadAndDelete and LoadFile: open, check counts, copy groups,
 * create and lock buffers, read vertices then indices, then edges, with any failure unwound by
 * AbandonLoad to Unloaded. Edges live in a heap array here; the base vertex and index locks return
 * null.
 */
#include "gfx2/kmesh2.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/kk3d2loader.h"
#include "gfx2/kkvx2loader.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "util/karray.h"

#include <cstring>

namespace
{

// Registers the class as kMesh2 under kresource; NewObject is its factory, and Module binds both
// to the name kmesh2.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kMesh2");
    cl->SetInstanceSize(sizeof(kMesh2));
    ks->AddClass("kresource", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kMesh2);
}

/// The components that emulated vertex shaders read: all but Tangent,
/// Binormal and Coord4.
const int EmulatedComponents = 0x67F;

} // namespace

const kClassModule kMesh2::Module = { "kmesh2", InitClass, NewObject };

kMesh2::kMesh2() :
    vertexUsage(UsageStatic),
    indexUsage(UsageStatic),
    vertexComponentMask(0),
    vertexWidth(0),
    numVertices(0),
    numEdges(0),
    numIndices(0),
    numGroups(0),
    groups(nullptr),
    vertexBufferByteSize(0),
    indexBufferByteSize(0),
    edgeBufferByteSize(0),
    privEdgeBuffer(nullptr),
    rangeFile(nullptr),
    rangeOffset(0),
    rangeLength(0)
{
}

kMesh2::~kMesh2()
{
    if (this->IsLoaded()) {
        this->Unload();
    }
}

//------------------------------------------------------------------------------
void kMesh2::SetNumGroups(int num)
{
    // Groups may be allocated only while none exist; UnloadResource nulls them, so this runs once
    // per load.
    k_assert(num > 0);
    k_assert(0 == this->groups);
    this->numGroups = num;
    this->groups = kNewArray(kMeshGroup, num);
}

float* kMesh2::LockVertices()
{
    return nullptr;
}

void kMesh2::UnlockVertices()
{
}

ushort* kMesh2::LockIndices()
{
    return nullptr;
}

void kMesh2::UnlockIndices()
{
}

kMesh2::Edge* kMesh2::LockEdges()
{
    k_assert(this->privEdgeBuffer);
    return this->privEdgeBuffer;
}

void kMesh2::UnlockEdges()
{
}

void kMesh2::CreateVertexBuffer()
{
    kError("kMesh2: pure virtual function CreateVertexBuffer() called!\n");
}

void kMesh2::CreateIndexBuffer()
{
    kError("kMesh2: pure virtual function CreateIndexBuffer() called!\n");
}

// The element count comes from the byte size: 10 edges give 10 * sizeof(Edge) bytes and so 10
// elements.
void kMesh2::CreateEdgeBuffer()
{
    k_assert(0 == this->privEdgeBuffer);
    k_assert(this->edgeBufferByteSize > 0);
    this->privEdgeBuffer = kNewArray(Edge, this->edgeBufferByteSize / int(sizeof(Edge)));
    k_assert(this->privEdgeBuffer);
}

// Only edge memory is counted, and only while Valid.
int kMesh2::GetByteSize() const
{
    return this->IsValid() ? this->numEdges * int(sizeof(Edge)) : 0;
}

//------------------------------------------------------------------------------
bool kMesh2::LoadResource()
{
    k_assert(Unloaded == this->GetState());
    // A byte range set by Load takes precedence over every other source, and failing to open it is
    // not fatal.
    if (this->rangeFile) {
        return this->LoadAndDelete(this->NewRangeLoader(), false);
    }
    const kString filename = this->GetFilename();
    if (filename.IsEmpty()) {
        // Without a file, a buffer is made only for a count set beforehand, each skipped at zero,
        // and the mesh ends Empty instead of Valid.
        if (this->numVertices > 0) {
            this->SetVertexBufferByteSize(this->numVertices * this->vertexWidth * int(sizeof(float)));
            this->CreateVertexBuffer();
        }
        if (this->numIndices > 0) {
            this->SetIndexBufferByteSize(this->numIndices * int(sizeof(ushort)));
            this->CreateIndexBuffer();
        }
        if (this->numEdges > 0) {
            this->SetEdgeBufferByteSize(this->numEdges * int(sizeof(Edge)));
            this->CreateEdgeBuffer();
        }
        this->SetState(Empty);
        return true;
    }

    // The path comes from a script: what lives there is checked before it
    // is called as a loader.
    const char* loaderPath = this->refResourceLoader.GetPath();
    kKernelServer* ks = kKernelServer::Instance();
    // Only when a loader path is set and resolves: anything not a kresourceloader fails the load,
    // and a successful InitResource makes the mesh Valid without a mesh loader.
    if (kRoot* hook = loaderPath ? ks->Lookup(loaderPath) : nullptr) {
        if (!hook->IsA(ks->FindClass("kresourceloader"))) {
            kPrintf("kMesh2: '%s' is no resource loader, mesh '%s' not loaded\n", loaderPath,
                    filename.Get());
            return false;
        }
        if (!static_cast<kResourceLoader*>(hook)->InitResource(filename, this)) {
            return false;
        }
        this->SetState(Valid);
        return true;
    }

    kMeshLoader* meshLoader = nullptr;
    const char* ext = filename.GetExtension();
    // Extensions are compared case-sensitively; any other goes to kError.
    if (ext && 0 == strcmp(ext, "kvx2")) {
        meshLoader = kNew(kKvx2Loader);
    } else if (ext && 0 == strcmp(ext, "k3d2")) {
        meshLoader = kNew(kK3d2Loader);
    } else {
        kError("kMesh2::LoadResource: filetype not supported!\n");
    }
    meshLoader->SetFilename(filename.Get());
    return this->LoadAndDelete(meshLoader, true);
}

bool kMesh2::Load(kFile* file, int offset, int length)
{
    k_assert(file);
    // Any state but Unloaded returns true without reading.
    if (!this->IsUnloaded()) {
        return true;
    }
    // Through LoadResource, so that device meshes finish the load as usual.
    this->rangeFile = file;
    this->rangeOffset = offset;
    this->rangeLength = length;
    const bool ok = this->LoadResource();
    // Cleared after the attempt, whatever its result, so a later load follows the file name again;
    // the file is not closed here.
    this->rangeFile = nullptr;
    return ok;
}

kMeshLoader* kMesh2::NewRangeLoader() const
{
    // A bundle's mesh has no file name; its format shows in its magic.
    char magic[4] = { 0, 0, 0, 0 };
    // With fewer than four bytes or a failed seek the magic stays zero and the k3d2 loader is
    // chosen, as for any magic but "2XVK", the on-disk form of the KVX2 magic.
    if (this->rangeLength >= 4 && this->rangeFile->Seek(this->rangeOffset, kFile::START)) {
        this->rangeFile->Read(magic, 4);
    }
    kMeshLoader* meshLoader = nullptr;
    if (0 == memcmp(magic, "2XVK", 4)) {
        meshLoader = kNew(kKvx2Loader);
    } else {
        meshLoader = kNew(kK3d2Loader);
    }
    const kString filename = this->GetFilename();
    // Messages name the file, or the object name when the mesh has no file name.
    meshLoader->SetFilename(filename.IsEmpty() ? this->GetName() : filename.Get());
    meshLoader->SetByteRange(this->rangeFile, this->rangeOffset, this->rangeLength);
    return meshLoader;
}

void kMesh2::RestrictComponents(kMeshLoader* meshLoader)
{
    // Limited to EmulatedComponents only when vertex shaders are emulated and the usage lacks
    // UsageVertexShaderNeed.
    if (0 == (this->vertexUsage & UsageVertexShaderNeed) &&
        kGfxServer2::Instance()->AreVertexShadersEmulated()) {
        meshLoader->SetValidVertexComponents(EmulatedComponents);
    }
}

bool kMesh2::LoadAndDelete(kMeshLoader* meshLoader, bool openFailureIsFatal)
{
    this->RestrictComponents(meshLoader);
    // The loader is closed and deleted whether or not the load worked.
    const bool ok = this->LoadFile(meshLoader, openFailureIsFatal);
    meshLoader->Close();
    kDelete(meshLoader);
    if (!ok) {
        this->AbandonLoad();
        return false;
    }
    this->SetState(Valid);
    return true;
}

void kMesh2::AbandonLoad()
{
    // The unloader frees buffers of every kind, and those a failed load
    // made are no different.
    this->SetState(Empty);
    // UnloadResource asserts the state is not Unloaded, hence Empty just before; afterwards the
    // mesh is Unloaded.
    this->UnloadResource();
    k_assert(this->IsUnloaded());
}

bool kMesh2::CheckLoadedCounts(const kMeshLoader* meshLoader) const
{
    const char* name = meshLoader->GetFilename().Get();
    if (0 == meshLoader->GetNumVertices() || 0 == meshLoader->GetNumTriangles()) {
        kPrintf("kMesh2: mesh file '%s' holds no vertices or no triangles\n", name);
        return false;
    }
    // A width of 0 means none of the file's components are among the valid ones.
    if (0 == meshLoader->GetVertexWidth()) {
        kPrintf("kMesh2: mesh file '%s' has none of the vertex components 0x%x\n", name,
                meshLoader->GetValidVertexComponents());
        return false;
    }
    return true;
}

bool kMesh2::LoadFile(kMeshLoader* meshLoader, bool openFailureIsFatal)
{
    k_assert(meshLoader);
    k_assert(this->IsUnloaded());
    // Always 16-bit, matching the ushort index buffer sized below.
    meshLoader->SetIndexType(kMeshLoader::Index16);
    if (!meshLoader->Open(this->refFileServer.Get())) {
        if (openFailureIsFatal) {
            kError("kMesh2: could not open file '%s'!\n", meshLoader->GetFilename().Get());
        }
        return false;
    }
    if (!this->CheckLoadedCounts(meshLoader)) {
        return false;
    }
    // Groups are copied before reading; only their bounding boxes are copied again after
    // ReadIndices, which computes them.
    this->SetNumGroups(meshLoader->GetNumGroups());
    this->numVertices = meshLoader->GetNumVertices();
    this->SetVertexComponents(meshLoader->GetVertexComponents());
    this->numIndices = meshLoader->GetNumIndices();
    this->numEdges = meshLoader->GetNumEdges();
    for (int i = 0; i < this->numGroups; i++) {
        this->groups[i] = meshLoader->GetGroup(i);
    }
    // The width SetVertexComponents derived must equal the loader's, or the vertex buffer size
    // would not match what ReadVertices asserts.
    k_assert(this->GetVertexWidth() == meshLoader->GetVertexWidth());

    this->SetVertexBufferByteSize(this->numVertices * this->vertexWidth * int(sizeof(float)));
    this->SetIndexBufferByteSize(this->numIndices * int(sizeof(ushort)));
    this->CreateVertexBuffer();
    this->CreateIndexBuffer();
    float* vertices = this->LockVertices();
    ushort* indices = this->LockIndices();
    // The loader makes the boxes as it reads the indices, from the vertices
    // read just before.
    meshLoader->SetBoxVertices(vertices);
    const bool read = meshLoader->ReadVertices(vertices, this->vertexBufferByteSize) &&
                      meshLoader->ReadIndices(indices, this->indexBufferByteSize);
    if (read) {
        for (int i = 0; i < this->numGroups; i++) {
            this->groups[i].SetBoundingBox(meshLoader->GetGroup(i).GetBoundingBox());
        }
    }
    // Unlocked in reverse order, on success and failure alike.
    this->UnlockIndices();
    this->UnlockVertices();
    if (!read) {
        return false;
    }

    // Edges are read only after vertices and indices succeed, and only when the file has any.
    if (this->numEdges > 0) {
        this->SetEdgeBufferByteSize(this->numEdges * int(sizeof(Edge)));
        this->CreateEdgeBuffer();
        Edge* edges = this->LockEdges();
        const bool edgesRead = meshLoader->ReadEdges(edges, this->edgeBufferByteSize);
        this->UnlockEdges();
        if (!edgesRead) {
            return false;
        }
    }
    return true;
}

void kMesh2::UnloadResource()
{
    k_assert(Unloaded != this->GetState());
    kGfxServer2* gfxServer = kGfxServer2::Instance();
    // The graphics server's current mesh and mesh array are cleared unconditionally.
    gfxServer->SetMesh(nullptr, nullptr);
    gfxServer->SetMeshArray(nullptr);
    if (this->groups) {
        kDeleteArray(this->groups);
        this->groups = nullptr;
    }
    // GetGroup must not reach the freed groups.
    this->numGroups = 0;
    // Vertex, index and edge counts are kept, so a later load without a file name sizes its
    // buffers from them.
    this->vertexBufferByteSize = 0;
    this->indexBufferByteSize = 0;
    this->edgeBufferByteSize = 0;
    if (this->privEdgeBuffer) {
        kDeleteArray(this->privEdgeBuffer);
        this->privEdgeBuffer = nullptr;
    }
    this->SetState(Unloaded);
}
