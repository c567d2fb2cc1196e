/*
 * Software 2D drawing for generated content. It provides signed-distance helpers and tileable
 * value noise, kMask as a single-channel coverage image, and kLettering, which copies a font's
 * glyph atlas once and stamps text into masks. kCanvas is a float RGBA image that blends shapes,
 * gradients and masks, then exports packed 32-bit pixels or a PNG. Shapes evaluate a distance
 * function at pixel centres, and kCoverage turns that distance into a 0..1 weight for Blend. Fonts
 * and PNG saving share one null graphics device, held by a weak pointer so it lives exactly while
 * some user holds it.
 */
#include "content/kcanvas.h"
#include "platform/gfx/font/gfxfont.h"
#include "platform/gfx/gfxd3dx.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxdriver.h"
#include "platform/gfx/gfxnull.h"
#include "platform/gfx/gfxsurface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{

float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

uint32_t Hash(int x, int y, int seed)
{
    // Mixes the coordinates and seed with multiplications and xor-shifts; unsigned overflow wraps
    // by definition, so negative inputs are fine.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float Lattice(int x, int y, int seed, int period)
{
    if (period > 0) {
        // Wraps coordinates into [0, period) so the noise tiles, e.g. x = -1 with period 4 gives
        // ((-1 % 4) + 4) % 4 = 3. A period of 0 or less means no tiling.
        x = ((x % period) + period) % period;
        y = ((y % period) + period) % period;
    }
    // Low 24 bits of the hash, scaled into [0, 1].
    return float(Hash(x, y, seed) & 0xFFFFFF) / float(0xFFFFFF);
}

float Smooth(float t)
{
    // Smoothstep 3t² - 2t³ is 0 and 1 at the ends with zero slope there, so neighbouring cells
    // join without creases.
    return t * t * (3.0f - 2.0f * t);
}

/// A Null graphics device for the fonts and pictures, living while any
/// font does.
class FontDevice
{
public:
    // Returns the living device if any user still holds it, otherwise creates a new one. After the
    // last holder lets go, the device is released and the next call builds another.
    static std::shared_ptr<FontDevice> Get()
    {
        static std::weak_ptr<FontDevice> shared;
        std::shared_ptr<FontDevice> device = shared.lock();
        if (!device) {
            device.reset(new FontDevice);
            shared = device;
        }
        return device;
    }
    gfx::Device* Device() const { return this->device; }

    FontDevice(const FontDevice&) = delete;
    FontDevice& operator=(const FontDevice&) = delete;
    // The device is released before the driver that created it.
    ~FontDevice()
    {
        gfx::SafeRelease(this->device);
        gfx::SafeRelease(this->driver);
    }

private:
    FontDevice()
    {
        this->driver = gfx::CreateNullDriver(gfx::DefaultAdapterInfo());
        gfx::PresentParameters params = {};
        // In this file the device only creates fonts and off-screen surfaces, so a tiny windowed
        // back buffer suffices.
        params.backBufferWidth = 16;
        params.backBufferHeight = 16;
        params.backBufferFormat = gfx::FMT_X8R8G8B8;
        params.backBufferCount = 1;
        params.swapEffect = gfx::SWAPEFFECT_DISCARD;
        params.windowed = true;
        if (gfx::OK != this->driver->CreateDevice(gfx::ADAPTER_DEFAULT, gfx::DEVTYPE_HAL, nullptr,
                                                  gfx::CREATE_HARDWARE_VERTEXPROCESSING, params, &this->device)) {
            fprintf(stderr, "kCanvas: no graphics device for the fonts and pictures\n");
            // Without a device neither text nor PNG output can work, so the process exits.
            exit(1);
        }
    }

    gfx::Driver* driver = nullptr;
    gfx::Device* device = nullptr;
};

} // namespace

//------------------------------------------------------------------------------
kRgba kRgbaHex(uint32_t rgb, float a)
{
    kRgba c;
    // For example, 0xFF8000 gives r = 1, g = 128/255 ≈ 0.502, b = 0.
    c.r = float((rgb >> 16) & 0xFF) / 255.0f;
    c.g = float((rgb >> 8) & 0xFF) / 255.0f;
    c.b = float(rgb & 0xFF) / 255.0f;
    c.a = a;
    return c;
}

