#ifndef K_SHADOWNODE_H
#define K_SHADOWNODE_H
//------------------------------------------------------------------------------
/**
    @class kShadowNode
    Casts the stencil shadow of a rigid mesh: one group of a shadow mesh
    file, drawn by its own static caster for every shadow light. Casters
    whose box diagonal is below 3 are left out when they are more than 30
    from the viewer.

    Script class "kshadownode".
*/
#include "scene/ktransformnode.h"
#include "shadow2/kshadowcasterslot.h"

class kShadowCaster2;

class kShadowNode : public kTransformNode
{
public:
    kShadowNode();

    bool SaveCmds(kPersistServer* ps) override;
    /// Loads the caster; false with a line when the mesh cannot cast.
    bool LoadResources() override;
    void UnloadResources() override;
    bool HasShadow() const override;
    bool RenderShadow(kSceneServer* sceneServer, kRenderContext* renderContext,
                      const matrix44& modelMatrix) override;

    /// The shadow mesh file.
    void SetMesh(const char* name);
    const char* GetMesh() const;
    void SetGroupIndex(int i);
    int GetGroupIndex() const;
    /// The caster, or null before loading or when the mesh cannot cast.
    kShadowCaster2* GetShadowCaster() const;

    /// Whether a caster of box diagonal and viewer distance is drawn.
    static bool CastsAt(float boxDiagonal, float viewerDistance);

    static const kClassModule Module;
    static void InitCmds(kClass* cl);

private:
    int groupIndex;
    kShadowCasterSlot shadowCaster;
};

//------------------------------------------------------------------------------
inline void kShadowNode::SetGroupIndex(int i)
{
    this->groupIndex = i;
}

inline int kShadowNode::GetGroupIndex() const
{
    return this->groupIndex;
}

#endif
