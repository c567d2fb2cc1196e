#ifndef K_TERRAINWRITER_H
#define K_TERRAINWRITER_H
//------------------------------------------------------------------------------
/**
    Writes the two files of a chunked level-of-detail terrain: the chunk
    file (".chu": a quadtree of triangle-strip meshes cut from a height map)
    and the texture quadtree (".tqt2": tiles cut from a colour image, raw
    A8R8G8B8 rows or DDS images).

        kTerrainWriter::Layout layout;             // 3 levels of 8x8 quads
        std::vector<int16_t> h(kTerrainWriter::SamplesPerSide(layout) * ...);
        kTerrainWriter::Save(dir / "t.chu", kTerrainWriter::ChunkFile(layout, h));

    Height samples are rows of increasing z, columns of increasing x; the
    colour image's rows likewise run along z, so the image's top left lies
    at the terrain's (minimum x, minimum z) corner. Chunks are written depth
    first (a chunk, then its four children: (2x, 2z), (2x+1, 2z), (2x, 2z+1),
    (2x+1, 2z+1)); a chunk's label is its place in that order, and its
    neighbour labels are those of the same level at +x, -z, -x and +z.

    Byte places tests like to break: the header is HeaderSize bytes (magic
    0, version 4, depth 6, chunk count 20), then chunk records of RecordSize
    bytes (label 0, neighbours 4, level 20, x 21, z 23, data position 29).
    The tile table starts at byte 16 of the ".tqt2", 8 bytes an entry.
*/
#include "content/kddswriter.h"

#include <cstdint>
#include <string>
#include <vector>

class kTerrainWriter
{
public:
    static const int HeaderSize = 24;
    static const int RecordSize = 33;
    static const int TileTableStart = 16;

    struct Layout
    {
        /// Levels of the chunk tree (1 is a root alone).
        int treeDepth = 3;
        /// Quads along a chunk's side, on every level.
        int chunkQuads = 8;
        /// World size of a chunk of the finest level.
        float chunkDimension = 16.0f;
        /// World units per height unit.
        float verticalScale = 0.05f;
    };

    struct Tiles
    {
        int treeDepth = 3;
        /// Pixels along a tile's side.
        int tileSize = 16;
        /// DDS tiles (A8R8G8B8 with their mip chain) instead of raw rows.
        bool dds = false;
    };

    /// Height samples along a side: chunkQuads * 2^(treeDepth - 1) + 1.
    static int SamplesPerSide(const Layout& layout);
    /// The chunk file of a square height map of SamplesPerSide^2 samples;
    /// empty when the layout or the sample count is unusable.
    static std::string ChunkFile(const Layout& layout, const std::vector<int16_t>& heights);
    /// The texture quadtree of a colour image (0xAARRGGBB); empty when the
    /// tile settings are unusable.
    static std::string TexQuadFile(const Tiles& tiles, const kDdsWriter::Image& colour);
    /// Writes bytes to "<path>.tmp" and renames it; false when that fails.
    static bool Save(const std::string& path, const std::string& bytes);
};

#endif
