/*
 * Gathers the class modules of the graphics subsystem into one array, and the trailing null entry
 * marks its end.
 */
#include "gfx2/kgfx2classes.h"
#include "gfx2/kfont2.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/kinstancestream.h"
#include "gfx2/kmesh2.h"
#include "gfx2/kmesharray.h"
#include "gfx2/kshader2.h"
#include "gfx2/ktexture2.h"

const kClassModule* const kGfx2Classes[] = {
    &kGfxServer2::Module,
    &kMesh2::Module,
    &kMeshArray::Module,
    &kTexture2::Module,
    &kShader2::Module,
    &kFont2::Module,
    &kInstanceStream::Module,
    nullptr,
};
