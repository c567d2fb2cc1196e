#include "scene/ksceneclasses.h"
#include "scene/kanimator.h"
#include "scene/ksceneserver.h"
#include "scene/kscenenode.h"
#include "scene/ktransformnode.h"

const kClassModule* const kSceneClasses[] = {
    &kSceneServer::Module,
    &kSceneNode::Module,
    &kTransformNode::Module,
    &kAnimator::Module,
    nullptr,
};
