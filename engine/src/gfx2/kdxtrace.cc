/*
 * Prints the message and the result's name, only when the result is a failure.
 */
#include "gfx2/kdxtrace.h"
#include "kernel/ktypes.h"

void kDxTrace(gfx::Result hr, const char* msg)
{
    if (gfx::Failed(hr)) {
        kPrintf("%s (%s)\n", msg, gfx::ResultName(hr));
    }
}
