/*
 * Casts shadows from a skinned mesh group. On load, the mesh's bind pose of position, weights and
 * joint indices is read and kept, influences that name no joint are zeroed, and a per-caster
 * doubled vertex buffer is made. Once SetCharSkeleton hands over a skeleton, the next
 * SetupShadowVolume blends each group vertex by its joint skin matrices, writes both doubled
 * copies, and recomputes face normals and lit flags. Without new skinning, only a light change
 * reclassifies faces. A volume is written on every setup call.
 */
#include "shadow2/kskinnedshadowcaster2.h"
#include "character/kcharskeleton.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

#include <cmath>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kSkinnedShadowCaster2");
    cl->SetInstanceSize(int(sizeof(kSkinnedShadowCaster2)));
    ks->AddClass("kshadowcaster2", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kSkinnedShadowCaster2);
}

/// Position, 4 weights, 4 joint indices.
const int BindComponents = kMesh2::Coord | kMesh2::Weights | kMesh2::JIndices;
// Eleven floats per vertex: position at 0 to 2, four weights at 3 to 6 and four joint indices at 7
// to 10.
const int BindWidth = 11;
const int WeightsOffset = 3;
const int JointsOffset = 7;

} // namespace

const kClassModule kSkinnedShadowCaster2::Module = {"kskinnedshadowcaster2", InitClass,
                                                    NewObject};

kSkinnedShadowCaster2::kSkinnedShadowCaster2() :
    charSkeleton(nullptr),
    skinDirty(false),
    badJointLogged(false)
{
}

kSkinnedShadowCaster2::~kSkinnedShadowCaster2()
{
    if (this->IsLoaded()) {
        this->Unload();
    }
}

// Marks the skin dirty, so the next SetupShadowVolume re-skins from this skeleton.
void kSkinnedShadowCaster2::SetCharSkeleton(const kCharSkeleton* skel)
{
    k_assert(skel);
    this->charSkeleton = skel;
    this->skinDirty = true;
}

bool kSkinnedShadowCaster2::LoadResource()
{
    k_assert(!this->IsLoaded());
    k_assert(!this->refIndexBuffer.IsValid());
    k_assert(!this->refSkinnedMesh.IsValid());
    Source& src = this->bindPose;
    if (!this->ReadSource(BindComponents, "Error loading shadow skin mesh '%s'!", src)) {
        return false;
    }
    // A mesh with other extra components has another stride and would misread weights, so it is
    // refused.
    if (src.vertexWidth != BindWidth) {
        kPrintf("kSkinnedShadowCaster2: shadow skin mesh '%s' has %d floats per vertex, not "
                "position, weights and joint indices (%d), no shadow\n",
                this->GetFilename().Get(), src.vertexWidth, BindWidth);
        return false;
    }
    // Influences that name no joint go now; the joint count is checked
    // against the skeleton when skinning.
    int dropped = 0;
    for (int v = 0; v < src.numVertices; v++) {
        float* vertex = &src.vertices[v * BindWidth];
        for (int i = 0; i < 4; i++) {
            const float joint = vertex[JointsOffset + i];
            // A negative or NaN joint, or a non-finite weight, clears both the weight and the
            // joint. NaN fails joint >= 0, so it is caught.
            if (!(joint >= 0.0f) || !std::isfinite(vertex[WeightsOffset + i])) {
                // Only influences that carried weight are counted; a NaN weight counts, because
                // NaN compares unequal to 0.
                if (vertex[WeightsOffset + i] != 0.0f) {
                    dropped++;
                }
                vertex[WeightsOffset + i] = 0.0f;
                vertex[JointsOffset + i] = 0.0f;
            }
        }
    }
    if (dropped > 0) {
        kPrintf("kSkinnedShadowCaster2: shadow skin mesh '%s': %d influences name no joint and "
                "are dropped\n",
                this->GetFilename().Get(), dropped);
    }
    // Starts from the bind pose, three floats per file vertex, so face normals exist before any
    // skinning.
    this->skinnedPositions.SetSize(src.numVertices * 3);
    for (int v = 0; v < src.numVertices; v++) {
        for (int c = 0; c < 3; c++) {
            this->skinnedPositions[v * 3 + c] = src.vertices[v * BindWidth + c];
        }
    }
    // Every caster skins its own instance: a mesh shared by file name would
    // show whichever pose was written last.
    kString meshName = this->GetName();
    meshName.Append("_skn");
    // Dynamic system usage, since UpdateSkinning locks and rewrites these vertices on the CPU.
    kMesh2* mesh = this->NewDoubledMesh(
        meshName.Get(), kMesh2::UsageDynamicSystem | kMesh2::UsageVertexShaderNeed, src);
    this->refSkinnedMesh.Set(mesh);
    this->SetupFromSource(src, mesh);
    // Only a skeleton handed over from now on is skinned with.
    this->charSkeleton = nullptr;
    this->skinDirty = false;
    this->SetState(Valid);
    return true;
}

