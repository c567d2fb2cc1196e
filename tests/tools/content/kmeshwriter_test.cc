// The mesh file writer's bytes, checked against the formats themselves
// rather than against the engine's readers (which the mesh tests use it
// with).
#include "content/kmeshwriter.h"
#include "common/ktesttempdir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

/// One triangle of coord and uv0 in one group, with one edge.
kMeshData Triangle()
{
    kMeshData mesh;
    mesh.vertexComponents = 1 | 4;
    mesh.vertices = { 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1.5f };
    mesh.indices = { 0, 1, 2 };
    mesh.edges = { { 0, 0xFFFF, 0, 1 } };
    mesh.groups = { { 0, 3, 0, 1, 0, 1 } };
    return mesh;
}

int32_t IntAt(const std::string& bytes, size_t at)
{
    int32_t v = 0;
    memcpy(&v, bytes.data() + at, 4);
    return v;
}

} // namespace

TEST(kMeshWriterTest, BinaryLayout)
{
    const std::string bytes = kMeshWriter::ToKvx2(Triangle());
    // The magic KVX2 is stored with its first character in the highest byte.
    EXPECT_EQ("2XVK", bytes.substr(0, 4));
    const int32_t header[6] = { 1, 3, 5, 1, 1, 5 };
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(header[i], IntAt(bytes, 4 + size_t(i) * 4)) << i;
    }
    const int32_t group[6] = { 0, 3, 0, 1, 0, 1 };
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(group[i], IntAt(bytes, 28 + size_t(i) * 4)) << i;
    }
    float last = 0.0f;
    memcpy(&last, bytes.data() + 52 + 14 * 4, 4);
    EXPECT_EQ(1.5f, last);
    EXPECT_EQ(std::string("\0\0\1\0\2\0", 6), bytes.substr(52 + 60, 6));
    EXPECT_EQ(std::string("\0\0\xFF\xFF\0\0\1\0", 8), bytes.substr(52 + 66, 8));
    EXPECT_EQ(size_t(52 + 60 + 6 + 8), bytes.size());
}

TEST(kMeshWriterTest, TextLines)
{
    kMeshData mesh = Triangle();
    mesh.vertices[14] = 0.1f;
    EXPECT_EQ("type k3d2\n"
              "numgroups 1\n"
              "numvertices 3\n"
              "vertexwidth 5\n"
              "numtris 1\n"
              "numedges 1\n"
              "vertexcomps coord uv0\n"
              "g 0 3 0 1 0 1\n"
              "v 0 0 0 0 0\n"
              "v 1 0 0 1 0\n"
              "v 0 1 0 0 0.100000001\n"
              "t 0 1 2\n"
              "e 0 65535 0 1\n",
              kMeshWriter::ToK3d2(mesh));
}

TEST(kMeshWriterTest, SaveTakesTheFormatFromTheExtension)
{
    kTestTempDir dir;
    EXPECT_TRUE(kMeshWriter::Save(Triangle(), dir / "t.kvx2"));
    EXPECT_EQ(kMeshWriter::ToKvx2(Triangle()), dir.Read("t.kvx2"));
    EXPECT_TRUE(kMeshWriter::Save(Triangle(), dir / "t.k3d2"));
    EXPECT_EQ(kMeshWriter::ToK3d2(Triangle()), dir.Read("t.k3d2"));
    EXPECT_FALSE(kMeshWriter::Save(Triangle(), dir / "t.obj"));
    EXPECT_FALSE(kMeshWriter::Save(Triangle(), dir / "missing/t.kvx2"));
}
