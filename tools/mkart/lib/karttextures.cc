/*
 * Paints the game's textures procedurally, one pixel at a time, and stores them as DDS files in
 * kArtFiles. The textures are per-world skies, two-layer backdrops, ground tops and sides, palette
 * swatches and particle sprites. Each image function creates a kCanvas and fills it with
 * kCanvas::Paint, passing a lambda that maps a pixel position to a colour. kArtMakeTextures sends
 * each canvas to kArtAddTexture, which encodes it, adds it to the files and writes a manifest
 * line. The world argument must be 1 to 3, because the look tables are indexed with world - 1.
 */
#include "karttextures.h"
#include "karteffectkit.h"
#include "kartmodel.h"
#include "kartpalette.h"

#include <algorithm>
#include <cmath>

namespace
{

const float Pi = 3.14159265f;

float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// The ramp works in both directions: with a > b it falls from 1 to 0, as the snow and sprite edges
// use it. For example, SmoothStep(0.12, 0, 0.06) gives t = 0.5 and a result of 0.5.
float SmoothStep(float a, float b, float x)
{
    const float t = Clamp01((x - a) / (b - a));
    return t * t * (3.0f - 2.0f * t);
}

/// Tiling noise across a width of w pixels: cells of scale pixels.
float Wrapped(float x, float y, float w, float scale, int octaves, int seed)
{
    // Rounds the number of noise cells across the width to a whole number, at least 1, and passes
    // it to kFractalNoise as the period, so the left and right edges match. For example, w = 512
    // and scale = 96 gives 5 cells of 102.4 px. Only x is made periodic; y is just divided by
    // scale.
    const int period = std::max(1, int(std::lround(w / scale)));
    return kFractalNoise(x * float(period) / w, y / scale, octaves, seed, period);
}

//--- skies ----------------------------------------------------------------------
kCanvas Sky(int world)
{
    const int w = 512, h = 512;
    kCanvas c(w, h);
    struct Look
    {
        uint32_t top, bottom, cloud, shade;
        float cover;
    };
    // One look per world. top and bottom are the gradient ends, cloud and shade are the lit and
    // dark cloud colours, and cover is the noise threshold, so a lower cover lets more cloud
    // through.
    const Look looks[] = {
        { 0x2F6CC8, 0xCFE6FA, 0xFFFFFF, 0xB8C8DC, 0.55f },
        { 0x1C2844, 0x8C9CB4, 0xBCC4D0, 0x4C5870, 0.42f },
        { 0x2A1828, 0xF09048, 0xF0B070, 0x6A3A38, 0.5f },
    };
    const Look& l = looks[world - 1];
    c.Paint(0, 0, w, h, [&](float x, float y) {
        const float v = y / float(h);
        kRgba sky = kMix(kRgbaHex(l.top), kRgbaHex(l.bottom), std::pow(v, 0.8f));
        // Clouds thicken towards the horizon; their bellies are darker.
        const float n = Wrapped(x, y * 2.2f, float(w), 96.0f, 5, 11 * world);
        // Damps the noise near the top: band is 0.35 above v = 0.05 and reaches 1 by v = 0.7, so
        // clouds gather lower down.
        const float band = 0.35f + 0.65f * SmoothStep(0.05f, 0.7f, v);
        const float cloud = SmoothStep(l.cover, l.cover + 0.18f, n * band + 0.12f);
        const float belly = Wrapped(x, y * 2.2f + 12.0f, float(w), 96.0f, 4, 11 * world);
        // A second noise field, sampled 12 px lower, darkens the cloud wherever it exceeds the
        // first. Where the two are equal, the cloud is still 30% of the way to the shade colour.
        const kRgba cc = kMix(kRgbaHex(l.cloud), kRgbaHex(l.shade), Clamp01((belly - n) * 3.0f + 0.3f));
        sky = kMix(sky, cc, cloud * 0.9f);
        if (world == 1) {
            // A low sun's haze.
            const float d = std::hypot(x / float(w) - 0.3f, (v - 0.72f) * 1.4f);
            sky = kMix(sky, kRgbaHex(0xFFF4D0), 0.45f * std::exp(-d * d * 30.0f));
        }
        if (world == 3) {
            // Smog bands.
            const float smog = Wrapped(x * 0.3f, y * 6.0f, float(w), 128.0f, 3, 77);
            sky = kMix(sky, kRgbaHex(0x5A3A30), 0.3f * SmoothStep(0.5f, 0.8f, smog) * v);
        }
        return kWithAlpha(sky, 1.0f);
    });
    return c;
}

//--- backdrops ------------------------------------------------------------------
/// The height of a ridge at x (0..1 of the layer, from the layer's top).
typedef float (*Ridge)(float x, int layer);

float Hills(float x, int layer)
{
    const float p = 2.0f * Pi * x;
    // The near layer runs down to the ground: its ridge is higher in it.
    return layer == 0 ? 0.45f + 0.12f * std::sin(p * 2.0f + 1.0f) + 0.08f * std::sin(p * 5.0f)
                      : 0.2f + 0.084f * std::sin(p * 3.0f) + 0.034f * std::sin(p * 7.0f + 2.0f);
}

float Peaks(float x, int layer)
{
    // Sharp teeth: triangle waves of two periods.
    auto tri = [](float v) { return std::fabs(v - std::floor(v) - 0.5f) * 2.0f; };
    // tri(v) is 1 at whole numbers and 0 at halves. The whole-number multipliers 5, 17, 4 and 13
    // keep the teeth continuous across the wrap.
    return layer == 0 ? 0.1f + 0.55f * tri(x * 5.0f) + 0.12f * tri(x * 17.0f + 0.3f)
                      : 0.3f + 0.4f * tri(x * 4.0f + 0.25f) + 0.1f * tri(x * 13.0f);
}

/// Where the k-th of the rolling hills in front of the near ridge shows
/// its shoulder (0..1 of the layer, from its top).
float Shoulder(float u, int k)
{
    const float p = 2.0f * Pi * u;
    // The three shoulders lie around 0.45, 0.62 and 0.8, and their ranges do not overlap, so they
    // always increase with k. Any k other than 1 or 2 gets the third shoulder.
    switch (k) {
    case 1:
        return 0.45f + 0.05f * std::sin(p * 2.0f + 1.3f) + 0.025f * std::sin(p * 5.0f + 0.4f);
    case 2:
        return 0.62f + 0.045f * std::sin(p * 3.0f + 2.1f) + 0.02f * std::sin(p * 8.0f + 1.0f);
    default:
        return 0.8f + 0.035f * std::sin(p * 4.0f + 0.2f) + 0.018f * std::sin(p * 9.0f + 2.5f);
    }
}

/// A disc drawn again across the texture's left or right edge, so that
/// the panels join.
void WrappedDisc(kCanvas& c, float x, float y, float radius, const kRgba& colour)
{
    // Draws copies shifted by one texture width to either side. Copies lying wholly outside the
    // texture, with a one-pixel margin, are skipped.
    for (float dx : { -float(c.Width()), 0.0f, float(c.Width()) }) {
        if (x + dx + radius > -1.0f && x + dx - radius < float(c.Width()) + 1.0f) {
            c.Disc(x + dx, y, radius, colour);
        }
    }
}

/// The meadows' near hills, from their ridge down to below the ground's
/// far edge: rolling hills one before the other, rows of fields along
/// them (meadows, crops, woods) bounded by hedges, lone trees, hazier
/// further up.
void NearHills(kCanvas& c, int y0, int h)
{
    const int w = c.Width();
    const uint32_t crops[] = { 0x62A040, 0x72AA46, 0x559838, 0x86B64C, 0xA6BC56, 0x6CA442, 0x5C9C3C, 0xB4B464 };
    const int numCrops = int(sizeof(crops) / sizeof(crops[0]));
    const kRgba hedge = kRgbaHex(0x2E5422), wood = kRgbaHex(0x345E2C), haze = kRgbaHex(0xA4CCBC);
    // Fields a row, and the rows' height in pixels, on each hill.
    const int across[] = { 14, 11, 8, 6 };
    const float rowHeight[] = { 10.0f, 13.0f, 17.0f, 22.0f };
    c.Paint(0, y0, w, y0 + h, [&](float x, float y) {
        const float u = x / float(w);
        const float v = (y - float(y0)) / float(h);
        const float n = Wrapped(x, y, float(w), 40.0f, 4, 32);
        const float ridge = Hills(u, 1) + 0.012f * (n - 0.5f);
        if (v < ridge) {
            return kRgba();
        }
        // The hill the pixel lies on, and how far down its flank.
        int hill = 0;
        float top = ridge;
        // Because the shoulders increase with k, the last one the pixel lies below decides its
        // hill. Above the first shoulder the pixel is on hill 0, whose top is the ridge.
        for (int k = 1; k <= 3; k++) {
            if (v >= Shoulder(u, k)) {
                hill = k;
                top = Shoulder(u, k);
            }
        }
        // The nearest hill's foot is placed below the texture bottom, so its shading never reaches
        // the darkest value. The 0.02 floor keeps the division finite.
        const float foot = hill < 3 ? Shoulder(u, hill + 1) : 1.05f;
        const float down = Clamp01((v - top) / std::max(0.02f, foot - top));
        const float depth = (v - top) * float(h);
        // Rows of fields follow the hill; hedges across a row lean.
        const float rowAt = depth / rowHeight[hill] + 0.35f * Wrapped(x, 0.0f, float(w), 170.0f, 2, 90 + hill);
        const float row = std::floor(rowAt), inRow = rowAt - row;
        const int fields = across[hill];
        const float lean = kNoise(row, float(hill), 91) - 0.5f;
        // Splits the width into `fields` columns. The lean term moves a boundary further the
        // deeper the pixel lies in its row, so hedges across a row slant.
        const float fieldAt = x * float(fields) / float(w) + lean * inRow +
                              0.5f * Wrapped(x, row * 50.0f, float(w), 120.0f, 2, 93 + hill);
        const float field = std::floor(fieldAt), inField = fieldAt - field;
        // Wraps the field index into 0..fields-1, negatives included, so fields at both edges get
        // the same colour. For example, with 14 fields, field -1 gives ((-1 % 14) + 14) % 14 = 13.
        const int wrapped = ((int(field) % fields) + fields) % fields;
        // One random value per field, row and hill chooses between wood (below 0.09) and a crop
        // colour, spread over the eight crops by pick * 97.
        const float pick = kNoise(float(wrapped), row + 40.0f * float(hill), 95);
        const float fine = Wrapped(x, y, float(w), 4.0f, 2, 61);
        kRgba out;
        if (pick < 0.09f) {
            // A wood: a mass of round crowns.
            out = kShade(wood, 0.75f + 0.45f * fine);
        } else {
            out = kShade(kRgbaHex(crops[int(pick * 97.0f) % numCrops]), 0.96f + 0.08f * n + 0.03f * fine);
        }
        // Hedges along most rows and across some fields, with gaps.
        const float lump = Wrapped(x, y, float(w), 3.0f, 2, 71);
        const float width = (0.6f + 0.25f * float(hill)) * (0.7f + 0.6f * lump);
        // A hedge runs along a row where the pixel is within `width` pixels of the row's edge,
        // unless the gap noise is at or above 0.72. Hedges across a row need the pixel within
        // `width` pixels of a field boundary, on fields whose noise exceeds 0.4.
        const bool alongRow = std::min(inRow, 1.0f - inRow) * rowHeight[hill] < width &&
                              Wrapped(x, row * 13.0f, float(w), 40.0f, 1, 97) < 0.72f;
        const bool acrossRow = std::min(inField, 1.0f - inField) * float(w) / float(fields) < width &&
                               kNoise(float(wrapped), row, 99) > 0.4f;
        if (alongRow || acrossRow) {
            out = kMix(out, kShade(hedge, 0.85f + 0.3f * lump), 0.85f);
        }
        // The sun lights the hills' tops; their feet lie in shade, and a
        // line of trees stands along each shoulder.
        out = kShade(out, 1.18f - 0.3f * down);
        // The first 1.5 to 4 pixels below each shoulder become a dark line of trees. Hill 0 is
        // excluded because its top is the ridge.
        if (hill > 0 && depth < 1.5f + 2.5f * lump) {
            out = kShade(hedge, 0.8f + 0.35f * lump);
        }
        // Adds aerial haze, 30% at the layer's top and none below 0.6 of its height.
        out = kMix(out, haze, 0.3f * (1.0f - SmoothStep(0.0f, 0.6f, v)));
        // Alpha rises over one pixel below the ridge, which smooths the skyline.
        return kWithAlpha(out, Clamp01((v - ridge) * float(h)));
    });
    // Lone trees over the fields, larger nearer the viewer.
    for (int i = 0; i < 90; i++) {
        // Positions come from kNoise seeded by the index, so the trees are the same on every run.
        // Trees whose v is above the ridge plus 0.05 are skipped.
        const float x = float(w) * kNoise(float(i), 5.0f, 81);
        const float v = 0.3f + 0.62f * kNoise(float(i), 6.0f, 81);
        if (v < Hills(x / float(w), 1) + 0.05f) {
            continue;
        }
        const float y = float(y0) + v * float(h);
        // Radius grows from 1.2 px at the top to 3.6 px at the bottom; for example, v = 0.5 gives
        // 2.4 px. A translucent shadow is drawn down-right, then the crown, then a highlight
        // up-left.
        const float radius = 1.2f + 2.4f * v;
        WrappedDisc(c, x + 0.5f * radius, y + 0.4f * radius, radius, kRgbaHex(0x1E3A16, 0.45f));
        WrappedDisc(c, x, y, radius, kRgbaHex(0x30582A));
        WrappedDisc(c, x - 0.3f * radius, y - 0.3f * radius, radius * 0.5f, kRgbaHex(0x4A7A36));
    }
    // Trees along the ridge, against the sky.
    for (int i = 0; i < 30; i++) {
        // 1024 is the backdrop width fixed in kArtBackdropImage. The crowns sit on a line one
        // pixel above the ridge.
        const float x = 1024.0f * kNoise(float(i) * 3.3f, 1.0f, 4);
        const float top = float(y0) + float(h) * Hills(x / 1024.0f, 1) - 1.0f;
        const float radius = 3.0f + 2.5f * kNoise(float(i), 2.0f, 4);
        WrappedDisc(c, x, top - radius * 0.6f, radius, kRgbaHex(0x3A6A30));
        WrappedDisc(c, x - 0.3f * radius, top - radius, radius * 0.5f, kRgbaHex(0x4E7E3C));
    }
}

void PaintLayer(kCanvas& c, int world, int layer, int y0, int h)
{
    const int w = c.Width();
    // One pair per world: the far layer 0 is the paler colour, the near layer 1 the darker one.
    const uint32_t bodies[3][2] = { { 0x7CA8A0, 0x3E7A34 }, { 0x8A98B4, 0x4A5466 }, { 0x6A4A4A, 0x2E2428 } };
    const kRgba body = kRgbaHex(bodies[world - 1][layer]);
    c.Paint(0, y0, w, y0 + h, [&](float x, float y) {
        const float u = x / float(w);
        const float v = (y - float(y0)) / float(h);
        const float n = Wrapped(x, y, float(w), 40.0f, 4, 31 * world + layer);
        if (world == 3) {
            // Factory halls: blocks of roofs, chimneys and lit windows.
            const int block = int(u * 16.0f);
            // The layer is split into 16 blocks, each with its own roof height; the near layer's
            // roofs sit 0.05 lower.
            const float roof = 0.35f + 0.3f * kNoise(float(block) * 1.7f, float(layer), 5, 16) + 0.05f * float(layer);
            const float cx = std::fmod(u * 16.0f, 1.0f);
            // A chimney stands in every third block, with the block chosen by layer. It is a
            // column from 0.25 to 0.35 across the block and rises up to 0.3 above the roof.
            const bool chimney = (block % 3 == layer) && std::fabs(cx - 0.3f) < 0.05f && v > roof - 0.3f;
            // Only the near layer gets saw-tooth roofs, four teeth per block, each rising up to
            // 0.08 above the roof line.
            const bool saw = (layer == 1) && v > roof - 0.08f * std::fmod(cx * 4.0f, 1.0f);
            if (v < roof && !chimney && !saw) {
                return kRgba();
            }
            kRgba out = kShade(body, 0.85f + 0.25f * n);
            const float wx = std::fmod(x, 12.0f), wy = std::fmod(y, 14.0f);
            // Windows sit on a 12 × 14 px grid, each a 5 × 6 px rectangle. Noise decides which
            // cells are lit, and windows start only 0.08 below the roof.
            if (!chimney && v > roof + 0.08f && wx > 4.0f && wx < 9.0f && wy > 4.0f && wy < 10.0f &&
                kNoise(std::floor(x / 12.0f), std::floor(y / 14.0f), 9) > 0.45f) {
                out = kRgbaHex(layer ? 0xFFD070 : 0xC89050);
            }
            return kWithAlpha(out, 1.0f);
        }
        const float ridge = (world == 1 ? Hills(u, layer) : Peaks(u, layer)) + 0.03f * (n - 0.5f);
        if (v < ridge) {
            return kRgba();
        }
        const float edge = Clamp01((v - ridge) * float(h));
        kRgba out = kShade(body, 0.8f + 0.35f * n);
        if (world != 1) {
            // Snow on the tops, fading down the flanks.
            const float snow = SmoothStep(0.12f, 0.0f, v - ridge - 0.1f * n);
            out = kMix(out, kRgbaHex(layer ? 0xE8F0F8 : 0xD0DCEC), snow);
        }
        return kWithAlpha(out, edge);
    });
}

} // namespace

