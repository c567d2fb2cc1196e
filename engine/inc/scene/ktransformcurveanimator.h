#ifndef K_TRANSFORMCURVEANIMATOR_H
#define K_TRANSFORMCURVEANIMATOR_H
//------------------------------------------------------------------------------
/**
    @class kTransformCurveAnimator
    Animates a transform node from curves 0, 1 and 2 of an animation group:
    position, rotation quaternion and scale. A group with fewer than three
    curves, or no such group, is reported once and animates nothing.

    Script class "ktransformcurveanimator".
*/
#include "scene/kcurveanimator.h"

class kTransformCurveAnimator : public kCurveAnimator
{
public:
    kTransformCurveAnimator();
    Type GetAnimatorType() const override;
    /// Loads the animation; true (and valid) even when it fails.
    bool LoadResources() override;
    void Animate(kSceneNode* sceneNode, kRenderContext* renderContext) override;

    static const kClassModule Module;
    static void InitCmds(kClass* cl);
};

#endif
