// The tile quadtree: the table places, raw tiles read back byte for byte,
// DDS tiles with their own levels, and tables that do not fit their file.
#include "terraintestkit.h"
#include "gfx2/ktexture2.h"
#include "terrain/ktexturequadtree.h"

#include <cstring>

namespace
{

// Writes v as four little-endian bytes over bytes[at..at+3] without growing the string, so at + 3
// must already lie inside it; for example, v = 63 at offset 0 gives 3F 00 00 00.
void PutI32(std::string& bytes, size_t at, int v)
{
    for (int i = 0; i < 4; i++) {
        bytes[at + size_t(i)] = char((uint32_t(v) >> (8 * i)) & 0xFF);
    }
}

// Builds .tqt2 files in the temporary folder from one fixed 64 by 64 image, so every test knows
// which colour each tile must hold.
class kTextureQuadTreeTest : public kTerrainFixture
{
protected:
    // Returns the written path; a failed save is only reported through EXPECT_TRUE, so the
    // caller's Open then fails.
    std::string Write(const std::string& name, int depth, int size, bool dds)
    {
        kTerrainWriter::Tiles tiles;
        tiles.treeDepth = depth;
        tiles.tileSize = size;
        tiles.dds = dds;
        kDdsWriter::Image image(64, 64, 0);
        // A colour per quarter: red, green (top right), blue, white.
        const uint32_t quarters[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
        for (uint32_t y = 0; y < 64; y++) {
            for (uint32_t x = 0; x < 64; x++) {
                // The quarter index is (x / 32) + 2 * (y / 32): pixel (40, 10) gives 1 (green),
                // (10, 40) gives 2 (blue) and (40, 40) gives 3 (white).
                image.At(x, y) = quarters[(x / 32) + 2 * (y / 32)];
            }
        }
        const std::string path = dir / (name + ".tqt2");
        EXPECT_TRUE(kTerrainWriter::Save(path, kTerrainWriter::TexQuadFile(tiles, image)));
        return path;
    }
};

} // namespace

// Level L starts after the (4^L - 1) / 3 tiles of the shallower levels, then counts row * 2^L +
// col; for (2, 3, 1) that is 5 + 4 + 3 = 12, and level 15 starts at (4^15 - 1) / 3 = 357913941.
TEST(kTextureQuadTreeIndex, TilesLieLevelAfterLevelRowByRow)
{
    struct Case
    {
        int level, col, row, index;
    };
    const Case cases[] = {
        {0, 0, 0, 0}, {1, 0, 0, 1}, {1, 1, 0, 2}, {1, 0, 1, 3}, {1, 1, 1, 4},
        {2, 0, 0, 5}, {2, 3, 1, 12}, {2, 3, 3, 20}, {3, 0, 0, 21}, {15, 0, 0, 357913941},
    };
    for (const Case& c : cases) {
        // The streamed level, column and row name the case that failed.
        EXPECT_EQ(c.index, kTextureQuadTree::TileIndex(c.level, c.col, c.row)) << c.level << " " << c.col << " " << c.row;
    }
}

TEST_F(kTextureQuadTreeTest, RawTilesReadBackAndDdsTilesKeepTheirLevels)
{
    kTextureQuadTree raw;
    // Depth 3 and 4 pixel tiles, stored raw rather than as DDS.
    ASSERT_TRUE(raw.Open(Write("raw", 3, 4, false).c_str()));
    EXPECT_EQ(3, raw.GetTreeDepth());
    EXPECT_EQ(4, raw.GetTileSize());
    EXPECT_FALSE(raw.GetDdsTiles());
    // Tile (1, 1, 0) is the green top right quarter, stored B, G, R, A.
    kTexture2* tex = raw.LoadTexture(1, 1, 0);
    ASSERT_NE(nullptr, tex);
    EXPECT_TRUE(tex->IsValid());
    EXPECT_EQ(kTexture2::A8R8G8B8, tex->GetFormat());
    EXPECT_EQ(4, tex->GetWidth());
    kTexture2::LockInfo info = {};
    ASSERT_TRUE(tex->Lock(kTexture2::LockReadOnly, 0, info));
    const uint8_t* p = static_cast<const uint8_t*>(info.surfPointer);
    const uint8_t green[4] = {0x00, 0xFF, 0x00, 0xFF};
    EXPECT_EQ(0, memcmp(green, p, 4));
    // Row 3 lies 3 pitches down and column 3 lies 3 * 4 = 12 bytes in, so this checks the tile's
    // last pixel: the whole 32 pixel quarter shrinks to one uniform green tile.
    EXPECT_EQ(0, memcmp(green, p + 3 * info.surfPitch + 12, 4));
    tex->Unlock(0);
    // Each texture from LoadTexture is unlocked and released by the test before the next load.
    tex->Release();
    // The last tile of level 2 is the white bottom right corner.
    tex = raw.LoadTexture(2, 3, 3);
    ASSERT_NE(nullptr, tex);
    ASSERT_TRUE(tex->Lock(kTexture2::LockReadOnly, 0, info));
    // Byte 0 is blue, which is 0xFF for white but 0 for the red and green quarters.
    EXPECT_EQ(0xFFu, static_cast<const uint8_t*>(info.surfPointer)[0]);
    tex->Unlock(0);
    tex->Release();

    kTextureQuadTree dds;
    ASSERT_TRUE(dds.Open(Write("dds", 2, 8, true).c_str()));
    EXPECT_TRUE(dds.GetDdsTiles());
    tex = dds.LoadTexture(1, 0, 1);
    ASSERT_NE(nullptr, tex);
    EXPECT_EQ(8, tex->GetWidth());
    // An 8 pixel DDS tile carries its own chain of 8, 4, 2 and 1 pixels, which makes 4 levels.
    EXPECT_EQ(4, tex->GetNumMipLevels());
    tex->Release();
    dds.Close();
    EXPECT_FALSE(dds.IsOpen());
}

TEST_F(kTextureQuadTreeTest, TablesThatDoNotFitTheFileAreRefused)
{
    // A valid file of depth 2 with 4 pixel raw tiles: 5 tiles of 4 * 4 * 4 = 64 bytes each, which
    // the patches below then spoil one at a time.
    const std::string good = ReadFile(Write("good", 2, 4, false));
    // The patches show the layout: depth at byte 4, tile size at byte 8, and from here 8 bytes per
    // tile, its offset then its byte count.
    const int firstTile = kTerrainWriter::TileTableStart;
    struct Case
    {
        const char* what;
        std::function<void(std::string&)> patch;
        const char* line;
    };
    // Depth 9 needs (4^9 - 1) / 3 = 87381 entries, far more than the file holds; "tile past the
    // end" puts tile 1 at size - 8, so 56 of its 64 bytes lie outside.
    const Case cases[] = {
        {"magic", [](std::string& b) { b[0] = 'x'; }, "not a tqt2 file!"},
        {"short", [](std::string& b) { b.resize(2); }, "not a tqt2 file!"},
        {"header", [](std::string& b) { b.resize(10); }, "ends inside its header"},
        {"depth 0", [](std::string& b) { PutI32(b, 4, 0); }, "has 0 levels (1 to 16 can be read)"},
        {"depth 17", [](std::string& b) { PutI32(b, 4, 17); }, "has 17 levels (1 to 16 can be read)"},
        {"deep table", [](std::string& b) { PutI32(b, 4, 9); }, "is too short for the table of 9 levels"},
        {"tile size 1", [](std::string& b) { PutI32(b, 8, 1); }, "has tiles of 1 pixels"},
        {"tile past the end", [&](std::string& b) { PutI32(b, firstTile + 8, int(b.size()) - 8); }, "tile 1 (64 bytes at byte"},
        {"tile before the file", [&](std::string& b) { PutI32(b, firstTile, -1); }, "tile 0 (64 bytes at byte -1)"},
        {"raw tile short", [&](std::string& b) { PutI32(b, firstTile + 4 * 8 + 4, 63); }, "tile 4 (63 bytes"},
        {"huge tile", [&](std::string& b) { PutI32(b, firstTile + 4, 0x7FFFFFFF); }, "does not fit the file"},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        c.patch(bytes);
        // Each case gets its own file, numbered by its position in cases.
        const std::string path = dir / (std::string("bad") + std::to_string(&c - cases) + ".tqt2");
        WriteFile(path, bytes);
        // Clearing the log lets Contains see only this Open's messages.
        kernel.log.Clear();
        kTextureQuadTree tree;
        EXPECT_FALSE(tree.Open(path.c_str())) << c.what;
        EXPECT_FALSE(tree.IsOpen()) << c.what;
        EXPECT_TRUE(kernel.log.Contains(c.line)) << c.what << ": " << kernel.log.GetText();
        // Every refusal names the file's path.
        EXPECT_TRUE(kernel.log.Contains(path.c_str())) << c.what;
    }
    kTextureQuadTree missing;
    EXPECT_FALSE(missing.Open((dir / "none.tqt2").c_str()));
    // The log is not cleared here, but this text comes only from the failed load of the absent
    // file.
    EXPECT_TRUE(kernel.log.Contains("kTextureQuadTree: could not load file '"));
}
