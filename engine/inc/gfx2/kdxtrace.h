#ifndef K_DXTRACE_H
#define K_DXTRACE_H
//------------------------------------------------------------------------------
/**
    The trace of a failing device call that the engine can live with: one
    line with the message and the result's name, and processing goes on.
*/
#include "platform/gfx/gfxtypes.h"

/// Prints "<msg> (<result name>)" when hr is a failure; nothing otherwise.
void kDxTrace(gfx::Result hr, const char* msg);

#endif
