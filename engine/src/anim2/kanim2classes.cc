/*
 * Lists the anim2 class modules for the kernel to register; a null entry ends the list.
 */
#include "anim2/kanim2classes.h"
#include "anim2/kanimation.h"
#include "anim2/kanimationserver.h"
#include "anim2/kmemoryanimation.h"

const kClassModule* const kAnim2Classes[] = {
    &kAnimationServer::Module,
    &kAnimation::Module,
    &kMemoryAnimation::Module,
    nullptr,
};
