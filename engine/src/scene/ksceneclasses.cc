/*
 * Lists the scene subsystem's class modules in one null-terminated table, so that code registering
 * them can walk it up to the null entry without a count. Each entry is a module holding a class
 * name, an init function and a factory, as the material and reflection camera modules show.
 */
#include "scene/ksceneclasses.h"
#include "scene/kabstractcameranode.h"
#include "scene/kabstractshadernode.h"
#include "scene/kanimator.h"
#include "scene/kblendshapeanimator.h"
#include "scene/kblendshapenode.h"
#include "scene/kcameranode.h"
#include "scene/kclippingcameranode.h"
#include "scene/kfloatanimator.h"
#include "scene/kintanimator.h"
#include "scene/klightnode.h"
#include "scene/klodnode.h"
#include "scene/kmaterialnode.h"
#include "scene/kreflectioncameranode.h"
#include "scene/kscenenode.h"
#include "scene/ksceneserver.h"
#include "scene/kshaderanimator.h"
#include "scene/kshadownode.h"
#include "scene/kshadowskinshapenode.h"
#include "scene/kshapenode.h"
#include "scene/kskinanimator.h"
#include "scene/kskinshapenode.h"
#include "scene/ksubdivshapenode.h"
#include "scene/kswingshapenode.h"
#include "scene/ktransformanimator.h"
#include "scene/ktransformcurveanimator.h"
#include "scene/ktransformnode.h"
#include "scene/kuvanimator.h"
#include "scene/kvectoranimator.h"

// Base classes come before the subclasses that name them here: kAbstractShaderNode comes before
// kMaterialNode, and kClippingCameraNode before kReflectionCameraNode. The trailing nullptr ends
// the walk and must stay last.
const kClassModule* const kSceneClasses[] = {
    &kSceneServer::Module,
    &kSceneNode::Module,
    &kTransformNode::Module,
    &kLodNode::Module,
    &kAbstractShaderNode::Module,
    &kAbstractCameraNode::Module,
    &kCameraNode::Module,
    &kClippingCameraNode::Module,
    &kReflectionCameraNode::Module,
    &kMaterialNode::Module,
    &kLightNode::Module,
    &kShapeNode::Module,
    &kBlendShapeNode::Module,
    &kSubdivShapeNode::Module,
    &kSwingShapeNode::Module,
    &kAnimator::Module,
    &kShaderAnimator::Module,
    &kFloatAnimator::Module,
    &kIntAnimator::Module,
    &kVectorAnimator::Module,
    &kUvAnimator::Module,
    &kTransformAnimator::Module,
    &kTransformCurveAnimator::Module,
    &kBlendShapeAnimator::Module,
    &kSkinAnimator::Module,
    &kSkinShapeNode::Module,
    &kShadowNode::Module,
    &kShadowSkinShapeNode::Module,
    nullptr,
};
