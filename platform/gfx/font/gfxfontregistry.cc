// The private font files and the search for a family's face.
#include "platform/gfx/font/gfxfont.h"
#include "platform/gfx/font/gfxfontface.h"
#include "platform/window/winlog.h"

#include FT_TRUETYPE_TABLES_H

#include <fontconfig/fontconfig.h>

#include <map>
#include <strings.h>

namespace gfx
{
namespace
{

/// The family every face search falls back to.
const char* const FallbackFamily = "DejaVu Sans";

// One key's entry: count is how many AddFontMemResource calls are still to be undone, and faces is
// read once, on the first registration, then kept for every later one.
struct Registration
{
    uint32_t count = 0;
    std::vector<FaceSource> faces;
};

// A function-local static, built on first use; std::map orders keys, so PrivateFaces lists faces
// key by key and, within a key, in face index order.
std::map<std::string, Registration>& Registry()
{
    static std::map<std::string, Registration> registry;
    return registry;
}

/// The faces a font file holds; empty when it is no font file.
std::vector<FaceSource> ReadFaces(const std::shared_ptr<const std::vector<uint8_t>>& bytes)
{
    std::vector<FaceSource> faces;
    FT_Library library = FreeTypeLibrary();
    if (!library || bytes->empty()) {
        return faces;
    }
    // Starting at 1 makes face 0 always tried; its num_faces then sets how many indices the loop
    // visits (a collection of 3 faces gives 0, 1, 2).
    long count = 1;
    for (long index = 0; index < count; index++) {
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(library, bytes->data(), FT_Long(bytes->size()), index, &face) != 0) {
            // A face that will not open ends the loop and keeps the faces read before it, so a
            // file whose face 0 fails gives an empty list.
            break;
        }
        count = face->num_faces;
        FaceSource source;
        source.bytes = bytes;
        source.index = index;
        source.family = face->family_name ? face->family_name : "";
        source.bold = IsBoldFace(face);
        source.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
        // Only the description is kept: the face is closed, and OpenFace reopens it later from the
        // same shared bytes by index.
        FT_Done_Face(face);
        faces.push_back(source);
    }
    return faces;
}

/// How far a face is from the style asked for (0: exactly it).
int StyleDistance(const FaceSource& face, bool bold, bool italic)
{
    // Bold weighs 2 and italic 1: asked for bold italic, a bold upright face (1) beats an italic
    // regular one (2).
    return (face.bold != bold ? 2 : 0) + (face.italic != italic ? 1 : 0);
}

FcConfig* FontConfig()
{
    // The load is tried once; a failure stays null without a retry, so the log line appears once.
    static FcConfig* config = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        config = FcInitLoadConfigAndFonts();
        if (!config) {
            win::Log("gfx: fontconfig cannot start: only private font files can be used");
        }
    }
    return config;
}

/// The system face fontconfig matches to the family; false when the
/// match belongs to another family.
bool SystemFace(const char* family, uint32_t weight, bool italic, FaceSource& out)
{
    FcConfig* config = FontConfig();
    if (!config) {
        return false;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    // Weight 0 (FW_DONTCARE) is asked as 400; FcWeightFromOpenType turns the Windows scale into
    // fontconfig's.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(int(weight ? weight : 400)));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // fontconfig gives its nearest font even for a family it lacks, so the family check below is
    // what turns a miss into false and lets FindFace go on.
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) {
        return false;
    }
    FcChar8* file = nullptr;
    FcChar8* matchedFamily = nullptr;
    int index = 0;
    int matchedWeight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                 FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
                 SameFamily(reinterpret_cast<const char*>(matchedFamily), family);
    if (found) {
        // Index, weight and slant keep their defaults (face 0, regular, roman) when the match does
        // not carry them.
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        out = FaceSource();
        out.file = reinterpret_cast<const char*>(file);
        out.index = index;
        out.family = reinterpret_cast<const char*>(matchedFamily);
        // Bold from demibold up, as with the 600 threshold elsewhere; any slant but roman, oblique
        // included, counts as italic.
        out.bold = matchedWeight >= FC_WEIGHT_DEMIBOLD;
        out.italic = slant != FC_SLANT_ROMAN;
    }
    // file and matchedFamily point into match, so they are copied into out before it is destroyed.
    FcPatternDestroy(match);
    return found;
}

} // namespace

FT_Library FreeTypeLibrary()
{
    static FT_Library library = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        // On failure library is set back to null and, with tried already true, every later call
        // returns null.
        if (FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            win::Log("gfx: FreeType cannot start: no fonts can be made");
        }
    }
    return library;
}

