/*
 * Converts an animation loop type between its enum values and the script names "loop" and "clamp",
 * in both directions.
 */
#include "scene/kanimlooptype.h"
#include "kernel/ktypes.h"
#include <cstring>

const char* kAnimLoopType::ToString(Type t)
{
    switch (t) {
        case Loop:
            return "loop";
        case Clamp:
            return "clamp";
    }
    kError("kAnimLoopType::ToString(): invalid enum value!");
}

kAnimLoopType::Type kAnimLoopType::FromString(const char* str)
{
    k_assert(str);
    // Matching is exact and case-sensitive, so "Loop" is not accepted.
    if (0 == strcmp(str, "loop")) {
        return Loop;
    }
    if (0 == strcmp(str, "clamp")) {
        return Clamp;
    }
    kError("kAnimLoopType::ToString(): invalid loop type '%s'\n", str);
}
