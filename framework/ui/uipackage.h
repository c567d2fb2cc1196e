#ifndef TOLL_UI_UIPACKAGE_H
#define TOLL_UI_UIPACKAGE_H
//------------------------------------------------------------------------------
/**
    The framework's class package: the script classes of the UI module
    (the context menu "contextmenu", a GUI class). The foundation server
    adds it after the engine's packages; the list holds the classes that
    exist.
*/
#include "kernel/kclassmodule.h"

/// The package's class modules in registration order, null-terminated.
extern const kClassModule* const UiClasses[];

/// Registers the framework's package.
void UiPackage(kKernelServer* ks);

#endif
