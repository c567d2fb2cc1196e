/*
 * Turns a height map into a quadtree of chunk meshes and a colour image into a quadtree of texture
 * tiles, both as little-endian byte strings built in Bytes. ChunkFile checks the layout, then
 * ChunkBuilder::Build labels every chunk depth first, writes the header and one fixed-size record
 * per chunk with a zeroed mesh position, and finally appends each mesh while patching that
 * position in. TexQuadFile works the same way, with a table of offset and size pairs that is
 * patched as tiles are appended. Save writes either result through a temporary file.
 */
#include "content/kterrainwriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace
{

// Appends values in little-endian order to data; the wider writers keep only the low 16 or 32
// bits, so -1 through I16 becomes FF FF.
class Bytes
{
public:
    void I8(uint8_t v) { this->data.push_back(char(v)); }
    void I16(int v)
    {
        I8(uint8_t(v & 0xFF));
        I8(uint8_t((v >> 8) & 0xFF));
    }
    void I32(int64_t v)
    {
        for (int i = 0; i < 4; i++) {
            I8(uint8_t((uint64_t(v) >> (8 * i)) & 0xFF));
        }
    }
    void F32(float f)
    {
        uint32_t u;
        memcpy(&u, &f, 4);
        I32(u);
    }
    // Overwrites four bytes already written at offset at, so at + 4 must not exceed Size(); used
    // to fill a field once the later position it points to is known.
    void PatchI32(size_t at, int64_t v)
    {
        for (int i = 0; i < 4; i++) {
            this->data[at + size_t(i)] = char((uint64_t(v) >> (8 * i)) & 0xFF);
        }
    }
    size_t Size() const { return this->data.size(); }
    std::string data;
};

// Quadtree position of a chunk: level 0 is the root, and x and z run from 0 to 2^level - 1.
struct ChunkPlace
{
    int level;
    int x;
    int z;
};

class ChunkBuilder
{
public:
    ChunkBuilder(const kTerrainWriter::Layout& layout, const std::vector<int16_t>& heights) :
        layout(layout),
        heights(heights),
        side(kTerrainWriter::SamplesPerSide(layout))
    {
    }

    // The order must be fixed before anything is written because each record holds its neighbours'
    // labels, which may belong to chunks written later.
    std::string Build()
    {
        this->Collect(0, 0, 0);
        Bytes out;
        out.I8('C');
        out.I8('H');
        out.I8('U');
        out.I8(0);
        out.I16(9);
        out.I16(this->layout.treeDepth);
        out.F32(this->MaxGeometricError());
        out.F32(this->layout.verticalScale);
        out.F32(this->layout.chunkDimension);
        // The count is (4^treeDepth - 1) / 3; depth 3 gives 1 + 4 + 16 = 21 records.
        out.I32(int64_t(this->order.size()));
        std::vector<size_t> dataFields;
        for (const ChunkPlace& c : this->order) {
            out.I32(this->Label(c.level, c.x, c.z));
            const int dx[4] = {1, 0, -1, 0};
            const int dz[4] = {0, -1, 0, 1};
            for (int n = 0; n < 4; n++) {
                out.I32(this->Label(c.level, c.x + dx[n], c.z + dz[n]));
            }
            out.I8(uint8_t(c.level));
            out.I16(c.x);
            out.I16(c.z);
            int lo = 0;
            int hi = 0;
            this->HeightRange(c, lo, hi);
            out.I16(lo);
            out.I16(hi);
            // Remembers where this record's data position goes; it holds 0 until the second loop
            // patches it, because meshes are only written after all records.
            dataFields.push_back(out.Size());
            out.I32(0);
        }
        // Meshes follow the records in the same order, so record i's data position is the file
        // offset where mesh i begins.
        for (size_t i = 0; i < this->order.size(); i++) {
            out.PatchI32(dataFields[i], int64_t(out.Size()));
            this->WriteMesh(this->order[i], out);
        }
        return out.data;
    }

private:
    /// Sample steps per quad of a chunk of the level.
    int Step(int level) const { return 1 << (this->layout.treeDepth - 1 - level); }
    // Heights are stored row by row with z major, so sample (x, z) is at z * side + x.
    int Sample(int x, int z) const { return this->heights[size_t(z) * size_t(this->side) + size_t(x)]; }

    // Preorder walk: a chunk takes the next label before its four children, and child c adds c & 1
    // to 2x and c >> 1 to 2z.
    void Collect(int level, int x, int z)
    {
        this->labels[Key(level, x, z)] = int(this->order.size());
        this->order.push_back({level, x, z});
        if (level + 1 < this->layout.treeDepth) {
            for (int c = 0; c < 4; c++) {
                this->Collect(level + 1, 2 * x + (c & 1), 2 * z + (c >> 1));
            }
        }
    }

    // Level goes above bit 40, and x and z take 20 bits each; with treeDepth at most 10,
    // coordinates stay below 512, so keys never collide.
    static uint64_t Key(int level, int x, int z)
    {
        return (uint64_t(level) << 40) | (uint64_t(uint32_t(x) & 0xFFFFF) << 20) | (uint32_t(z) & 0xFFFFF);
    }

    // Returns -1 for a neighbour outside the level's 2^level by 2^level grid, so edge chunks
    // report no neighbour on that side.
    int Label(int level, int x, int z) const
    {
        const int n = 1 << level;
        if (x < 0 || z < 0 || x >= n || z >= n) {
            return -1;
        }
        return this->labels.at(Key(level, x, z));
    }

    // Scans the chunk's full-resolution samples with borders included; for depth 3, 8 quads, level
    // 1 and x 1, the step is 2 and the span 16, covering samples 16 to 32 along x.
    void HeightRange(const ChunkPlace& c, int& lo, int& hi) const
    {
        const int span = this->Step(c.level) * this->layout.chunkQuads;
        lo = 32767;
        hi = -32768;
        for (int z = c.z * span; z <= (c.z + 1) * span; z++) {
            for (int x = c.x * span; x <= (c.x + 1) * span; x++) {
                lo = std::min(lo, this->Sample(x, z));
                hi = std::max(hi, this->Sample(x, z));
            }
        }
    }

    /// The largest height difference, in world units, between the full map
    /// and what a level's grid shows of it, scaled to the root level by the
    /// halving per level that the reader assumes.
    float MaxGeometricError() const
    {
        float worst = 0.0f;
        // For each level, every full-resolution sample is rebuilt by bilinear interpolation
        // between that level's grid points, which lie step apart, and the largest difference is
        // kept; the finest level has step 1 and so adds 0.
        for (int level = 0; level < this->layout.treeDepth; level++) {
            const int step = this->Step(level);
            float levelError = 0.0f;
            for (int z = 0; z < this->side; z++) {
                for (int x = 0; x < this->side; x++) {
                    // Clamping the cell origin keeps x0 + step inside the map: with side 33, step
                    // 4 and x 32, x0 becomes 28 and fx 1, which is the edge sample itself.
                    const int x0 = std::min(x / step * step, this->side - 1 - step);
                    const int z0 = std::min(z / step * step, this->side - 1 - step);
                    const float fx = float(x - x0) / float(step);
                    const float fz = float(z - z0) / float(step);
                    const float h = (1 - fx) * (1 - fz) * this->Sample(x0, z0) + fx * (1 - fz) * this->Sample(x0 + step, z0) +
                                    (1 - fx) * fz * this->Sample(x0, z0 + step) + fx * fz * this->Sample(x0 + step, z0 + step);
                    levelError = std::max(levelError, std::fabs(h - float(this->Sample(x, z))));
                }
            }
            // For example, a level 1 error of 3 height units with verticalScale 0.05 gives 0.15
            // world units, doubled to 0.3.
            worst = std::max(worst, levelError * this->layout.verticalScale * float(1 << level));
        }
        // A flat map still needs a positive error, or no distance would split.
        return std::max(worst, 0.01f);
    }

    // Writes the vertex count, then (g + 1)^2 vertices of four 16-bit values (x, height, z, 0),
    // the strip indices and a final 32-bit zero. x and z span -16384 to 16384 on every level (with
    // g 8, i 4 gives 0), while the height is the raw sample taken every step samples.
    void WriteMesh(const ChunkPlace& c, Bytes& out) const
    {
        const int g = this->layout.chunkQuads;
        const int step = this->Step(c.level);
        const int x0 = c.x * step * g;
        const int z0 = c.z * step * g;
        out.I16((g + 1) * (g + 1));
        for (int j = 0; j <= g; j++) {
            for (int i = 0; i <= g; i++) {
                out.I16(i * 32768 / g - 16384);
                out.I16(this->Sample(x0 + i * step, z0 + j * step));
                out.I16(j * 32768 / g - 16384);
                out.I16(0);
            }
        }
        // One strip: rows of quads joined by two repeated indices.
        std::vector<int> strip;
        // The strip holds g * 2(g + 1) + 2(g - 1) indices, 158 for g 8; the repeated pair between
        // rows makes zero-area triangles.
        for (int j = 0; j < g; j++) {
            if (j > 0) {
                strip.push_back(strip.back());
                strip.push_back(j * (g + 1));
            }
            for (int i = 0; i <= g; i++) {
                strip.push_back(j * (g + 1) + i);
                strip.push_back((j + 1) * (g + 1) + i);
            }
        }
        out.I32(int64_t(strip.size()));
        for (int index : strip) {
            out.I16(index);
        }
        out.I32(0);
    }

    // These are references to the caller's layout and heights, so the builder must not outlive
    // them.
    const kTerrainWriter::Layout& layout;
    const std::vector<int16_t>& heights;
    const int side;
    std::vector<ChunkPlace> order;
    std::map<uint64_t, int> labels;
};

/// The colour image bilinearly sampled at (u, v) in 0..1.
uint32_t SampleImage(const kDdsWriter::Image& image, float u, float v)
{
    // The half-pixel shift maps u onto pixel centres, and the clamp holds the borders; with width
    // 4, u 0.5 gives fx 1.5, blending pixels 1 and 2 equally.
    const float fx = std::clamp(u * float(image.width) - 0.5f, 0.0f, float(image.width - 1));
    const float fy = std::clamp(v * float(image.height) - 0.5f, 0.0f, float(image.height - 1));
    const uint32_t x0 = uint32_t(fx);
    const uint32_t y0 = uint32_t(fy);
    const uint32_t x1 = std::min(x0 + 1, image.width - 1);
    const uint32_t y1 = std::min(y0 + 1, image.height - 1);
    const float ax = fx - float(x0);
    const float ay = fy - float(y0);
    uint32_t result = 0;
    // Each 8-bit channel is blended and rounded on its own, so one channel never carries into the
    // next.
    for (int shift = 0; shift < 32; shift += 8) {
        auto ch = [&](uint32_t x, uint32_t y) { return float((image.At(x, y) >> shift) & 0xFF); };
        const float top = ch(x0, y0) * (1 - ax) + ch(x1, y0) * ax;
        const float bottom = ch(x0, y1) * (1 - ax) + ch(x1, y1) * ax;
        result |= uint32_t(std::lround(top * (1 - ay) + bottom * ay)) << shift;
    }
    return result;
}

} // namespace

