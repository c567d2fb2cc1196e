// The chunk LOD tree on the Null device: generated files read into chunks
// with their neighbours and boxes, the split distances, the level-of-detail
// and texture sequences frame by frame, the neighbour rule, chunk meshes
// that lose their data, and files broken in their header, records or mesh
// data (a clean failure naming the file, or the fatal error of a foreign
// file).
#include "terraintestkit.h"
#include "gfx2/kmesh2.h"
#include "terrain/kchunklodmesh.h"
#include "terrain/kchunklodnode.h"
#include "terrain/ktexturequadtree.h"

#include <cmath>
#include <cstring>

namespace
{

// Builds the chunk layout used by every test here. The vertical scale of 0.05 is what turns the
// sample heights into the y values worked out in the box and vertex checks, for example height 40
// becoming 2.
kTerrainWriter::Layout Layout(int depth, int quads = 4, float dimension = 16.0f)
{
    kTerrainWriter::Layout l;
    l.treeDepth = depth;
    l.chunkQuads = quads;
    l.chunkDimension = dimension;
    l.verticalScale = 0.05f;
    return l;
}

kTerrainWriter::Tiles Tiles(int depth, int size = 8, bool dds = false)
{
    kTerrainWriter::Tiles t;
    t.treeDepth = depth;
    t.tileSize = size;
    t.dds = dds;
    return t;
}

// Writes v little-endian, low byte first, over four bytes that must already exist at at. It
// overwrites fields in a copied file and never grows the string.
void PutI32(std::string& bytes, size_t at, int v)
{
    for (int i = 0; i < 4; i++) {
        bytes[at + size_t(i)] = char((uint32_t(v) >> (8 * i)) & 0xFF);
    }
}

// Overwrites two existing bytes with the low 16 bits of v, low byte first. Values such as 0x8000
// or 60000 therefore land as their 16-bit pattern.
void PutI16(std::string& bytes, size_t at, int v)
{
    bytes[at] = char(v & 0xFF);
    bytes[at + 1] = char((v >> 8) & 0xFF);
}

// Byte offset of chunk record i. With i equal to the chunk count, this is where the records end,
// which is where mesh data starts in the one-chunk files used below.
size_t Record(int i)
{
    return size_t(kTerrainWriter::HeaderSize + i * kTerrainWriter::RecordSize);
}

::testing::AssertionResult Near(const vector3& expected, const vector3& actual, float tolerance = 1e-3f)
{
    // Compares each axis on its own against the same tolerance. On failure the message carries
    // both points so a broken box or vertex check shows its numbers.
    if (std::fabs(expected.x - actual.x) <= tolerance && std::fabs(expected.y - actual.y) <= tolerance &&
        std::fabs(expected.z - actual.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "expected (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << "), got (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

/// A view-projection that sees every chunk of the test terrains.
matrix44 Everything()
{
    matrix44 m;
    // Shrinks every coordinate by 1e-4. World points of a few thousand units then stay well inside
    // the clip range, and no chunk is culled.
    m.Scale(vector3(1e-4f, 1e-4f, 1e-4f));
    return m;
}

// Linear search by level and grid position. Returns nullptr when no chunk matches, so callers
// dereference it only for chunks the layout surely has.
kChunkLodNode* FindChunk(kChunkLodTree* tree, int level, int x, int z)
{
    for (int i = 0; i < tree->GetChunkCount(); i++) {
        kChunkLodNode* c = tree->GetChunk(i);
        if (c->GetLevel() == level && c->GetX() == x && c->GetZ() == z) {
            return c;
        }
    }
    return nullptr;
}

class kChunkLodTreeTest : public kTerrainFixture
{
protected:
    /// Runs Update and both Render passes of one frame inside the terrain
    /// effect's pass; the strips drawn.
    int Frame(kChunkLodTree* tree, const vector3& eye)
    {
        // The viewer must be set before Update, because Update picks levels of detail from the eye
        // and Draw then culls and draws what Update chose.
        SetViewer(eye);
        tree->Update(eye);
        return Draw(tree, Everything());
    }
    /// Writes "<base>_<suffix>.chu" of the bytes with a copy of the base's
    /// tiles; returns the new base.
    std::string WriteVariant(const std::string& base, const std::string& suffix, const std::string& chu)
    {
        // The tree opens both files from one base name. The tile file is copied unchanged so that
        // only the patched .chu bytes differ from the good terrain.
        const std::string name = base + "_" + suffix;
        WriteFile(name + ".chu", chu);
        WriteFile(name + ".tqt2", ReadFile(base + ".tqt2"));
        return name;
    }
    /// Render alone, culled by a view-projection; the strips drawn.
    int Draw(kChunkLodTree* tree, const matrix44& viewProjection)
    {
        // Stats and recorded events are cleared first, so the counters and the strip count
        // returned below cover this one Render call only.
        tree->ClearStats();
        gfx->events.clear();
        EXPECT_TRUE(gfx->BeginFrame());
        EXPECT_TRUE(gfx->BeginScene());
        gfx->SetShader(terrainShader);
        // The terrain effect is expected to report exactly one pass, and Render runs inside pass
        // 0.
        EXPECT_EQ(1, terrainShader->Begin(false));
        terrainShader->BeginPass(0);
        tree->Render(terrainShader, viewProjection);
        terrainShader->EndPass();
        terrainShader->End();
        gfx->EndScene();
        gfx->PresentScene();
        gfx->EndFrame();
        int strips = 0;
        // Each "strip" event stands for one chunk mesh drawn.
        for (const std::string& e : gfx->events) {
            strips += (e == "strip") ? 1 : 0;
        }
        return strips;
    }
};

} // namespace

TEST_F(kChunkLodTreeTest, GeneratedFileGivesChunksNeighboursAndBoxesMovedByTheOrigin)
{
    // Height at sample (x, z) is 10x + z, so each chunk's minimum and maximum heights can be
    // worked out by hand. Every texel is the same colour.
    const std::string base = WriteTerrain("t", Layout(2), Tiles(2), [](int x, int z) { return 10 * x + z; },
                                          [](float, float) { return 0xFF00FF00u; });
    kChunkLodTree* tree = NewTree(base);
    // The origin is set before Load and is subtracted from every position. In the checks below, x
    // moves by -1, y by -2 and z by -3.
    tree->SetTerrainOrigin(vector3(1.0f, 2.0f, 3.0f));
    ASSERT_TRUE(tree->Load());
    ASSERT_EQ(5, tree->GetChunkCount());
    kChunkLodNode* root = tree->GetRoot();
    EXPECT_EQ(root, tree->GetChunk(0));
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(tree->GetChunk(i + 1), root->GetChild(i));
        EXPECT_EQ(root, root->GetChild(i)->GetParent());
        // After Load the children hold lod 0x100, one level step of 256 above the root's range.
        EXPECT_EQ(0x100, root->GetChild(i)->GetLod());
    }
    // Chunk (1, 0) of level 1: +x and -z lie outside, -x is (0, 0), +z is (1, 1).
    kChunkLodNode* c = tree->GetChunk(2);
    ASSERT_EQ(1, c->GetX());
    ASSERT_EQ(0, c->GetZ());
    EXPECT_EQ(nullptr, c->GetNeighbor(0));
    EXPECT_EQ(nullptr, c->GetNeighbor(1));
    EXPECT_EQ(tree->GetChunk(1), c->GetNeighbor(2));
    EXPECT_EQ(tree->GetChunk(4), c->GetNeighbor(3));
    EXPECT_EQ(nullptr, root->GetNeighbor(0));

    // Samples x 4..8, z 0..4 of 10x + z: heights 40..84.
    EXPECT_EQ(40, c->GetMinHeight());
    EXPECT_EQ(84, c->GetMaxHeight());
    const bbox3 box = tree->ComputeBoundingBox(c);
    // Chunk (1, 0) spans x 16..32 and z 0..16, with scaled heights 2..4.2. Its centre (24, 3.1, 8)
    // less the origin (1, 2, 3) gives (23, 1.1, 5).
    EXPECT_TRUE(Near(vector3(23.0f, 124 * 0.05f * 0.5f - 2.0f, 5.0f), box.Center()));
    // Half of the 16-unit width and half of the 2.2 height range, with a small padding on x and z.
    EXPECT_TRUE(Near(vector3(8.001f, 44 * 0.05f * 0.5f, 8.001f), box.Extents()));
    EXPECT_TRUE(Near(tree->ComputeBoundingBox(root).Center(), tree->GetBoundingBox().Center()));

    // The mesh lies inside its box, heights included, with the origin's height.
    c->RequestMesh(tree);
    ASSERT_TRUE(c->IsValid());
    EXPECT_EQ(1, tree->GetNumMeshesAllocated());
    kMesh2* mesh = c->GetMesh()->GetMesh();
    // A 4x4-quad chunk has 5x5 vertices.
    ASSERT_EQ(25, mesh->GetNumVertices());
    EXPECT_EQ(4 * 10 + 2 * 3, mesh->GetNumIndices());
    const float* v = mesh->LockVertices();
    bbox3 grown = box;
    // Grown by 1e-3 so that vertices lying exactly on the box's faces still count as inside.
    grown.vmin -= vector3(1e-3f, 1e-3f, 1e-3f);
    grown.vmax += vector3(1e-3f, 1e-3f, 1e-3f);
    for (int i = 0; i < mesh->GetNumVertices(); i++) {
        const vector3 p(v[3 * i], v[3 * i + 1], v[3 * i + 2]);
        EXPECT_TRUE(grown.Contains(bbox3(p, vector3(0.0f, 0.0f, 0.0f)))) << "vertex " << i;
    }
    // Vertex 0 is the corner sample (4, 0) of height 40: world (16, 2, 0) less the origin.
    EXPECT_TRUE(Near(vector3(15.0f, 40 * 0.05f - 2.0f, -3.0f), vector3(v[0], v[1], v[2]), 2e-3f));
    mesh->UnlockVertices();
    const vector4& tint = c->GetMesh()->GetColor();
    EXPECT_TRUE(tint.x >= 0.5f && tint.x <= 1.0f && tint.y >= 0.5f && tint.z >= 0.5f && 1.0f == tint.w);
}

TEST_F(kChunkLodTreeTest, SplitDistancesFollowTheCameraAndSettings)
{
    const std::string base = WriteFlat("t", Layout(2), Tiles(2, 9));
    std::string bytes = ReadFile(base + ".chu");
    const float error = 8.0f;
    // Overwrites the float at byte 8 of the header with 8. The split distance checked below is 8
    // divided by the maximum pixel error, times k.
    memcpy(&bytes[8], &error, 4);
    WriteFile(base + ".chu", bytes);
    kChunkLodTree* tree = NewTree(base, kCamera2(60.0f, 4.0f / 3.0f, 0.1f, 1000.0f));
    tree->SetMaxPixelError(4.0f);
    tree->SetMaxTexelSize(2.0f);
    ASSERT_TRUE(tree->Load());
    // About 1108.5. The expected values below are built from it.
    const float k = 640.0f / std::tan(float(M_PI) / 6.0f);
    // 8 / 4 * 1108.5 = 2217.
    EXPECT_NEAR(2217.0f, tree->GetDistanceLodMax(), 0.5f);
    EXPECT_NEAR(16.0f / 8.0f / 2.0f * k, tree->GetTextureDistance(), 1e-2f);

    // Inside the box the distance is 0: the finest lod there is.
    const bbox3 rootBox = tree->ComputeBoundingBox(tree->GetRoot());
    // At distance 0 the lod is 2 * 256 - 1 = 511, the top of the second level's range.
    EXPECT_EQ(2 * 256 - 1, tree->ComputeLod(rootBox, rootBox.Center()));
    EXPECT_EQ(1, tree->ComputeTextureLod(rootBox, rootBox.Center()));
    // Each doubling of the distance lowers the lod by one level.
    const vector3 far(rootBox.vmax.x + 4.0f * tree->GetDistanceLodMax(), 0.0f, rootBox.Center().z);
    EXPECT_EQ(0, tree->ComputeLod(rootBox, far));
    const vector3 twice(rootBox.vmax.x + 2.0f * tree->GetDistanceLodMax(), 0.0f, rootBox.Center().z);
    EXPECT_EQ(255, tree->ComputeLod(rootBox, twice));

    // A new pixel error takes effect at the next Update: 8 / 8 * 1108.5 is half the old distance.
    tree->SetMaxPixelError(8.0f);
    tree->Update(rootBox.Center());
    EXPECT_NEAR(2217.0f / 2.0f, tree->GetDistanceLodMax(), 0.5f);
}

TEST_F(kChunkLodTreeTest, ChildrenLoadAFrameBeforeTheSplitAndGoWhenFarAway)
{
    kChunkLodTree* tree = NewTree(WriteFlat("t", Layout(2), Tiles(2)));
    // A pixel error this small makes the root want to split even from its own centre.
    tree->SetMaxPixelError(0.5f);
    ASSERT_TRUE(tree->Load());
    kChunkLodNode* root = tree->GetRoot();
    const vector3 eye = tree->GetBoundingBox().Center();

    // Frame 1: the root wants to split, but its children only now load.
    EXPECT_EQ(1, Frame(tree, eye));
    EXPECT_FALSE(root->IsSplit());
    // The root's mesh plus all four child meshes were requested in frame 1, although only the root
    // was drawn.
    EXPECT_EQ(5, tree->GetNumMeshesAllocated());
    EXPECT_EQ(255, root->GetLod());
    // Frame 2: split, each child drawn.
    EXPECT_EQ(4, Frame(tree, eye));
    EXPECT_TRUE(root->IsSplit());
    EXPECT_EQ(4, tree->GetNumMeshesRendered());
    // 0x1FF, that is 511: the finest lod on the second level.
    EXPECT_EQ(0x1FF, root->GetChild(0)->GetLod());
    // Far away the root draws alone and the children are released.
    const vector3 away(eye.x + 1e6f, eye.y, eye.z);
    EXPECT_EQ(1, Frame(tree, away));
    EXPECT_FALSE(root->IsSplit());
    EXPECT_EQ(1, tree->GetNumMeshesAllocated());
    // Releasing a child's mesh clears its pointer. A later split must therefore load the children
    // again, which again costs a frame.
    EXPECT_EQ(nullptr, root->GetChild(0)->GetMesh());
    // A depth-1 tree has its root alone.
    kChunkLodTree* single = NewTree(WriteFlat("one", Layout(1), Tiles(1)));
    ASSERT_TRUE(single->Load());
    EXPECT_EQ(1, single->GetChunkCount());
    EXPECT_EQ(1, Frame(single, eye));
    EXPECT_EQ(1, Frame(single, eye));
}

TEST_F(kChunkLodTreeTest, CullingStopsAtChunksOutsideTheView)
{
    kChunkLodTree* tree = NewTree(WriteFlat("t", Layout(2), Tiles(2)));
    tree->SetMaxPixelError(0.5f);
    ASSERT_TRUE(tree->Load());
    const vector3 eye = tree->GetBoundingBox().Center();
    Frame(tree, eye);
    Frame(tree, eye);
    ASSERT_TRUE(tree->GetRoot()->IsSplit());
    // A view-projection that keeps x in 0..15: the two chunks of column 0.
    matrix44 half;
    // Clip x = x / 7.5 - 1 maps world x 0..15 onto -1..1. y is flattened to 0, and a constant z of
    // 0.5 keeps depth in range.
    half.m[0][0] = 1.0f / 7.5f;
    half.m[3][0] = -1.0f;
    half.m[1][1] = 0.0f;
    half.m[2][2] = 0.0f;
    half.m[3][2] = 0.5f;
    Draw(tree, half);
    // Chunks starting at x 16 fall outside the clip range and are not visited, so only the two
    // column-0 children draw.
    EXPECT_EQ(2, tree->GetNumMeshesRendered());
}

TEST_F(kChunkLodTreeTest, TilesBindOncePerSubtree)
{
    kChunkLodTree* tree = NewTree(WriteFlat("t", Layout(2), Tiles(2)));
    tree->SetMaxPixelError(0.5f);
    // A tiny texel size makes every chunk ask for its own tile.
    tree->SetMaxTexelSize(0.01f);
    ASSERT_TRUE(tree->Load());
    kChunkLodNode* root = tree->GetRoot();
    const vector3 eye = tree->GetBoundingBox().Center();
    Frame(tree, eye);
    EXPECT_EQ(1, tree->GetNumTexturesAllocated());
    EXPECT_EQ(1, tree->GetNumTexturesRendered());
    // Split, and every child has its tile: each binds its own.
    Frame(tree, eye);
    EXPECT_TRUE(root->IsSplit());
    EXPECT_EQ(5, tree->GetNumTexturesAllocated());
    EXPECT_EQ(4, tree->GetNumTexturesRendered());
    // A child without its tile: the root binds its own for all four.
    root->GetChild(0)->ReleaseTextureSubtree(tree);
    EXPECT_EQ(4, tree->GetNumTexturesAllocated());
    Draw(tree, Everything());
    EXPECT_EQ(1, tree->GetNumTexturesRendered());

    // The planes map the chunk's box onto 0..1 with the 1/512 offset.
    vector4 s;
    vector4 t;
    kChunkLodNode* c = root->GetChild(3);
    c->ComputeTexGen(tree, s, t);
    const bbox3 box = tree->ComputeBoundingBox(c);
    // The s plane maps the box's x range onto 0..1 shifted by 1/512, and the t plane does the same
    // along z. y plays no part in either plane.
    EXPECT_NEAR(1.0f / 512.0f, s.x * box.vmin.x + s.w, 1e-5f);
    EXPECT_NEAR(1.0f + 1.0f / 512.0f, s.x * box.vmax.x + s.w, 1e-5f);
    EXPECT_NEAR(1.0f / 512.0f, t.z * box.vmin.z + t.w, 1e-5f);
    EXPECT_EQ(0.0f, s.y);
    EXPECT_EQ(0.0f, t.x);

    // Far away every tile goes.
    Frame(tree, vector3(eye.x + 1e7f, eye.y, eye.z));
    EXPECT_EQ(nullptr, root->GetChild(1)->GetTexture());
    EXPECT_EQ(nullptr, root->GetTexture());
    EXPECT_EQ(0, tree->GetNumTexturesAllocated());

    // Chunks below the tile tree's depth draw with their parent's tile.
    kChunkLodTree* shallow = NewTree(WriteFlat("shallow", Layout(2), Tiles(1)));
    shallow->SetMaxPixelError(0.5f);
    shallow->SetMaxTexelSize(0.01f);
    ASSERT_TRUE(shallow->Load());
    for (int i = 0; i < 3; i++) {
        Frame(shallow, eye);
    }
    EXPECT_TRUE(shallow->GetRoot()->IsSplit());
    EXPECT_EQ(1, shallow->GetNumTexturesAllocated());
    EXPECT_EQ(1, shallow->GetNumTexturesRendered());
}

TEST_F(kChunkLodTreeTest, AChunkWhoseNeighbourTwoLevelsUpCannotSplitStaysWhole)
{
    // Five levels with 4-unit finest chunks: a level-3 chunk is 8 wide, so chunk (3, 0) spans x
    // 24..32. A level-1 chunk is 32 wide, so (1, 0) spans x 32..64.
    const kTerrainWriter::Layout layout = Layout(5, 2, 4.0f);
    const std::string base = WriteFlat("t", layout, Tiles(1));
    // The eye above chunk (3, 0) of level 3, beside the level-1 chunk (1, 0).
    const vector3 eye(7.0f * 4.0f, 0.5f, 4.0f);
    // Twelve frames give each level its one-frame load before the split, with frames to spare, so
    // the split state has stopped changing.
    auto settle = [&](kChunkLodTree* tree) {
        tree->SetMaxPixelError(1e-4f);
        EXPECT_TRUE(tree->Load());
        for (int i = 0; i < 12; i++) {
            Frame(tree, eye);
        }
    };
    kChunkLodTree* good = NewTree(base);
    settle(good);
    EXPECT_TRUE(FindChunk(good, 3, 3, 0)->IsSplit());
    // Byte offset of that chunk's mesh data in the file. Its first 16 bits are overwritten below.
    const int broken = FindChunk(good, 2, 3, 1)->GetDataPosition();

    // The same file with chunk (3, 1) of level 2 unreadable: (1, 0) of level 1
    // can never split, so neither can its neighbour's grandchild (3, 0).
    std::string bytes = ReadFile(base + ".chu");
    // A zero where the mesh data starts makes the mesh load fail with the "no vertices" line.
    PutI16(bytes, size_t(broken), 0);
    kChunkLodTree* tree = NewTree(WriteVariant(base, "broken", bytes));
    settle(tree);
    EXPECT_TRUE(kernel.log.Contains("has no vertices at byte"));
    EXPECT_FALSE(FindChunk(tree, 1, 1, 0)->IsSplit());
    EXPECT_FALSE(FindChunk(tree, 3, 3, 0)->IsSplit());
    EXPECT_TRUE(FindChunk(tree, 3, 3, 0)->IsValid());
    // Chunks whose ancestors and neighbours all load still split as before.
    EXPECT_TRUE(FindChunk(tree, 3, 0, 0)->IsSplit());
}

TEST_F(kChunkLodTreeTest, AMeshThatLostItsDataLoadsOnceAgainOrIsSkipped)
{
    const std::string base = WriteFlat("t", Layout(1), Tiles(1));
    kChunkLodTree* tree = NewTree(base);
    ASSERT_TRUE(tree->Load());
    const vector3 eye = tree->GetBoundingBox().Center();
    ASSERT_EQ(1, Frame(tree, eye));
    kMesh2* mesh = tree->GetRoot()->GetMesh()->GetMesh();
    // Unloading the mesh under the tree: the next frame reloads it from the file and draws it
    // again.
    mesh->Unload();
    EXPECT_EQ(1, Frame(tree, eye));
    EXPECT_TRUE(mesh->IsValid());

    // The file lost the chunk's data: skipped, with one line.
    WriteFile(base + ".chu", ReadFile(base + ".chu").substr(0, size_t(Record(1))));
    mesh->Unload();
    kernel.log.Clear();
    EXPECT_EQ(0, Frame(tree, eye));
    EXPECT_EQ(0, Frame(tree, eye));
    const std::string& text = kernel.log.GetText();
    const std::string line = "could not be loaded again and is skipped";
    ASSERT_NE(std::string::npos, text.find(line)) << text;
    // The first and last matches being the same spot shows the line was logged once across two
    // frames.
    EXPECT_EQ(text.find(line), text.rfind(line));
}

TEST_F(kChunkLodTreeTest, BrokenChunkTablesFailTheLoadWithALine)
{
    const std::string base = WriteFlat("t", Layout(2), Tiles(1));
    const std::string good = ReadFile(base + ".chu");
    struct Case
    {
        const char* what;
        std::function<void(std::string&)> patch;
        const char* line;
    };
    // Each case patches one field of a good two-level file: the chunk count at byte 20, the depth
    // at byte 6, or a record's label, neighbour (+8), level (+20), column (+21), row (+23) or data
    // position (+29). Some cases cut the file instead.
    const Case cases[] = {
        {"count", [](std::string& b) { PutI32(b, 20, 6); }, "counts 6 chunks, a tree of 2 levels has 5"},
        {"depth 0", [](std::string& b) { PutI16(b, 6, 0); }, "has 0 levels, 1 to 16 can be read"},
        {"depth 17", [](std::string& b) { PutI16(b, 6, 17); }, "has 17 levels, 1 to 16 can be read"},
        {"label", [](std::string& b) { PutI32(b, Record(1), 9); }, "chunk label 9 is outside the table"},
        {"label twice", [](std::string& b) { PutI32(b, Record(2), 1); }, "chunk label 1 is outside the table or used twice"},
        {"neighbour", [](std::string& b) { PutI32(b, Record(3) + 8, 5); }, "chunk 3 names neighbour 5"},
        // A neighbour on another level made the split test ask itself forever.
        {"neighbour level", [](std::string& b) { PutI32(b, Record(3) + 8, 0); },
         "chunk 3 on level 1 names neighbour 0 on level 0"},
        {"level", [](std::string& b) { b[Record(1) + 20] = 0; }, "chunk 1 claims level 0 at (0, 0) on level 1"},
        {"column", [](std::string& b) { PutI16(b, Record(2) + 21, 2); }, "chunk 2 claims level 1 at (2, 0) on level 1"},
        {"row", [](std::string& b) { PutI16(b, Record(4) + 23, 0x8000); }, "at (1, 32768) on level 1"},
        {"data", [](std::string& b) { PutI32(b, Record(0) + 29, int(b.size())); }, "chunk 0 has its data at byte"},
        {"data before", [](std::string& b) { PutI32(b, Record(4) + 29, -7); }, "chunk 4 has its data at byte -7"},
        {"records cut", [](std::string& b) { b.resize(Record(3)); }, "is too short for its chunk records"},
        {"header cut", [](std::string& b) { b.resize(12); }, "ends inside its header"},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        c.patch(bytes);
        kernel.log.Clear();
        // The case's index in the array names each variant file, so each tree opens its own file.
        const std::string name = WriteVariant(base, std::to_string(&c - cases), bytes);
        kChunkLodTree* tree = NewTree(name);
        EXPECT_FALSE(tree->Load()) << c.what;
        // A failed load leaves the tree unloaded rather than half built.
        EXPECT_TRUE(tree->IsUnloaded()) << c.what;
        EXPECT_TRUE(kernel.log.Contains(c.line)) << c.what << ": " << kernel.log.GetText();
        // The line must name the file, quoted and followed by a space.
        EXPECT_TRUE(kernel.log.Contains((name + ".chu' ").c_str())) << c.what << ": " << kernel.log.GetText();
    }
}

TEST_F(kChunkLodTreeTest, BrokenChunkMeshesDrawNothing)
{
    const std::string base = WriteFlat("t", Layout(1), Tiles(1));
    const std::string good = ReadFile(base + ".chu");
    // In a one-chunk file the mesh data starts right after the only record. The expected "byte 57"
    // lines below show this offset is 57.
    const size_t data = size_t(Record(1));
    // Skips a 2-byte vertex count and 25 vertices of 8 bytes each to reach the 32-bit index count.
    const size_t indexCount = data + 2 + 25 * 8;
    struct Case
    {
        const char* what;
        std::function<void(std::string&)> patch;
        const char* line;
    };
    const Case cases[] = {
        {"no vertices", [&](std::string& b) { PutI16(b, data, 0); }, "has no vertices at byte 57"},
        {"vertices past the end", [&](std::string& b) { PutI16(b, data, 60000); }, "has no vertices at byte 57"},
        {"no indices", [&](std::string& b) { PutI32(b, indexCount, 0); }, "has no usable index count"},
        {"indices past the end", [&](std::string& b) { PutI32(b, indexCount, 1 << 30); }, "has no usable index count"},
        {"index outside", [&](std::string& b) { PutI16(b, indexCount + 4 + 6, 25); }, "has an index outside its 25 vertices"},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        c.patch(bytes);
        kernel.log.Clear();
        const std::string name = WriteVariant(base, std::to_string(&c - cases), bytes);
        kChunkLodTree* tree = NewTree(name);
        ASSERT_TRUE(tree->Load()) << c.what;
        // The tree still loads, because mesh data is read only when a frame asks for it. Two
        // frames show the broken chunk stays undrawn.
        EXPECT_EQ(0, Frame(tree, tree->GetBoundingBox().Center())) << c.what;
        EXPECT_EQ(0, Frame(tree, tree->GetBoundingBox().Center())) << c.what;
        // A mesh that failed to load is not kept as allocated.
        EXPECT_EQ(0, tree->GetNumMeshesAllocated()) << c.what;
        EXPECT_TRUE(kernel.log.Contains(c.line)) << c.what << ": " << kernel.log.GetText();
    }
}

using kChunkLodTreeDeathTest = kChunkLodTreeTest;

TEST_F(kChunkLodTreeDeathTest, ForeignOrMissingFilesAreFatal)
{
    const std::string base = WriteFlat("t", Layout(1), Tiles(1));
    const std::string chu = ReadFile(base + ".chu");
    std::string magic = chu;
    // A changed first byte makes the file foreign.
    magic[0] = 'X';
    WriteFile(base + "_magic.chu", magic);
    std::string version = chu;
    // The 16-bit version at byte 4 is set to 8.
    PutI16(version, 4, 8);
    WriteFile(base + "_version.chu", version);
    std::string tile = ReadFile(base + ".tqt2");
    // Overwrites a 32-bit field 4 bytes into the tile table with 1 << 20, and the .tqt2 open then
    // fails.
    PutI32(tile, kTerrainWriter::TileTableStart + 4, 1 << 20);
    WriteFile(base + "_tile.tqt2", tile);
    struct Case
    {
        std::string chu;
        std::string tqt;
        std::string message;
    };
    const Case cases[] = {
        // The child of a death test has a temporary folder of its own.
        {base + "_magic.chu", base + ".tqt2", "kChunkLodTree: File '.*/t_magic.chu' is not a .chu file!"},
        {base + "_version.chu", base + ".tqt2", "kChunkLodTree: unsupported .chu file format version 8!"},
        {base + "_none.chu", base + ".tqt2", "kChunkLodTree: Could not open .chu file '.*/t_none.chu'"},
        {base + ".chu", base + "_none.tqt2", "kChunkLodTree: Could not open .tqt2 file '.*/t_none.tqt2'"},
        {base + ".chu", base + "_tile.tqt2", "kChunkLodTree: Could not open .tqt2 file '.*/t_tile.tqt2'"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh tree and only swaps in the two file names before the fatal
        // Load.
        kChunkLodTree* tree = NewTree(base);
        tree->SetFilename(c.chu.c_str());
        tree->SetTqtFilename(c.tqt.c_str());
        EXPECT_DEATH(tree->Load(), c.message) << c.chu;
    }
}
