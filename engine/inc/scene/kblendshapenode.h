#ifndef K_BLENDSHAPENODE_H
#define K_BLENDSHAPENODE_H
//------------------------------------------------------------------------------
/**
    @class kBlendShapeNode
    A material node that draws a morph target mesh: up to MaxShapes meshes
    of one layout are bound as parallel vertex streams of a mesh array and
    blended in the vertex shader by one weight per target. Blend shape
    animators write the weights just before the draw. The mesh group and
    the index and vertex ranges are those of the first target.

    Script class "kblendshapenode".
*/
#include "gfx2/kmesharray.h"
#include "kernel/kref.h"
#include "mathlib/bbox3.h"
#include "scene/kmaterialnode.h"
#include "util/kfixedarray.h"
#include "util/kstring.h"

class kBlendShapeNode : public kMaterialNode
{
public:
    static const int MaxShapes = 7;

    kBlendShapeNode();

    bool SaveCmds(kPersistServer* ps) override;
    /// The material part, then the targets' meshes into one unshared mesh
    /// array; each loaded target's box becomes that of its group.
    bool LoadResources() override;
    void UnloadResources() override;
    bool HasGeometry() const override;
    /// Binds the mesh array and the first target's group ranges; false
    /// when the first target has no mesh with that group.
    bool ApplyGeometry(kSceneServer* sceneServer) override;
    /// Runs the blend shape animators, hands the stream count and weights
    /// to the current shader and draws.
    bool RenderGeometry(kSceneServer* sceneServer, kRenderContext* renderContext) override;
    /// UsageStatic | UsageVertexShaderNeed.
    int GetMeshUsage() const;

    /// Names a target's mesh (index below MaxShapes, asserted); the number of
    /// targets grows to cover it. A null or empty name clears the target
    /// and drops the last target. The same name again changes nothing.
    void SetMeshAt(int index, const char* name);
    /// The target's mesh file name (empty when none).
    const char* GetMeshAt(int index) const;
    int GetNumShapes() const;
    void SetGroupIndex(int index);
    int GetGroupIndex() const;
    void SetLocalBoxAt(int index, const bbox3& box);
    const bbox3& GetLocalBoxAt(int index) const;
    void SetWeightAt(int index, float weight);
    float GetWeightAt(int index) const;
    /// The mesh array, or null while unloaded.
    kMeshArray* GetMeshArray() const;

    static const kClassModule Module;
    static void InitCmds(kClass* cl);

protected:
    struct Shape
    {
        Shape() : weight(0.0f) {}
        kString meshName;
        bbox3 localBox;
        float weight;
    };

    int numShapes;
    int groupIndex;
    kFixedArray<Shape> shapeArray;
    kRef<kMeshArray> refMeshArray;
};

//------------------------------------------------------------------------------
inline int kBlendShapeNode::GetNumShapes() const
{
    return this->numShapes;
}

inline int kBlendShapeNode::GetGroupIndex() const
{
    return this->groupIndex;
}

inline void kBlendShapeNode::SetLocalBoxAt(int index, const bbox3& box)
{
    this->shapeArray[index].localBox = box;
}

inline const bbox3& kBlendShapeNode::GetLocalBoxAt(int index) const
{
    return this->shapeArray[index].localBox;
}

inline void kBlendShapeNode::SetWeightAt(int index, float weight)
{
    this->shapeArray[index].weight = weight;
}

inline float kBlendShapeNode::GetWeightAt(int index) const
{
    return this->shapeArray[index].weight;
}

inline const char* kBlendShapeNode::GetMeshAt(int index) const
{
    return this->shapeArray[index].meshName.Get();
}

#endif
