// The two mesh file readers on generated files: what they deliver, how
// they drop components and widen indices, and how they refuse files whose
// content does not hold together.
#include "meshtestkit.h"
#include "common/ktestkernel.h"
#include "file/kfileclasses.h"
#include "file/kkpkfileserver.h"
#include "gfx2/kk3d2loader.h"
#include "gfx2/kkvx2loader.h"
#include "gfx2/kmesh2.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

using meshtest::NewLoader;
using meshtest::PatchInt;
using meshtest::TwoGroupMesh;
using meshtest::WriteMesh;

namespace
{

// Coord, normal and uv0 together make the 8-float vertex the tests expect: coord takes places 0 to
// 2, normal 3 to 5 and uv0 6 to 7.
const int CoordNormalUv0 = kMesh2::Coord | kMesh2::Normal | kMesh2::Uv0;

// Base fixture for both readers. Open, Vertices and Indices store their outcome in opened and
// read, and each later call overwrites it, so a test checks these flags right after the call it
// cares about. The log is muted but its text is still searched by the tests.
class kMeshLoaderTest : public kKernelFixture
{
protected:
    void SetUp() override
    {
        kernel.log.Mute();
    }

    kFileServer2* Fs()
    {
        return kFileServer2::Instance();
    }

    /// Opens a file with the reader of its extension.
    std::unique_ptr<kMeshLoader> Open(const std::string& path, int components = 0xFFFF,
                                      kMeshLoader::IndexType indexType = kMeshLoader::Index16)
    {
        // NewLoader chooses the reader from the path's extension. The settings are applied before
        // Open, and the tests see their effect in the counts and components that Open reports.
        std::unique_ptr<kMeshLoader> loader = NewLoader(path);
        loader->SetFilename(path.c_str());
        loader->SetValidVertexComponents(components);
        loader->SetIndexType(indexType);
        this->opened = loader->Open(this->Fs());
        return loader;
    }

    std::vector<float> Vertices(kMeshLoader& loader)
    {
        // The buffer holds every vertex at the delivered width, and its size in bytes is the limit
        // the reader may fill. For 7 vertices of 8 floats that is 56 floats, or 224 bytes.
        std::vector<float> v(size_t(loader.GetNumVertices() * loader.GetVertexWidth()));
        this->read = loader.ReadVertices(v.data(), int(v.size() * sizeof(float)));
        return v;
    }

    template <class INDEX> std::vector<INDEX> Indices(kMeshLoader& loader)
    {
        // The tests use uint16_t with Index16 and uint32_t with Index32, so the byte count matches
        // the index type given to Open.
        std::vector<INDEX> i(size_t(loader.GetNumIndices()));
        this->read = loader.ReadIndices(i.data(), int(i.size() * sizeof(INDEX)));
        return i;
    }

    kTestTempDir dir;
    bool opened = false;
    bool read = false;
};

class kMeshFormatTest : public kMeshLoaderTest, public ::testing::WithParamInterface<const char*>
{
protected:
    // Appends the format under test as the extension, so "mesh" becomes "mesh.kvx2" or "mesh.k3d2"
    // and that format's reader is chosen.
    std::string Name(const char* stem) const
    {
        return std::string(stem) + "." + GetParam();
    }
};

} // namespace

