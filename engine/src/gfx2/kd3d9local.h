#ifndef K_D3D9LOCAL_H
#define K_D3D9LOCAL_H
//------------------------------------------------------------------------------
/**
    What the Direct3D 9 resource classes share: the error trace of device
    calls, the server they work for, and the declaration element of each
    vertex component.
*/
#include "gfx2/kd3d9server.h"
#include "platform/gfx/gfxtypes.h"

/// Logs a failed device call with the place, the result's name and the
/// message; the program goes on. Does nothing for a success.
void kDxTrace(gfx::Result hr, const char* msg, const char* file, int line);
#define K_DXTRACE(hr, msg) kDxTrace((hr), (msg), __FILE__, __LINE__)

/// The graphics server, which must be the Direct3D 9 one.
kD3D9Server* kD3D9ServerInstance();

/// The declaration element of the vertex component with that bit number
/// (0 = Coord ... 11 = Coord4) in stream 0 at offset 0.
gfx::VertexElement kD3D9ComponentElement(int bitNumber);

#endif
