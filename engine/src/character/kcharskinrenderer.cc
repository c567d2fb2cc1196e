/*
 * Draws a skinned mesh in pieces. Initialize accepts only meshes with vertex weights and joint
 * indices, and Begin binds the mesh and remembers the skeleton. Each RenderFragment copies the
 * skin matrices of its palette joints into one program-wide array, hands them to the shader and
 * draws one mesh group. End closes the pass.
 */
#include "character/kcharskinrenderer.h"
#include "character/kcharskeleton.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/kmesh2.h"
#include "gfx2/kmeshgroup.h"
#include "gfx2/kshader2.h"

namespace
{

// One palette for the whole program, filled in place for every fragment.
matrix44 jointPaletteMatrices[kCharSkinRenderer::MaxJointPaletteSize];

} // namespace

kCharSkinRenderer::kCharSkinRenderer() :
    initialized(false),
    inBegin(false),
    badFragmentLogged(false),
    charSkeleton(nullptr)
{
}

kCharSkinRenderer::~kCharSkinRenderer()
{
    this->refMesh.Invalidate();
}

bool kCharSkinRenderer::Initialize(kMesh2* srcMesh)
{
    k_assert(!this->initialized);
    k_assert(srcMesh);
    const int needed = kMesh2::Weights | kMesh2::JIndices;
    if ((srcMesh->GetVertexComponents() & needed) != needed) {
        kPrintf("kCharSkinRenderer: mesh '%s' has no vertex weights and joint indices, "
                "not drawn\n",
                srcMesh->GetFilename().Get());
        return false;
    }
    this->initialized = true;
    this->refMesh.Set(srcMesh);
    // The skeleton is not owned and is set per pass by Begin.
    this->charSkeleton = nullptr;
    return true;
}

void kCharSkinRenderer::Begin(const kCharSkeleton* skel)
{
    k_assert(!this->inBegin);
    k_assert(skel);
    k_assert(this->refMesh.IsValid());
    this->charSkeleton = skel;
    this->inBegin = true;
    kGfxServer2::Instance()->SetMesh(this->refMesh.Get(), this->refMesh.Get());
}

void kCharSkinRenderer::RenderFragment(int meshGroupIndex, const kArray<int>& jointPalette)
{
    k_assert(this->inBegin);
    const int paletteSize = jointPalette.Size();
    // The shared palette array holds at most MaxJointPaletteSize matrices.
    k_assert(paletteSize <= MaxJointPaletteSize);
    kMesh2* mesh = this->refMesh.Get();
    const int numJoints = this->charSkeleton->GetNumJoints();
    bool ok = meshGroupIndex >= 0 && meshGroupIndex < mesh->GetNumGroups();
    // Checks the group index and every palette joint before drawing; the loop stops at the first
    // bad joint.
    for (int i = 0; ok && i < paletteSize; i++) {
        const int joint = jointPalette[i];
        ok = joint >= 0 && joint < numJoints;
        if (ok) {
            jointPaletteMatrices[i] = this->charSkeleton->GetJointAt(joint).GetSkinMatrix44();
        }
    }
    if (!ok) {
        // Logged once per renderer so a broken mesh does not flood the log every frame.
        if (!this->badFragmentLogged) {
            kPrintf("kCharSkinRenderer: mesh '%s': fragment of group %d names a group or "
                    "joint that is not there (%d groups, %d joints), not drawn\n",
                    mesh->GetFilename().Get(), meshGroupIndex, mesh->GetNumGroups(), numJoints);
            this->badFragmentLogged = true;
        }
        return;
    }
    kGfxServer2* gfx = kGfxServer2::Instance();
    kShader2* shd = gfx->GetShader();
    k_assert(shd);
    // Uploaded only for a non-empty palette that the current shader reads.
    if (paletteSize > 0 && shd->IsParameterUsed(kShaderState::JointPalette)) {
        shd->SetMatrixArray(kShaderState::JointPalette, jointPaletteMatrices, paletteSize);
    }
    const kMeshGroup& group = mesh->GetGroup(meshGroupIndex);
    // Draws only the group's own vertex and index ranges from the bound mesh.
    gfx->SetVertexRange(group.GetFirstVertex(), group.GetNumVertices());
    gfx->SetIndexRange(group.GetFirstIndex(), group.GetNumIndices());
    gfx->DrawIndexedNS(kGfxServer2::TriangleList);
}

void kCharSkinRenderer::End()
{
    k_assert(this->inBegin);
    this->inBegin = false;
}