//------------------------------------------------------------------------------
TEST_P(kMeshFormatTest, DeliversWhatWasWritten)
{
    // The mesh has two groups, matching the g lines of the text form: vertices 0 + 4 with
    // triangles 0 + 2 and edges 0 + 2, then vertices 4 + 3 with triangle 2 and edge 2.
    const kMeshData mesh = TwoGroupMesh(CoordNormalUv0);
    std::unique_ptr<kMeshLoader> loader = Open(WriteMesh(dir, Name("mesh"), mesh));
    ASSERT_TRUE(opened) << kernel.log.GetText();
    EXPECT_FALSE(loader->IsMalformed());
    EXPECT_EQ(2, loader->GetNumGroups());
    EXPECT_EQ(7, loader->GetNumVertices());
    EXPECT_EQ(8, loader->GetVertexWidth());
    EXPECT_EQ(3, loader->GetNumTriangles());
    EXPECT_EQ(9, loader->GetNumIndices());
    EXPECT_EQ(3, loader->GetNumEdges());
    EXPECT_EQ(CoordNormalUv0, loader->GetVertexComponents());
    const kMeshGroup& g1 = loader->GetGroup(1);
    EXPECT_EQ(4, g1.GetFirstVertex());
    EXPECT_EQ(3, g1.GetNumVertices());
    // A group's first index is its first triangle times three: 2 × 3 = 6.
    EXPECT_EQ(6, g1.GetFirstIndex());
    EXPECT_EQ(3, g1.GetNumIndices());
    EXPECT_EQ(2, g1.GetFirstEdge());
    EXPECT_EQ(1, g1.GetNumEdges());

    EXPECT_EQ(mesh.vertices, Vertices(*loader));
    EXPECT_TRUE(read);
    EXPECT_EQ(mesh.indices, Indices<uint16_t>(*loader));
    EXPECT_TRUE(read);
    // Each edge is four 16-bit numbers, two faces followed by two vertices, as the broken-file
    // messages below name them. So 3 edges need 12 values, which is 24 bytes.
    std::vector<uint16_t> edges(12);
    EXPECT_TRUE(loader->ReadEdges(edges.data(), 24));
    EXPECT_EQ((std::vector<uint16_t>{ 0, 1, 1, 2, 0, 0xFFFF, 0, 1, 2, 0xFFFF, 4, 5 }), edges);
    // The second Close runs on a loader that is already closed.
    loader->Close();
    loader->Close();
}

