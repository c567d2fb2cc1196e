#include "gui/kguiclasses.h"
#include "gui/kguiserver.h"

const kClassModule* const kGuiClasses[] = {
    &kGuiServer::Module,
    nullptr,
};
