#ifndef K_CANVAS_H
#define K_CANVAS_H
//------------------------------------------------------------------------------
/**
    Pictures drawn by code for textures and skins. A kCanvas holds colours
    with straight alpha as floats; everything drawn is blended over what is
    there ("over"), so layers build a picture from the back to the front.
    Shapes are anti-aliased: they are given as coverage (0..1 per pixel),
    either from a signed distance (kCoverage) or from a kMask, and painted
    with one colour or with a colour per pixel.

        kCanvas c(256, 64);
        c.VerticalGradient(0, 0, 256, 64, kRgbaHex(0x3050A0), kRgbaHex(0x102040));
        c.RoundRect(4, 4, 252, 60, 12, kRgbaHex(0xFFD040, 0.8f));
        kDdsWriter::Image image = c.ToImage();

    Pixel (x, y) covers [x, x + 1) x [y, y + 1); rows run from the top.
    Noise is value noise on an integer lattice that can wrap, so tiling
    textures have no seams.
*/
#include "content/kddswriter.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct kRgba
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

/// 0xRRGGBB with an alpha.
kRgba kRgbaHex(uint32_t rgb, float a = 1.0f);
/// a + (b - a) * t, alpha included.
kRgba kMix(const kRgba& a, const kRgba& b, float t);
/// The colour times f (alpha kept), not clamped.
kRgba kShade(const kRgba& c, float f);
/// The colour with another alpha.
kRgba kWithAlpha(const kRgba& c, float a);

/// Coverage of a pixel centre whose signed distance to an edge is d
/// (negative inside), for one pixel of anti-aliasing.
float kCoverage(float d);

/// Value noise in [0, 1] at (x, y); with a period > 0 the lattice wraps
/// every period units in both directions.
float kNoise(float x, float y, int seed, int period = 0);
/// Octaves of kNoise, each twice the frequency and half the weight of the
/// last, in [0, 1]; the period is that of the first octave.
float kFractalNoise(float x, float y, int octaves, int seed, int period = 0);

/// A grey picture of coverage values: text and shapes are drawn into one
/// first, then grown, blurred or moved and painted as outline, glow or
/// shadow.
class kMask
{
public:
    kMask(int width, int height);

    int Width() const { return this->width; }
    int Height() const { return this->height; }
    float At(int x, int y) const;
    /// Raises the pixel to at least v.
    void Add(int x, int y, float v);
    /// Every pixel's coverage from the signed distance at its centre.
    void Shape(const std::function<float(float, float)>& distance);

    /// The largest value within the radius of each pixel.
    kMask Grown(float radius) const;
    /// Box-blurred three times over the radius (close to a Gaussian).
    kMask Blurred(int radius) const;
    /// Moved by whole pixels.
    kMask Moved(int dx, int dy) const;

private:
    int width;
    int height;
    std::vector<float> values;
};

/// A typeface at a pixel size, for lettering: the graphics layer's fonts
/// (Debian's free typefaces through FreeType) rendered into masks.
class kLettering
{
public:
    /// A family such as "Liberation Sans" or "DejaVu Serif", the cell
    /// height in pixels; a missing face is a fatal error of the generator.
    kLettering(const char* family, int height, bool bold, bool italic = false);
    ~kLettering();
    kLettering(const kLettering&) = delete;
    kLettering& operator=(const kLettering&) = delete;

    /// Width of a line of Latin-1 text in pixels.
    int Width(const std::string& text) const;
    /// Height of a line (the cell).
    int Height() const;
    /// Draws the line with the top of its cell at y and its left end at x.
    void Draw(kMask& mask, const std::string& text, int x, int y) const;

private:
    struct Face;
    Face* face;
};

class kCanvas
{
public:
    kCanvas(int width, int height, const kRgba& fill = kRgba());

    int Width() const { return this->width; }
    int Height() const { return this->height; }
    const kRgba& At(int x, int y) const;

    /// Blends c with the coverage over pixel (x, y).
    void Blend(int x, int y, const kRgba& c, float coverage = 1.0f);
    /// Replaces every pixel of the rectangle [x0, x1) x [y0, y1).
    void Set(int x0, int y0, int x1, int y1, const kRgba& c);

    /// The colour of every pixel centre, blended by its alpha.
    void Paint(int x0, int y0, int x1, int y1, const std::function<kRgba(float, float)>& colour);
    /// A shape given by its signed distance, in one colour.
    void Shape(int x0, int y0, int x1, int y1, const std::function<float(float, float)>& distance,
               const kRgba& c);
    /// The mask, placed with its corner at (x, y), painted in one colour or
    /// in a colour per pixel (canvas coordinates).
    void PaintMask(const kMask& mask, int x, int y, const kRgba& c);
    void PaintMask(const kMask& mask, int x, int y, const std::function<kRgba(float, float)>& colour);

    void FillRect(float x0, float y0, float x1, float y1, const kRgba& c);
    void VerticalGradient(int x0, int y0, int x1, int y1, const kRgba& top, const kRgba& bottom);
    void RoundRect(float x0, float y0, float x1, float y1, float radius, const kRgba& c);
    /// The outline of a rounded rectangle, width pixels wide inside it.
    void RoundFrame(float x0, float y0, float x1, float y1, float radius, float width, const kRgba& c);
    void Disc(float cx, float cy, float radius, const kRgba& c);
    void Ring(float cx, float cy, float radius, float width, const kRgba& c);
    void Line(float x0, float y0, float x1, float y1, float width, const kRgba& c);
    /// A closed polygon, even-odd filled.
    void Polygon(const std::vector<float>& xy, const kRgba& c);

    /// The canvas as 0xAARRGGBB pixels.
    kDdsWriter::Image ToImage() const;
    /// Writes the canvas as a PNG file, for a person to look at; false
    /// with a line naming the file when it cannot be written.
    bool SavePng(const std::string& path) const;

private:
    int width;
    int height;
    std::vector<kRgba> pixels;
};

/// Signed distances for kCanvas::Shape and kMask::Shape.
float kRoundRectDistance(float x, float y, float x0, float y0, float x1, float y1, float radius);
float kSegmentDistance(float x, float y, float x0, float y0, float x1, float y1);
float kPolygonDistance(float x, float y, const std::vector<float>& xy);

#endif
