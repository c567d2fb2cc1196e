/*
 * Each kChunkLodNode is one square of a terrain quadtree whose nodes live in kChunkLodTree's
 * array. Every frame the tree clears the split flags and calls UpdateLod from the root, which
 * splits nodes whose wanted detail lies below them, requests meshes that a split is waiting for,
 * and frees meshes below the chosen cut. UpdateTexture then loads or frees tiles from the texture
 * quadtree by distance. Render walks down through split nodes, culls boxes against the
 * view-projection and draws the unsplit ones. The 16-bit lod keeps the level in its high byte and
 * a 0 to 255 closeness share in its low byte.
 */
#include "terrain/kchunklodnode.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/kshader2.h"
#include "gfx2/ktexture2.h"
#include "resource/kresourceserver.h"
#include "terrain/kchunklodmesh.h"
#include "terrain/kchunklodtree.h"
#include "terrain/ktexturequadtree.h"

namespace
{

// Holds desired within the level stored in lod's high byte. With lod 0x0200, a desired 0x0350
// becomes 0x02FF and a desired 0x0150 becomes 0x0200.
ushort ClampLod(ushort desired, ushort lod)
{
    const ushort lo = ushort(lod & 0xFF00);
    const ushort hi = ushort(lod | 0x00FF);
    return desired < lo ? lo : (desired > hi ? hi : desired);
}

} // namespace

kChunkLodNode::kChunkLodNode() :
    parent(nullptr),
    children{nullptr, nullptr, nullptr, nullptr},
    neighbors{nullptr, nullptr, nullptr, nullptr},
    neighborLabels{-1, -1, -1, -1},
    x(0),
    z(0),
    level(0),
    minHeight(0),
    maxHeight(0),
    split(false),
    textureFailed(false),
    lod(0),
    dataPosition(0),
    chunkLodMesh(nullptr),
    chunkLodTexture(nullptr)
{
}

kChunkLodNode::~kChunkLodNode()
{
    if (this->chunkLodMesh) {
        this->chunkLodMesh->Release();
        this->chunkLodMesh = nullptr;
    }
    if (this->chunkLodTexture) {
        this->chunkLodTexture->Release();
        this->chunkLodTexture = nullptr;
    }
}

bool kChunkLodNode::IsValid() const
{
    return this->chunkLodMesh && this->chunkLodMesh->IsValid();
}

bool kChunkLodNode::HasValidTexture() const
{
    return this->chunkLodTexture && this->chunkLodTexture->IsValid();
}

//------------------------------------------------------------------------------
void kChunkLodNode::ClearSplits()
{
    // DoSplit keeps every split node's parent split, so the children of an unsplit node are never
    // split and the walk can stop at the first unsplit node.
    if (this->split) {
        this->split = false;
        for (kChunkLodNode* child : this->children) {
            child->ClearSplits();
        }
    }
}

void kChunkLodNode::UpdateLod(kChunkLodTree* tree, const vector3& viewPoint)
{
    const ushort desired = tree->ComputeLod(tree->ComputeBoundingBox(this), viewPoint);
    // A desired value above lod | 0xFF means the wanted level lies deeper than this node. For a
    // level 1 node, 0x0240 splits it and 0x01FF does not.
    if (this->HasChildren() && desired > (this->lod | 0xFF) && this->CanSplit(tree)) {
        this->DoSplit(tree, viewPoint);
        for (kChunkLodNode* child : this->children) {
            child->UpdateLod(tree, viewPoint);
        }
        return;
    }
    // Only the root sets its own lod; the others get theirs from DoSplit.
    if (0 == (this->lod >> 8)) {
        this->lod = ClampLod(desired, this->lod);
        k_assert2((this->lod >> 8) == this->level, "(this->lod >> 8) == this->level");
    }
    // A node that stays unsplit frees its children's meshes when the wanted detail is at or below
    // its own level or its closeness share is under one half. Otherwise it preloads the children
    // for a coming split.
    if (this->HasChildren()) {
        const float priority = float(this->lod & 0xFF) / 255.0f;
        if (desired <= (this->lod & 0xFF00) || priority < 0.5f) {
            for (kChunkLodNode* child : this->children) {
                child->RequestUnloadSubtree(tree);
            }
        } else {
            for (kChunkLodNode* child : this->children) {
                child->WarmUpData(tree, priority);
            }
        }
    }
}

