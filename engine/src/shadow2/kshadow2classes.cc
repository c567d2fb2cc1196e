#include "shadow2/kshadow2classes.h"
#include "shadow2/kshadowserver2.h"

const kClassModule* const kShadow2Classes[] = {
    &kShadowServer2::Module,
    nullptr,
};
