/*
 * Formats floats and float lists as locale-independent fixed-notation text, and writes whole text
 * files.
 */
#include "content/kcontenttext.h"

#include <charconv>
#include <fstream>

std::string kFloatText(float value)
{
    char buf[64];
    // With no precision given, to_chars produces the shortest digits that round-trip, here forced
    // into fixed notation.
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::fixed);
    std::string text(buf, r.ptr);
    // Negative zero prints as "-0" and is written as "0".
    return (text == "-0") ? "0" : text;
}

std::string kVectorText(std::initializer_list<float> values)
{
    std::string text;
    for (float v : values) {
        if (!text.empty()) {
            text += ' ';
        }
        text += kFloatText(v);
    }
    return text;
}

bool kSaveText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
    out.close();
    return bool(out);
}
