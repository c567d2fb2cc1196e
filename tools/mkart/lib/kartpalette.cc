/*
 * Builds each world's palette texture and turns swatch names into colours and texture coordinates
 * for meshes. Swatches sit in 32-pixel cells, sixteen to a row from the top left, in the order of
 * the Swatches table; eight procedurally painted 128-pixel material tiles fill the rows from 256
 * down, four to a row. Tinted gives every non-glowing swatch its world's look, and both kArtColour
 * and kArtPaletteImage go through it, so a queried colour matches the texel. kArtPaint and
 * kArtSpanTile compute uv from the same layout constants, so placement here and there must change
 * together.
 */
#include "kartpalette.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

const int PaletteSize = 512;
const int SwatchSize = 32;
// Sixteen cells per row; a swatch's cell is column i % 16, row i / 16.
const int SwatchesPerRow = PaletteSize / SwatchSize;
const int TileSize = 128;
// First pixel row of the tiles; the rows between the last swatch row and this one keep the grey
// background.
const int TileTop = 256;

struct Swatch
{
    // The key that SwatchIndex matches exactly, case included.
    const char* name;
    // Packed colour handed to kRgbaHex.
    uint32_t rgb;
    /// Glowing colours keep their hue in every world.
    bool glow;
};

// A swatch's position in this table fixes its cell and so its uv; inserting an entry shifts every
// later swatch, so palette images and meshes painted from them must be rebuilt together.
const Swatch Swatches[] = {
    { "white", 0xF4F1EA, false },       { "black", 0x16161A, false },      { "ink", 0x24222A, false },
    { "grey_dark", 0x45464C, false },   { "grey", 0x7A7C82, false },       { "grey_light", 0xB4B6BA, false },
    { "steel_dark", 0x4A5462, false },  { "steel", 0x8A96A6, false },      { "steel_light", 0xC6D0DA, false },
    { "iron", 0x3A3F4A, false },        { "rust", 0x9A4A24, false },       { "copper", 0xB86A3A, false },
    { "brass", 0xC69A3C, false },       { "gold", 0xF0C02A, false },       { "red_dark", 0x7A1616, false },
    { "red", 0xD0302A, false },         { "red_light", 0xF07060, false },  { "orange", 0xF08A20, false },
    { "yellow", 0xF6D23A, false },      { "yellow_light", 0xFAEA90, false }, { "green_dark", 0x2E5A24, false },
    { "green", 0x4E9A32, false },       { "green_light", 0x8CCB4E, false }, { "olive", 0x6E7A34, false },
    { "blue_dark", 0x1E3466, false },   { "blue", 0x3064C0, false },       { "blue_light", 0x7AAAE8, false },
    { "cyan", 0x3CC0D0, false },        { "teal", 0x1E7A78, false },       { "purple_dark", 0x3A1E52, false },
    { "purple", 0x7A3CA8, false },      { "pink", 0xE67AB4, false },       { "brown_dark", 0x3E2614, false },
    { "brown", 0x6E4526, false },       { "wood", 0x9C6A3A, false },       { "wood_light", 0xC8965C, false },
    { "straw", 0xDCC070, false },       { "skin", 0xEAB48C, false },       { "skin_dark", 0xB47A52, false },
    { "hair", 0x4A2E1A, false },        { "cloth_red", 0xB42E2E, false },  { "cloth_blue", 0x2E4E9A, false },
    { "cloth_green", 0x3E7A3A, false }, { "cloth_cream", 0xE8DCB8, false }, { "leather", 0x7A4A2A, false },
    { "glass", 0x9CD4F0, false },       { "glass_dark", 0x2A4A66, false }, { "stone_dark", 0x4E4C4A, false },
    { "stone", 0x8A867E, false },       { "stone_light", 0xBEB8AC, false }, { "snow", 0xF2F6FA, false },
    { "ice", 0xB8E2F2, false },         { "glow_white", 0xFFFFF0, true },  { "glow_yellow", 0xFFE65A, true },
    { "glow_orange", 0xFF9A2A, true },  { "glow_red", 0xFF3A2A, true },    { "glow_green", 0x6AFF5A, true },
    { "glow_blue", 0x5AC8FF, true },    { "glow_purple", 0xC87AFF, true }, { "smoke_dark", 0x2E2C2E, false },
    { "smoke", 0x8E8C8A, false },       { "cloud_dark", 0x4E5262, false }, { "cloud", 0x9EA4B4, false },
};
const int NumSwatches = int(sizeof(Swatches) / sizeof(Swatches[0]));
// Four rows of sixteen keep every swatch above row 128, clear of the tiles at TileTop.
static_assert(NumSwatches <= 64, "the palette holds 64 swatches");

