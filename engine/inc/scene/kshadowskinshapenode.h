#ifndef K_SHADOWSKINSHAPENODE_H
#define K_SHADOWSKINSHAPENODE_H
//------------------------------------------------------------------------------
/**
    @class kShadowSkinShapeNode
    Casts the stencil shadow of a skinned character. Before each volume the
    node asks its skin animator for this render context's skeleton (the
    animator evaluates it once per frame, shared with the skin shape node)
    and hands it to its skinned caster. Characters 30 or more from the
    viewer cast nothing.

    Script class "kshadowskinshapenode".
*/
#include "kernel/kautoref.h"
#include "scene/ktransformnode.h"
#include "shadow2/kshadowcasterslot.h"

class kCharSkeleton;
class kShadowCaster2;
class kSkinAnimator;
class kSkinnedShadowCaster2;

class kShadowSkinShapeNode : public kTransformNode
{
public:
    kShadowSkinShapeNode();

    bool SaveCmds(kPersistServer* ps) override;
    /// Loads the caster; false with a line when the mesh cannot cast.
    bool LoadResources() override;
    void UnloadResources() override;
    bool HasShadow() const override;
    bool RenderShadow(kSceneServer* sceneServer, kRenderContext* renderContext,
                      const matrix44& modelMatrix) override;

    /// The shadow mesh file (positions, weights, joint indices).
    void SetMesh(const char* name);
    const char* GetMesh() const;
    /// The skin animator's path, relative to this node.
    void SetSkinAnimator(const char* path);
    const char* GetSkinAnimator() const;
    /// The pose to cast with (set by the skin animator).
    void SetCharSkeleton(const kCharSkeleton* charSkeleton);
    kShadowCaster2* GetShadowCaster() const;

    /// Whether a character at a viewer distance casts.
    static bool CastsAt(float viewerDistance);

    static const kClassModule Module;
    static void InitCmds(kClass* cl);

private:
    kSkinnedShadowCaster2* Caster() const;

    int groupIndex;
    kShadowCasterSlot shadowCaster;
    kAutoRef<kSkinAnimator> refSkinAnimator;
    bool missingAnimatorLogged;
};

#endif
