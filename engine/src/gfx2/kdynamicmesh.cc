/*
 * Streams vertices written by code each frame through one mesh held in refMesh. Initialize creates
 * the mesh, under a name built from its vertex components, usage bits and indexing when shared,
 * and configures and loads it while it is unloaded. Non-indexed drawing then runs Begin, any
 * number of Swap calls and End. Begin binds and locks the mesh, Swap draws the vertices written so
 * far and locks again, and End unlocks, draws the rest and unbinds.
 */
#include "gfx2/kdynamicmesh.h"
#include "gfx2/kmesh2.h"

namespace
{

// Pairs a mesh flag bit with the letter it adds to a shared mesh name.
struct NameLetter
{
    int bit;
    char letter;
};

/// The order and letters of a shared mesh's name.
const NameLetter ComponentLetters[] = {
    { kMesh2::Coord, 'a' },   { kMesh2::Normal, 'b' },   { kMesh2::Tangent, 'c' },
    { kMesh2::Binormal, 'd' }, { kMesh2::Color, 'e' },   { kMesh2::Uv0, 'f' },
    { kMesh2::Uv1, 'g' },     { kMesh2::Uv2, 'h' },      { kMesh2::Uv3, 'i' },
    { kMesh2::Weights, 'm' }, { kMesh2::JIndices, 'n' }, { kMesh2::Coord4, 'o' },
};

/// Usage bits that change the buffer; UsageStatic and UsageDynamic do not,
/// since every dynamic mesh is dynamic.
const NameLetter UsageLetters[] = {
    { kMesh2::UsageSystemCopy, 'q' }, { kMesh2::UsageDynamicSystem, 'r' }, { 1 << 4, 's' },
    { kMesh2::UsageRtPatches, 't' },  { kMesh2::UsageNPatches, 'j' },
    { kMesh2::UsageVertexShaderNeed, 'u' },
};

// Letters come out in table order, not bit order, so a mask of Uv0|Coord gives "af".
void AppendLetters(kString& name, const NameLetter* letters, int count, int mask)
{
    for (int i = 0; i < count; i++) {
        if (mask & letters[i].bit) {
            const char s[2] = { letters[i].letter, 0 };
            name.Append(s);
        }
    }
}

} // namespace

kDynamicMesh::kDynamicMesh() :
    indexedRendering(true),
    primitiveType(kGfxServer2::TriangleList)
{
}

kDynamicMesh::~kDynamicMesh()
{
    if (this->refMesh.IsValid()) {
        this->refMesh->Release();
        this->refMesh.Invalidate();
    }
}

// Equal settings give equal names: Coord and Normal with no usage bits, indexed, gives "dyn_abl".
kString kDynamicMesh::GetSharedMeshName(int vertexComponents, int usageFlags, bool indexed)
{
    kString name("dyn_");
    AppendLetters(name, ComponentLetters, int(sizeof(ComponentLetters) / sizeof(ComponentLetters[0])),
                  vertexComponents);
    AppendLetters(name, UsageLetters, int(sizeof(UsageLetters) / sizeof(UsageLetters[0])),
                  usageFlags);
    if (indexed) {
        name.Append("l");
    }
    return name;
}

bool kDynamicMesh::Initialize(kGfxServer2::PrimitiveType primType, int vertexComponents,
                              int usageFlags, bool indexed, bool shared)
{
    this->primitiveType = primType;
    this->indexedRendering = indexed;
    kGfxServer2* gfxServer = kGfxServer2::Instance();
    // A mesh already held is kept, so calling Initialize again only changes the primitive type and
    // the indexing flag.
    if (!this->refMesh.IsValid()) {
        kMesh2* mesh = nullptr;
        if (shared) {
            const kString name = GetSharedMeshName(vertexComponents, usageFlags, indexed);
            mesh = gfxServer->NewMesh(name.Get());
        } else {
            mesh = gfxServer->NewMesh(nullptr);
        }
        k_assert(mesh);
        this->refMesh = mesh;
    }
    kMesh2* mesh = this->refMesh.Get();
    // Only an unloaded mesh is configured, and an already loaded one keeps its size and
    // components. UsageDynamic is always added here, which is why the name leaves it out.
    if (mesh->IsUnloaded()) {
        mesh->SetUsage(usageFlags | kMesh2::UsageDynamic);
        mesh->SetVertexComponents(vertexComponents);
        mesh->SetNumVertices(NumVertices);
        mesh->SetNumIndices(indexed ? NumIndices : 0);
        mesh->Load();
    }
    return true;
}

bool kDynamicMesh::IsValid() const
{
    if (!this->refMesh.IsValid()) {
        return false;
    }
    // Filled by code, the mesh is Empty when loaded.
    const kResource::State state = this->refMesh->GetState();
    return kResource::Valid == state || kResource::Empty == state;
}

kMesh2* kDynamicMesh::GetMesh() const
{
    return this->refMesh.IsValid() ? this->refMesh.Get() : nullptr;
}

// The caller writes at most outMaxNumVertices vertices, then calls Swap or End. The mesh serves as
// both the vertex and the index source.
void kDynamicMesh::Begin(float*& outVertexPointer, int& outMaxNumVertices)
{
    k_assert(!this->indexedRendering);
    kMesh2* mesh = this->refMesh.Get();
    kGfxServer2::Instance()->SetMesh(mesh, mesh);
    outVertexPointer = mesh->LockVertices();
    outMaxNumVertices = mesh->GetNumVertices();
}

float* kDynamicMesh::Swap(int numVertices, float*& outVertexPointer)
{
    k_assert(!this->indexedRendering);
    kMesh2* mesh = this->refMesh.Get();
    kGfxServer2* gfxServer = kGfxServer2::Instance();
    // Vertices are unlocked before drawing and locked again afterwards. With a capacity of 3000
    // and 7000 vertices to draw, the calls are Begin, Swap(3000), Swap(3000), End(1000).
    mesh->UnlockVertices();
    gfxServer->SetVertexRange(0, numVertices);
    gfxServer->DrawNS(this->primitiveType);
    outVertexPointer = mesh->LockVertices();
    return outVertexPointer;
}

void kDynamicMesh::End(int numVertices)
{
    k_assert(!this->indexedRendering);
    kGfxServer2* gfxServer = kGfxServer2::Instance();
    this->refMesh->UnlockVertices();
    // With zero vertices nothing is drawn, but the mesh is still unlocked and unbound.
    if (numVertices > 0) {
        gfxServer->SetVertexRange(0, numVertices);
        gfxServer->DrawNS(this->primitiveType);
    }
    gfxServer->SetMesh(nullptr, nullptr);
}
