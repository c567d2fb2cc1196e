#include "ui/uipackage.h"

const kClassModule* const UiClasses[] = {
    nullptr,
};

void UiPackage(kKernelServer* ks)
{
    kAddModules(ks, UiClasses);
}
