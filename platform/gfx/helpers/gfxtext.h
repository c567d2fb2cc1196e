#ifndef PLATFORM_GFX_HELPERS_GFXTEXT_H
#define PLATFORM_GFX_HELPERS_GFXTEXT_H
//------------------------------------------------------------------------------
/**
    Text drawing and measuring with a font's glyph atlas, as the Direct3D
    helper font's DrawText does it with the classic text API's rules:

    - "\n" starts a new line (with DT_SINGLELINE it is nothing); lines are
      the font's cell height apart; other control characters are nothing.
    - DT_EXPANDTABS: a tab moves the pen to the next multiple of 8 average
      character widths from the line's start; without it a tab is nothing.
    - Each line is placed left, centred (DT_CENTER) or right (DT_RIGHT) in
      the rectangle; the text starts at its top. DT_VCENTER and DT_BOTTOM
      place a text of a single line in the middle or at the bottom; a text
      of several lines stays at the top.
    - Unless DT_NOCLIP, nothing is drawn outside the rectangle.
    - DT_CALCRECT draws nothing: the rectangle's right and bottom become
      left + the widest line and top + the text's height.

    The result is the height of the text in pixels (0 for no text). The
    glyphs go into the sprite, which must have begun; the sprite may be
    null with DT_CALCRECT. DT_WORDBREAK is not offered: the caller breaks
    its lines.
*/
#include "platform/gfx/gfxd3dx.h"
#include "platform/gfx/gfxtypes.h"

namespace gfx
{

class Font;
class Sprite;

/// Draws (or measures) count characters of text (-1: up to the
/// terminator) in the rectangle, in pixels of the render target.
int32_t DrawText(Font* font, Sprite* sprite, const char* text, int32_t count, Rect& inOutRect, uint32_t format,
                 Color color);

} // namespace gfx
#endif
