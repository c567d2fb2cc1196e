/*
 * Registers the shadow classes: a null-terminated table of the class modules for the shadow server
 * and the three caster classes.
 */
#include "shadow2/kshadow2classes.h"
#include "shadow2/kshadowcaster2.h"
#include "shadow2/kshadowserver2.h"
#include "shadow2/kskinnedshadowcaster2.h"
#include "shadow2/kstaticshadowcaster2.h"

const kClassModule* const kShadow2Classes[] = {
    &kShadowServer2::Module,
    &kShadowCaster2::Module,
    &kStaticShadowCaster2::Module,
    &kSkinnedShadowCaster2::Module,
    nullptr,
};