kRgba kMix(const kRgba& a, const kRgba& b, float t)
{
    // t is not clamped: 0 gives a, 1 gives b, and values outside extrapolate.
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t };
}

kRgba kShade(const kRgba& c, float f)
{
    // Scales only the colour; alpha is kept.
    return { c.r * f, c.g * f, c.b * f, c.a };
}

kRgba kWithAlpha(const kRgba& c, float a)
{
    return { c.r, c.g, c.b, a };
}

float kCoverage(float d)
{
    // Antialiasing over about one pixel: a distance of -0.5 or less (inside) gives 1, an edge
    // through the pixel centre gives 0.5, and 0.5 or more outside gives 0.
    return Clamp01(0.5f - d);
}

float kNoise(float x, float y, int seed, int period)
{
    // Value noise: the four lattice corners are blended bilinearly with smoothstepped weights, so
    // the result stays in [0, 1].
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int ix = int(fx);
    const int iy = int(fy);
    const float tx = Smooth(x - fx);
    const float ty = Smooth(y - fy);
    const float a = Lattice(ix, iy, seed, period);
    const float b = Lattice(ix + 1, iy, seed, period);
    const float c = Lattice(ix, iy + 1, seed, period);
    const float d = Lattice(ix + 1, iy + 1, seed, period);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float kFractalNoise(float x, float y, int octaves, int seed, int period)
{
    float sum = 0.0f;
    // Each octave halves the weight and doubles frequency and period, so tiling holds at every
    // octave. A 101 seed step gives each octave its own lattice. Dividing by the summed weight
    // (0.875 for three octaves) keeps the result in [0, 1].
    float weight = 0.5f;
    float total = 0.0f;
    for (int o = 0; o < octaves; o++) {
        sum += weight * kNoise(x, y, seed + 101 * o, period);
        total += weight;
        x *= 2.0f;
        y *= 2.0f;
        period *= 2;
        weight *= 0.5f;
    }
    return sum / total;
}

float kRoundRectDistance(float x, float y, float x0, float y0, float x1, float y1, float radius)
{
    // Distance to a rounded rectangle: the half extents shrink by the radius, the outside part is
    // the hypot of the positive excess, the inside part is the least negative excess, and the
    // radius is subtracted. For a 0..10 square with radius 2 at (5, 5): q = (-3, -3), giving 0 - 3
    // - 2 = -5.
    const float cx = (x0 + x1) * 0.5f;
    const float cy = (y0 + y1) * 0.5f;
    const float hx = (x1 - x0) * 0.5f - radius;
    const float hy = (y1 - y0) * 0.5f - radius;
    const float qx = std::fabs(x - cx) - hx;
    const float qy = std::fabs(y - cy) - hy;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float kSegmentDistance(float x, float y, float x0, float y0, float x1, float y1)
{
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    const float len2 = dx * dx + dy * dy;
    // The projection onto the segment is clamped to its ends; a zero-length segment measures to
    // its single point.
    const float t = len2 > 0.0f ? Clamp01(((x - x0) * dx + (y - y0) * dy) / len2) : 0.0f;
    return std::hypot(x0 + t * dx - x, y0 + t * dy - y);
}

float kPolygonDistance(float x, float y, const std::vector<float>& xy)
{
    const size_t n = xy.size() / 2;
    float best = 1e30f;
    bool inside = false;
    // j trails i, so the edges run (n-1, 0), (0, 1), and so on. A rightward ray toggles inside at
    // each edge it crosses (even-odd rule), and the sign makes inside negative. An empty list
    // leaves the loop unrun and returns 1e30.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const float xi = xy[2 * i], yi = xy[2 * i + 1];
        const float xj = xy[2 * j], yj = xy[2 * j + 1];
        best = std::min(best, kSegmentDistance(x, y, xi, yi, xj, yj));
        if (((yi > y) != (yj > y)) && (x < (xj - xi) * (y - yi) / (yj - yi) + xi)) {
            inside = !inside;
        }
    }
    return inside ? -best : best;
}

//------------------------------------------------------------------------------
kMask::kMask(int w, int h) : width(w), height(h), values(size_t(w) * size_t(h), 0.0f) {}

float kMask::At(int x, int y) const
{
    // Reads outside the mask give 0, so Grown, Blurred and Moved treat the border as empty.
    if (x < 0 || y < 0 || x >= this->width || y >= this->height) {
        return 0.0f;
    }
    return this->values[size_t(y) * size_t(this->width) + size_t(x)];
}

void kMask::Add(int x, int y, float v)
{
    if (x >= 0 && y >= 0 && x < this->width && y < this->height) {
        float& p = this->values[size_t(y) * size_t(this->width) + size_t(x)];
        // Keeping the maximum rather than the sum keeps overlapping shapes or glyphs at or below
        // 1.
        p = std::max(p, Clamp01(v));
    }
}

void kMask::Shape(const std::function<float(float, float)>& distance)
{
    for (int y = 0; y < this->height; y++) {
        for (int x = 0; x < this->width; x++) {
            this->Add(x, y, kCoverage(distance(float(x) + 0.5f, float(y) + 0.5f)));
        }
    }
}

kMask kMask::Grown(float radius) const
{
    kMask out(this->width, this->height);
    // Dilation by a disc. The loop covers whole pixels up to ceil(radius), and pixels at the rim
    // count partly. With radius 1.5, the diagonal neighbour at 1.414 counts 1.5 + 0.5 - 1.414 ≈
    // 0.59, and offset (2, 0) counts 0. The outer loop stops once full coverage is found.
    const int r = int(std::ceil(radius));
    for (int y = 0; y < this->height; y++) {
        for (int x = 0; x < this->width; x++) {
            float best = 0.0f;
            for (int dy = -r; dy <= r && best < 1.0f; dy++) {
                for (int dx = -r; dx <= r; dx++) {
                    // Pixels at the rim count by how far the disc reaches them.
                    const float reach = Clamp01(radius + 0.5f - std::hypot(float(dx), float(dy)));
                    best = std::max(best, this->At(x + dx, y + dy) * reach);
                }
            }
            out.values[size_t(y) * size_t(this->width) + size_t(x)] = best;
        }
    }
    return out;
}

kMask kMask::Blurred(int radius) const
{
    kMask a = *this;
    kMask b(this->width, this->height);
    // Three passes of a separable box blur, horizontal then vertical, approach a Gaussian. Each
    // tap averages 2r + 1 pixels, e.g. 5 for radius 2. Outside pixels read as 0, so coverage fades
    // at the border.
    const float n = float(2 * radius + 1);
    for (int pass = 0; pass < 3; pass++) {
        for (int y = 0; y < this->height; y++) {
            for (int x = 0; x < this->width; x++) {
                float sum = 0.0f;
                for (int d = -radius; d <= radius; d++) {
                    sum += a.At(x + d, y);
                }
                b.values[size_t(y) * size_t(this->width) + size_t(x)] = sum / n;
            }
        }
        for (int y = 0; y < this->height; y++) {
            for (int x = 0; x < this->width; x++) {
                float sum = 0.0f;
                for (int d = -radius; d <= radius; d++) {
                    sum += b.At(x, y + d);
                }
                a.values[size_t(y) * size_t(this->width) + size_t(x)] = sum / n;
            }
        }
    }
    return a;
}

kMask kMask::Moved(int dx, int dy) const
{
    kMask out(this->width, this->height);
    for (int y = 0; y < this->height; y++) {
        for (int x = 0; x < this->width; x++) {
            // Content shifts by (dx, dy); the uncovered side reads 0 through At.
            out.values[size_t(y) * size_t(this->width) + size_t(x)] = this->At(x - dx, y - dy);
        }
    }
    return out;
}

//------------------------------------------------------------------------------
struct kLettering::Face
{
    // Each face holds the shared device, so the device outlives its font. The destructor releases
    // the font before deleting the face, and so before the device is dropped.
    std::shared_ptr<FontDevice> device = FontDevice::Get();
    gfx::Font* font = nullptr;
    std::vector<uint8_t> coverage;
    uint32_t atlasWidth = 0;
};

kLettering::kLettering(const char* family, int height, bool bold, bool italic) : face(new Face)
{
    const gfx::Result hr =
        gfx::CreateFont(this->face->device->Device(), height, 0, bold ? gfx::FW_BOLD : gfx::FW_NORMAL, 0, italic,
                        gfx::DEFAULT_CHARSET, gfx::OUT_DEFAULT_PRECIS, gfx::ANTIALIASED_QUALITY,
                        gfx::DEFAULT_PITCH | gfx::FF_DONTCARE, family, &this->face->font);
    if (gfx::OK != hr || !this->face->font) {
        fprintf(stderr, "kLettering: no typeface '%s' at %d pixels\n", family, height);
        exit(1);
    }
    gfx::Texture* atlas = this->face->font->GetAtlas();
    const uint32_t w = this->face->font->AtlasWidth();
    const uint32_t h = this->face->font->AtlasHeight();
    gfx::LockedRect locked = {};
    // The atlas is copied into a byte array once, so Draw needs no lock and no device access.
    if (gfx::OK != atlas->LockRect(0, locked, nullptr, gfx::LOCK_READONLY)) {
        fprintf(stderr, "kLettering: the glyphs of '%s' cannot be read\n", family);
        exit(1);
    }
    this->face->atlasWidth = w;
    this->face->coverage.resize(size_t(w) * h);
    for (uint32_t y = 0; y < h; y++) {
        // Rows advance by the lock's pitch, which can exceed four bytes per pixel times the width.
        const uint8_t* row = static_cast<const uint8_t*>(locked.bits) + size_t(y) * size_t(locked.pitch);
        for (uint32_t x = 0; x < w; x++) {
            // The glyphs are white with their coverage in alpha.
            this->face->coverage[size_t(y) * w + x] = row[x * 4 + 3];
        }
    }
    atlas->UnlockRect(0);
}

kLettering::~kLettering()
{
    gfx::SafeRelease(this->face->font);
    delete this->face;
}

int kLettering::Width(const std::string& text) const
{
    return this->face->font->GetRunWidth(text.data(), text.size());
}

int kLettering::Height() const
{
    return this->face->font->Metrics().height;
}

void kLettering::Draw(kMask& mask, const std::string& text, int x, int y) const
{
    int pen = x;
    for (char ch : text) {
        // The char goes through uint8_t so bytes above 127 are looked up instead of going
        // negative. A character without a glyph is skipped without moving the pen.
        const gfx::Glyph* g = this->face->font->GetGlyph(uint8_t(ch));
        if (!g) {
            continue;
        }
        for (int gy = 0; gy < g->height; gy++) {
            for (int gx = 0; gx < g->width; gx++) {
                // Glyph pixels come from its atlas rectangle at (g->x, g->y) and land at the pen
                // plus the glyph's offsets.
                const uint8_t c = this->face->coverage[size_t(g->y + gy) * this->face->atlasWidth + size_t(g->x + gx)];
                mask.Add(pen + g->offsetX + gx, y + g->offsetY + gy, float(c) / 255.0f);
            }
        }
        pen += g->advance;
    }
}

//------------------------------------------------------------------------------
kCanvas::kCanvas(int w, int h, const kRgba& fill) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}

