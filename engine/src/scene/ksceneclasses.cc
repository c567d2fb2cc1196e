#include "scene/ksceneclasses.h"
#include "scene/kabstractcameranode.h"
#include "scene/kabstractshadernode.h"
#include "scene/kanimator.h"
#include "scene/kblendshapenode.h"
#include "scene/kcameranode.h"
#include "scene/kclippingcameranode.h"
#include "scene/klightnode.h"
#include "scene/klodnode.h"
#include "scene/kmaterialnode.h"
#include "scene/kreflectioncameranode.h"
#include "scene/ksceneserver.h"
#include "scene/kscenenode.h"
#include "scene/kshapenode.h"
#include "scene/ksubdivshapenode.h"
#include "scene/kswingshapenode.h"
#include "scene/ktransformnode.h"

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
    nullptr,
};