bool kChunkLodNode::CanSplit(kChunkLodTree* tree)
{
    // An already split node answers yes at once, which also ends the walks up the parents and
    // across the neighbours.
    if (this->split) {
        return true;
    }
    if (!this->HasChildren()) {
        return false;
    }
    bool canSplit = true;
    // Every missing child mesh is requested before the answer is given, so a refused split still
    // starts the loads it is waiting for.
    for (kChunkLodNode* child : this->children) {
        if (!child->IsValid()) {
            child->RequestMesh(tree);
            canSplit = false;
        }
    }
    // Each unsplit ancestor must also be able to split, because DoSplit splits them all.
    for (kChunkLodNode* p = this->parent; p && !p->split; p = p->parent) {
        if (!p->CanSplit(tree)) {
            canSplit = false;
        }
    }
    // Keeps neighbours within two levels of each other.
    for (kChunkLodNode* n : this->neighbors) {
        kChunkLodNode* grandParent = (n && n->parent) ? n->parent->parent : nullptr;
        if (grandParent && !grandParent->CanSplit(tree)) {
            canSplit = false;
        }
    }
    return canSplit;
}

void kChunkLodNode::DoSplit(kChunkLodTree* tree, const vector3& viewPoint)
{
    if (this->split) {
        return;
    }
    k_assert2(this->CanSplit(tree), "this->CanSplit(tree)");
    k_assert2(this->IsValid(), "this->IsValid()");
    this->split = true;
    // Each child gets the lod wanted for its own box, held within the child's level.
    for (kChunkLodNode* child : this->children) {
        child->lod = ClampLod(tree->ComputeLod(tree->ComputeBoundingBox(child), viewPoint), child->lod);
    }
    // Splitting the unsplit ancestors keeps every split node's parent split, which ClearSplits
    // relies on.
    for (kChunkLodNode* p = this->parent; p && !p->split; p = p->parent) {
        p->DoSplit(tree, viewPoint);
    }
}

void kChunkLodNode::WarmUpData(kChunkLodTree* tree, float priority)
{
    // UpdateLod calls this only with a priority of at least one half. In that case the node's own
    // mesh is loaded early and anything two levels below it is freed; the branch for a priority
    // under one half frees the children instead.
    if (!this->IsValid()) {
        this->RequestMesh(tree);
    }
    if (this->HasChildren()) {
        if (priority < 0.5f) {
            for (kChunkLodNode* child : this->children) {
                child->RequestUnloadSubtree(tree);
            }
        } else {
            for (kChunkLodNode* child : this->children) {
                for (kChunkLodNode* grandChild : child->children) {
                    if (grandChild) {
                        grandChild->RequestUnloadSubtree(tree);
                    }
                }
            }
        }
    }
}

void kChunkLodNode::RequestMesh(kChunkLodTree* tree)
{
    // A mesh object whose data could not be read stays, so it is not
    // read again every frame.
    if (this->chunkLodMesh) {
        return;
    }
    this->chunkLodMesh = static_cast<kChunkLodMesh*>(
        kResourceServer::Instance()->NewResource("kchunklodmesh", nullptr, kResource::Other));
    k_assert2(this->chunkLodMesh, "this->chunkLodMesh");
    const bbox3 box = tree->ComputeBoundingBox(this);
    const vector3 center = box.Center();
    const vector3 extents = box.Extents();
    this->chunkLodMesh->SetChuFile(tree->GetChuFile());
    this->chunkLodMesh->SetDataPosition(this->dataPosition);
    // Vertex coordinates run from -16384 to 16384 across the box: 16384 times extents.x / 16384
    // plus center.x lands on the box's far edge. Heights are scaled by the tree's vertical scale
    // alone.
    this->chunkLodMesh->SetScale(vector3(extents.x / 16384.0f, tree->GetVerticalScale(), extents.z / 16384.0f));
    // Heights move with the box's origin, so that culling sees the mesh.
    this->chunkLodMesh->SetOffset(vector3(center.x, -tree->terrainOrigin.y, center.z));
    // Only a successful load counts toward numMeshesAllocated. This matches RequestUnloadSubtree,
    // which frees and counts down only valid meshes.
    if (this->chunkLodMesh->Load()) {
        tree->numMeshesAllocated++;
    }
}

