// mkterrain: writes the sample terrain.
//
//     mkterrain <folder>
//
// writes <folder>/hills.chu (4 levels of 8x8-quad chunks, 512 world units
// across) and <folder>/hills.tqt2 (4 levels of 64-pixel A8R8G8B8 DDS tiles)
// from rolling hills and a colour image shaded by height and slope.
#include "content/kterrainwriter.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

float Hill(float x, float z)
{
    // The three terms have amplitudes 40, 25 and 6, so the height always stays within about ±71
    // units.
    return 40.0f * std::sin(x * 0.021f) * std::cos(z * 0.017f) + 25.0f * std::sin((x + 2.0f * z) * 0.009f) +
           6.0f * std::sin(x * 0.11f + 1.3f) * std::sin(z * 0.13f);
}

uint32_t Shade(float height, float slope)
{
    // Grass low down, rock on steep or high ground, snow on the tops.
    float r = 0.25f, g = 0.55f, b = 0.2f;
    // Snow is tested first, so ground above 45 stays white even where it is steep.
    if (height > 45.0f) {
        r = g = b = 0.92f;
    } else if (height > 20.0f || slope > 0.8f) {
        r = 0.5f;
        g = 0.42f;
        b = 0.33f;
    }
    // Each channel is clamped to [0, 1] and scaled to 0..255: 0.92 becomes 235 and 0.25 becomes
    // 64.
    auto c = [](float v) { return uint32_t(std::lround(std::fmin(1.0f, std::fmax(0.0f, v)) * 255.0f)); };
    // The opaque alpha goes in the top byte, then red, green and blue, which is the A8R8G8B8
    // order.
    return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || !argv[1][0]) {
        fprintf(stderr, "usage: mkterrain <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    // The error_code overload does not throw, and a folder that already exists is not reported as
    // an error.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        fprintf(stderr, "mkterrain: cannot make the folder '%s'\n", folder.c_str());
        return 1;
    }

    kTerrainWriter::Layout layout;
    layout.treeDepth = 4;
    layout.chunkQuads = 8;
    layout.chunkDimension = 64.0f;
    layout.verticalScale = 0.01f;
    const int side = kTerrainWriter::SamplesPerSide(layout);
    // 64 units over 8 quads gives one height sample every 8 world units.
    const float sampleSpacing = layout.chunkDimension / float(layout.chunkQuads);
    std::vector<int16_t> heights(size_t(side) * size_t(side));
    for (int z = 0; z < side; z++) {
        for (int x = 0; x < side; x++) {
            const float h = Hill(x * sampleSpacing, z * sampleSpacing);
            // Heights are stored in steps of verticalScale, so 71 units becomes 7100, well inside
            // the int16 range.
            heights[size_t(z) * size_t(side) + size_t(x)] = int16_t(std::lround(h / layout.verticalScale));
        }
    }

    const uint32_t imageSize = 256;
    const float worldSize = sampleSpacing * float(side - 1);
    kDdsWriter::Image colour(imageSize, imageSize, 0);
    for (uint32_t y = 0; y < imageSize; y++) {
        for (uint32_t x = 0; x < imageSize; x++) {
            // Each pixel samples the terrain at its centre, hence the +0.5.
            const float wx = (float(x) + 0.5f) * worldSize / float(imageSize);
            const float wz = (float(y) + 0.5f) * worldSize / float(imageSize);
            // Central differences span 2 units, so halving the gradient's length below gives the
            // rise per unit, which Shade compares with 0.8.
            const float dx = Hill(wx + 1.0f, wz) - Hill(wx - 1.0f, wz);
            const float dz = Hill(wx, wz + 1.0f) - Hill(wx, wz - 1.0f);
            colour.At(x, y) = Shade(Hill(wx, wz), std::sqrt(dx * dx + dz * dz) * 0.5f);
        }
    }
    kTerrainWriter::Tiles tiles;
    tiles.treeDepth = 4;
    tiles.tileSize = 64;
    tiles.dds = true;

    const std::string chu = (folder / "hills.chu").string();
    const std::string tqt = (folder / "hills.tqt2").string();
    // With ||, a failed chunk file stops the texture file from being attempted at all.
    if (!kTerrainWriter::Save(chu, kTerrainWriter::ChunkFile(layout, heights)) ||
        !kTerrainWriter::Save(tqt, kTerrainWriter::TexQuadFile(tiles, colour))) {
        fprintf(stderr, "mkterrain: could not write '%s' and '%s'\n", chu.c_str(), tqt.c_str());
        return 1;
    }
    return 0;
}
