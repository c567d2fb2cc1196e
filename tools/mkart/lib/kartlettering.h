#ifndef K_ARTLETTERING_H
#define K_ARTLETTERING_H
//------------------------------------------------------------------------------
/**
    The game's lettering on pictures: a line of text in a typeface and
    size, filled with a vertical gradient, outlined, with a soft shadow,
    centred on a point and shrunk until it fits a width. Typefaces are
    made once per family and size.
*/
#include "content/kcanvas.h"

#include <string>

struct kArtTextStyle
{
    const char* family = "Liberation Sans";
    int size = 32;
    bool bold = true;
    bool italic = false;
    kRgba top = kRgbaHex(0xFFF2B0);
    kRgba bottom = kRgbaHex(0xF0A020);
    kRgba outline = kRgbaHex(0x2A1A08);
    float outlineWidth = 3.0f;
    kRgba shadow = kRgbaHex(0x000000, 0.55f);
    int shadowOffset = 3;
    int shadowBlur = 3;
};

/// The typeface of that family and size, made on first use.
const kLettering& kArtTypeface(const char* family, int size, bool bold, bool italic);
/// Draws the line centred on (cx, cy); a line wider than maxWidth is set
/// in a smaller size until it fits. Returns the size used.
int kArtText(kCanvas& canvas, const std::string& text, const kArtTextStyle& style, float cx, float cy,
             float maxWidth);
/// The same with the line's left end at x.
int kArtTextLeft(kCanvas& canvas, const std::string& text, const kArtTextStyle& style, float x, float cy,
                 float maxWidth);

#endif
