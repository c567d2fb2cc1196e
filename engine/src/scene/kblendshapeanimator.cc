/*
 * Registers an animator, under the kanimator class, that sets blend shape node weights from curve
 * animation. Animate loads the animation on demand through the curve animator base, samples the
 * chosen group's curves at the channel time and writes each sample's x component as the matching
 * target's weight.
 */
#include "scene/kblendshapeanimator.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "scene/kblendshapenode.h"

#include <algorithm>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kBlendShapeAnimator");
    cl->SetInstanceSize(int(sizeof(kBlendShapeAnimator)));
    ks->AddClass("kanimator", cl);
    kBlendShapeAnimator::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kBlendShapeAnimator);
}

} // namespace

const kClassModule kBlendShapeAnimator::Module = {"kblendshapeanimator", InitClass, NewObject};

void kBlendShapeAnimator::InitCmds(kClass* cl)
{
    // These ids must match the one passed to the constructor, since SaveCmds writes the group
    // under that id.
    InitAnimationCmds(cl, K_FOURCC('S', 'A', 'N', 'G'), K_FOURCC('G', 'A', 'N', 'G'));
}

kBlendShapeAnimator::kBlendShapeAnimator() :
    kCurveAnimator(K_FOURCC('S', 'A', 'N', 'G'))
{
}

kAnimator::Type kBlendShapeAnimator::GetAnimatorType() const
{
    return BlendShape;
}

bool kBlendShapeAnimator::LoadResources()
{
    if (!this->LoadAnimation("kBlendShapeAnimator")) {
        return false;
    }
    return kCurveAnimator::LoadResources();
}

void kBlendShapeAnimator::Animate(kSceneNode* sceneNode, kRenderContext* renderContext)
{
    k_assert(sceneNode);
    k_assert(renderContext);
    // A minimum of 0 curves accepts any existing group.
    kAnimation* anim = this->PrepareGroup("kBlendShapeAnimator", 0);
    if (!anim) {
        return;
    }
    const int group = this->animationGroup;
    // Only blend shape nodes run blend shape animators.
    kBlendShapeNode* node = static_cast<kBlendShapeNode*>(sceneNode);
    // E.g. 5 curves on a node with 3 shapes set 3 weights; the MaxShapes cap keeps sampling inside
    // values.
    const int numCurves = std::min(std::min(anim->GetGroupAt(group).GetNumCurves(),
                                            int(kBlendShapeNode::MaxShapes)),
                                   node->GetNumShapes());
    if (numCurves <= 0) {
        return;
    }
    const float time = this->GetChannelTime(renderContext);
    vector4 values[kBlendShapeNode::MaxShapes];
    anim->SampleCurves(time, group, 0, numCurves, values);
    for (int i = 0; i < numCurves; i++) {
        node->SetWeightAt(i, values[i].x);
    }
}
