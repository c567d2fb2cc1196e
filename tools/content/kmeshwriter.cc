/*
 * Serializes a kMeshData into one of two mesh file formats: a little-endian binary stream or a
 * line-based text form, picked by Save from the path's extension. Both writers emit the same
 * header values in the same order (group count, vertex count, written width, triangle count, edge
 * count, component mask), then groups, vertices, triangle indices and edges. The counts come from
 * NumVertices and NumTriangles, which derive them from the vector sizes and the component mask.
 * Indices that do not fill a whole triangle are not written by either writer; the binary writer
 * writes every float while the text writer writes only whole vertices.
 */
#include "content/kmeshwriter.h"
#include "gfx2/kvertexcomponents.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace
{

// Appends the value least significant byte first, whatever the host byte order; 258 becomes the
// bytes 02 01 00 00.
void PutInt(std::string& out, int32_t value)
{
    for (int i = 0; i < 4; i++) {
        out.push_back(char((uint32_t(value) >> (8 * i)) & 0xFF));
    }
}

// Low byte first, so 0x1234 becomes 34 12.
void PutShort(std::string& out, uint16_t value)
{
    out.push_back(char(value & 0xFF));
    out.push_back(char(value >> 8));
}

void PutFloat(std::string& out, float value)
{
    uint32_t bits = 0;
    // memcpy moves the float's bit pattern into an integer without breaking aliasing rules; 1.0f
    // has the bits 0x3F800000 and is written as 00 00 80 3F.
    memcpy(&bits, &value, 4);
    PutInt(out, int32_t(bits));
}

/// Enough digits that a float reads back unchanged.
std::string FloatText(float value)
{
    char text[32];
    // Nine significant digits, so 0.1f comes out as 0.100000001 rather than 0.1.
    snprintf(text, sizeof(text), "%.9g", double(value));
    return text;
}

} // namespace

int kMeshData::FileVertexWidth() const
{
    // An explicit width changes only the header value; vertices are still counted and split by the
    // mask's width.
    return this->vertexWidth >= 0 ? this->vertexWidth : kVertexWidthFromMask(this->vertexComponents);
}

int kMeshData::NumVertices() const
{
    const int width = kVertexWidthFromMask(this->vertexComponents);
    // Integer division drops a partial vertex: width 5 with 12 floats gives 2. A mask of width 0
    // gives 0 instead of dividing by zero.
    return width > 0 ? int(this->vertices.size()) / width : 0;
}

int kMeshData::NumTriangles() const
{
    // Seven indices give 2 triangles; the leftover index is ignored.
    return int(this->indices.size() / 3);
}

std::string kMeshWriter::ToKvx2(const kMeshData& mesh)
{
    std::string out;
    // The magic KVX2 with its first character in the highest byte.
    out += "2XVK";
    // Six 4-byte header ints follow the 4-byte magic, so the group table starts at byte 28.
    PutInt(out, int32_t(mesh.groups.size()));
    PutInt(out, mesh.NumVertices());
    PutInt(out, mesh.FileVertexWidth());
    PutInt(out, mesh.NumTriangles());
    PutInt(out, int32_t(mesh.edges.size()));
    PutInt(out, mesh.vertexComponents);
    // Each group takes 24 bytes, always in this field order.
    for (const kMeshData::Group& g : mesh.groups) {
        for (int value : { g.firstVertex, g.numVertices, g.firstTriangle, g.numTriangles,
                           g.firstEdge, g.numEdges }) {
            PutInt(out, value);
        }
    }
    for (float f : mesh.vertices) {
        PutFloat(out, f);
    }
    // The bound comes from NumTriangles, so reading stays inside indices and a trailing partial
    // triangle is skipped.
    for (size_t i = 0; i < size_t(mesh.NumTriangles()) * 3; i++) {
        PutShort(out, mesh.indices[i]);
    }
    // Eight bytes per edge: the two faces, then the two vertices.
    for (const kMeshData::Edge& e : mesh.edges) {
        PutShort(out, e.face0);
        PutShort(out, e.face1);
        PutShort(out, e.vertex0);
        PutShort(out, e.vertex1);
    }
    return out;
}

std::string kMeshWriter::ToK3d2(const kMeshData& mesh)
{
    std::string out = "type k3d2\n";
    out += "numgroups " + std::to_string(mesh.groups.size()) + "\n";
    out += "numvertices " + std::to_string(mesh.NumVertices()) + "\n";
    out += "vertexwidth " + std::to_string(mesh.FileVertexWidth()) + "\n";
    out += "numtris " + std::to_string(mesh.NumTriangles()) + "\n";
    out += "numedges " + std::to_string(mesh.edges.size()) + "\n";
    out += "vertexcomps";
    // Keywords follow the table's order; set bits whose entry has no keyword are left off the
    // line.
    for (const kVertexComponentInfo& c : kVertexComponentTable) {
        if ((mesh.vertexComponents & c.bit) && c.keyword) {
            out += " ";
            out += c.keyword;
        }
    }
    out += "\n";
    for (const kMeshData::Group& g : mesh.groups) {
        out += "g";
        for (int value : { g.firstVertex, g.numVertices, g.firstTriangle, g.numTriangles,
                           g.firstEdge, g.numEdges }) {
            out += " " + std::to_string(value);
        }
        out += "\n";
    }
    // The mask's width, not FileVertexWidth, splits the floats; with width 5, vertex 2's component
    // 1 is vertices[11].
    const int width = kVertexWidthFromMask(mesh.vertexComponents);
    for (int v = 0; v < mesh.NumVertices(); v++) {
        out += "v";
        for (int i = 0; i < width; i++) {
            out += " " + FloatText(mesh.vertices[size_t(v) * size_t(width) + size_t(i)]);
        }
        out += "\n";
    }
    for (int t = 0; t < mesh.NumTriangles(); t++) {
        out += "t";
        for (int i = 0; i < 3; i++) {
            out += " " + std::to_string(mesh.indices[size_t(t) * 3 + size_t(i)]);
        }
        out += "\n";
    }
    for (const kMeshData::Edge& e : mesh.edges) {
        out += "e " + std::to_string(e.face0) + " " + std::to_string(e.face1) + " " +
               std::to_string(e.vertex0) + " " + std::to_string(e.vertex1) + "\n";
    }
    return out;
}

bool kMeshWriter::Save(const kMeshData& mesh, const std::string& path)
{
    // The suffix test is case-sensitive, so "mesh.KVX2" is rejected.
    const auto endsWith = [&path](const char* ext) {
        const size_t n = strlen(ext);
        return path.size() >= n && 0 == path.compare(path.size() - n, n, ext);
    };
    std::string bytes;
    if (endsWith(".kvx2")) {
        bytes = ToKvx2(mesh);
    } else if (endsWith(".k3d2")) {
        bytes = ToK3d2(mesh);
    } else {
        // Returns before opening the file, so no file is created or truncated.
        return false;
    }
    // Binary mode keeps the bytes from newline translation; trunc replaces an existing file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // The stream state after flush also reflects a failed open or write.
    return bool(out.flush());
}