// Linear search by exact name, so the first match wins; an unknown name prints to stderr and ends
// the process with status 1, so callers never receive an invalid index.
int SwatchIndex(const char* name)
{
    for (int i = 0; i < NumSwatches; i++) {
        if (0 == strcmp(Swatches[i].name, name)) {
            return i;
        }
    }
    fprintf(stderr, "mkart: no colour '%s' in the palette\n", name);
    exit(1);
}

/// A world's light: colours lean towards its tint and take its contrast.
struct WorldLook
{
    // The colour every swatch leans towards.
    uint32_t tint;
    // Mix weight towards the tint; zero leaves the colour as it is.
    float amount;
    // Scale of each channel's distance from the colour's own grey; above one strengthens colour,
    // below one washes it out.
    float saturation;
    // Factor passed to kShade after tinting.
    float brightness;
};

// Common, and any value not listed, gets a white tint at zero weight, so only its slight
// saturation boost changes colours.
WorldLook Look(kArtWorld world)
{
    switch (world) {
    case kArtWorld::Meadows: return { 0xFFE0A0, 0.10f, 1.10f, 1.04f };
    case kArtWorld::Peaks: return { 0x9CC0FF, 0.16f, 0.85f, 1.00f };
    case kArtWorld::Citadel: return { 0xD07A40, 0.18f, 0.90f, 0.92f };
    default: return { 0xFFFFFF, 0.0f, 1.05f, 1.0f };
    }
}

// Saturates around the channel mean, then mixes towards the tint, then shades. Example: (0.5, 0.3,
// 0.1) has grey 0.3, and saturation 1.1 gives (0.52, 0.3, 0.08). Results can leave the 0..1 range,
// which is why callers pass them through Clamped.
kRgba Tinted(kArtWorld world, const Swatch& s)
{
    kRgba c = kRgbaHex(s.rgb);
    if (s.glow) {
        // Glowing swatches skip the whole world look, so they match in every world.
        return c;
    }
    const WorldLook look = Look(world);
    const float grey = (c.r + c.g + c.b) / 3.0f;
    auto sat = [&](float v) { return grey + (v - grey) * look.saturation; };
    // Alpha is forced to one here whatever kRgbaHex set.
    c = { sat(c.r), sat(c.g), sat(c.b), 1.0f };
    c = kMix(c, kRgbaHex(look.tint), look.amount);
    return kShade(c, look.brightness);
}

float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

kRgba Clamped(const kRgba& c)
{
    return { Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a) };
}