void kSkinnedShadowCaster2::UnloadResource()
{
    // Unloads the per-caster mesh and the volume, and empties the bind pose, so a later
    // LoadResource starts clean.
    k_assert(Unloaded != this->GetState());
    if (this->refSkinnedMesh.IsValid()) {
        this->refSkinnedMesh->Release();
        this->refSkinnedMesh.Invalidate();
    }
    this->ReleaseVolume();
    this->bindPose = Source();
    this->skinnedPositions.Delete();
    this->SetState(Unloaded);
}

void kSkinnedShadowCaster2::UpdateSkinning()
{
    k_assert(this->charSkeleton);
    const Source& src = this->bindPose;
    kMesh2* mesh = this->refSkinnedMesh.Get();
    // The bind pose and the mesh group must cover the same vertices, the mesh holding two per
    // source vertex.
    k_assert(2 * src.groupVertices == mesh->GetGroup(0).GetNumVertices());
    const int numJoints = this->charSkeleton->GetNumJoints();
    float* dst = mesh->LockVertices();
    const int last = src.firstVertex + src.groupVertices;
    // Only the group's vertices are skinned; the others keep their bind-pose values in the buffer.
    for (int v = src.firstVertex; v < last; v++) {
        const float* bind = &src.vertices[v * BindWidth];
        const vector3 pos(bind[0], bind[1], bind[2]);
        vector3 p(0.0f, 0.0f, 0.0f);
        for (int i = 0; i < 4; i++) {
            const float weight = bind[WeightsOffset + i];
            // Zero weights, including the influences cleared at load, add nothing and are skipped
            // before their joint is read.
            if (weight <= 0.0f) {
                continue;
            }
            const int joint = int(bind[JointsOffset + i]);
            // The joint count is known only now, so out-of-range joints are skipped here and
            // logged once per caster.
            if (joint >= numJoints) {
                if (!this->badJointLogged) {
                    kPrintf("kSkinnedShadowCaster2: shadow skin mesh '%s' names joint %d, the "
                            "skeleton has %d; that influence is left out\n",
                            this->GetFilename().Get(), joint, numJoints);
                    this->badJointLogged = true;
                }
                continue;
            }
            // Linear blending: each influence adds its weight times the bind position moved by
            // that joint's skin matrix.
            p += this->charSkeleton->GetJointAt(joint).GetSkinMatrix44().TransformCoord(pos) *
                 weight;
        }
        float* out = &this->skinnedPositions[v * 3];
        out[0] = p.x;
        out[1] = p.y;
        out[2] = p.z;
        // Eight floats per source vertex: two copies of x, y, z and w. For example, vertex 5 fills
        // floats 40 to 47, which are doubled vertices 10 and 11.
        float* d = dst + 8 * v;
        for (int w = 0; w < 2; w++) {
            d[4 * w + 0] = p.x;
            d[4 * w + 1] = p.y;
            d[4 * w + 2] = p.z;
            d[4 * w + 3] = float(w);
        }
    }
    mesh->UnlockVertices();
}

void kSkinnedShadowCaster2::SetupShadowVolume(const kLight& light, const matrix44& lightInModel)
{
    // Called first and unconditionally, so the cached light stays current even when skinning
    // reclassifies the faces below.
    const bool lightChanged = this->LightChanged(light, lightInModel);
    // Re-skinning moves the faces, so normals and lit flags are both rebuilt, even if the light
    // did not move.
    if (this->skinDirty && this->charSkeleton && this->skinnedPositions.Size() > 0) {
        this->UpdateSkinning();
        this->UpdateFaceNormalsAndPoints(&this->skinnedPositions[0], 3);
        this->UpdateFaceLitFlags(light, lightInModel);
    } else if (lightChanged) {
        this->UpdateFaceLitFlags(light, lightInModel);
    }
    // The volume is rewritten on every call, since the shared index buffer may hold another
    // caster's volume.
    this->WriteVolume(this->refSkinnedMesh.Get());
    this->skinDirty = false;
}

void kSkinnedShadowCaster2::RenderShadowVolume()
{
    // The server calls this once per shader pass; each call redraws what SetupShadowVolume bound.
    this->DrawVolume();
}
