/*
 * Builds a bitmap font for a device from a typeface through FreeType. CreateFont finds and opens a
 * face, sizes it, renders each code from 32 to 255 that is not a control code into a Bitmap, packs
 * all of them on one atlas and copies their coverage into a texture. The Font keeps one Glyph per
 * byte value with its atlas position, size, offsets and advance, and its lookups index these by
 * byte. The FreeType face lives only within CreateFont; afterwards the atlas texture is the font's
 * only resource, released by the destructor.
 */
#include "platform/gfx/font/gfxfont.h"
#include "platform/gfx/font/gfxfontface.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/image/gfximage.h"
#include "platform/window/winlog.h"

#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace gfx
{
namespace
{

// Codes below this are skipped; together with 127 to 159 they make up IsControl.
const uint32_t FirstChar = 32;
/// The atlas never grows past this.
const uint32_t MaxAtlasSize = 4096;

bool IsControl(uint32_t c)
{
    return c < FirstChar || (c >= 127 && c < 160);
}

/// One rendered glyph before it goes into the atlas.
struct Bitmap
{
    uint32_t width = 0;
    uint32_t height = 0;
    // Left and top place the bitmap against the pen position and baseline, top counted upward;
    // advance is in whole pixels.
    int32_t left = 0;
    int32_t top = 0;
    int32_t advance = 0;
    // One byte per pixel, row by row, width bytes to a row with no padding.
    std::vector<uint8_t> coverage;
};

/// The face's Windows ascent and descent in font units.
void CellUnits(FT_Face face, double& outAscent, double& outDescent)
{
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // The OS/2 Windows metrics are used when the table is there and they sum above zero; otherwise
    // the face's ascender and descender, the descender negated since FreeType gives it below zero.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        outAscent = os2->usWinAscent;
        outDescent = os2->usWinDescent;
    } else {
        outAscent = face->ascender;
        outDescent = -face->descender;
    }
    // A last fallback of one em above the baseline keeps the cell nonzero, since CreateFont
    // divides by it.
    if (outAscent + outDescent <= 0.0) {
        outAscent = face->units_per_EM;
        outDescent = 0.0;
    }
}

bool Render(FT_Face face, uint32_t c, bool antiAliased, bool emboldenIt, bool slantIt, Bitmap& out)
{
    const FT_UInt index = FT_Get_Char_Index(face, c);
    const FT_Int32 target = antiAliased ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
    // FT_LOAD_NO_BITMAP skips embedded bitmaps so the outline is loaded, which the slant and
    // embolden steps below act on.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | target) != 0) {
        return false;
    }
    FT_GlyphSlot slot = face->glyph;
    if (slantIt) {
        FT_GlyphSlot_Oblique(slot);
    }
    if (emboldenIt) {
        FT_GlyphSlot_Embolden(slot);
    }
    if (FT_Render_Glyph(slot, antiAliased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) {
        return false;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    out.width = bitmap.width;
    out.height = bitmap.rows;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    // The advance is 26.6 fixed point rounded to the nearest pixel: 600 becomes (600 + 32) >> 6 =
    // 9.
    out.advance = int32_t((slot->advance.x + 32) >> 6);
    out.coverage.assign(size_t(out.width) * out.height, 0);
    for (uint32_t y = 0; y < out.height; y++) {
        // Rows are read with the bitmap's pitch, which may be larger than its width.
        const uint8_t* row = bitmap.buffer + ptrdiff_t(y) * bitmap.pitch;
        for (uint32_t x = 0; x < out.width; x++) {
            uint8_t value;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                // Mono bitmaps pack eight pixels per byte with the leftmost in the high bit; a set
                // bit becomes full coverage.
                value = (row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
            } else {
                value = row[x];
            }
            out.coverage[size_t(y) * out.width + x] = value;
        }
    }
    return true;
}

/// Places the glyphs in rows on an atlas as narrow as it can be; false when
/// they do not fit the largest one.
bool Pack(const std::vector<Bitmap>& bitmaps, Glyph* glyphs, uint32_t& outWidth, uint32_t& outHeight)
{
    uint64_t area = 0;
    uint32_t widest = 1;
    for (const Bitmap& b : bitmaps) {
        // Each glyph takes one extra column and row, so neighbours never touch.
        area += uint64_t(b.width + 1) * (b.height + 1);
        widest = std::max(widest, b.width + 1);
    }
    // The width starts from 1.25 times the side of a square of the total area, or the widest glyph
    // if larger, then NextPowerOfTwo and a floor of 64; an area of 40000 gives 200 * 1.25 = 250
    // before NextPowerOfTwo.
    uint32_t width = NextPowerOfTwo(std::max<uint32_t>(widest, uint32_t(std::sqrt(double(area)) * 1.25)));
    width = std::max<uint32_t>(width, 64);
    if (width > MaxAtlasSize) {
        return false;
    }
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t rowHeight = 0;
    // Glyphs go left to right in input order, wrapping to a new row when the next would pass the
    // width; each row is as tall as its tallest glyph plus one.
    for (size_t i = 0; i < bitmaps.size(); i++) {
        const Bitmap& b = bitmaps[i];
        if (x + b.width + 1 > width) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        glyphs[i].x = uint16_t(x);
        glyphs[i].y = uint16_t(y);
        x += b.width + 1;
        rowHeight = std::max(rowHeight, b.height + 1);
    }
    // The height is known only after placing; passing MaxAtlasSize fails the whole font.
    const uint32_t height = NextPowerOfTwo(std::max<uint32_t>(y + rowHeight, 1));
    if (height > MaxAtlasSize) {
        return false;
    }
    outWidth = width;
    outHeight = height;
    return true;
}

/// The atlas texture: white, with each glyph's coverage in alpha.
Texture* MakeAtlas(Device* device, const std::vector<Bitmap>& bitmaps, const Glyph* glyphs, uint32_t width,
                   uint32_t height)
{
    Texture* texture = nullptr;
    if (Failed(device->CreateTexture(width, height, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &texture))) {
        return nullptr;
    }
    LockedRect locked = {};
    if (Failed(texture->LockRect(0, locked, nullptr, 0))) {
        texture->Release();
        return nullptr;
    }
    uint8_t* bits = static_cast<uint8_t*>(locked.bits);
    // Every texel is first set to white with zero alpha, so padding and unused space draw nothing.
    for (uint32_t y = 0; y < height; y++) {
        uint32_t* row = reinterpret_cast<uint32_t*>(bits + size_t(y) * uint32_t(locked.pitch));
        std::fill(row, row + width, 0x00FFFFFFu);
    }
    for (size_t i = 0; i < bitmaps.size(); i++) {
        const Bitmap& b = bitmaps[i];
        for (uint32_t y = 0; y < b.height; y++) {
            // Rows are addressed through the lock's pitch, not the width.
            uint32_t* row = reinterpret_cast<uint32_t*>(bits + size_t(glyphs[i].y + y) * uint32_t(locked.pitch));
            for (uint32_t x = 0; x < b.width; x++) {
                row[glyphs[i].x + x] = (uint32_t(b.coverage[size_t(y) * b.width + x]) << 24) | 0x00FFFFFFu;
            }
        }
    }
    texture->UnlockRect(0);
    return texture;
}

} // namespace

Font::~Font()
{
    SafeRelease(this->atlas);
}

Device* Font::GetDevice() const
{
    return this->atlas ? this->atlas->GetDevice() : nullptr;
}

const Glyph* Font::GetGlyph(uint8_t c) const
{
    // Codes not marked in hasGlyph, the control codes, give null.
    return this->hasGlyph[c] ? &this->glyphs[c] : nullptr;
}

int32_t Font::GetRunWidth(const char* text, size_t length) const
{
    int32_t width = 0;
    // Bytes without a glyph add nothing, and a null text gives 0.
    for (size_t i = 0; i < length && text; i++) {
        const Glyph* g = this->GetGlyph(uint8_t(text[i]));
        width += g ? g->advance : 0;
    }
    return width;
}

uint32_t Font::AtlasWidth() const
{
    return this->atlas ? this->atlas->Desc().width : 0;
}

uint32_t Font::AtlasHeight() const
{
    return this->atlas ? this->atlas->Desc().height : 0;
}

Result CreateFont(Device* device, int32_t height, uint32_t width, uint32_t weight, uint32_t mipLevels, bool italic,
                  uint32_t charSet, uint32_t outputPrecision, uint32_t quality, uint32_t pitchAndFamily,
                  const char* faceName, Font** outFont)
{
    if (!device || !outFont || !faceName) {
        win::Log("gfx::CreateFont(): no device, typeface or place for the font");
        return INVALIDCALL;
    }
    *outFont = nullptr;
    // Only the height selects the size: width must be 0 and height nonzero within ±2048.
    if (width != 0 || height == 0 || height < -2048 || height > 2048) {
        win::Log("gfx::CreateFont(): '%s': size %dx%u is not offered", faceName, height, width);
        return INVALIDCALL;
    }
    FaceSource source;
    if (!FindFace(faceName, weight, italic, source)) {
        win::Log("gfx::CreateFont(): no face for '%s' and no fallback face", faceName);
        return FAIL;
    }
    FT_Face face = OpenFace(source);
    if (!face) {
        return FAIL;
    }
    if (!FT_IS_SCALABLE(face)) {
        win::Log("gfx::CreateFont(): '%s' is no outline font", source.family.c_str());
        FT_Done_Face(face);
        return FAIL;
    }
    double ascentUnits = 0.0;
    double descentUnits = 0.0;
    CellUnits(face, ascentUnits, descentUnits);
    const double cellUnits = ascentUnits + descentUnits;
    // A positive height is the cell, ascent plus descent, and a negative one the em; with an em of
    // 2048 units and a cell of 2288, height 16 gives an em of 16 * 2048 / 2288 ≈ 14.32 pixels,
    // while -16 gives an em of 16 and a cell of lround(16 * 2288 / 2048) = 18.
    const double emPixels = height > 0 ? double(height) * face->units_per_EM / cellUnits : double(-height);
    const int32_t cell = height > 0 ? height : int32_t(std::lround(emPixels * cellUnits / face->units_per_EM));
    // At 72 dpi points equal pixels, so the em is set in 26.6 units: 14.32 * 64 rounds to 917.
    FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(emPixels * 64.0)), 72, 72);

    const bool antiAliased = quality != NONANTIALIASED_QUALITY;
    // Bold and slant are synthesized only when the face that was found lacks them.
    const bool embolden = weight >= 600 && !source.bold;
    const bool slant = italic && !source.italic;
    Font* font = new Font();
    std::vector<Bitmap> bitmaps;
    std::vector<uint32_t> chars;
    // Every non-control code gets an entry, so bitmaps and chars stay parallel and share their
    // indexes with packed.
    for (uint32_t c = FirstChar; c < 256; c++) {
        if (IsControl(c)) {
            continue;
        }
        Bitmap b;
        if (!Render(face, c, antiAliased, embolden, slant, b)) {
            // A glyph that does not render takes only its place.
            b = Bitmap();
        }
        bitmaps.push_back(std::move(b));
        chars.push_back(c);
    }
    // The OS/2 table belongs to the face, so it is read before FT_Done_Face below.
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const double scale = emPixels / face->units_per_EM;
    font->metrics.height = cell;
    // The ascent is the cell scaled by the ascent's share: 1854 of 2288 units in a 16-pixel cell
    // gives lround(12.96) = 13, leaving a descent of 3.
    font->metrics.ascent = int32_t(std::lround(ascentUnits * cell / cellUnits));
    font->metrics.descent = cell - font->metrics.ascent;
    font->metrics.averageCharWidth = os2 && os2->xAvgCharWidth > 0 ? int32_t(std::lround(os2->xAvgCharWidth * scale)) : 0;
    font->familyName = source.family;
    FT_Done_Face(face);

    std::vector<Glyph> packed(bitmaps.size());
    uint32_t atlasWidth = 0;
    uint32_t atlasHeight = 0;
    if (!Pack(bitmaps, packed.data(), atlasWidth, atlasHeight)) {
        win::Log("gfx::CreateFont(): '%s' at %d pixels does not fit an atlas", faceName, height);
        font->Release();
        return FAIL;
    }
    for (size_t i = 0; i < bitmaps.size(); i++) {
        Glyph& g = packed[i];
        const Bitmap& b = bitmaps[i];
        g.width = uint16_t(b.width);
        g.height = uint16_t(b.height);
        g.offsetX = int16_t(b.left);
        // OffsetY counts down from the top of the cell: with ascent 13, a glyph whose top is 10
        // above the baseline starts 3 pixels down.
        g.offsetY = int16_t(font->metrics.ascent - b.top);
        g.advance = int16_t(b.advance);
        font->glyphs[chars[i]] = g;
        // Each non-control code is marked, those whose rendering failed included; they keep zero
        // size and advance.
        font->hasGlyph[chars[i]] = true;
        font->metrics.maxCharWidth = std::max<int32_t>(font->metrics.maxCharWidth, g.advance);
    }
    if (font->metrics.averageCharWidth == 0) {
        // Without an OS/2 average, the advance of 'x' takes its place.
        font->metrics.averageCharWidth = font->glyphs[uint8_t('x')].advance;
    }
    // The atlas is made last; on any failure from here back to the packing the font is released
    // and outFont stays null.
    font->atlas = MakeAtlas(device, bitmaps, packed.data(), atlasWidth, atlasHeight);
    if (!font->atlas) {
        win::Log("gfx::CreateFont(): '%s': the atlas of %ux%u cannot be made", faceName, atlasWidth, atlasHeight);
        font->Release();
        return FAIL;
    }
    FontDesc& desc = font->desc;
    desc.height = height;
    desc.width = 0;
    desc.weight = weight;
    desc.mipLevels = mipLevels;
    desc.italic = italic;
    desc.charSet = charSet;
    desc.outputPrecision = outputPrecision;
    desc.quality = quality;
    desc.pitchAndFamily = pitchAndFamily;
    // snprintf cuts the name to fit faceName and terminates it.
    snprintf(desc.faceName, sizeof(desc.faceName), "%s", faceName);
    *outFont = font;
    return OK;
}

} // namespace gfx
