#ifndef K_SKINNEDSHADOWCASTER2_H
#define K_SKINNEDSHADOWCASTER2_H
//------------------------------------------------------------------------------
/**
    @class kSkinnedShadowCaster2
    The shadow caster of a skinned mesh. It keeps the bind pose (position,
    four weights and four joint indices per vertex) and skins it on the
    processor into its own doubled mesh whenever it is given a skeleton
    (once per frame by the shadow skin shape node); the face normals and lit
    flags follow the new pose.

    The file's vertices must hold positions, weights and joint indices.
    Influences with a joint index below 0 are dropped at load, those beyond
    the skeleton's joints when skinning (said once).
    Script class "kskinnedshadowcaster2".
*/
#include "shadow2/kshadowcaster2.h"

class kCharSkeleton;

class kSkinnedShadowCaster2 : public kShadowCaster2
{
public:
    kSkinnedShadowCaster2();
    /// Unloads a loaded caster.
    ~kSkinnedShadowCaster2() override;

    /// The pose to cast with; the caster re-skins before its next volume.
    void SetCharSkeleton(const kCharSkeleton* skel);
    const kCharSkeleton* GetCharSkeleton() const;

    void SetupShadowVolume(const kLight& light, const matrix44& lightInModel) override;
    void RenderShadowVolume() override;

    static const kClassModule Module;

protected:
    bool LoadResource() override;
    void UnloadResource() override;

private:
    /// Skins the group's bind pose into skinned positions and the mesh.
    void UpdateSkinning();

    const kCharSkeleton* charSkeleton;
    bool skinDirty;
    bool badJointLogged;
    /// Position, weights and joint indices of every source vertex.
    Source bindPose;
    /// The skinned position of every source vertex (3 floats each).
    kFixedArray<float> skinnedPositions;
    kRef<kMesh2> refSkinnedMesh;
};

//------------------------------------------------------------------------------
inline const kCharSkeleton* kSkinnedShadowCaster2::GetCharSkeleton() const
{
    return this->charSkeleton;
}

#endif
