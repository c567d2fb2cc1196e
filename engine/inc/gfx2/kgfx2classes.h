#ifndef K_GFX2CLASSES_H
#define K_GFX2CLASSES_H
//------------------------------------------------------------------------------
/**
    The class modules of the graphics module, in registration order, for the
    engine package. The resource classes need kresource registered before.
*/
#include "kernel/kclassmodule.h"

extern const kClassModule* const kGfx2Classes[];

#endif
