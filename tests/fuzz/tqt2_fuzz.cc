// Fuzzes the terrain tile reader: any bytes are refused by Open, or give a
// tree whose every tile lies inside the file; raw tiles are then made as
// textures on the Null device (DDS tiles are the DDS fuzzer's ground).
#include "kterrainfuzz.h"
#include "gfx2/ktexture2.h"
#include "terrain/ktexturequadtree.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16)) {
        return 0;
    }
    const kfuzz::FileFuzzer& fz = kfuzz::TheFileFuzzer("tqt2_fuzz", ".tqt2");
    kfuzz::TheTerrainGfx();
    fz.Write(data, size);
    kTextureQuadTree tree;
    if (!tree.Open(fz.fileName.c_str())) {
        kfuzz::Check(!tree.IsOpen());
        return 0;
    }
    const int depth = tree.GetTreeDepth();
    kfuzz::Check(depth >= 1 && depth <= kTextureQuadTree::MaxTreeDepth);
    kfuzz::Check(tree.GetTileSize() >= 2);
    kfuzz::Check(((int64_t(1) << (2 * depth)) - 1) / 3 * 8 + 16 <= int64_t(size));
    if (!tree.GetDdsTiles()) {
        int made = 0;
        for (int level = 0; level < depth && made < 64; level++) {
            const int n = 1 << level;
            for (int i = 0; i < n * n && made < 64; i++, made++) {
                kTexture2* tex = tree.LoadTexture(level, i % n, i / n);
                kfuzz::Check(nullptr != tex && tex->IsValid() && tex->GetWidth() == tree.GetTileSize());
                tex->Release();
            }
        }
    }
    tree.Close();
    return 0;
}