void kChunkLodNode::RequestUnloadSubtree(kChunkLodTree* tree)
{
    // A node without a valid mesh returns at once, and its children are not visited.
    if (!this->IsValid()) {
        return;
    }
    for (kChunkLodNode* child : this->children) {
        if (child) {
            child->RequestUnloadSubtree(tree);
        }
    }
    k_assert2(this->chunkLodMesh, "this->chunkLodMesh");
    this->chunkLodMesh->Release();
    this->chunkLodMesh = nullptr;
    tree->numMeshesAllocated--;
}

//------------------------------------------------------------------------------
void kChunkLodNode::UpdateTexture(kChunkLodTree* tree, const vector3& viewPoint)
{
    k_assert(tree->texQuadTree);
    // Levels at or past the texture quadtree's depth have no tiles.
    if (this->level >= tree->texQuadTree->GetTreeDepth()) {
        k_assert2(0 == this->chunkLodTexture, "0 == this->chunkLodTexture");
        return;
    }
    const int t = tree->ComputeTextureLod(tree->ComputeBoundingBox(this), viewPoint);
    if (this->HasValidTexture()) {
        k_assert2((0 == this->parent) || (0 != this->parent->chunkLodTexture),
                  "(0 == this->parent) || (0 != this->parent->chunkLodTexture)");
        // A tile is kept while the node has a mesh object and the texture lod t reaches its level.
        // Children are visited only from a node that holds a valid tile.
        if (!this->chunkLodMesh || t < this->level) {
            this->ReleaseTextureSubtree(tree);
        } else {
            for (kChunkLodNode* child : this->children) {
                if (child) {
                    child->UpdateTexture(tree, viewPoint);
                }
            }
        }
    } else if (!this->chunkLodTexture && t >= this->level && this->chunkLodMesh) {
        this->RequestTexture(tree);
    }
}

void kChunkLodNode::RequestTexture(kChunkLodTree* tree)
{
    // textureFailed is never cleared here, so a tile that failed is not requested again.
    if (this->chunkLodTexture || this->textureFailed) {
        return;
    }
    k_assert2(tree && tree->texQuadTree, "tree && tree->texQuadTree");
    k_assert2(this->level < tree->texQuadTree->GetTreeDepth(), "this->level < tree->texQuadTree->GetTreeDepth()");
    this->chunkLodTexture = tree->texQuadTree->LoadTexture(this->level, this->x, this->z);
    if (!this->chunkLodTexture) {
        // The quadtree said why; the chunk goes on with its parent's tile.
        this->textureFailed = true;
        return;
    }
    tree->numTexturesAllocated++;
}

void kChunkLodNode::ReleaseTextureSubtree(kChunkLodTree* tree)
{
    if (!this->chunkLodTexture) {
        return;
    }
    // The walk stops at a node without a tile and does not look below it.
    for (kChunkLodNode* child : this->children) {
        if (child) {
            child->ReleaseTextureSubtree(tree);
        }
    }
    this->chunkLodTexture->Release();
    this->chunkLodTexture = nullptr;
    tree->numTexturesAllocated--;
}