const kRgba& kCanvas::At(int x, int y) const
{
    // No bounds check; callers must pass coordinates inside the canvas.
    return this->pixels[size_t(y) * size_t(this->width) + size_t(x)];
}

void kCanvas::Blend(int x, int y, const kRgba& c, float coverage)
{
    if (x < 0 || y < 0 || x >= this->width || y >= this->height) {
        return;
    }
    // Source-over on straight (non-premultiplied) colour: the result alpha is sa + da and each
    // colour is weighted by its share. Opaque red at coverage 0.5 over opaque blue gives sa = 0.5,
    // da = 0.5, a = 1, r = b = 0.5. Returning early when sa is 0 keeps a above zero for the
    // divisions.
    const float sa = Clamp01(c.a * coverage);
    if (sa <= 0.0f) {
        return;
    }
    kRgba& d = this->pixels[size_t(y) * size_t(this->width) + size_t(x)];
    const float da = d.a * (1.0f - sa);
    const float a = sa + da;
    d.r = (c.r * sa + d.r * da) / a;
    d.g = (c.g * sa + d.g * da) / a;
    d.b = (c.b * sa + d.b * da) / a;
    d.a = a;
}

void kCanvas::Set(int x0, int y0, int x1, int y1, const kRgba& c)
{
    // Replaces pixels without blending, clipped to the canvas; x1 and y1 are exclusive.
    for (int y = std::max(0, y0); y < std::min(this->height, y1); y++) {
        for (int x = std::max(0, x0); x < std::min(this->width, x1); x++) {
            this->pixels[size_t(y) * size_t(this->width) + size_t(x)] = c;
        }
    }
}

