/*
 * Lays out single-byte text with a font's glyph atlas and either measures it or queues it on a
 * sprite. DrawText splits the text at '\n' with SplitLines, which measures each line with the same
 * Advance used when drawing. It then places each line by the alignment flags and queues one
 * clipped glyph rectangle per visible character through DrawGlyph. The sprite must already be
 * inside Begin, because nothing here begins or flushes it.
 */
#include "platform/gfx/helpers/gfxtext.h"
#include "platform/gfx/font/gfxfont.h"
#include "platform/gfx/helpers/gfxsprite.h"
#include "platform/window/winlog.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace gfx
{
namespace
{

// A byte range [begin, end) of the text, without its '\n', together with the line's width in
// pixels.
struct TextLine
{
    size_t begin;
    size_t end;
    int32_t width;
};

/// Moves the pen over one character; tabs go to the next stop.
int32_t Advance(const Font* font, uint8_t c, int32_t pen, int32_t tabWidth)
{
    // With a tabWidth of 64, a tab at pen 10 moves to 64, and one at pen 64 moves on to 128.
    if (c == '\t' && tabWidth > 0) {
        return (pen / tabWidth + 1) * tabWidth;
    }
    // A character without a glyph advances nothing.
    const Glyph* g = font->GetGlyph(c);
    return pen + (g ? g->advance : 0);
}

std::vector<TextLine> SplitLines(const Font* font, const char* text, size_t length, bool singleLine,
                                 int32_t tabWidth)
{
    std::vector<TextLine> lines;
    TextLine line = {0, 0, 0};
    // At least one line always results, and a trailing '\n' adds an empty last line. With
    // singleLine, a '\n' is measured like any other character.
    for (size_t i = 0; i < length; i++) {
        const uint8_t c = uint8_t(text[i]);
        if (c == '\n' && !singleLine) {
            line.end = i;
            lines.push_back(line);
            line = {i + 1, i + 1, 0};
            continue;
        }
        line.width = Advance(font, c, line.width, tabWidth);
    }
    line.end = length;
    lines.push_back(line);
    return lines;
}

/// Queues one glyph, cut to the clip rectangle when there is one.
void DrawGlyph(Sprite* sprite, Texture* atlas, const Glyph& g, int32_t x, int32_t y, const Rect* clip,
               Color color)
{
    Rect src = {int32_t(g.x), int32_t(g.y), int32_t(g.x) + g.width, int32_t(g.y) + g.height};
    if (clip) {
        // A 10-pixel-wide glyph at x 95 with a clip right edge of 100 loses 5 texel columns on the
        // right. A cut on the left also moves x, so the remaining texels stay in place.
        const int32_t cutLeft = std::max(0, clip->left - x);
        const int32_t cutTop = std::max(0, clip->top - y);
        const int32_t cutRight = std::max(0, x + g.width - clip->right);
        const int32_t cutBottom = std::max(0, y + g.height - clip->bottom);
        src.left += cutLeft;
        src.top += cutTop;
        src.right -= cutRight;
        src.bottom -= cutBottom;
        x += cutLeft;
        y += cutTop;
        if (src.right <= src.left || src.bottom <= src.top) {
            return;
        }
    }
    sprite->Draw(atlas, &src, x, y, color);
}

} // namespace

int32_t DrawText(Font* font, Sprite* sprite, const char* text, int32_t count, Rect& rect, uint32_t format,
                 Color color)
{
    const bool measure = (format & DT_CALCRECT) != 0;
    // Measuring needs no sprite.
    if (!font || !text || (!sprite && !measure)) {
        win::Log("gfx::DrawText(): no font, text or sprite");
        return 0;
    }
    // A negative count means the text runs to its terminating zero.
    const size_t length = count < 0 ? strlen(text) : size_t(count);
    if (length == 0) {
        if (measure) {
            rect.right = rect.left;
            rect.bottom = rect.top;
        }
        return 0;
    }
    const FontMetrics& metrics = font->Metrics();
    // Tab stops are eight average character widths apart, and 0 disables them in Advance.
    const int32_t tabWidth = (format & DT_EXPANDTABS) ? 8 * std::max(1, metrics.averageCharWidth) : 0;
    const std::vector<TextLine> lines = SplitLines(font, text, length, (format & DT_SINGLELINE) != 0, tabWidth);
    const int32_t lineHeight = metrics.height;
    const int32_t height = int32_t(lines.size()) * lineHeight;

    // DT_CALCRECT only resizes rect from its top left to the widest line and the total height, and
    // draws nothing.
    if (measure) {
        int32_t widest = 0;
        for (const TextLine& line : lines) {
            widest = std::max(widest, line.width);
        }
        rect.right = rect.left + widest;
        rect.bottom = rect.top + height;
        return height;
    }

    int32_t top = rect.top;
    // Vertical alignment applies only to a single line; several lines always start at rect.top.
    if (lines.size() == 1) {
        if (format & DT_VCENTER) {
            top = rect.top + (rect.bottom - rect.top - lineHeight) / 2;
        } else if (format & DT_BOTTOM) {
            top = rect.bottom - lineHeight;
        }
    }
    const Rect* clip = (format & DT_NOCLIP) ? nullptr : &rect;
    Texture* atlas = font->GetAtlas();
    for (size_t l = 0; l < lines.size(); l++) {
        const TextLine& line = lines[l];
        int32_t x = rect.left;
        if (format & DT_CENTER) {
            // This uses integer division: a 101-pixel line in a 200-pixel rect starts 49 pixels
            // in.
            x = rect.left + (rect.right - rect.left - line.width) / 2;
        } else if (format & DT_RIGHT) {
            x = rect.right - line.width;
        }
        const int32_t y = top + int32_t(l) * lineHeight;
        int32_t pen = 0;
        for (size_t i = line.begin; i < line.end; i++) {
            const uint8_t c = uint8_t(text[i]);
            const Glyph* g = font->GetGlyph(c);
            // Empty glyphs queue nothing but still advance the pen.
            if (g && g->width > 0 && g->height > 0) {
                DrawGlyph(sprite, atlas, *g, x + pen + g->offsetX, y + g->offsetY, clip, color);
            }
            pen = Advance(font, c, pen, tabWidth);
        }
    }
    // The return value is the line count times the line height, the same as when measuring.
    return height;
}

} // namespace gfx
