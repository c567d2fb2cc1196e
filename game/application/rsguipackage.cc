#include "game/application/rsguipackage.h"

const kClassModule* const RsGuiClasses[] = {
    nullptr,
};

void RsGuiPackage(kKernelServer* ks)
{
    kAddModules(ks, RsGuiClasses);
}
