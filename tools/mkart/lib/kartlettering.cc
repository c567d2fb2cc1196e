/*
 * Sets one line of lettering on a canvas. Fit picks the size, Draw paints the line at a given left
 * edge, and kArtText and kArtTextLeft differ only in the left edge they pass. Draw paints the
 * shadow first, then the outline, then the gradient fill, each over the one before.
 */
#include "kartlettering.h"

#include <map>
#include <memory>
#include <tuple>

namespace
{

int Fit(const std::string& text, const kArtTextStyle& style, float maxWidth)
{
    int size = style.size;
    // The size drops by 2 while the measured width plus an outline on both sides exceeds maxWidth,
    // and stops at 8 or below even if the line is still too wide; for example, size 32 with
    // outline 3 tries 32, 30, 28 and so on until width + 6 fits.
    while (size > 8 &&
           float(kArtTypeface(style.family, size, style.bold, style.italic).Width(text)) + 2.0f * style.outlineWidth > maxWidth) {
        size -= 2;
    }
    return size;
}

void Draw(kCanvas& canvas, const std::string& text, const kArtTextStyle& style, int size, float left, float cy)
{
    const kLettering& font = kArtTypeface(style.family, size, style.bold, style.italic);
    // The margin leaves room for the grown outline, the shadow's offset and three times its blur,
    // so none of them is cut off at the mask's edge.
    const int pad = int(style.outlineWidth) + style.shadowOffset + 3 * style.shadowBlur + 2;
    const int w = font.Width(text) + 2 * pad;
    const int h = font.Height() + 2 * pad;
    kMask mask(w, h);
    font.Draw(mask, text, pad, pad);
    const int x0 = int(left) - pad;
    const int y0 = int(cy - float(font.Height()) * 0.5f) - pad;
    // The shadow is made from the outlined shape, so it follows the outline's silhouette; with no
    // outline it is made from the plain glyphs.
    const kMask outline = style.outlineWidth > 0.0f ? mask.Grown(style.outlineWidth) : mask;
    if (style.shadow.a > 0.0f) {
        canvas.PaintMask(outline.Blurred(style.shadowBlur).Moved(style.shadowOffset, style.shadowOffset), x0, y0,
                         style.shadow);
    }
    if (style.outlineWidth > 0.0f) {
        canvas.PaintMask(outline, x0, y0, style.outline);
    }
    const float top = float(y0 + pad);
    const float span = float(font.Height());
    // The fill's mix factor runs from 0 on the glyphs' top row to 1 at one font height below it.
    canvas.PaintMask(mask, x0, y0, [&](float, float y) { return kMix(style.top, style.bottom, (y - top) / span); });
}

} // namespace

const kLettering& kArtTypeface(const char* family, int size, bool bold, bool italic)
{
    static std::map<std::tuple<std::string, int, bool, bool>, std::unique_ptr<kLettering>> fonts;
    // operator[] inserts an empty pointer on the first lookup of a key, which the next lines fill,
    // so each family, size and style is built once and the returned reference stays valid.
    std::unique_ptr<kLettering>& font = fonts[std::make_tuple(std::string(family), size, bold, italic)];
    if (!font) {
        font.reset(new kLettering(family, size, bold, italic));
    }
    return *font;
}

int kArtText(kCanvas& canvas, const std::string& text, const kArtTextStyle& style, float cx, float cy,
             float maxWidth)
{
    const int size = Fit(text, style, maxWidth);
    // The width is measured again at the fitted size, so centring uses the size that is actually
    // drawn.
    const float width = float(kArtTypeface(style.family, size, style.bold, style.italic).Width(text));
    Draw(canvas, text, style, size, cx - width * 0.5f, cy);
    return size;
}

int kArtTextLeft(kCanvas& canvas, const std::string& text, const kArtTextStyle& style, float x, float cy,
                 float maxWidth)
{
    const int size = Fit(text, style, maxWidth);
    Draw(canvas, text, style, size, x, cy);
    return size;
}