void kCanvas::Paint(int x0, int y0, int x1, int y1, const std::function<kRgba(float, float)>& colour)
{
    for (int y = std::max(0, y0); y < std::min(this->height, y1); y++) {
        for (int x = std::max(0, x0); x < std::min(this->width, x1); x++) {
            // The colour is sampled at the pixel centre, and its own alpha sets how much it
            // covers.
            this->Blend(x, y, colour(float(x) + 0.5f, float(y) + 0.5f));
        }
    }
}

void kCanvas::Shape(int x0, int y0, int x1, int y1, const std::function<float(float, float)>& distance,
                    const kRgba& c)
{
    for (int y = std::max(0, y0); y < std::min(this->height, y1); y++) {
        for (int x = std::max(0, x0); x < std::min(this->width, x1); x++) {
            this->Blend(x, y, c, kCoverage(distance(float(x) + 0.5f, float(y) + 0.5f)));
        }
    }
}

void kCanvas::PaintMask(const kMask& mask, int x, int y, const kRgba& c)
{
    this->PaintMask(mask, x, y, [&c](float, float) { return c; });
}

void kCanvas::PaintMask(const kMask& mask, int x, int y, const std::function<kRgba(float, float)>& colour)
{
    for (int my = 0; my < mask.Height(); my++) {
        for (int mx = 0; mx < mask.Width(); mx++) {
            // Pixels whose mask coverage is zero are skipped. The colour function is sampled at
            // canvas, not mask, coordinates.
            const float m = mask.At(mx, my);
            if (m > 0.0f) {
                this->Blend(x + mx, y + my, colour(float(x + mx) + 0.5f, float(y + my) + 0.5f), m);
            }
        }
    }
}

