#ifndef MKVIDEO_PIXELFONT_H
#define MKVIDEO_PIXELFONT_H
//------------------------------------------------------------------------------
/**
    A 5 x 7 block font of capitals, digits and a few signs, drawn scaled up
    on the title cards, so the cards need no font file.
*/
namespace mkvideo
{

const int GlyphWidth = 5;
const int GlyphHeight = 7;

/// Whether the pixel at (x, y) of a character's glyph is set; characters
/// the font lacks (and lower case, shown as capitals) are blank.
bool GlyphPixel(char c, int x, int y);
/// True when the font has a glyph for the character (space counts).
bool HasGlyph(char c);

} // namespace mkvideo
#endif
