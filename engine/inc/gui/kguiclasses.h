#ifndef K_GUICLASSES_H
#define K_GUICLASSES_H
//------------------------------------------------------------------------------
/**
    The class modules of the GUI module, for the GUI package (see
    package/kenginepackage.h), which registers them in its fixed order.
*/
#include "kernel/kclassmodule.h"

extern const kClassModule* const kGuiClasses[];

#endif