kCanvas kArtBackdropImage(int world)
{
    // The far layer fills the top half and the near layer the bottom half. In the meadows the near
    // layer is the detailed field landscape instead of a plain ridge.
    const int half = kArtBackdropTextureHeight / 2;
    kCanvas c(1024, kArtBackdropTextureHeight);
    PaintLayer(c, world, 0, 0, half);
    if (world == 1) {
        NearHills(c, half, half);
    } else {
        PaintLayer(c, world, 1, half, half);
    }
    return c;
}

namespace
{

//--- grounds ------------------------------------------------------------------
kCanvas GroundTop(int world)
{
    const int s = 256;
    kCanvas c(s, s);
    c.Paint(0, 0, s, s, [&](float x, float y) {
        const float n = Wrapped(x, y, float(s), 32.0f, 5, 7 * world);
        const float fine = Wrapped(x, y, float(s), 6.0f, 2, 9 * world);
        const float v = y / float(s);
        kRgba out;
        if (world == 1) {
            out = kMix(kRgbaHex(0x3E7A28), kRgbaHex(0x7CB840), n * 0.8f + fine * 0.2f);
            // A dirt road along the ground, with ruts.
            const float road = SmoothStep(0.32f, 0.35f, v) * (1.0f - SmoothStep(0.52f, 0.55f, v));
            kRgba dirt = kMix(kRgbaHex(0x8A6A40), kRgbaHex(0xB89466), fine);
            if (std::fabs(v - 0.38f) < 0.012f || std::fabs(v - 0.49f) < 0.012f) {
                dirt = kShade(dirt, 0.75f);
            }
            out = kMix(out, dirt, road);
            // Where sparse small noise exceeds 0.86 off the road, a yellow or white flower is
            // drawn.
            if (Wrapped(x, y, float(s), 3.0f, 1, 13) > 0.86f && road < 0.1f) {
                out = kRgbaHex(fine > 0.5f ? 0xF6E060 : 0xF4F0F0);
            }
        } else if (world == 2) {
            out = kMix(kRgbaHex(0x5A5C62), kRgbaHex(0x9A9CA2), n);
            const float snow = SmoothStep(0.5f, 0.6f, Wrapped(x, y, float(s), 48.0f, 4, 21));
            out = kMix(out, kRgbaHex(0xF0F4FA), snow * (0.8f + 0.2f * fine));
        } else {
            // Riveted plates in rows, worn along the rails.
            out = kShade(kRgbaHex(0x5A6068), 0.8f + 0.3f * n);
            // Plates are 64 × 32 px with 1.5 px dark seams. Rivets of radius 1.8 px sit every 16
            // px, 4 px below each horizontal seam.
            const float px = std::fmod(x, 64.0f), py = std::fmod(y, 32.0f);
            if (px < 1.5f || py < 1.5f) {
                out = kRgbaHex(0x24282C);
            }
            if (std::hypot(std::fmod(x, 16.0f) - 8.0f, py - 4.0f) < 1.8f) {
                out = kRgbaHex(0xA8B0B8);
            }
            // Rust covers up to 40% where the large-scale noise is high.
            out = kMix(out, kRgbaHex(0x8A4A28), 0.4f * SmoothStep(0.6f, 0.8f, n));
        }
        return kWithAlpha(out, 1.0f);
    });
    return c;
}

kCanvas GroundSide(int world)
{
    const int s = 256;
    kCanvas c(s, s);
    c.Paint(0, 0, s, s, [&](float x, float y) {
        const float n = Wrapped(x, y, float(s), 24.0f, 5, 17 * world);
        const float v = y / float(s);
        kRgba out;
        if (world == 1) {
            out = kMix(kRgbaHex(0x5A3A20), kRgbaHex(0x8A6038), n);
            // Grass hangs over the top edge; stones in the soil.
            const float fringe = 0.08f + 0.04f * Wrapped(x, 0.0f, float(s), 4.0f, 2, 3);
            if (v < fringe) {
                out = kMix(kRgbaHex(0x3E7A28), kRgbaHex(0x6CA838), n);
            }
            if (Wrapped(x, y, float(s), 10.0f, 2, 5) > 0.78f && v > 0.2f) {
                out = kMix(kRgbaHex(0x8A867E), kRgbaHex(0xBEB8AC), n);
            }
            out = kShade(out, 1.0f - 0.35f * v);
        } else if (world == 2) {
            // Strata of rock.
            const float strata = std::sin((y + 12.0f * n) * 0.15f) * 0.5f + 0.5f;
            out = kMix(kRgbaHex(0x4A4C54), kRgbaHex(0x7E8088), strata * 0.6f + n * 0.4f);
            if (v < 0.06f + 0.03f * n) {
                out = kRgbaHex(0xF0F4FA);
            }
        } else {
            out = kShade(kRgbaHex(0x4A5058), 0.8f + 0.3f * n);
            const float stripe = std::fmod(x + y, 32.0f);
            if (v < 0.1f) {
                // The top 10% is a hazard stripe: diagonal bands of 16 px yellow and 16 px black.
                // Below it, seams run every 64 px down and every 128 px across.
                out = stripe < 16.0f ? kRgbaHex(0xE8C020) : kRgbaHex(0x1A1A1A);
            } else if (std::fmod(y, 64.0f) < 2.0f || std::fmod(x, 128.0f) < 2.0f) {
                out = kRgbaHex(0x24282C);
            }
        }
        return kWithAlpha(out, 1.0f);
    });
    return c;
}

//--- particle sprites -----------------------------------------------------------
kCanvas Sprite(const std::string& name)
{
    const int s = 64;
    const float c = 32.0f;
    kCanvas out(s, s);
    out.Paint(0, 0, s, s, [&](float x, float y) {
        // dx and dy run from -1 to 1 across the sprite, so r = 1 at the middle of each edge.
        const float dx = (x - c) / c, dy = (y - c) / c;
        const float r = std::hypot(dx, dy);
        const float a = std::atan2(dy, dx);
        const float n = kFractalNoise(x / 10.0f, y / 10.0f, 4, 41);
        float alpha = 0.0f;
        float grey = 1.0f;
        if (name == "spark") {
            // A tight core plus a wider glow; at the centre this sums to 1.2, and the final
            // Clamp01 caps it.
            alpha = std::exp(-r * r * 40.0f) + 0.2f * std::exp(-r * r * 10.0f);
        } else if (name == "fire") {
            // Billows with a firm edge: a blast, not a haze.
            alpha = SmoothStep(0.85f, 0.65f, r + 0.3f * (n - 0.5f));
            grey = 0.8f + 0.2f * n;
        } else if (name == "smoke") {
            alpha = SmoothStep(1.0f, 0.2f, r + 0.45f * (n - 0.5f)) * (0.5f + 0.5f * n);
            grey = 0.75f + 0.25f * n;
        } else if (name == "feather") {
            // A quill with vanes, lying diagonally.
            const float u = (dx + dy) * 0.7071f, v = (dx - dy) * 0.7071f;
            const float width = 0.32f * std::sqrt(std::max(0.0f, 1.0f - u * u));
            alpha = SmoothStep(width, width - 0.06f, std::fabs(v)) * SmoothStep(0.95f, 0.85f, std::fabs(u));
            grey = std::fabs(v) < 0.03f ? 1.0f : 0.7f + 0.3f * std::fabs(std::sin(u * 40.0f));
        } else if (name == "flash") {
            // Eight rays, changing the brightness by ±15% around the centre.
            alpha = std::exp(-r * r * 3.0f) * (0.85f + 0.15f * std::cos(a * 8.0f));
        } else if (name == "water") {
            // A round drop, brighter towards a highlight offset up-left from the centre.
            alpha = SmoothStep(0.9f, 0.6f, r) * (0.55f + 0.45f * SmoothStep(0.7f, 0.3f, std::hypot(dx + 0.25f, dy + 0.25f)));
        } else if (name == "debris") {
            // An irregular rock outline from 3 and 7 lobes; its upper half is lighter by 0.2.
            const float edge = 0.55f + 0.25f * std::sin(a * 3.0f + 1.0f) + 0.1f * std::sin(a * 7.0f);
            alpha = SmoothStep(edge, edge - 0.05f, r);
            grey = 0.35f + 0.3f * n + 0.2f * (dy < 0.0f ? 1.0f : 0.0f);
        } else {
            // Every other name gets a ring peaking at r = 0.7.
            alpha = std::exp(-std::pow((r - 0.7f) / 0.12f, 2.0f));
        }
        return kRgba{ grey, grey, grey, Clamp01(alpha) };
    });
    return out;
}

} // namespace

