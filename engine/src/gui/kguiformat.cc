#include "kguiformat.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

const size_t BufferSize = 1024;

enum ArgKind
{
    NoArg,
    IntArg,
    DoubleArg,
};

ArgKind KindOf(char c)
{
    if (c && strchr("diouxXc", c)) {
        return IntArg;
    }
    if (c && strchr("eEfFgGaA", c)) {
        return DoubleArg;
    }
    return NoArg;
}

/// Length of the conversion at s (just after its '%') and its kind; the
/// conversion is copied to spec without length modifiers. NoArg when it is
/// not one the value can be given to.
ArgKind ParseConversion(const char* s, std::string& spec, size_t& length)
{
    size_t i = 0;
    spec = "%";
    while (s[i] && strchr("-+ #0", s[i])) {
        spec += s[i++];
    }
    while (s[i] >= '0' && s[i] <= '9') {
        spec += s[i++];
    }
    if ('.' == s[i]) {
        spec += s[i++];
        while (s[i] >= '0' && s[i] <= '9') {
            spec += s[i++];
        }
    }
    while (s[i] && strchr("hlLqjzt", s[i])) {
        i++;
    }
    const ArgKind kind = KindOf(s[i]);
    if (NoArg != kind) {
        spec += s[i++];
    }
    length = i;
    return kind;
}

} // namespace

kString kGuiFormatValue(const char* format, double value)
{
    k_assert(format);
    // The safe format: every '%' but the one conversion escaped.
    std::string safe;
    ArgKind kind = NoArg;
    for (const char* s = format; *s; s++) {
        if ('%' != *s) {
            safe += *s;
        } else if ('%' == s[1]) {
            safe += "%%";
            s++;
        } else {
            std::string spec;
            size_t length = 0;
            const ArgKind k = ParseConversion(s + 1, spec, length);
            if (NoArg == kind && NoArg != k) {
                kind = k;
                safe += spec;
                s += length;
            } else {
                safe += "%%";
            }
        }
    }
    char buffer[BufferSize];
    if (IntArg == kind) {
        const double v = value < double(INT_MIN) ? double(INT_MIN)
                                                 : (value > double(INT_MAX) ? double(INT_MAX) : value);
        snprintf(buffer, sizeof(buffer), safe.c_str(), int(v));
    } else if (DoubleArg == kind) {
        snprintf(buffer, sizeof(buffer), safe.c_str(), value);
    } else {
        snprintf(buffer, sizeof(buffer), safe.c_str(), 0);
    }
    return kString(buffer);
}