void kCanvas::FillRect(float x0, float y0, float x1, float y1, const kRgba& c)
{
    // A radius-0 round rectangle, so fractional edges get partial coverage.
    this->RoundRect(x0, y0, x1, y1, 0.0f, c);
}

void kCanvas::VerticalGradient(int x0, int y0, int x1, int y1, const kRgba& top, const kRgba& bottom)
{
    // The span is at least 1, so an empty or inverted range does not divide by zero. t is taken at
    // pixel centres: with y0 = 0 and y1 = 10, row 0 uses t = 0.05.
    const float span = float(std::max(1, y1 - y0));
    this->Paint(x0, y0, x1, y1, [&](float, float y) { return kMix(top, bottom, (y - float(y0)) / span); });
}

void kCanvas::RoundRect(float x0, float y0, float x1, float y1, float radius, const kRgba& c)
{
    // The float rectangle is rounded outward to whole pixels for the scan.
    this->Shape(int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1)), int(std::ceil(y1)),
                [=](float x, float y) { return kRoundRectDistance(x, y, x0, y0, x1, y1, radius); }, c);
}

void kCanvas::RoundFrame(float x0, float y0, float x1, float y1, float radius, float w, const kRgba& c)
{
    this->Shape(int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1)), int(std::ceil(y1)),
                [=](float x, float y) {
                    const float d = kRoundRectDistance(x, y, x0, y0, x1, y1, radius);
                    // Negative only in a band of width w inside the edge. With w = 2: d = -1 gives
                    // max(-1, -1) = -1 (in the band), and d = -3 gives max(-3, 1) = 1 (interior,
                    // untouched).
                    return std::max(d, -w - d);
                },
                c);
}