// Encodes the canvas in the given DDS format with `levels` passed to SetLevels. It stores the
// result under `name` and records a "texture <name>" manifest line.
void kArtAddTexture(kArtFiles& files, const std::string& name, const kCanvas& canvas, kDdsWriter::Format format,
                    uint32_t levels)
{
    kDdsWriter w(format);
    w.SetLevels(levels).AddFace(canvas.ToImage());
    files.Add(name, w.ToString());
    files.Manifest("texture " + name);
}

std::string kArtSkyTexture(int world)
{
    // The sky, backdrop and ground names all add the world number to a base name before passing it
    // to kArtTextureFile.
    return kArtTextureFile("sky" + std::to_string(world));
}

std::string kArtBackdropTexture(int world)
{
    return kArtTextureFile("backdrop" + std::to_string(world));
}

std::string kArtGroundTopTexture(int world)
{
    return kArtTextureFile("groundtop" + std::to_string(world));
}

std::string kArtGroundSideTexture(int world)
{
    return kArtTextureFile("groundside" + std::to_string(world));
}

void kArtMakeTextures(kArtFiles& files)
{
    for (kArtWorld w : { kArtWorld::Common, kArtWorld::Meadows, kArtWorld::Peaks, kArtWorld::Citadel }) {
        // Below 16 x 16 pixels the swatches would run into each other.
        kArtAddTexture(files, kArtPaletteFile(w), kArtPaletteImage(w), kDdsWriter::DXT1, 6);
    }
    // Skies and grounds are opaque, so they use DXT1. Backdrops use DXT5, whose interpolated alpha
    // keeps the soft edges above the ridges.
    for (int world = 1; world <= 3; world++) {
        kArtAddTexture(files, kArtSkyTexture(world), Sky(world), kDdsWriter::DXT1);
        kArtAddTexture(files, kArtBackdropTexture(world), kArtBackdropImage(world), kDdsWriter::DXT5);
        kArtAddTexture(files, kArtGroundTopTexture(world), GroundTop(world), kDdsWriter::DXT1);
        kArtAddTexture(files, kArtGroundSideTexture(world), GroundSide(world), kDdsWriter::DXT1);
    }
    for (int i = 0; i < kArtSpritesSize; i++) {
        // Sprites stay uncompressed so their smooth alpha falloffs keep full precision.
        kArtAddTexture(files, kArtSpriteFile(kArtSprites[i]), Sprite(kArtSprites[i]), kDdsWriter::A8R8G8B8);
    }
}
