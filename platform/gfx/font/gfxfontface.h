#ifndef PLATFORM_GFX_FONT_GFXFONTFACE_H
#define PLATFORM_GFX_FONT_GFXFONTFACE_H
//------------------------------------------------------------------------------
/**
    Inside the font code: the FreeType library of the process, and finding
    the face of a family among the private font files and the system's
    fonts (see gfxfont.h for the order).
*/
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gfx
{

/// Where a face lives: a file of the system, or the bytes of a private one.
struct FaceSource
{
    std::string file;
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    long index = 0;
    std::string family;
    bool bold = false;
    bool italic = false;
};

/// The process's FreeType library; null (logged once) when it cannot start.
FT_Library FreeTypeLibrary();
/// The face for a family, weight (Windows numbers) and slant; false when
/// not even the fallback family is there.
bool FindFace(const char* family, uint32_t weight, bool italic, FaceSource& outSource);
/// Opens the face; null with a log line when it cannot.
FT_Face OpenFace(const FaceSource& source);
/// Whether the face's own style is bold.
bool IsBoldFace(FT_Face face);
/// Family names compare without regard to case.
bool SameFamily(const std::string& a, const std::string& b);

/// The faces of the private font files with that family.
std::vector<FaceSource> PrivateFaces(const std::string& family);

} // namespace gfx
#endif
