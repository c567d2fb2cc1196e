#include "game/application/rsguipackage.h"
#include "game/ui/rsonscreengui.h"
#include "game/ui/rsstatuswindow.h"

const kClassModule* const RsGuiClasses[] = {
    &UI::RsStatusWindow::Module,
    &UI::RsOnScreenGui::Module,
    nullptr,
};

void RsGuiPackage(kKernelServer* ks)
{
    kAddModules(ks, RsGuiClasses);
}
