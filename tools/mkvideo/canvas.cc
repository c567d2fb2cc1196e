/*
 * Keeps a float RGB picture that every shape blends into, and turns it into bytes for the encoder
 * on request. Each drawing call ends in Blend, which clips to the picture and mixes toward the
 * colour by a clamped alpha, so later shapes cover earlier ones. Text draws each set font pixel as
 * a Box and records the characters the font lacks. Pixels rebuilds the byte buffer from the floats
 * on every call, so call it after drawing a picture.
 */
#include "canvas.h"
#include "pixelfont.h"
#include "platform/video/vidtypes.h"

#include <algorithm>
#include <cmath>

namespace mkvideo
{

Color Mix(const Color& a, const Color& b, float t)
{
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t };
}

Canvas::Canvas(int w, int h) :
    width(w),
    height(h),
    colors(size_t(w * h), Color{ 0.0f, 0.0f, 0.0f }),
    pixels(size_t(w * h * vid::PixelBytes))
{
}

void Canvas::Blend(int x, int y, const Color& c, float alpha)
{
    if (x < 0 || y < 0 || x >= this->width || y >= this->height) {
        return;
    }
    // Row-major: pixel (x, y) is at y * width + x.
    Color& dst = this->colors[size_t(y * this->width + x)];
    // Over black, white at alpha 0.25 gives 0.25 grey; alphas above 1 act as 1.
    dst = Mix(dst, c, std::clamp(alpha, 0.0f, 1.0f));
}

void Canvas::Gradient(const Color& top, const Color& bottom)
{
    for (int y = 0; y < this->height; y++) {
        // Row 0 gets top and the last row gets bottom exactly; max(1, ...) keeps a one-row canvas
        // from dividing by zero.
        const Color c = Mix(top, bottom, float(y) / float(std::max(1, this->height - 1)));
        std::fill(this->colors.begin() + y * this->width, this->colors.begin() + (y + 1) * this->width, c);
    }
}

void Canvas::Disc(float cx, float cy, float radius, const Color& c, float alpha)
{
    // A ring of width radius centred on radius / 2 spans 0 to radius, so it is filled; radius 14
    // gives inner 0, outer 14.
    this->Ring(cx, cy, radius * 0.5f, radius, c, alpha);
}

void Canvas::Ring(float cx, float cy, float radius, float w, const Color& c, float alpha)
{
    const float outer = radius + w * 0.5f;
    const float inner = radius - w * 0.5f;
    // Bounding square of the outer edge, widened outward so partly covered pixels are visited.
    const int x0 = int(std::floor(cx - outer));
    const int x1 = int(std::ceil(cx + outer));
    const int y0 = int(std::floor(cy - outer));
    const int y1 = int(std::ceil(cy + outer));
    for (int y = y0; y <= y1; y++) {
        for (int x = x0; x <= x1; x++) {
            // Distance from the pixel's centre, hence the 0.5.
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            // A pixel of soft edge keeps the shapes from flickering.
            const float cover = std::clamp(std::min(outer - d, d - inner) + 0.5f, 0.0f, 1.0f);
            // Cover is 0.5 at d equal to outer or inner and reaches 1 half a pixel inside; with a
            // negative inner (Disc) only the outer edge softens.
            if (cover > 0.0f) {
                this->Blend(x, y, c, alpha * cover);
            }
        }
    }
}

void Canvas::Box(float x0, float y0, float x1, float y1, const Color& c, float alpha)
{
    // int() truncates each edge, so x0 2.7 starts at column 2; pixels off the picture are dropped
    // by Blend.
    for (int y = int(y0); y < int(y1); y++) {
        for (int x = int(x0); x < int(x1); x++) {
            this->Blend(x, y, c, alpha);
        }
    }
}

void Canvas::Text(const std::string& text, float cx, float cy, int scale, const Color& c, float alpha)
{
    // Each glyph is followed by one blank font column.
    const int advance = (GlyphWidth + 1) * scale;
    // No gap after the last glyph: "PRESENTS" at scale 4 has advance 24, width 8 * 24 - 4 = 188,
    // so it starts 94 left of cx.
    const float left = cx - float(int(text.size()) * advance - scale) * 0.5f;
    const float top = cy - float(GlyphHeight * scale) * 0.5f;
    for (size_t i = 0; i < text.size(); i++) {
        // Recorded even though the glyph draws blank, and only the first time it is met.
        if (!HasGlyph(text[i]) && std::string::npos == this->missingGlyphs.find(text[i])) {
            this->missingGlyphs += text[i];
        }
        for (int gy = 0; gy < GlyphHeight; gy++) {
            for (int gx = 0; gx < GlyphWidth; gx++) {
                if (GlyphPixel(text[i], gx, gy)) {
                    const float x = left + float(int(i) * advance + gx * scale);
                    const float y = top + float(gy * scale);
                    this->Box(x, y, x + float(scale), y + float(scale), c, alpha);
                }
            }
        }
    }
}

void Canvas::Fade(float brightness)
{
    const float f = std::clamp(brightness, 0.0f, 1.0f);
    for (Color& c : this->colors) {
        c = { c.r * f, c.g * f, c.b * f };
    }
}

const std::vector<uint8_t>& Canvas::Pixels()
{
    for (size_t i = 0; i < this->colors.size(); i++) {
        const Color& c = this->colors[i];
        uint8_t* p = &this->pixels[i * vid::PixelBytes];
        // Bytes go blue, green, red, then opaque; 0.5 becomes lround(127.5) = 128.
        p[0] = uint8_t(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255.0f));
        p[1] = uint8_t(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255.0f));
        p[2] = uint8_t(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255.0f));
        p[3] = 0xff;
    }
    return this->pixels;
}

int Canvas::Pitch() const
{
    return this->width * vid::PixelBytes;
}

} // namespace mkvideo
