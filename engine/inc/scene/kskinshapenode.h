#ifndef K_SKINSHAPENODE_H
#define K_SKINSHAPENODE_H
//------------------------------------------------------------------------------
/**
    @class kSkinShapeNode
    A shape node that draws a skinned mesh. The mesh comes split into
    fragments (mesh groups), each with a joint palette of at most 72
    skeleton joints that its vertices' joint indices refer to. Before
    drawing, the node asks its skin animator for this render context's
    skeleton; its skin renderer then uploads each fragment's palette and
    draws it.

    Script class "kskinshapenode".
*/
#include "character/kcharskinrenderer.h"
#include "kernel/kautoref.h"
#include "scene/kshapenode.h"
#include "util/karray.h"

class kCharSkeleton;
class kSkinAnimator;

class kSkinShapeNode : public kShapeNode
{
public:
    kSkinShapeNode();

    bool SaveCmds(kPersistServer* ps) override;
    /// Initialises the skin renderer with the mesh; false without a mesh.
    bool ApplyGeometry(kSceneServer* sceneServer) override;
    /// Animates the skeleton through the skin animator and draws every
    /// fragment; false without a mesh or a skeleton.
    bool RenderGeometry(kSceneServer* sceneServer, kRenderContext* renderContext) override;
    /// Static, read by vertex shaders, whatever the node's usage says.
    int GetMeshUsage() const override;

    /// The skin animator's path, relative to this node.
    void SetSkinAnimator(const char* path);
    const char* GetSkinAnimator() const;
    /// The skeleton to draw with (set by the skin animator).
    void SetCharSkeleton(const kCharSkeleton* skeleton);

    //--- fragments -------------------------------------------------------------------
    /// Exactly num default fragments (asserts num > 0).
    void BeginFragments(int num);
    void SetFragGroupIndex(int fragIndex, int groupIndex);
    int GetFragGroupIndex(int fragIndex) const;
    /// Exactly num palette entries; a palette longer than 72 joints is
    /// refused with a line and stays empty.
    void BeginJointPalette(int fragIndex, int num);
    /// Writes up to eight joint indices from paletteIndex on, stopping at the
    /// palette's end; negative indices are refused with a line.
    void SetJointIndices(int fragIndex, int paletteIndex, const int (&jointIndices)[8]);
    void EndJointPalette(int fragIndex);
    void EndFragments();
    int GetNumFragments() const;
    int GetJointPaletteSize(int fragIndex) const;
    int GetJointIndex(int fragIndex, int paletteIndex) const;

    static const kClassModule Module;
    static void InitCmds(kClass* cl);

private:
    struct Fragment
    {
        Fragment() : meshGroupIndex(0), jointPalette(0, 8) {}
        int meshGroupIndex;
        kArray<int> jointPalette;
    };

    kAutoRef<kSkinAnimator> refSkinAnimator;
    const kCharSkeleton* charSkeleton;
    kArray<Fragment> fragmentArray;
    kCharSkinRenderer charSkinRenderer;
    bool missingSkeletonLogged;
};

//------------------------------------------------------------------------------
inline void kSkinShapeNode::EndJointPalette(int /*fragIndex*/)
{
}

inline void kSkinShapeNode::EndFragments()
{
}

inline int kSkinShapeNode::GetNumFragments() const
{
    return this->fragmentArray.Size();
}

#endif
