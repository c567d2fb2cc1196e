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

float SmoothStep(float a, float b, float x)
{
    const float t = Clamp01((x - a) / (b - a));
    return t * t * (3.0f - 2.0f * t);
}

/// Tiling noise across a width of w pixels: cells of scale pixels.
float Wrapped(float x, float y, float w, float scale, int octaves, int seed)
{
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
        const float band = 0.35f + 0.65f * SmoothStep(0.05f, 0.7f, v);
        const float cloud = SmoothStep(l.cover, l.cover + 0.18f, n * band + 0.12f);
        const float belly = Wrapped(x, y * 2.2f + 12.0f, float(w), 96.0f, 4, 11 * world);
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
    return layer == 0 ? 0.45f + 0.12f * std::sin(p * 2.0f + 1.0f) + 0.08f * std::sin(p * 5.0f)
                      : 0.35f + 0.15f * std::sin(p * 3.0f) + 0.06f * std::sin(p * 7.0f + 2.0f);
}

float Peaks(float x, int layer)
{
    // Sharp teeth: triangle waves of two periods.
    auto tri = [](float v) { return std::fabs(v - std::floor(v) - 0.5f) * 2.0f; };
    return layer == 0 ? 0.1f + 0.55f * tri(x * 5.0f) + 0.12f * tri(x * 17.0f + 0.3f)
                      : 0.3f + 0.4f * tri(x * 4.0f + 0.25f) + 0.1f * tri(x * 13.0f);
}

void PaintLayer(kCanvas& c, int world, int layer, int y0, int h)
{
    const int w = c.Width();
    const uint32_t bodies[3][2] = { { 0x7CA8A0, 0x3E7A34 }, { 0x8A98B4, 0x4A5466 }, { 0x6A4A4A, 0x2E2428 } };
    const kRgba body = kRgbaHex(bodies[world - 1][layer]);
    c.Paint(0, y0, w, y0 + h, [&](float x, float y) {
        const float u = x / float(w);
        const float v = (y - float(y0)) / float(h);
        const float n = Wrapped(x, y, float(w), 40.0f, 4, 31 * world + layer);
        if (world == 3) {
            // Factory halls: blocks of roofs, chimneys and lit windows.
            const int block = int(u * 16.0f);
            const float roof = 0.35f + 0.3f * kNoise(float(block) * 1.7f, float(layer), 5, 16) + 0.05f * float(layer);
            const float cx = std::fmod(u * 16.0f, 1.0f);
            const bool chimney = (block % 3 == layer) && std::fabs(cx - 0.3f) < 0.05f && v > roof - 0.3f;
            const bool saw = (layer == 1) && v > roof - 0.08f * std::fmod(cx * 4.0f, 1.0f);
            if (v < roof && !chimney && !saw) {
                return kRgba();
            }
            kRgba out = kShade(body, 0.85f + 0.25f * n);
            const float wx = std::fmod(x, 12.0f), wy = std::fmod(y, 14.0f);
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
        if (world == 1) {
            // Hedges and fields on the near hills; haze on the far ones.
            const float field = Wrapped(x * 2.0f, y * 0.5f, float(w), 60.0f, 2, 3);
            out = kMix(out, kShade(kRgbaHex(0x8CB040), 0.9f), layer ? 0.35f * SmoothStep(0.4f, 0.6f, field) : 0.0f);
            if (layer == 1 && std::fabs(std::fmod(x + 20.0f * std::sin(y * 0.05f), 90.0f)) < 2.0f) {
                out = kRgbaHex(0x2A5220);
            }
        } else {
            // Snow on the tops, fading down the flanks.
            const float snow = SmoothStep(0.12f, 0.0f, v - ridge - 0.1f * n);
            out = kMix(out, kRgbaHex(layer ? 0xE8F0F8 : 0xD0DCEC), snow);
        }
        return kWithAlpha(out, edge);
    });
}

kCanvas Backdrop(int world)
{
    const int half = kArtBackdropTextureHeight / 2;
    kCanvas c(1024, kArtBackdropTextureHeight);
    PaintLayer(c, world, 0, 0, half);
    PaintLayer(c, world, 1, half, half);
    if (world == 1) {
        // Little trees along the near ridge.
        for (int i = 0; i < 26; i++) {
            const float x = 20.0f + 1000.0f * kNoise(float(i) * 3.3f, 1.0f, 4);
            const float top = 256.0f + 256.0f * Hills(x / 1024.0f, 1) - 2.0f;
            c.Disc(x, top - 6.0f, 7.0f, kRgbaHex(0x2E5A26));
            c.FillRect(x - 1.0f, top - 2.0f, x + 1.0f, top + 4.0f, kRgbaHex(0x4A3020));
        }
    }
    return c;
}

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
            const float px = std::fmod(x, 64.0f), py = std::fmod(y, 32.0f);
            if (px < 1.5f || py < 1.5f) {
                out = kRgbaHex(0x24282C);
            }
            if (std::hypot(std::fmod(x, 16.0f) - 8.0f, py - 4.0f) < 1.8f) {
                out = kRgbaHex(0xA8B0B8);
            }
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
        const float dx = (x - c) / c, dy = (y - c) / c;
        const float r = std::hypot(dx, dy);
        const float a = std::atan2(dy, dx);
        const float n = kFractalNoise(x / 10.0f, y / 10.0f, 4, 41);
        float alpha = 0.0f;
        float grey = 1.0f;
        if (name == "spark") {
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
            alpha = std::exp(-r * r * 3.0f) * (0.85f + 0.15f * std::cos(a * 8.0f));
        } else if (name == "water") {
            alpha = SmoothStep(0.9f, 0.6f, r) * (0.55f + 0.45f * SmoothStep(0.7f, 0.3f, std::hypot(dx + 0.25f, dy + 0.25f)));
        } else if (name == "debris") {
            const float edge = 0.55f + 0.25f * std::sin(a * 3.0f + 1.0f) + 0.1f * std::sin(a * 7.0f);
            alpha = SmoothStep(edge, edge - 0.05f, r);
            grey = 0.35f + 0.3f * n + 0.2f * (dy < 0.0f ? 1.0f : 0.0f);
        } else {
            alpha = std::exp(-std::pow((r - 0.7f) / 0.12f, 2.0f));
        }
        return kRgba{ grey, grey, grey, Clamp01(alpha) };
    });
    return out;
}

} // namespace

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
    for (int world = 1; world <= 3; world++) {
        kArtAddTexture(files, kArtSkyTexture(world), Sky(world), kDdsWriter::DXT1);
        kArtAddTexture(files, kArtBackdropTexture(world), Backdrop(world), kDdsWriter::DXT5);
        kArtAddTexture(files, kArtGroundTopTexture(world), GroundTop(world), kDdsWriter::DXT1);
        kArtAddTexture(files, kArtGroundSideTexture(world), GroundSide(world), kDdsWriter::DXT1);
    }
    for (int i = 0; i < kArtSpritesSize; i++) {
        kArtAddTexture(files, kArtSpriteFile(kArtSprites[i]), Sprite(kArtSprites[i]), kDdsWriter::A8R8G8B8);
    }
}
