#ifndef K_MESHTESTKIT_H
#define K_MESHTESTKIT_H
//------------------------------------------------------------------------------
/**
    Mesh fixtures for the mesh tests: a small mesh of two groups whose every
    float tells where it came from, files of it in both formats, and byte
    patches for broken binary files.
*/
#include "content/kmeshwriter.h"
#include "common/ktesttempdir.h"
#include "gfx2/kmeshloader.h"

#include <memory>
#include <string>

namespace meshtest
{

/// Seven vertices of the components: float i of vertex v is v * 10 + i,
/// so the first three (the position) of v are (10v, 10v + 1, 10v + 2).
/// Group 0 is vertices 0-3, triangles (0 1 2) (2 1 3), edges 0-1; group 1
/// is vertices 4-6, triangle (4 5 6), edge 2.
kMeshData TwoGroupMesh(int components);

/// Writes the mesh as dir/name (the extension picks the format) and
/// returns the full path.
std::string WriteMesh(const kTestTempDir& dir, const std::string& name, const kMeshData& mesh);

/// A reader for the file name's extension ("kvx2", else k3d2).
std::unique_ptr<kMeshLoader> NewLoader(const std::string& fileName);

/// Overwrites the little-endian int32 at offset.
void PatchInt(std::string& bytes, size_t offset, int32_t value);

/// Offsets of the binary header's fields.
enum Kvx2Field : size_t
{
    Kvx2Magic = 0,
    Kvx2NumGroups = 4,
    Kvx2NumVertices = 8,
    Kvx2VertexWidth = 12,
    Kvx2NumTriangles = 16,
    Kvx2NumEdges = 20,
    Kvx2Components = 24,
    /// The first group's record.
    Kvx2FirstGroup = 28,
};

} // namespace meshtest

#endif
