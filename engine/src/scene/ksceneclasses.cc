#include "scene/ksceneclasses.h"
#include "scene/kabstractshadernode.h"
#include "scene/kanimator.h"
#include "scene/kfloatanimator.h"
#include "scene/kintanimator.h"
#include "scene/kmaterialnode.h"
#include "scene/ksceneserver.h"
#include "scene/kscenenode.h"
#include "scene/kshaderanimator.h"
#include "scene/kshapenode.h"
#include "scene/ktransformanimator.h"
#include "scene/ktransformcurveanimator.h"
#include "scene/ktransformnode.h"
#include "scene/kuvanimator.h"
#include "scene/kvectoranimator.h"

const kClassModule* const kSceneClasses[] = {
    &kSceneServer::Module,
    &kSceneNode::Module,
    &kTransformNode::Module,
    &kAbstractShaderNode::Module,
    &kMaterialNode::Module,
    &kShapeNode::Module,
    &kAnimator::Module,
    &kShaderAnimator::Module,
    &kFloatAnimator::Module,
    &kIntAnimator::Module,
    &kVectorAnimator::Module,
    &kUvAnimator::Module,
    &kTransformAnimator::Module,
    &kTransformCurveAnimator::Module,
    nullptr,
};
