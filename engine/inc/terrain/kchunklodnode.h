#ifndef K_CHUNKLODNODE_H
#define K_CHUNKLODNODE_H
//------------------------------------------------------------------------------
/**
    @class kChunkLodNode
    One chunk of a chunk LOD tree: a plain record in the tree's chunk array,
    not a scene node. It knows its place in the quadtree (parent, four
    children or none, the four neighbours of its level), its height range,
    whether it is drawn through its children this frame (split), its lod
    (level in the high byte, morph fraction in the low byte), and the mesh
    and tile texture it holds while near the camera.

    The tree drives it: the level-of-detail walk splits chunks whose error
    would show, requesting the meshes of their children a frame ahead, and
    releases the data of chunks far from being needed.
*/
#include "kernel/ktypes.h"
#include "mathlib/bbox3.h"
#include "mathlib/matrix44.h"
#include "mathlib/vector3.h"

class kChunkLodMesh;
class kChunkLodTree;
class kGfxServer2;
class kShader2;
class kTexture2;

/// What a Render walk shares: the tree, the shader of the pass, the
/// view-projection matrix that culls, and the counters of the walk.
struct kChunkLodRenderState
{
    kChunkLodTree* tree;
    kGfxServer2* gfx;
    kShader2* shader;
    matrix44 viewProjection;
    int numMeshesRendered;
    int numTexturesRendered;
};

class kChunkLodNode
{
public:
    kChunkLodNode();
    /// Releases the mesh and the texture.
    ~kChunkLodNode();

    kChunkLodNode(const kChunkLodNode&) = delete;
    kChunkLodNode& operator=(const kChunkLodNode&) = delete;

    bool HasChildren() const;
    kChunkLodNode* GetParent() const;
    kChunkLodNode* GetChild(int i) const;
    kChunkLodNode* GetNeighbor(int i) const;
    int GetLevel() const;
    int GetX() const;
    int GetZ() const;
    int GetMinHeight() const;
    int GetMaxHeight() const;
    int GetDataPosition() const;
    bool IsSplit() const;
    ushort GetLod() const;
    /// The mesh object, valid or not, or null.
    kChunkLodMesh* GetMesh() const;
    kTexture2* GetTexture() const;
    /// A mesh object that holds its data.
    bool IsValid() const;
    bool HasValidTexture() const;

    //--- the level-of-detail walk --------------------------------------------------
    void ClearSplits();
    void UpdateLod(kChunkLodTree* tree, const vector3& viewPoint);
    bool CanSplit(kChunkLodTree* tree);
    void DoSplit(kChunkLodTree* tree, const vector3& viewPoint);
    void WarmUpData(kChunkLodTree* tree, float priority);
    void RequestMesh(kChunkLodTree* tree);
    void RequestUnloadSubtree(kChunkLodTree* tree);
    void UpdateTexture(kChunkLodTree* tree, const vector3& viewPoint);
    void RequestTexture(kChunkLodTree* tree);
    void ReleaseTextureSubtree(kChunkLodTree* tree);
    /// Draws the chunk or its children; the triangles drawn.
    int Render(kChunkLodRenderState& state, bbox3::ClipStatus clipStatus, bool textureBound);
    /// Binds the tile texture and its coordinate planes on the state's shader.
    void SetupTexture(kChunkLodRenderState& state) const;
    /// The planes that map x and z onto the tile's u and v.
    void ComputeTexGen(const kChunkLodTree* tree, vector4& outS, vector4& outT) const;

private:
    friend class kChunkLodTree;

    kChunkLodNode* parent;
    kChunkLodNode* children[4];
    kChunkLodNode* neighbors[4];
    int neighborLabels[4];
    ushort x;
    ushort z;
    uchar level;
    short minHeight;
    short maxHeight;
    bool split;
    bool textureFailed;
    ushort lod;
    int dataPosition;
    kChunkLodMesh* chunkLodMesh;
    kTexture2* chunkLodTexture;
};

//------------------------------------------------------------------------------
inline bool kChunkLodNode::HasChildren() const
{
    return 0 != this->children[0];
}

inline kChunkLodNode* kChunkLodNode::GetParent() const
{
    return this->parent;
}

inline kChunkLodNode* kChunkLodNode::GetChild(int i) const
{
    k_assert(i >= 0 && i < 4);
    return this->children[i];
}

inline kChunkLodNode* kChunkLodNode::GetNeighbor(int i) const
{
    k_assert(i >= 0 && i < 4);
    return this->neighbors[i];
}

inline int kChunkLodNode::GetLevel() const
{
    return this->level;
}

inline int kChunkLodNode::GetX() const
{
    return this->x;
}

inline int kChunkLodNode::GetZ() const
{
    return this->z;
}

inline int kChunkLodNode::GetMinHeight() const
{
    return this->minHeight;
}

inline int kChunkLodNode::GetMaxHeight() const
{
    return this->maxHeight;
}

inline int kChunkLodNode::GetDataPosition() const
{
    return this->dataPosition;
}

inline bool kChunkLodNode::IsSplit() const
{
    return this->split;
}

inline ushort kChunkLodNode::GetLod() const
{
    return this->lod;
}

inline kChunkLodMesh* kChunkLodNode::GetMesh() const
{
    return this->chunkLodMesh;
}

inline kTexture2* kChunkLodNode::GetTexture() const
{
    return this->chunkLodTexture;
}

#endif
