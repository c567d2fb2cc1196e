#ifndef K_KVX2LOADER_H
#define K_KVX2LOADER_H
//------------------------------------------------------------------------------
/**
    @class kKvx2Loader
    Reads binary mesh files ("kvx2", little-endian): a header of seven
    int32 (the magic KVX2, groups, vertices, vertex width, triangles, edges,
    component mask), the groups as six int32 each (first vertex, vertices,
    first triangle, triangles, first edge, edges), then the float vertices,
    the uint16 triangle indices and the edges as four uint16 each.
*/
#include "gfx2/kmeshloader.h"

class kKvx2Loader : public kMeshLoader
{
public:
    kKvx2Loader();

    /// False for a missing file, another magic, a header that does not hold
    /// together or a file shorter than its header says.
    bool Open(kFileServer2* fs) override;
    bool ReadVertices(float* buffer, int bufferSize) override;
    bool ReadIndices(void* buffer, int bufferSize) override;
    /// False without edges (callers do not read them then).
    bool ReadEdges(void* buffer, int bufferSize) override;

private:
    /// Reads count little-endian int32, many per read; false at the end of
    /// the data.
    bool ReadInts(int* outValues, int count);
};

#endif
