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

/// Where a group's box starts, so that any vertex extends it.
const float BoxStart = 1000000.0f;

/// Four floats in one register where the compiler has them.
typedef float Float4 __attribute__((vector_size(16)));

/// The position of vertex i (x, y, z and a copy of z or the next float).
/// Vertices of three floats are not read as four: the last one would reach
/// past the buffer.
template <bool Wide>
inline Float4 LoadPosition(const float* vertices, size_t i, size_t width)
{
    const float* v = vertices + i * width;
    if (Wide) {
        Float4 p;
        memcpy(&p, v, sizeof(p));
        return p;
    }
    return Float4{ v[0], v[1], v[2], v[2] };
}

inline Float4 Min4(Float4 a, Float4 b)
{
    return a < b ? a : b;
}

inline Float4 Max4(Float4 a, Float4 b)
{
    return a > b ? a : b;
}

/// Widens lo/hi over the positions of the vertices that count indices use,
/// two at a time so that neither chain waits for the other.
template <bool Wide>
void ExtendByIndices(const float* vertices, size_t width, const ushort* indices, int count, Float4& lo,
                     Float4& hi)
{
    Float4 lo1 = lo, hi1 = hi;
    int i = 0;
    for (; i + 2 <= count; i += 2) {
        const Float4 a = LoadPosition<Wide>(vertices, indices[i], width);
        const Float4 b = LoadPosition<Wide>(vertices, indices[i + 1], width);
        lo = Min4(lo, a);
        hi = Max4(hi, a);
        lo1 = Min4(lo1, b);
        hi1 = Max4(hi1, b);
    }
    if (i < count) {
        const Float4 a = LoadPosition<Wide>(vertices, indices[i], width);
        lo = Min4(lo, a);
        hi = Max4(hi, a);
    }
    lo = Min4(lo, lo1);
    hi = Max4(hi, hi1);
}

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

void kMesh2::CreateEdgeBuffer()
{
    k_assert(0 == this->privEdgeBuffer);
    k_assert(this->edgeBufferByteSize > 0);
    this->privEdgeBuffer = kNewArray(Edge, this->edgeBufferByteSize / int(sizeof(Edge)));
    k_assert(this->privEdgeBuffer);
}

int kMesh2::GetByteSize() const
{
    return this->IsValid() ? this->numEdges * int(sizeof(Edge)) : 0;
}

//------------------------------------------------------------------------------
bool kMesh2::LoadResource()
{
    k_assert(Unloaded == this->GetState());
    if (this->rangeFile) {
        return this->LoadAndDelete(this->NewRangeLoader(), false);
    }
    const kString filename = this->GetFilename();
    if (filename.IsEmpty()) {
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
    if (!this->IsUnloaded()) {
        return true;
    }
    // Through LoadResource, so that device meshes finish the load as usual.
    this->rangeFile = file;
    this->rangeOffset = offset;
    this->rangeLength = length;
    const bool ok = this->LoadResource();
    this->rangeFile = nullptr;
    return ok;
}

kMeshLoader* kMesh2::NewRangeLoader() const
{
    // A bundle's mesh has no file name; its format shows in its magic.
    char magic[4] = { 0, 0, 0, 0 };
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
    meshLoader->SetFilename(filename.IsEmpty() ? this->GetName() : filename.Get());
    meshLoader->SetByteRange(this->rangeFile, this->rangeOffset, this->rangeLength);
    return meshLoader;
}

void kMesh2::RestrictComponents(kMeshLoader* meshLoader)
{
    if (0 == (this->vertexUsage & UsageVertexShaderNeed) &&
        kGfxServer2::Instance()->AreVertexShadersEmulated()) {
        meshLoader->SetValidVertexComponents(EmulatedComponents);
    }
}

bool kMesh2::LoadAndDelete(kMeshLoader* meshLoader, bool openFailureIsFatal)
{
    this->RestrictComponents(meshLoader);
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
    this->SetNumGroups(meshLoader->GetNumGroups());
    this->numVertices = meshLoader->GetNumVertices();
    this->SetVertexComponents(meshLoader->GetVertexComponents());
    this->numIndices = meshLoader->GetNumIndices();
    this->numEdges = meshLoader->GetNumEdges();
    for (int i = 0; i < this->numGroups; i++) {
        this->groups[i] = meshLoader->GetGroup(i);
    }
    k_assert(this->GetVertexWidth() == meshLoader->GetVertexWidth());

    this->SetVertexBufferByteSize(this->numVertices * this->vertexWidth * int(sizeof(float)));
    this->SetIndexBufferByteSize(this->numIndices * int(sizeof(ushort)));
    this->CreateVertexBuffer();
    this->CreateIndexBuffer();
    float* vertices = this->LockVertices();
    ushort* indices = this->LockIndices();
    const bool read = meshLoader->ReadVertices(vertices, this->vertexBufferByteSize) &&
                      meshLoader->ReadIndices(indices, this->indexBufferByteSize);
    if (read) {
        this->UpdateGroupBoundingBoxes(vertices, indices);
    }
    this->UnlockIndices();
    this->UnlockVertices();
    if (!read) {
        return false;
    }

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

void kMesh2::UpdateGroupBoundingBoxes(const float* vertices, const ushort* indices)
{
    // The loader has checked every index against the vertex count.
    for (int g = 0; g < this->numGroups; g++) {
        kMeshGroup& group = this->groups[g];
        Float4 lo = { BoxStart, BoxStart, BoxStart, BoxStart };
        Float4 hi = { -BoxStart, -BoxStart, -BoxStart, -BoxStart };
        // A vertex of fewer than three floats has no position to take.
        const ushort* first = indices + group.GetFirstIndex();
        const size_t width = size_t(this->vertexWidth);
        if (this->vertexWidth >= 4) {
            ExtendByIndices<true>(vertices, width, first, group.GetNumIndices(), lo, hi);
        } else if (this->vertexWidth == 3) {
            ExtendByIndices<false>(vertices, width, first, group.GetNumIndices(), lo, hi);
        }
        bbox3 box;
        box.vmin.Set(lo[0], lo[1], lo[2]);
        box.vmax.Set(hi[0], hi[1], hi[2]);
        group.SetBoundingBox(box);
    }
}

void kMesh2::UnloadResource()
{
    k_assert(Unloaded != this->GetState());
    kGfxServer2* gfxServer = kGfxServer2::Instance();
    gfxServer->SetMesh(nullptr, nullptr);
    gfxServer->SetMeshArray(nullptr);
    if (this->groups) {
        kDeleteArray(this->groups);
        this->groups = nullptr;
    }
    // GetGroup must not reach the freed groups.
    this->numGroups = 0;
    this->vertexBufferByteSize = 0;
    this->indexBufferByteSize = 0;
    this->edgeBufferByteSize = 0;
    if (this->privEdgeBuffer) {
        kDeleteArray(this->privEdgeBuffer);
        this->privEdgeBuffer = nullptr;
    }
    this->SetState(Unloaded);
}