//------------------------------------------------------------------------------
int kChunkLodNode::Render(kChunkLodRenderState& state, bbox3::ClipStatus clipStatus, bool textureBound)
{
    k_assert(bbox3::Outside != clipStatus);
    // A mesh that lost its data after the split was chosen draws nothing.
    if (!this->IsValid()) {
        return 0;
    }
    // An Inside status passes to the children untested; only a Clipped box is tested again, one
    // node at a time.
    if (bbox3::Clipped == clipStatus) {
        clipStatus = state.tree->ComputeBoundingBox(this).GetClipStatus(state.viewProjection);
        if (bbox3::Outside == clipStatus) {
            return 0;
        }
    }
    // A node binds its own tile when nothing above it bound one and it is either drawn itself or
    // has a child without a valid tile. textureBound then stops every node below from binding its
    // own tile, so all four children share the coarser tile.
    if (!textureBound && this->HasValidTexture()) {
        bool childWithout = false;
        if (this->split) {
            for (kChunkLodNode* child : this->children) {
                childWithout = childWithout || !child->HasValidTexture();
            }
        }
        if (!this->split || childWithout) {
            this->SetupTexture(state);
            textureBound = true;
        }
    }
    if (this->split) {
        k_assert2(this->HasChildren(), "this->HasChildren()");
        int triangles = 0;
        for (kChunkLodNode* child : this->children) {
            triangles += child->Render(state, clipStatus, textureBound);
        }
        return triangles;
    }
    state.numMeshesRendered++;
    // Returns the triangle count the mesh reports; split nodes sum these counts over their drawn
    // children.
    return this->chunkLodMesh->Render(state.shader);
}

void kChunkLodNode::ComputeTexGen(const kChunkLodTree* tree, vector4& outS, vector4& outT) const
{
    const bbox3 box = tree->ComputeBoundingBox(this);
    const vector3 c = box.Center();
    const vector3 e = box.Extents();
    const float w = 2.0f * e.x;
    const float d = 2.0f * e.z;
    const float minX = c.x - e.x;
    const float minZ = c.z - e.z;
    // s and t map the box's x and z extents onto 0..1, shifted by 1/512 of the width. For example,
    // minX 0 and w 512 give s = x / 512 + 1/512, so x = 0 maps to 1/512.
    outS.Set(1.0f / w, 0.0f, 0.0f, -(minX - w / 512.0f) / w);
    outT.Set(0.0f, 0.0f, 1.0f / d, -(minZ - d / 512.0f) / d);
}

void kChunkLodNode::SetupTexture(kChunkLodRenderState& state) const
{
    if (!this->HasValidTexture()) {
        return;
    }
    vector4 s;
    vector4 t;
    this->ComputeTexGen(state.tree, s, t);
    kShader2* shader = state.shader;
    if (shader->IsParameterUsed(kShaderState::TexGenS)) {
        shader->SetVector4(kShaderState::TexGenS, s);
    }
    if (shader->IsParameterUsed(kShaderState::TexGenT)) {
        shader->SetVector4(kShaderState::TexGenT, t);
    }
    const bool uses0 = shader->IsParameterUsed(kShaderState::TextureTransform0);
    const bool uses1 = shader->IsParameterUsed(kShaderState::TextureTransform1);
    if (uses0 || uses1) {
        // G maps a model position to (u, v) in its first two columns.
        matrix44 g;
        const float sv[4] = {s.x, s.y, s.z, s.w};
        const float tv[4] = {t.x, t.y, t.z, t.w};
        for (int row = 0; row < 4; row++) {
            g.m[row][0] = sv[row];
            g.m[row][1] = tv[row];
        }
        // The inverse model-view is multiplied in front of g, so the shader's input position
        // passes through it before the tile mapping applies.
        const matrix44& invModelView = state.gfx->GetTransform(kGfxServer2::InvModelView);
        if (uses0) {
            shader->SetMatrix(kShaderState::TextureTransform0, invModelView * g);
        }
        if (uses1) {
            // The second transform uses a copy of g scaled by 100, so the tile mapping repeats
            // more densely.
            matrix44 fine = g;
            fine.Scale(vector3(100.0f, 100.0f, 100.0f));
            shader->SetMatrix(kShaderState::TextureTransform1, invModelView * fine);
        }
    }
    if (shader->IsParameterUsed(kShaderState::AmbientMap0)) {
        shader->SetTexture(kShaderState::AmbientMap0, this->chunkLodTexture);
    }
    // Counts each binding, not each drawn node.
    state.numTexturesRendered++;
}