int kTerrainWriter::SamplesPerSide(const Layout& layout)
{
    return layout.chunkQuads * (1 << (layout.treeDepth - 1)) + 1;
}

std::string kTerrainWriter::ChunkFile(const Layout& layout, const std::vector<int16_t>& heights)
{
    // treeDepth up to 10 and chunkQuads up to 127 keep chunk coordinates (below 512), vertex
    // counts (at most 128^2 = 16384) and strip indices within the 16-bit fields that Build and
    // WriteMesh write.
    if (layout.treeDepth < 1 || layout.treeDepth > 10 || layout.chunkQuads < 1 || layout.chunkQuads > 127) {
        return std::string();
    }
    const size_t side = size_t(SamplesPerSide(layout));
    // A wrong sample count gives an empty string, which Save refuses.
    if (heights.size() != side * side) {
        return std::string();
    }
    return ChunkBuilder(layout, heights).Build();
}

std::string kTerrainWriter::TexQuadFile(const Tiles& tiles, const kDdsWriter::Image& colour)
{
    if (tiles.treeDepth < 1 || tiles.treeDepth > 8 || tiles.tileSize < 2 || tiles.tileSize > 1024 ||
        colour.width == 0 || colour.height == 0) {
        return std::string();
    }
    Bytes out;
    out.I32(0x54515432);
    out.I32(tiles.treeDepth);
    out.I32(tiles.tileSize);
    out.I32(tiles.dds ? 1 : 0);
    // This is the tile count over all levels, (4^treeDepth - 1) / 3, which is 21 for depth 3.
    const int numTiles = ((1 << (2 * tiles.treeDepth)) - 1) / 3;
    // The table holds an (offset, size) pair per tile, zeroed here and patched as each tile is
    // appended; offsets count from the start of the file.
    const size_t table = out.Size();
    for (int i = 0; i < numTiles; i++) {
        out.I32(0);
        out.I32(0);
    }
    int entry = 0;
    // Unlike chunks, tiles go level by level, so tile (level, row, col) is entry (4^level - 1) / 3
    // + row * 2^level + col.
    for (int level = 0; level < tiles.treeDepth; level++) {
        const int n = 1 << level;
        for (int row = 0; row < n; row++) {
            for (int col = 0; col < n; col++, entry++) {
                kDdsWriter::Image tile(uint32_t(tiles.tileSize), uint32_t(tiles.tileSize), 0);
                for (int py = 0; py < tiles.tileSize; py++) {
                    for (int px = 0; px < tiles.tileSize; px++) {
                        // Pixel centres of the tile are mapped onto the whole image: with n 2, col
                        // 1, tileSize 16 and px 0, u is (1 + 0.5 / 16) / 2 = 0.515625.
                        const float u = (float(col) + (float(px) + 0.5f) / float(tiles.tileSize)) / float(n);
                        const float v = (float(row) + (float(py) + 0.5f) / float(tiles.tileSize)) / float(n);
                        tile.At(uint32_t(px), uint32_t(py)) = SampleImage(colour, u, v);
                    }
                }
                std::string bytes;
                if (tiles.dds) {
                    bytes = kDdsWriter(kDdsWriter::A8R8G8B8).SetLevels(0).AddFace(tile).ToString();
                } else {
                    Bytes raw;
                    // A raw tile is the pixels as little-endian 32-bit words in tile.pixels order,
                    // tileSize^2 * 4 bytes.
                    for (uint32_t argb : tile.pixels) {
                        raw.I32(argb);
                    }
                    bytes = raw.data;
                }
                // Entry order is row-major within a level: column + row * 2^level.
                const size_t at = table + size_t(entry) * 8;
                out.PatchI32(at, int64_t(out.Size()));
                out.PatchI32(at + 4, int64_t(bytes.size()));
                out.data += bytes;
            }
        }
    }
    return out.data;
}

bool kTerrainWriter::Save(const std::string& path, const std::string& bytes)
{
    // Empty bytes, which ChunkFile and TexQuadFile return for bad input, write nothing and give
    // false.
    if (bytes.empty()) {
        return false;
    }
    const std::string temp = path + ".tmp";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), std::streamsize(bytes.size()));
        if (!file) {
            fprintf(stderr, "kTerrainWriter: cannot write '%s'\n", temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    // path is only replaced after the write reported no error; if the rename fails, the .tmp file
    // stays in place.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        fprintf(stderr, "kTerrainWriter: cannot rename '%s' to '%s'\n", temp.c_str(), path.c_str());
        return false;
    }
    return true;
}
