/*
 * Animates a transform node from curves in a loaded animation rather than from keys held by the
 * animator. LoadResources loads the animation, and each Animate asks PrepareGroup for it, samples
 * three curves of the current animation group at the channel time and writes them as position,
 * rotation quaternion and scale.
 */
#include "scene/ktransformcurveanimator.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "scene/ktransformnode.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kTransformCurveAnimator");
    cl->SetInstanceSize(int(sizeof(kTransformCurveAnimator)));
    ks->AddClass("kanimator", cl);
    kTransformCurveAnimator::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kTransformCurveAnimator);
}

} // namespace

const kClassModule kTransformCurveAnimator::Module = {"ktransformcurveanimator", InitClass,
                                                      NewObject};

void kTransformCurveAnimator::InitCmds(kClass* cl)
{
    // The set id matches the one handed to the kCurveAnimator constructor.
    InitAnimationCmds(cl, K_FOURCC('S', 'A', 'G', 'R'), K_FOURCC('G', 'A', 'G', 'R'));
}

kTransformCurveAnimator::kTransformCurveAnimator() :
    kCurveAnimator(K_FOURCC('S', 'A', 'G', 'R'))
{
}

kAnimator::Type kTransformCurveAnimator::GetAnimatorType() const
{
    return Transform;
}

bool kTransformCurveAnimator::LoadResources()
{
    // Valid even after a failed load, so that the file is not tried every frame.
    this->LoadAnimation("kTransformCurveAnimator");
    // The return value depends only on the base call, not on whether LoadAnimation succeeded.
    return kCurveAnimator::LoadResources();
}

void kTransformCurveAnimator::Animate(kSceneNode* sceneNode, kRenderContext* renderContext)
{
    k_assert(sceneNode);
    k_assert(renderContext);
    kAnimation* anim = this->PrepareGroup("kTransformCurveAnimator", 3);
    // Without a prepared animation the node keeps its transform for this frame.
    if (!anim) {
        return;
    }
    const float time = this->GetChannelTime(renderContext);
    vector4 values[3];
    // Curves 0 to 2 of the group fill values[0] to values[2]; position and scale ignore w.
    anim->SampleCurves(time, this->animationGroup, 0, 3, values);
    // Only transform nodes run transform animators.
    kTransformNode* node = static_cast<kTransformNode*>(sceneNode);
    node->SetPosition(vector3(values[0].x, values[0].y, values[0].z));
    node->SetQuat(quaternion(values[1].x, values[1].y, values[1].z, values[1].w));
    node->SetScale(vector3(values[2].x, values[2].y, values[2].z));
}
