/*
 * Builds a fixed two-group mesh whose every float encodes its vertex and slot, writes it into a
 * temporary folder as binary or text depending on a ".kvx2" suffix, and picks the matching loader
 * by that same suffix. PatchInt overwrites header ints in written bytes so tests can break binary
 * files.
 */
#include "meshtestkit.h"
#include "gfx2/kk3d2loader.h"
#include "gfx2/kkvx2loader.h"
#include "gfx2/kvertexcomponents.h"

namespace meshtest
{

kMeshData TwoGroupMesh(int components)
{
    kMeshData mesh;
    mesh.vertexComponents = components;
    // Floats per vertex come from the component mask. With a width of 8, for example, vertex 3
    // holds 30 through 37.
    const int width = kVertexWidthFromMask(components);
    for (int v = 0; v < 7; v++) {
        for (int i = 0; i < width; i++) {
            mesh.vertices.push_back(float(v * 10 + i));
        }
    }
    mesh.indices = { 0, 1, 2, 2, 1, 3, 4, 5, 6 };
    mesh.edges = { { 0, 1, 1, 2 }, { 0, 0xFFFF, 0, 1 }, { 2, 0xFFFF, 4, 5 } };
    // The first two numbers of each group are its first vertex and vertex count (0,4 and 4,3). The
    // next two are its first triangle and triangle count (0,2 and 2,1), which match the index
    // list. The last two are its first edge and edge count (0,2 and 2,1).
    mesh.groups = { { 0, 4, 0, 2, 0, 2 }, { 4, 3, 2, 1, 2, 1 } };
    return mesh;
}

std::string WriteMesh(const kTestTempDir& dir, const std::string& name, const kMeshData& mesh)
{
    const std::string path = dir / name;
    // Names shorter than five characters, or without the suffix, get the text format.
    const bool binary = name.size() >= 5 && 0 == name.compare(name.size() - 5, 5, ".kvx2");
    dir.Write(name, binary ? kMeshWriter::ToKvx2(mesh) : kMeshWriter::ToK3d2(mesh));
    return path;
}

std::unique_ptr<kMeshLoader> NewLoader(const std::string& fileName)
{
    if (fileName.size() >= 5 && 0 == fileName.compare(fileName.size() - 5, 5, ".kvx2")) {
        return std::unique_ptr<kMeshLoader>(new kKvx2Loader);
    }
    return std::unique_ptr<kMeshLoader>(new kK3d2Loader);
}

void PatchInt(std::string& bytes, size_t offset, int32_t value)
{
    for (int i = 0; i < 4; i++) {
        // Byte i receives bits 8i to 8i+7, low byte first. For example, 0x01020304 is written as
        // 04 03 02 01. The caller must keep offset + 4 within the string.
        bytes[offset + size_t(i)] = char((uint32_t(value) >> (8 * i)) & 0xFF);
    }
}

} // namespace meshtest
