#ifndef K_ANIMATOR_H
#define K_ANIMATOR_H
//------------------------------------------------------------------------------
/**
    @class kAnimator
    A scene node that changes another node while it renders: a node runs its
    animators of one type (kSceneNode::InvokeAnimators) from the hook that
    uses what they write. The base animates nothing.

    Script class "kanimator".
*/
#include "scene/kscenenode.h"

class kAnimator : public kSceneNode
{
public:
    enum Type
    {
        InvalidType = 0,
        /// Run by RenderTransform.
        Transform = 1,
        /// Run by a material node's RenderShader.
        Shader = 2,
        /// Run by a blend shape node's RenderGeometry.
        BlendShape = 3,
    };

    kAnimator();
    virtual Type GetAnimatorType() const;
    /// Writes the animated values into sceneNode for one render context.
    virtual void Animate(kSceneNode* sceneNode, kRenderContext* renderContext);

    static const kClassModule Module;
};

#endif