TEST_P(kMeshFormatTest, DropsComponentsNotAskedFor)
{
    // Vertex 1 of the written mesh holds 10 + place at each place. With kept {0, 1, 2, 6, 7}, it
    // must come out as 10, 11, 12, 16, 17.
    struct Case
    {
        int fileComponents;
        int wanted;
        int delivered;
        /// The floats of vertex 1 that come out, by their place in the file.
        std::vector<int> kept;
    };
    // The places show each component's span: in the third case color takes 3 to 6 after coord; in
    // the last case coord and 4 weights come first, so the joint indices sit at 7 to 10.
    const Case cases[] = {
        // Coord, normal, uv0 read as coord, uv0: x, y, z, u, v.
        { CoordNormalUv0, kMesh2::Coord | kMesh2::Uv0, kMesh2::Coord | kMesh2::Uv0, { 0, 1, 2, 6, 7 } },
        // What emulated vertex shaders ask for leaves the tangent out.
        { CoordNormalUv0 | kMesh2::Tangent, 0x67F, CoordNormalUv0, { 0, 1, 2, 3, 4, 5, 6, 7 } },
        // Asking for more than the file has delivers what it has.
        { kMesh2::Coord | kMesh2::Color, 0xFFFF, kMesh2::Coord | kMesh2::Color, { 0, 1, 2, 3, 4, 5, 6 } },
        { kMesh2::Coord | kMesh2::Weights | kMesh2::JIndices, kMesh2::JIndices, kMesh2::JIndices, { 7, 8, 9, 10 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileComponents);
        std::unique_ptr<kMeshLoader> loader =
            Open(WriteMesh(dir, Name("filtered"), TwoGroupMesh(c.fileComponents)), c.wanted);
        ASSERT_TRUE(opened);
        EXPECT_EQ(c.delivered, loader->GetVertexComponents());
        ASSERT_EQ(int(c.kept.size()), loader->GetVertexWidth());
        const std::vector<float> v = Vertices(*loader);
        EXPECT_TRUE(read);
        for (size_t i = 0; i < c.kept.size(); i++) {
            // Vertex 1 begins after one vertex of the delivered width, and that width is
            // kept.size() floats.
            EXPECT_EQ(float(10 + c.kept[i]), v[c.kept.size() + i]) << i;
        }
        loader->Close();
    }
}

TEST_P(kMeshFormatTest, WidensIndicesForThirtyTwoBitCallers)
{
    // The mesh is coord only, so each vertex is 3 floats. The resize below makes the 65536
    // vertices that index 65535 needs to name a real vertex.
    kMeshData mesh = TwoGroupMesh(kMesh2::Coord);
    // Indices near the top of 16 bits show that nothing is sign-extended.
    mesh.vertices.resize(size_t(65536) * 3, 0.0f);
    mesh.indices = { 0, 65535, 40000, 7, 8, 9, 65534, 1, 2 };
    std::unique_ptr<kMeshLoader> loader =
        Open(WriteMesh(dir, Name("wide"), mesh), 0xFFFF, kMeshLoader::Index32);
    ASSERT_TRUE(opened);
    // The vertex values are not checked here. They are read before the indices, which is the order
    // every test in this file uses.
    Vertices(*loader);
    EXPECT_EQ((std::vector<uint32_t>{ 0, 65535, 40000, 7, 8, 9, 65534, 1, 2 }), Indices<uint32_t>(*loader));
    EXPECT_TRUE(read);
    loader->Close();
}

TEST_P(kMeshFormatTest, ReadsFromAByteRangeOfAnOpenFile)
{
    // Produces only the mesh bytes in the format under test, which are then framed by other bytes
    // on both sides.
    const std::string mesh = (GetParam() == std::string("kvx2")) ? kMeshWriter::ToKvx2(TwoGroupMesh(kMesh2::Coord))
                                                                  : kMeshWriter::ToK3d2(TwoGroupMesh(kMesh2::Coord));
    // "HEADER--" is 8 bytes long, so the mesh starts at byte 8, the offset passed to SetByteRange.
    // The trailing text lies outside the range and does not disturb the 7 vertices that are read.
    dir.Write("bundle", "HEADER--" + mesh + "TRAILING BYTES v 1 2 3\n");
    kFile* file = Fs()->NewFileObject();
    ASSERT_TRUE(file->Open((dir / "bundle").c_str(), "rb"));
    // Name("x") only selects the reader by its extension. The data comes from the byte range, and
    // "bundled" is the name the loader's messages use.
    std::unique_ptr<kMeshLoader> loader = NewLoader(Name("x"));
    loader->SetFilename("bundled");
    loader->SetByteRange(file, 8, int(mesh.size()));
    ASSERT_TRUE(loader->Open(Fs())) << kernel.log.GetText();
    EXPECT_EQ(7, loader->GetNumVertices());
    EXPECT_EQ(TwoGroupMesh(kMesh2::Coord).vertices, Vertices(*loader));
    EXPECT_EQ(TwoGroupMesh(kMesh2::Coord).indices, Indices<uint16_t>(*loader));
    loader->Close();
    // Closing the loader leaves the caller's file open, and the test releases it only at the end.
    EXPECT_TRUE(file->IsOpen());

    // A range outside the file is refused, naming the data.
    loader->SetByteRange(file, 8, int(mesh.size()) + 1000);
    // 8 + size + 1000 runs past the end of the file, so Open refuses and the loader reports itself
    // malformed.
    EXPECT_FALSE(loader->Open(Fs()));
    EXPECT_TRUE(loader->IsMalformed());
    EXPECT_TRUE(kernel.log.Contains("'bundled' lies at bytes 8 +"));
    loader->Close();
    file->Release();
}

TEST_P(kMeshFormatTest, MissingFileFailsOpenWithItsName)
{
    std::unique_ptr<kMeshLoader> loader = Open(dir / Name("nothere"));
    EXPECT_FALSE(opened);
    // A missing file fails Open without setting the malformed flag. The flag stays false here and
    // is set by files whose content does not hold together.
    EXPECT_FALSE(loader->IsMalformed());
    EXPECT_TRUE(kernel.log.Contains("could not open file '"));
    EXPECT_TRUE(kernel.log.Contains(Name("nothere").c_str()));
}

// Each format test runs once for each extension.
INSTANTIATE_TEST_SUITE_P(Formats, kMeshFormatTest, ::testing::Values("kvx2", "k3d2"));

//------------------------------------------------------------------------------
TEST_F(kMeshLoaderTest, EdgesOfAMeshWithoutEdges)
{
    kMeshData mesh = TwoGroupMesh(kMesh2::Coord);
    mesh.edges.clear();
    // Sets one group covering all 7 vertices and 3 triangles with no edges, so the group agrees
    // with the emptied edge list.
    mesh.groups = { { 0, 7, 0, 3, 0, 0 } };
    uint16_t none[4] = {};
    // The binary reader says there is nothing to read; the text reader is
    // content with nothing.
    std::unique_ptr<kMeshLoader> binary = Open(WriteMesh(dir, "noedges.kvx2", mesh));
    ASSERT_TRUE(opened);
    EXPECT_FALSE(binary->ReadEdges(none, 0));
    binary->Close();
    std::unique_ptr<kMeshLoader> text = Open(WriteMesh(dir, "noedges.k3d2", mesh));
    ASSERT_TRUE(opened);
    EXPECT_TRUE(text->ReadEdges(none, 0));
    text->Close();
}

TEST_F(kMeshLoaderTest, TextHeaderRules)
{
    // The body starts at the first vertex line. Each case supplies its own header plus the two g
    // lines, so only the header changes between cases.
    const std::string body = kMeshWriter::ToK3d2(TwoGroupMesh(kMesh2::Coord)).substr(
        kMeshWriter::ToK3d2(TwoGroupMesh(kMesh2::Coord)).find("\nv ") + 1);
    const std::string groups = "g 0 4 0 2 0 2\ng 4 3 2 1 2 1\n";
    struct Case
    {
        const char* what;
        std::string header;
        bool opens;
        int components;
    };
    const Case cases[] = {
        { "no type line", "numgroups 2\nnumvertices 7\nvertexwidth 3\nnumtris 3\nnumedges 3\nvertexcomps coord\n",
          true, kMesh2::Coord },
        { "lines in any order, unknown ones skipped", "\nnumedges 3\nfoo bar\nvertexcomps coord\nnumtris 3\n"
          "  \t\nvertexwidth 3\nnumvertices 7\nnumgroups 2\ntype k3d2\n",
          true, kMesh2::Coord },
        { "an unknown component word keeps the others", "numgroups 2\nnumvertices 7\nvertexwidth 3\nnumtris 3\n"
          "numedges 3\nvertexcomps coord sparkle\n",
          true, kMesh2::Coord },
        { "a second vertexcomps line replaces the first", "numgroups 2\nnumvertices 7\nvertexwidth 3\nnumtris 3\n"
          "numedges 3\nvertexcomps normal uv0\nvertexcomps coord\n",
          true, kMesh2::Coord },
        { "another type", "type k3d3\nnumgroups 2\nnumvertices 7\nvertexwidth 3\nnumtris 3\nnumedges 3\n"
          "vertexcomps coord\n",
          false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("header.k3d2", c.header + groups + body);
        std::unique_ptr<kMeshLoader> loader = Open(dir / "header.k3d2");
        EXPECT_EQ(c.opens, opened) << kernel.log.GetText();
        if (opened) {
            EXPECT_EQ(c.components, loader->GetVertexComponents());
            EXPECT_EQ(TwoGroupMesh(kMesh2::Coord).vertices, Vertices(*loader));
            EXPECT_TRUE(read);
        }
        // No header case sets the malformed flag, not even the refused type. That refusal shows
        // only in the log check after the loop.
        EXPECT_FALSE(loader->IsMalformed());
        loader->Close();
    }
    EXPECT_TRUE(kernel.log.Contains("invalid type 'k3d3', must be 'k3d2'"));
}

TEST_F(kMeshLoaderTest, TextHeaderEndsWithTheLastGroup)
{
    // With numgroups 2 the header ends after the second "g" line, so what
    // follows is taken as the body, and it is no vertex line.
    dir.Write("early.k3d2", "numgroups 2\nnumvertices 1\nvertexwidth 3\nnumtris 0\nnumedges 0\n"
                            "vertexcomps coord\ng 0 1 0 0 0 0\ng 0 1 0 0 0 0\nnumvertices 1\nv 1 2 3\n");
    std::unique_ptr<kMeshLoader> loader = Open(dir / "early.k3d2");
    ASSERT_TRUE(opened);
    Vertices(*loader);
    EXPECT_FALSE(read);
    EXPECT_TRUE(kernel.log.Contains("early.k3d2' line 9: 'numvertices' where 'v' line 0 belongs"));
    loader->Close();
}

//------------------------------------------------------------------------------
// Broken files: every one is refused with a line naming it, before anything
// is sized by its counts, or while reading, before any value is handed out.
struct BrokenCase
{
    const char* what;
    const char* file;
    // Damages the freshly written bytes of the valid two-group mesh before they are saved.
    std::function<void(std::string&)> spoil;
    /// False: Open refuses; true: Open succeeds, a read refuses.
    bool readFails;
    // Text that must appear in the log once the file is refused.
    const char* message;
};

class kBrokenMeshTest : public kMeshLoaderTest, public ::testing::WithParamInterface<BrokenCase>
{
};

TEST_P(kBrokenMeshTest, IsRefusedWithItsName)
{
    const BrokenCase& c = GetParam();
    kMeshData mesh = TwoGroupMesh(CoordNormalUv0);
    // The extension of the file name decides which writer makes the bytes and, through Open, which
    // reader must refuse them.
    std::string bytes = (std::string(c.file).find(".kvx2") != std::string::npos) ? kMeshWriter::ToKvx2(mesh)
                                                                                 : kMeshWriter::ToK3d2(mesh);
    c.spoil(bytes);
    dir.Write(c.file, bytes);
    std::unique_ptr<kMeshLoader> loader = Open(dir / c.file);
    // When Open refuses, the log must already name the file. Cases that fail on a read are checked
    // for the name after their reads.
    EXPECT_TRUE(kernel.log.Contains(c.file) || c.readFails);
    if (!c.readFails) {
        EXPECT_FALSE(opened);
        EXPECT_TRUE(loader->IsMalformed());
    } else {
        ASSERT_TRUE(opened) << kernel.log.GetText();
        // The buffers are sized from the counts Open accepted: vertex-width floats per vertex, one
        // uint16_t per index and four per edge. Their byte sizes use 4 and 2 bytes per element.
        std::vector<float> v(size_t(loader->GetNumVertices() * loader->GetVertexWidth()));
        std::vector<uint16_t> i(size_t(loader->GetNumIndices()));
        std::vector<uint16_t> e(size_t(loader->GetNumEdges()) * 4);
        // The reads run in file order, and && stops at the first one that returns false.
        const bool allRead = loader->ReadVertices(v.data(), int(v.size() * 4)) &&
                             loader->ReadIndices(i.data(), int(i.size() * 2)) &&
                             loader->ReadEdges(e.data(), int(e.size() * 2));
        EXPECT_FALSE(allRead);
        EXPECT_TRUE(kernel.log.Contains(c.file));
    }
    EXPECT_TRUE(kernel.log.Contains(c.message)) << kernel.log.GetText();
    loader->Close();
}

namespace
{

/// Replaces the first occurrence of from in the text.
std::function<void(std::string&)> Replace(std::string from, std::string to)
{
    // from and to are captured by value, so the returned function outlives this call. A from that
    // is not found fails the test instead of saving an unchanged file.
    return [from, to](std::string& s) {
        const size_t at = s.find(from);
        ASSERT_NE(std::string::npos, at) << from;
        s.replace(at, from.size(), to);
    };
}

std::function<void(std::string&)> Patch(size_t offset, int32_t value)
{
    return [offset, value](std::string& s) { PatchInt(s, offset, value); };
}

using namespace meshtest;

// Each binary group is 24 bytes, six ints. So Kvx2FirstGroup + 4 is group 0's vertex count, set to
// 8 of 7 vertices, and Kvx2FirstGroup + 24 + 8 is group 1's first triangle, set to 3 of 3
// triangles. 28 + 48 + 7 * 32 reaches the index data, with 48 bytes for two groups and 32 per
// 8-float vertex. From there, + 2 is the second index and + 18, past nine 2-byte indices, is the
// first edge's first face, changing faces 0, 1 into 3, 1.
const BrokenCase brokenCases[] = {
    { "negative vertex count", "negative.kvx2", Patch(Kvx2NumVertices, -7), false, "counts out of range" },
    { "huge vertex count", "huge.kvx2", Patch(Kvx2NumVertices, 0x7FFFFFFF), false, "is too short" },
    { "huge triangle count", "hugetris.kvx2", Patch(Kvx2NumTriangles, 0x40000000), false, "counts out of range" },
    { "width against the mask", "width.kvx2", Patch(Kvx2VertexWidth, 7), false,
      "has vertex width 7, but its components 0x7 need 8 floats" },
    { "no components", "nocomps.kvx2", Patch(Kvx2Components, 0), false, "names no vertex components" },
    { "zero groups", "nogroups.kvx2", Patch(Kvx2NumGroups, 0), false, "has 0 groups" },
    { "group past the vertices", "groupverts.kvx2", Patch(Kvx2FirstGroup + 4, 8), false,
      "group 0 (vertices 0 + 8" },
    { "group past the triangles", "grouptris.kvx2", Patch(Kvx2FirstGroup + 24 + 8, 3), false,
      "group 1 (vertices 4 + 3, triangles 3 + 1" },
    { "short file", "short.kvx2", [](std::string& s) { s.resize(s.size() - 1); }, false, "is too short" },
    { "header cut", "cut.kvx2", [](std::string& s) { s.resize(10); }, false, "ends inside its header" },
    { "index past the vertices", "index.kvx2",
      [](std::string& s) { s[28 + 48 + 7 * 32 + 2] = 7; }, true, "has index 7 at 1, outside its 7 vertices" },
    { "edge past the triangles", "edge.kvx2",
      [](std::string& s) { s[28 + 48 + 7 * 32 + 18] = 3; }, true, "has an edge (faces 3, 1" },
    { "negative text count", "negative.k3d2", Replace("numvertices 7", "numvertices -7"), false,
      "counts out of range" },
    { "huge text count", "huge.k3d2", Replace("numtris 3", "numtris 99999999"), false, "is too short for" },
    { "count past int", "pastint.k3d2", Replace("numvertices 7", "numvertices 99999999999"), false,
      "is too large (2147483647 vertices" },
    { "text width against the mask", "width.k3d2", Replace("vertexwidth 8", "vertexwidth 9"), false,
      "has vertex width 9" },
    { "zero text groups", "nogroups.k3d2", Replace("numgroups 2", "numgroups 0"), false,
      "line 8: a 'g' line before 'numgroups'" },
    { "group line short of numbers", "gshort.k3d2", Replace("g 4 3 2 1 2 1", "g 4 3 2 1"), false,
      "line 9: a 'g' line needs six numbers" },
    { "numeric keyword without number", "nonumber.k3d2", Replace("numedges 3", "numedges"), false,
      "'numedges' without a number" },
    { "fewer groups than announced", "fewgroups.k3d2", Replace("numgroups 2", "numgroups 3"), false,
      "holds 2 of its 3 groups" },
    { "line over 1022 characters", "long.k3d2", Replace("type k3d2", "type k3d2" + std::string(1020, ' ')), false,
      "has a line (1) longer than 1022 characters" },
    { "text index past the vertices", "index.k3d2", Replace("t 2 1 3", "t 2 1 70000"), true,
      "has index 70000 at 5, outside its 7 vertices" },
    { "negative text index", "negindex.k3d2", Replace("t 2 1 3", "t -1 1 3"), true, "has index -1 at 3" },
    { "vertex line short of numbers", "vshort.k3d2", Replace("v 60 61 62 63 64 65 66 67", "v 60 61"), true,
      "vertex 6 has fewer than 8 numbers" },
    { "body ends early", "cutbody.k3d2", [](std::string& s) { s.resize(s.rfind("e ")); }, true,
      "ends before its 'e' line 2" },
    { "wrong body keyword", "keyword.k3d2", Replace("t 4 5 6", "x 4 5 6"), true,
      "'x' where 't' line 2 belongs" },
    { "text edge past the vertices", "edge.k3d2", Replace("e 2 65535 4 5", "e 2 65535 4 9"), true,
      "has an edge (faces 2, 65535, vertices 4, 9)" },
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Files, kBrokenMeshTest, ::testing::ValuesIn(brokenCases));

//------------------------------------------------------------------------------
TEST_F(kMeshLoaderTest, ReadsThroughAssignsAndArchives)
{
    kAddModules(kernel.Get(), kFileClasses);
    // The archive file server takes over from the plain one, so assigns, archive building and
    // mounting all go through it.
    kernel->ReplaceFileServer("kkpkfileserver");
    kKpkFileServer* fs = kKpkFileServer::Current();
    WriteMesh(dir, "src/meshes/ship.kvx2", TwoGroupMesh(kMesh2::Coord));
    ASSERT_TRUE(fs->SetAssign("tmp", dir.Path().c_str()));
    ASSERT_TRUE(fs->BuildKpk((dir / "src").c_str(), "meshes", "tmp:meshes.kpk", false));
    ASSERT_TRUE(fs->MountArchive((dir / "src").c_str(), (dir / "meshes.kpk").c_str()));
    // The loose copy is deleted after the archive is built and mounted over src, so loading
    // through meshes: can only succeed by reading from the archive.
    std::filesystem::remove_all(dir / "src/meshes");
    ASSERT_TRUE(fs->SetAssign("meshes", (dir / "src/meshes").c_str()));

    std::unique_ptr<kMeshLoader> loader = Open("meshes:ship.kvx2");
    ASSERT_TRUE(opened) << kernel.log.GetText();
    EXPECT_EQ(TwoGroupMesh(kMesh2::Coord).vertices, Vertices(*loader));
    EXPECT_TRUE(read);
    loader->Close();
}
