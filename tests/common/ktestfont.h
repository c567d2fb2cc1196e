#ifndef K_TESTFONT_H
#define K_TESTFONT_H
//------------------------------------------------------------------------------
/**
    A font file no system knows, for tests of private font files: the bytes
    of Debian's DejaVu Sans with its family name changed in place to a name
    of the same length (11 characters), so only a registered copy can
    answer for that family.
*/
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

/// The system file the test font is made from.
const char* const kTestFontSource = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

/// The renamed font's bytes; empty when the source is missing or the name
/// has not 11 characters.
inline std::string kTestFontBytes(const std::string& family)
{
    const std::string original = "DejaVu Sans";
    std::ifstream in(kTestFontSource, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string bytes = ss.str();
    if (bytes.empty() || family.size() != original.size()) {
        return std::string();
    }
    // The name table holds the name in ASCII and in UTF-16 big-endian.
    std::string wide;
    std::string wideFamily;
    for (size_t i = 0; i < original.size(); i++) {
        wide += '\0';
        wide += original[i];
        wideFamily += '\0';
        wideFamily += family[i];
    }
    for (const auto& swap : {std::make_pair(original, family), std::make_pair(wide, wideFamily)}) {
        for (size_t at = bytes.find(swap.first); at != std::string::npos; at = bytes.find(swap.first, at + 1)) {
            bytes.replace(at, swap.second.size(), swap.second);
        }
    }
    return bytes;
}

#endif
