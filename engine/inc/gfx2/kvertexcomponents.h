#ifndef K_VERTEXCOMPONENTS_H
#define K_VERTEXCOMPONENTS_H
//------------------------------------------------------------------------------
/**
    The vertex components of meshes, shared by the meshes, the mesh file
    readers and the mesh file writer of the content tools. A vertex holds
    the components of its mask in ascending bit order, each a run of 32-bit
    floats. Header only, so the tools need no renderer to use it.
*/

/// One component: its bit in a mask, its floats and its keyword in text
/// mesh files (null for Coord4, which text files cannot hold).
struct kVertexComponentInfo
{
    int bit;
    int width;
    const char* keyword;
};

/// The components in bit order.
inline constexpr kVertexComponentInfo kVertexComponentTable[] = {
    { 1 << 0, 3, "coord" },
    { 1 << 1, 3, "normal" },
    { 1 << 2, 2, "uv0" },
    { 1 << 3, 2, "uv1" },
    { 1 << 4, 2, "uv2" },
    { 1 << 5, 2, "uv3" },
    { 1 << 6, 4, "color" },
    { 1 << 7, 3, "tangent" },
    { 1 << 8, 3, "binormal" },
    { 1 << 9, 4, "weights" },
    { 1 << 10, 4, "jindices" },
    { 1 << 11, 4, nullptr },
};
inline constexpr int kNumVertexComponents =
    int(sizeof(kVertexComponentTable) / sizeof(kVertexComponentTable[0]));

/// Floats per vertex of a component mask; bits above the table count nothing.
inline int kVertexWidthFromMask(int mask)
{
    int width = 0;
    for (const kVertexComponentInfo& c : kVertexComponentTable) {
        if (mask & c.bit) {
            width += c.width;
        }
    }
    return width;
}

#endif
