#ifndef MKVIDEO_CANVAS_H
#define MKVIDEO_CANVAS_H
//------------------------------------------------------------------------------
/**
    A picture drawn by code for a title card: colours are 0..1 floats while
    drawing, shapes blend over what is there by an alpha, and the finished
    picture comes out as the video layer's 32-bit pixels.
*/
#include <cstdint>
#include <string>
#include <vector>

namespace mkvideo
{

struct Color
{
    float r;
    float g;
    float b;
};

/// a + (b - a) * t.
Color Mix(const Color& a, const Color& b, float t);

class Canvas
{
public:
    Canvas(int width, int height);

    int Width() const { return this->width; }
    int Height() const { return this->height; }

    /// Fills the picture from top to bottom with a vertical gradient.
    void Gradient(const Color& top, const Color& bottom);
    /// A filled disc.
    void Disc(float cx, float cy, float radius, const Color& c, float alpha);
    /// A ring of the given radius and width.
    void Ring(float cx, float cy, float radius, float width, const Color& c, float alpha);
    /// A filled rectangle from (x0, y0) to (x1, y1), exclusive.
    void Box(float x0, float y0, float x1, float y1, const Color& c, float alpha);
    /// A line of the block font, centred on (cx, cy), each font pixel
    /// scale x scale picture pixels.
    void Text(const std::string& text, float cx, float cy, int scale, const Color& c, float alpha);
    /// The characters Text met that the font lacks, once each.
    const std::string& GetMissingGlyphs() const { return this->missingGlyphs; }
    /// Darkens everything towards black (0: black, 1: unchanged).
    void Fade(float brightness);

    /// The picture as PixelBytes per pixel, rows of Pitch() bytes.
    const std::vector<uint8_t>& Pixels();
    int Pitch() const;

private:
    void Blend(int x, int y, const Color& c, float alpha);

    int width;
    int height;
    std::vector<Color> colors;
    std::vector<uint8_t> pixels;
    std::string missingGlyphs;
};

} // namespace mkvideo
#endif
