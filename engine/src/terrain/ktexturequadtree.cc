/*
 * Reads a tiled texture pyramid stored in one file: a header, a table with an offset and a size
 * for each tile of each level, and the tile data. Open checks the magic number, and ReadTable
 * checks every table entry against the file size, so a later tile load only looks up its entry.
 * LoadTexture turns one tile into a texture that reads its bytes from the shared open file, as raw
 * 32-bit pixels or as DDS depending on a header flag.
 */
#include "terrain/ktexturequadtree.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/ktexture2.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"
#include "kterrainread.h"

#include <cstdint>

namespace
{

const int Magic = 0x54515432;
// Four 32-bit values: the magic number, the depth, the tile size and the DDS flag.
const int HeaderSize = 16;

} // namespace

kTextureQuadTree::kTextureQuadTree() :
    file(nullptr),
    fileSize(0),
    treeDepth(0),
    tileSize(0),
    ddsTiles(false)
{
}

kTextureQuadTree::~kTextureQuadTree()
{
    if (this->IsOpen()) {
        this->Close();
    }
}

// Tiles are stored level by level, and row by row within a level. Level 2, column 1, row 2 gives 5
// + 1 + 2 * 4 = 14, inside that level's indices 5 to 20.
int kTextureQuadTree::TileIndex(int level, int col, int row)
{
    // (4^level - 1) / 3: the bits of 2^(2 level) - 1 at even places.
    const int levelStart = ((1 << (2 * level)) - 1) & 0x55555555;
    return levelStart + col + (row << level);
}

bool kTextureQuadTree::Open(const char* name)
{
    k_assert(!this->IsOpen());
    k_assert(name);
    this->fileName = name;
    this->file = kFileServer2::Instance()->NewFileObject();
    if (!this->file->Open(name, "rb")) {
        kPrintf("kTextureQuadTree: could not load file '%s'\n", name);
        // Close releases the file object and clears the table, leaving the tree closed.
        this->Close();
        return false;
    }
    this->fileSize = this->file->GetSize();
    int magic = 0;
    if (!kterrain::ReadI32(this->file, magic) || Magic != magic) {
        kPrintf("kTextureQuadTree: '%s' not a tqt2 file!\n", name);
        this->Close();
        return false;
    }
    if (!this->ReadTable()) {
        this->Close();
        return false;
    }
    return true;
}

bool kTextureQuadTree::ReadTable()
{
    const char* name = this->fileName.Get();
    int dds = 0;
    if (!kterrain::ReadI32(this->file, this->treeDepth) || !kterrain::ReadI32(this->file, this->tileSize) || !kterrain::ReadI32(this->file, dds)) {
        kPrintf("kTextureQuadTree: '%s' ends inside its header\n", name);
        return false;
    }
    this->ddsTiles = (0 != dds);
    if (this->treeDepth < 1 || this->treeDepth > MaxTreeDepth) {
        kPrintf("kTextureQuadTree: '%s' has %d levels (1 to %d can be read)\n", name, this->treeDepth, MaxTreeDepth);
        return false;
    }
    // Raw tiles must fit a texture side; 1 would make texel sizes infinite.
    if (this->tileSize < 2 || this->tileSize > 4096) {
        kPrintf("kTextureQuadTree: '%s' has tiles of %d pixels (2 to 4096 can be read)\n", name, this->tileSize);
        return false;
    }
    // Counts the tiles of all levels: depth 3 gives 1 + 4 + 16 = 21 entries of 8 bytes, so the
    // file must hold at least 16 + 168 = 184 bytes.
    const int64_t numTiles = ((int64_t(1) << (2 * this->treeDepth)) - 1) / 3;
    if (HeaderSize + numTiles * 8 > this->fileSize) {
        kPrintf("kTextureQuadTree: '%s' is too short for the table of %d levels\n", name, this->treeDepth);
        return false;
    }
    // A raw tile holds 4 bytes per pixel, so 256 pixels a side need 262144 bytes. DDS tiles have
    // no minimum here.
    const int64_t rawSize = int64_t(this->tileSize) * this->tileSize * 4;
    this->tileTable.resize(size_t(numTiles));
    for (int64_t i = 0; i < numTiles; i++) {
        TileEntry& e = this->tileTable[size_t(i)];
        if (!kterrain::ReadI32(this->file, e.offset) || !kterrain::ReadI32(this->file, e.size)) {
            kPrintf("kTextureQuadTree: '%s' ends inside its table\n", name);
            return false;
        }
        // The sum is taken in 64 bits so a huge offset plus size cannot wrap round and pass the
        // check.
        const bool inside = e.offset >= 0 && e.size > 0 && int64_t(e.offset) + e.size <= this->fileSize;
        if (!inside || (!this->ddsTiles && e.size < rawSize)) {
            kPrintf("kTextureQuadTree: '%s': tile %d (%d bytes at byte %d) does not fit the file\n", name, int(i),
                    e.size, e.offset);
            return false;
        }
    }
    return true;
}

// Leaves treeDepth, tileSize and ddsTiles as they are; the next Open reads them again.
void kTextureQuadTree::Close()
{
    if (this->file) {
        if (this->file->IsOpen()) {
            this->file->Close();
        }
        this->file->Release();
        this->file = nullptr;
    }
    this->tileTable.clear();
    this->fileSize = 0;
}

int kTextureQuadTree::GetTreeDepth() const
{
    k_assert(this->IsOpen());
    return this->treeDepth;
}

int kTextureQuadTree::GetTileSize() const
{
    k_assert(this->IsOpen());
    return this->tileSize;
}

bool kTextureQuadTree::GetDdsTiles() const
{
    k_assert(this->IsOpen());
    return this->ddsTiles;
}

kTexture2* kTextureQuadTree::LoadTexture(int level, int col, int row)
{
    k_assert(this->IsOpen());
    k_assert(level >= 0 && level < this->treeDepth);
    k_assert(col >= 0 && col < (1 << level) && row >= 0 && row < (1 << level));
    kGfxServer2* gfx = kGfxServer2::Instance();
    // The asserts keep the index inside the table, which ReadTable sized for every level below
    // treeDepth.
    const TileEntry& e = this->tileTable[size_t(TileIndex(level, col, row))];
    kTexture2* tex = gfx->NewTexture(nullptr);
    k_assert(tex);
    if (this->ddsTiles) {
        tex->SetUsage(kTexture2::CreateFromDDSCompoundFile);
    } else {
        tex->SetUsage(kTexture2::CreateFromRawCompoundFile);
        tex->SetType(kTexture2::TEXTURE_2D);
        tex->SetFormat(kTexture2::A8R8G8B8);
        tex->SetWidth(ushort(this->tileSize));
        // Raw tiles carry no header, so their format and square size come from the file's header.
        tex->SetHeight(ushort(this->tileSize));
    }
    // The texture keeps a reference of the file for its reloads.
    this->file->AddRef();
    tex->SetCompoundFile(this->file, e.offset, e.size);
    if (!tex->Load()) {
        kPrintf("kTextureQuadTree: '%s': tile (%d, %d, %d) could not be made\n", this->fileName.Get(), level, col,
                row);
        tex->Release();
        return nullptr;
    }
    // On success the caller receives the texture with its reference and must release it.
    return tex;
}
