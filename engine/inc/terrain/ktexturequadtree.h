#ifndef K_TEXTUREQUADTREE_H
#define K_TEXTUREQUADTREE_H
//------------------------------------------------------------------------------
/**
    @class kTextureQuadTree
    The texture tiles of a terrain, read from a ".tqt2" file: a quadtree of
    square tiles, level 0 one tile for the whole terrain and every level four
    times the tiles of the one above. The file stays open while the tree is
    open; each tile becomes a texture that reads its byte range of the file
    (a DDS image, or raw A8R8G8B8 rows).

    Open checks the whole header and table against the file: a tile that
    lies outside the file, or a raw tile shorter than its pixels, fails the
    open with a line naming the file.

    A plain object owned by its chunk LOD tree.
*/
#include "util/kstring.h"

#include <vector>

class kFile;
class kTexture2;

class kTextureQuadTree
{
public:
    /// The most levels a file may have, as many as a chunk tree.
    static const int MaxTreeDepth = 16;

    kTextureQuadTree();
    /// Closes an open file.
    ~kTextureQuadTree();

    kTextureQuadTree(const kTextureQuadTree&) = delete;
    kTextureQuadTree& operator=(const kTextureQuadTree&) = delete;

    /// Opens the file through the file server and reads its table; false
    /// with a line naming the file when it cannot be opened or used.
    bool Open(const char* fileName);
    void Close();
    bool IsOpen() const;
    int GetTreeDepth() const;
    int GetTileSize() const;
    bool GetDdsTiles() const;

    /// A new loaded texture of the tile, with the caller's reference; null
    /// with a line when the tile cannot be made (asserts an open file and
    /// a tile of the tree).
    kTexture2* LoadTexture(int level, int col, int row);

    /// The table entry of a tile: (4^level - 1) / 3 + col + row * 2^level.
    static int TileIndex(int level, int col, int row);

private:
    struct TileEntry
    {
        int offset;
        int size;
    };
    bool ReadTable();

    kString fileName;
    kFile* file;
    int fileSize;
    int treeDepth;
    int tileSize;
    bool ddsTiles;
    std::vector<TileEntry> tileTable;
};

//------------------------------------------------------------------------------
inline bool kTextureQuadTree::IsOpen() const
{
    return 0 != this->file;
}

#endif
