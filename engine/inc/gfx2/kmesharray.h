#ifndef K_MESHARRAY_H
#define K_MESHARRAY_H
//------------------------------------------------------------------------------
/**
    @class kMeshArray
    A resource that binds several meshes at once, one per vertex stream
    (SetMeshArray); the mesh of stream 0 supplies the indices.
*/
#include "resource/kresource.h"

class kMeshArray : public kResource
{
public:
    /// The class module of kmesharray.
    static const kClassModule Module;
};

#endif