void kCanvas::Disc(float cx, float cy, float radius, const kRgba& c)
{
    // The scan box is padded by a pixel; the far bound adds one more because it is exclusive and
    // int() truncates.
    this->Shape(int(cx - radius - 1), int(cy - radius - 1), int(cx + radius + 2), int(cy + radius + 2),
                [=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; }, c);
}

void kCanvas::Ring(float cx, float cy, float radius, float w, const kRgba& c)
{
    this->Shape(int(cx - radius - w - 1), int(cy - radius - w - 1), int(cx + radius + w + 2), int(cy + radius + w + 2),
                [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - radius) - w * 0.5f; }, c);
}

void kCanvas::Line(float x0, float y0, float x1, float y1, float w, const kRgba& c)
{
    const float pad = w + 1.0f;
    // The box is padded by the line width plus one pixel on each side, covering caps and
    // antialiasing.
    this->Shape(int(std::min(x0, x1) - pad), int(std::min(y0, y1) - pad), int(std::max(x0, x1) + pad + 1),
                int(std::max(y0, y1) + pad + 1),
                [=](float x, float y) { return kSegmentDistance(x, y, x0, y0, x1, y1) - w * 0.5f; }, c);
}

void kCanvas::Polygon(const std::vector<float>& xy, const kRgba& c)
{
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (size_t i = 0; i + 1 < xy.size(); i += 2) {
        minX = std::min(minX, xy[i]);
        maxX = std::max(maxX, xy[i]);
        minY = std::min(minY, xy[i + 1]);
        maxY = std::max(maxY, xy[i + 1]);
    }
    // The box comes from the vertex bounds. Capturing xy by reference is enough because Shape
    // calls the lambda before returning.
    this->Shape(int(minX - 1), int(minY - 1), int(maxX + 2), int(maxY + 2),
                [&xy](float x, float y) { return kPolygonDistance(x, y, xy); }, c);
}

kDdsWriter::Image kCanvas::ToImage() const
{
    kDdsWriter::Image image;
    image.width = uint32_t(this->width);
    image.height = uint32_t(this->height);
    image.pixels.resize(this->pixels.size());
    // Rounds each channel to 0..255 and packs it as A << 24 | R << 16 | G << 8 | B.
    auto byte = [](float v) { return uint32_t(std::lround(Clamp01(v) * 255.0f)); };
    for (size_t i = 0; i < this->pixels.size(); i++) {
        const kRgba& p = this->pixels[i];
        image.pixels[i] = (byte(p.a) << 24) | (byte(p.r) << 16) | (byte(p.g) << 8) | byte(p.b);
    }
    return image;
}

bool kCanvas::SavePng(const std::string& path) const
{
    const std::shared_ptr<FontDevice> device = FontDevice::Get();
    gfx::Surface* surface = nullptr;
    // A system-memory A8R8G8B8 surface matches ToImage's packing, so rows are copied byte for
    // byte.
    bool ok = gfx::OK == device->Device()->CreateOffscreenPlainSurface(uint32_t(this->width), uint32_t(this->height),
                                                                      gfx::FMT_A8R8G8B8, gfx::POOL_SYSTEMMEM, &surface);
    gfx::LockedRect locked = {};
    if (ok && gfx::OK == surface->LockRect(locked, nullptr, 0)) {
        const kDdsWriter::Image image = this->ToImage();
        for (uint32_t y = 0; y < image.height; y++) {
            // Destination rows advance by the surface pitch, source rows by width.
            memcpy(static_cast<uint8_t*>(locked.bits) + size_t(y) * size_t(locked.pitch),
                   &image.pixels[size_t(y) * image.width], size_t(image.width) * 4);
        }
        surface->UnlockRect();
        ok = gfx::OK == gfx::SaveSurfaceToFile(path.c_str(), gfx::IFF_PNG, surface, nullptr);
    }
    // The surface is released on success and on every failure path below its creation.
    gfx::SafeRelease(surface);
    if (!ok) {
        fprintf(stderr, "kCanvas: '%s' could not be written\n", path.c_str());
    }
    return ok;
}