/// One material tile, painted into the square at (x0, y0).
void PaintTile(kCanvas& c, kArtWorld world, kArtTile tile, int x0, int y0)
{
    // Distinct for every tile and world pair: worlds differ by at most 3, and 5 * 3 is less than
    // 17, so no world change can cancel a tile change.
    const int seed = 17 * int(tile) + 5 * int(world);
    // Searches and tints by name on each call, so the work repeats for every pixel.
    auto colour = [&](const char* name) { return Tinted(world, Swatches[SwatchIndex(name)]); };
    // Dividing by scale widens the features: scale 32 gives patterns about four times broader than
    // scale 8.
    auto noise = [&](float x, float y, float scale, int octaves) {
        return kFractalNoise(x / scale, y / scale, octaves, seed, 0);
    };
    c.Paint(x0, y0, x0 + TileSize, y0 + TileSize, [&](float px, float py) {
        // Paint hands absolute canvas coordinates; subtracting the corner makes every pattern
        // start at the tile's own origin.
        const float x = px - float(x0), y = py - float(y0);
        kRgba out;
        switch (tile) {
        case kArtTile::Planks: {
            // Horizontal boards with grain and dark gaps.
            const int board = int(y / 16.0f);
            // x is squeezed and y stretched so the grain runs along the board; the board offset
            // keeps neighbouring boards from sharing grain.
            const float grain = noise(x * 0.25f, y * 3.0f + float(board) * 40.0f, 6.0f, 3);
            out = kMix(colour("wood"), colour("wood_light"), grain);
            // One brightness per board, taken from noise at the board's index, so each board reads
            // as a separate piece.
            out = kShade(out, 0.85f + 0.3f * kNoise(float(board) * 3.1f, 0.5f, seed));
            // A 1.5-pixel gap tops every board, and a butt joint falls every 96 pixels, moved 37
            // pixels per board; for board 1 the joint is near x = 59.
            if (std::fmod(y, 16.0f) < 1.5f || std::fabs(std::fmod(x + float(board) * 37.0f, 96.0f)) < 1.2f) {
                out = colour("brown_dark");
            }
            break;
        }
        case kArtTile::Plates: {
            const float gx = std::fmod(x, 64.0f), gy = std::fmod(y, 42.0f);
            out = kShade(colour("steel"), 0.9f + 0.15f * noise(x, y, 24.0f, 3));
            // The first 1.5 pixels of each plate are a dark seam and the next 1.5 a light bevel.
            if (gx < 1.5f || gy < 1.5f) {
                out = colour("steel_dark");
            } else if (gx < 3.0f || gy < 3.0f) {
                out = colour("steel_light");
            }
            break;
        }
        case kArtTile::Rivets: {
            out = kShade(colour("iron"), 0.85f + 0.3f * noise(x, y, 20.0f, 4));
            // rx and ry run from -16 to 16 within each 32-pixel cell; the distance is measured
            // from (12, 12), so each rivet sits at cell position (28, 28), for example x = 28
            // gives rx = 12.
            const float rx = std::fmod(x, 32.0f) - 16.0f, ry = std::fmod(y, 32.0f) - 16.0f;
            const float d = std::hypot(rx - 12.0f, ry - 12.0f);
            if (d < 3.0f) {
                // Light at the rivet's centre, darkening to its rim.
                out = kMix(colour("steel_light"), colour("steel_dark"), d / 3.0f);
            }
            // Drawn last, so the seam every 64 rows covers any rivet under it.
            if (std::fmod(y, 64.0f) < 2.0f) {
                out = colour("ink");
            }
            break;
        }
        case kArtTile::Bricks: {
            const int row = int(y / 12.0f);
            // Odd rows move by 14, half of a 28-pixel brick, giving a running bond; the first 2
            // pixels of each brick and row are mortar.
            const float bx = std::fmod(x + float(row % 2) * 14.0f, 28.0f), by = std::fmod(y, 12.0f);
            out = kMix(colour("rust"), colour("red_dark"), noise(x + float(row) * 50.0f, y, 10.0f, 2));
            if (bx < 2.0f || by < 2.0f) {
                out = colour("stone_light");
            }
            break;
        }
        case kArtTile::Rock: {
            const float n = noise(x, y, 32.0f, 5);
            out = kMix(colour("stone_dark"), colour("stone_light"), n);
            break;
        }
        case kArtTile::Canvas: {
            // Alternating 2-pixel squares, with the off squares at 0.92 brightness, give the
            // weave.
            const float weave = (std::fmod(x, 4.0f) < 2.0f) != (std::fmod(y, 4.0f) < 2.0f) ? 1.0f : 0.92f;
            out = kShade(colour("cloth_cream"), weave * (0.9f + 0.15f * noise(x, y, 40.0f, 2)));
            break;
        }
        case kArtTile::Feathers: {
            // Overlapping rows of feather tips.
            const int row = int(y / 14.0f);
            // fx is centred on the feather, -9 to 9; odd rows move half a feather width.
            const float fx = std::fmod(x + float(row % 2) * 9.0f, 18.0f) - 9.0f, fy = std::fmod(y, 14.0f);
            // Zero at the top centre of a feather and reaching one at its sides and bottom;
            // Clamp01 keeps the purple from going negative past that.
            const float edge = std::fabs(fx) / 9.0f + fy / 14.0f;
            out = kMix(colour("ink"), colour("purple_dark"), Clamp01(1.0f - edge) * 0.6f);
            break;
        }
        case kArtTile::Ice: {
            const float n = noise(x, y, 28.0f, 4);
            out = kMix(colour("ice"), colour("snow"), n);
            // Cracks are the thin band where a second noise lies within 0.02 of 0.5.
            if (std::fabs(noise(x * 2.0f, y, 20.0f, 2) - 0.5f) < 0.02f) {
                out = colour("blue_light");
            }
            break;
        }
        }
        return Clamped(kWithAlpha(out, 1.0f));
    });
}

} // namespace

