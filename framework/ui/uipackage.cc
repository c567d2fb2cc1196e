/*
 * Lists the UI class modules and registers them with the kernel server.
 */
#include "ui/uipackage.h"
#include "ui/contextmenu.h"

const kClassModule* const UiClasses[] = {
    &UI::ContextMenu::Module,
    nullptr,
};

void UiPackage(kKernelServer* ks)
{
    kAddModules(ks, UiClasses);
}
