/*
 * Loads a mesh's vertex positions, turns them into a static shadow mesh named after the file with
 * "_shd" appended, and holds a reference to that mesh until it is unloaded. SetupShadowVolume
 * writes the volume into that mesh on every call, but calls UpdateFaceLitFlags only when
 * LightChanged reports a different light or light transform. RenderShadowVolume draws through
 * DrawVolume, and both need a loaded resource, because the mesh reference is used directly.
 */
#include "shadow2/kstaticshadowcaster2.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kStaticShadowCaster2");
    cl->SetInstanceSize(int(sizeof(kStaticShadowCaster2)));
    ks->AddClass("kshadowcaster2", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kStaticShadowCaster2);
}

} // namespace

const kClassModule kStaticShadowCaster2::Module = {"kstaticshadowcaster2", InitClass, NewObject};

kStaticShadowCaster2::kStaticShadowCaster2()
{
}

kStaticShadowCaster2::~kStaticShadowCaster2()
{
    if (this->IsLoaded()) {
        this->Unload();
    }
}

bool kStaticShadowCaster2::LoadResource()
{
    k_assert(!this->IsLoaded());
    k_assert(!this->refIndexBuffer.IsValid());
    k_assert(!this->refMesh.IsValid());
    Source src;
    // Only vertex coordinates are read. On failure no mesh is made and the state is left as it
    // was.
    if (!this->ReadSource(kMesh2::Coord, "Error loading shadow mesh data!", src)) {
        return false;
    }
    kString meshName = this->GetFilename();
    meshName.Append("_shd");
    kMesh2* mesh = this->NewDoubledMesh(meshName.Get(),
                                        kMesh2::UsageStatic | kMesh2::UsageVertexShaderNeed, src);
    this->refMesh.Set(mesh);
    this->SetupFromSource(src, mesh);
    this->SetState(Valid);
    return true;
}

void kStaticShadowCaster2::UnloadResource()
{
    k_assert(Unloaded != this->GetState());
    if (this->refMesh.IsValid()) {
        this->refMesh->Release();
        this->refMesh.Invalidate();
    }
    // The volume is released even when no mesh was held.
    this->ReleaseVolume();
    this->SetState(Unloaded);
}

void kStaticShadowCaster2::SetupShadowVolume(const kLight& light, const matrix44& lightInModel)
{
    if (this->LightChanged(light, lightInModel)) {
        this->UpdateFaceLitFlags(light, lightInModel);
    }
    this->WriteVolume(this->refMesh.Get());
}

void kStaticShadowCaster2::RenderShadowVolume()
{
    this->DrawVolume();
}
