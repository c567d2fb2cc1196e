#ifndef K_BLENDSHAPEANIMATOR_H
#define K_BLENDSHAPEANIMATOR_H
//------------------------------------------------------------------------------
/**
    @class kBlendShapeAnimator
    Animates the target weights of a blend shape node: target i gets the x
    of curve i of an animation group. Only as many curves are sampled as
    the group has, the node has targets and a node can hold (MaxShapes).
    A missing group is reported once and animates nothing; an animation
    that fails to load is reported once per name and animates nothing.
    Script class "kblendshapeanimator".
*/
#include "scene/kcurveanimator.h"

class kBlendShapeAnimator : public kCurveAnimator
{
public:
    kBlendShapeAnimator();
    Type GetAnimatorType() const override;
    /// Loads the animation; the resources are valid only when it loads.
    bool LoadResources() override;
    void Animate(kSceneNode* sceneNode, kRenderContext* renderContext) override;

    static const kClassModule Module;
    static void InitCmds(kClass* cl);
};

#endif
