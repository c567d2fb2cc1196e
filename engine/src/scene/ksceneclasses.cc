#include "scene/ksceneclasses.h"
#include "scene/kabstractshadernode.h"
#include "scene/kanimator.h"
#include "scene/kmaterialnode.h"
#include "scene/ksceneserver.h"
#include "scene/kscenenode.h"
#include "scene/kshapenode.h"
#include "scene/kskinanimator.h"
#include "scene/kskinshapenode.h"
#include "scene/ktransformnode.h"

const kClassModule* const kSceneClasses[] = {
    &kSceneServer::Module,
    &kSceneNode::Module,
    &kTransformNode::Module,
    &kAbstractShaderNode::Module,
    &kMaterialNode::Module,
    &kShapeNode::Module,
    &kAnimator::Module,
    &kSkinAnimator::Module,
    &kSkinShapeNode::Module,
    nullptr,
};
