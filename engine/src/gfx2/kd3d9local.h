#ifndef K_D3D9LOCAL_H
#define K_D3D9LOCAL_H
//------------------------------------------------------------------------------
/**
    What the Direct3D 9 mesh classes share: the server they work for and
    the declaration element of each vertex component.
*/
#include "gfx2/kd3d9server.h"
#include "platform/gfx/gfxtypes.h"

/// The graphics server, which must be the Direct3D 9 one.
kD3D9Server* kD3D9ServerInstance();

/// The declaration element of the vertex component with that bit number
/// (0 = Coord ... 11 = Coord4) in stream 0 at offset 0.
gfx::VertexElement kD3D9ComponentElement(int bitNumber);

#endif
