#ifndef PLATFORM_GFX_FONT_GFXFONT_H
#define PLATFORM_GFX_FONT_GFXFONT_H
//------------------------------------------------------------------------------
/**
    Fonts as the Direct3D helper library makes them, on FreeType: a font is
    one typeface at one size, rendered once into a glyph atlas that text
    drawing samples.

    Typefaces are found by family name, first among the private font files
    (AddFontMemResource), then among the system's fonts through fontconfig.
    "Arial" is Liberation Sans (made to Arial's metrics); a family that is
    nowhere to be found falls back to DejaVu Sans. A bold weight (600 and
    up) or italics that the face lacks are made from the outlines.

    Sizes follow the Windows font rules: a positive height is the cell
    height (ascent + descent, from the face's Windows metrics), a negative
    one the em height. Lines are Metrics().height pixels apart.

    The atlas: every Latin-1 character from 32 to 255 but the control
    characters 127 to 159 has a glyph, white with the coverage in alpha, in
    one A8R8G8B8 texture of POOL_MANAGED (so it survives a device reset).
    To draw character c with its pen at (penX, lineTop):

        const Glyph* g = font->GetGlyph(c);          // null: nothing to draw
        quad left  = penX + g->offsetX, top = lineTop + g->offsetY,
             size  = g->width x g->height pixels,
             texels (g->x, g->y) to (g->x + g->width, g->y + g->height)
                    of the atlas (AtlasWidth x AtlasHeight);
        penX += g->advance;

    A line's width is the sum of its advances (GetRunWidth); there is no
    kerning, as with the classic text functions.
*/
#include "platform/gfx/gfxd3dx.h"
#include "platform/gfx/gfxobject.h"
#include "platform/gfx/gfxtexture.h"

#include <cstddef>
#include <string>

namespace gfx
{

class Device;

//--- the classic text API's numbers -------------------------------------------------
const uint32_t DEFAULT_CHARSET = 1;
const uint32_t OUT_DEFAULT_PRECIS = 0;
const uint32_t DEFAULT_QUALITY = 0;
const uint32_t NONANTIALIASED_QUALITY = 3;
const uint32_t ANTIALIASED_QUALITY = 4;
const uint32_t DEFAULT_PITCH = 0;
const uint32_t FF_DONTCARE = 0;

struct FontDesc
{
    int32_t height;
    uint32_t width;
    uint32_t weight;
    uint32_t mipLevels;
    bool italic;
    uint32_t charSet;
    uint32_t outputPrecision;
    uint32_t quality;
    uint32_t pitchAndFamily;
    char faceName[32];
};

/// Sizes in pixels.
struct FontMetrics
{
    /// The cell height: ascent + descent, and the distance of two lines.
    int32_t height;
    /// From the top of the cell down to the baseline.
    int32_t ascent;
    int32_t descent;
    /// The face's average character width (tabs expand to 8 of them).
    int32_t averageCharWidth;
    /// The widest advance of the atlas's glyphs.
    int32_t maxCharWidth;
};

/// One character's glyph in the atlas.
struct Glyph
{
    /// The glyph's rectangle in the atlas, in texels (empty for blanks).
    uint16_t x, y, width, height;
    /// From the pen position at the top of the cell to the glyph's top left.
    int16_t offsetX, offsetY;
    /// How far the pen moves on.
    int16_t advance;
};

class Font : public RefObject
{
public:
    const FontDesc& Desc() const { return this->desc; }
    const FontMetrics& Metrics() const { return this->metrics; }
    /// The family of the face used ("Liberation Sans" for "Arial").
    const std::string& GetFamilyName() const { return this->familyName; }
    Device* GetDevice() const;

    /// The glyph of a Latin-1 character; null for the control characters.
    const Glyph* GetGlyph(uint8_t c) const;
    /// The sum of the advances of the characters.
    int32_t GetRunWidth(const char* text, size_t length) const;
    /// The atlas; the font keeps its reference.
    Texture* GetAtlas() const { return this->atlas; }
    uint32_t AtlasWidth() const;
    uint32_t AtlasHeight() const;

    /// The atlas lives in the managed pool: nothing to do around a reset.
    Result OnLostDevice() { return OK; }
    Result OnResetDevice() { return OK; }

private:
    friend Result CreateFont(Device*, int32_t, uint32_t, uint32_t, uint32_t, bool, uint32_t, uint32_t, uint32_t,
                             uint32_t, const char*, Font**);
    Font() = default;
    ~Font() override;

    FontDesc desc = {};
    FontMetrics metrics = {};
    std::string familyName;
    Glyph glyphs[256] = {};
    bool hasGlyph[256] = {};
    Texture* atlas = nullptr;
};

/// A font; FAIL, with a log line naming the typeface, when no face can be
/// found or rendered. width must be 0 (the face's own proportions); the
/// character set, precision, pitch and mip levels are accepted as given.
Result CreateFont(Device* device, int32_t height, uint32_t width, uint32_t weight, uint32_t mipLevels, bool italic,
                  uint32_t charSet, uint32_t outputPrecision, uint32_t quality, uint32_t pitchAndFamily,
                  const char* faceName, Font** outFont);

//--- private font files ---------------------------------------------------------------
// A font file's faces become findable by family name while the file is
// registered. Files are counted by their key (the file's path): each
// AddFontMemResource needs one RemoveFontMemResource. Fonts already made
// keep their atlas when the file goes.

/// Registers the bytes of a font file (TrueType, OpenType, Type 1, ...);
/// returns the number of faces it holds, 0 (with a log line naming the key)
/// when it holds none.
uint32_t AddFontMemResource(const char* key, const void* data, size_t size);
/// Drops one registration; false when the key is not registered.
bool RemoveFontMemResource(const char* key);
/// The registrations of a key (0 when it is not registered).
uint32_t FontMemResourceCount(const char* key);

} // namespace gfx
#endif
