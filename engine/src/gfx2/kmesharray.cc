/*
 * Keeps one slot per vertex stream, each holding a file name, a usage and a reference to a mesh
 * made by the graphics server. LoadResource loads every named slot in order, reusing a slot's mesh
 * while its name and usage still match. UnloadResource releases them all, detaching the array from
 * the graphics server only if it is the current one.
 */
#include "gfx2/kmesharray.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/kmesh2.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kMeshArray");
    cl->SetInstanceSize(sizeof(kMeshArray));
    ks->AddClass("kresource", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kMeshArray);
}

} // namespace

const kClassModule kMeshArray::Module = { "kmesharray", InitClass, NewObject };

kMeshArray::Element::Element() :
    usage(kMesh2::UsageStatic)
{
}

kMeshArray::kMeshArray() :
    elements(MaxVertexStreams)
{
}

kMeshArray::~kMeshArray()
{
    if (this->IsLoaded()) {
        this->Unload();
    }
}

void kMeshArray::SetFilenameAt(int index, const kString& filename)
{
    this->elements[index].filename = filename;
    // A new file name marks the array Unloaded so the next load picks it up; SetUsageAt leaves the
    // state alone.
    this->SetState(Unloaded);
}

void kMeshArray::SetUsageAt(int index, int usage)
{
    this->elements[index].usage = usage;
}

kMesh2* kMeshArray::GetMeshAt(int index) const
{
    const kRef<kMesh2>& ref = this->elements[index].refMesh;
    return ref.IsValid() ? ref.Get() : nullptr;
}

void kMeshArray::ReleaseMeshAt(int index)
{
    kRef<kMesh2>& ref = this->elements[index].refMesh;
    if (ref.IsValid()) {
        ref->Release();
        ref.Invalidate();
    }
}

//------------------------------------------------------------------------------
bool kMeshArray::LoadResource()
{
    bool result = true;
    // Loading stops at the first mesh that fails; unnamed slots are skipped.
    for (int i = 0; (i < MaxVertexStreams) && result; i++) {
        Element& e = this->elements[i];
        if (e.filename.IsEmpty()) {
            continue;
        }
        // A mesh whose name or usage no longer matches is released and a new one requested.
        if (e.refMesh.IsValid() &&
            (e.refMesh->GetFilename() != e.filename || e.refMesh->GetVertexUsage() != e.usage)) {
            this->ReleaseMeshAt(i);
        }
        if (!e.refMesh.IsValid()) {
            e.refMesh = kGfxServer2::Instance()->NewMesh(e.filename.Get());
        }
        kMesh2* mesh = e.refMesh.Get();
        mesh->SetFilename(e.filename);
        mesh->SetUsage(e.usage);
        result &= mesh->Load();
    }
    // Marked Valid even when a mesh failed; the false return carries the failure.
    this->SetState(Valid);
    return result;
}

void kMeshArray::UnloadResource()
{
    kGfxServer2* gfxServer = kGfxServer2::Instance();
    if (gfxServer->GetMeshArray() == this) {
        gfxServer->SetMeshArray(nullptr);
    }
    for (int i = 0; i < MaxVertexStreams; i++) {
        this->ReleaseMeshAt(i);
    }
    this->SetState(Unloaded);
}