bool SameFamily(const std::string& a, const std::string& b)
{
    // Case of letters is ignored: "arial" and "Arial" are the same family.
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

bool IsBoldFace(FT_Face face)
{
    // Without FreeType's bold flag, an OS/2 weight class of 600 or more counts, so a SemiBold face
    // is bold; a face with no OS/2 table goes by the flag alone.
    if (face->style_flags & FT_STYLE_FLAG_BOLD) {
        return true;
    }
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    return os2 && os2->usWeightClass >= 600;
}

std::vector<FaceSource> PrivateFaces(const std::string& family)
{
    std::vector<FaceSource> faces;
    for (const auto& entry : Registry()) {
        for (const FaceSource& face : entry.second.faces) {
            if (SameFamily(face.family, family)) {
                faces.push_back(face);
            }
        }
    }
    return faces;
}

bool FindFace(const char* family, uint32_t weight, bool italic, FaceSource& outSource)
{
    const std::string name = family ? family : "";
    // The same 600 threshold the system search and IsBoldFace use.
    const bool bold = weight >= 600;
    const std::vector<FaceSource> faces = PrivateFaces(name);
    // Any private face of the family wins over the system's fonts, even in the wrong style; on a
    // tie the first in registry order stays, as only a strictly smaller distance replaces best.
    if (!faces.empty()) {
        const FaceSource* best = &faces.front();
        for (const FaceSource& face : faces) {
            if (StyleDistance(face, bold, italic) < StyleDistance(*best, bold, italic)) {
                best = &face;
            }
        }
        outSource = *best;
        return true;
    }
    // Liberation Sans is made to Arial's metrics.
    const std::string system = SameFamily(name, "Arial") ? "Liberation Sans" : name;
    // A null or empty family goes straight to the fallback.
    if (!system.empty() && SystemFace(system.c_str(), weight, italic, outSource)) {
        return true;
    }
    // The fallback is looked for only among the system's fonts, not the private files.
    return SystemFace(FallbackFamily, weight, italic, outSource);
}

FT_Face OpenFace(const FaceSource& source)
{
    FT_Library library = FreeTypeLibrary();
    if (!library) {
        return nullptr;
    }
    FT_Face face = nullptr;
    FT_Error error = 0;
    if (source.bytes) {
        // FreeType reads a memory face from the bytes in place, so they must outlive the face;
        // source's shared pointer holds them only while that FaceSource lives.
        error = FT_New_Memory_Face(library, source.bytes->data(), FT_Long(source.bytes->size()), source.index, &face);
    } else {
        error = FT_New_Face(library, source.file.c_str(), source.index, &face);
    }
    if (error != 0) {
        win::Log("gfx: the face '%s' (%s) cannot be opened (FreeType error %d)", source.family.c_str(),
                 source.bytes ? "a private font file" : source.file.c_str(), int(error));
        return nullptr;
    }
    return face;
}

//--- private font files -----------------------------------------------------------

uint32_t AddFontMemResource(const char* key, const void* data, size_t size)
{
    // A size of 0 is let through and then rejected by ReadFaces, which finds no face in empty
    // bytes.
    if (!key || !data) {
        win::Log("gfx::AddFontMemResource(): no key or no bytes");
        return 0;
    }
    auto it = Registry().find(key);
    // A key already registered is only counted again; the new bytes are not read, so its faces
    // stay those of the first registration.
    if (it != Registry().end()) {
        it->second.count++;
        return uint32_t(it->second.faces.size());
    }
    const uint8_t* begin = static_cast<const uint8_t*>(data);
    auto bytes = std::make_shared<const std::vector<uint8_t>>(begin, begin + size);
    Registration registration;
    registration.faces = ReadFaces(bytes);
    // A file with no readable face is not stored, so RemoveFontMemResource on its key returns
    // false.
    if (registration.faces.empty()) {
        win::Log("gfx: '%s' is no font file that can be read", key);
        return 0;
    }
    registration.count = 1;
    const uint32_t faces = uint32_t(registration.faces.size());
    Registry().emplace(key, std::move(registration));
    return faces;
}

bool RemoveFontMemResource(const char* key)
{
    auto it = key ? Registry().find(key) : Registry().end();
    if (it == Registry().end()) {
        return false;
    }
    // The entry goes with its last registration; FaceSources copied out earlier still share its
    // bytes.
    if (--it->second.count == 0) {
        Registry().erase(it);
    }
    return true;
}

uint32_t FontMemResourceCount(const char* key)
{
    // A null key counts as not registered.
    auto it = key ? Registry().find(key) : Registry().end();
    return it == Registry().end() ? 0 : it->second.count;
}

} // namespace gfx
