#ifndef K_MESH2_H
#define K_MESH2_H
//------------------------------------------------------------------------------
/**
    @class kMesh2
    A mesh resource: the vertex and index data that the graphics server binds
    for drawing (SetMesh). The device server's subclass holds the buffers.
*/
#include "resource/kresource.h"

class kMesh2 : public kResource
{
public:
    /// The class module of kmesh2.
    static const kClassModule Module;
};

#endif