const char* kArtWorldName(kArtWorld world)
{
    switch (world) {
    case kArtWorld::Meadows: return "meadows";
    case kArtWorld::Peaks: return "peaks";
    case kArtWorld::Citadel: return "citadel";
    // Common and any unlisted value share the name "common".
    default: return "common";
    }
}

std::string kArtPaletteFile(kArtWorld world)
{
    return std::string("textures:art/palette_") + kArtWorldName(world) + ".dds";
}

kRgba kArtColour(kArtWorld world, const char* name)
{
    // Ends the program on an unknown name, like every other lookup here.
    return Clamped(Tinted(world, Swatches[SwatchIndex(name)]));
}

kCanvas kArtPaletteImage(kArtWorld world)
{
    // Grey shows in every cell that has no swatch or tile.
    kCanvas c(PaletteSize, PaletteSize, kRgbaHex(0x808080));
    for (int i = 0; i < NumSwatches; i++) {
        // Example: swatch 20 lands at x = 4 * 32 = 128, y = 1 * 32 = 32.
        const int x = (i % SwatchesPerRow) * SwatchSize;
        const int y = (i / SwatchesPerRow) * SwatchSize;
        c.Set(x, y, x + SwatchSize, y + SwatchSize, kArtColour(world, Swatches[i].name));
    }
    // Eight passes, one per kArtTile value; tile 5 lands at x = 128, y = 256 + 128 = 384.
    for (int t = 0; t < 8; t++) {
        PaintTile(c, world, kArtTile(t), (t % 4) * TileSize, TileTop + (t / 4) * TileSize);
    }
    return c;
}

void kArtPaint(kMeshBuilder& b, const char* colour)
{
    const int i = SwatchIndex(colour);
    // Aims at the cell's centre so filtering never reaches a neighbour; swatch 20 gives u = 4.5 *
    // 32 / 512 = 0.28125, v = 1.5 * 32 / 512 = 0.09375.
    const float u = (float(i % SwatchesPerRow) + 0.5f) * float(SwatchSize) / float(PaletteSize);
    const float v = (float(i / SwatchesPerRow) + 0.5f) * float(SwatchSize) / float(PaletteSize);
    b.SetPaint(u, v);
}

void kArtSpanTile(kMeshBuilder& b, kArtTile tile)
{
    const int t = int(tile);
    // An inset keeps the filtered edges inside the tile.
    const float x0 = float((t % 4) * TileSize + 4), y0 = float(TileTop + (t / 4) * TileSize + 4);
    // Four pixels off each side leaves 120. Example: Rock (4) spans pixels 4..124 in x and
    // 388..508 in y.
    const float size = float(TileSize - 8);
    const float s = float(PaletteSize);
    b.SetPaintRect(x0 / s, y0 / s, (x0 + size) / s, (y0 + size) / s);
}
