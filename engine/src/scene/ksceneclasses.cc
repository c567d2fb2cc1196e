#include "scene/ksceneclasses.h"
#include "scene/ksceneserver.h"

const kClassModule* const kSceneClasses[] = {
    &kSceneServer::Module,
    nullptr,
};
