/*
 * Builds the text the Tcl writer uses for values by appending to a caller's line. AppendArg picks
 * a spelling by argument type and hands texts to AppendQuoted, object paths to AppendName and
 * floats to AppendFloat.
 */
#include "kscripttext.h"
#include "kernel/kroot.h"

#include <charconv>
#include <cstring>

namespace
{

bool IsBareNameChar(char c)
{
    // Quotes, spaces, $ and brackets are excluded, so a bare name never holds a character Tcl
    // would substitute or split on.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '-' || c == '.' || c == '/';
}

} // namespace

void kScriptText::AppendQuoted(kString& line, const char* text)
{
    k_assert(text);
    line.Append("\"");
    const char* run = text;
    // Unescaped runs are copied in one go; the input a$b comes out as "a\$b" with the quotes.
    for (const char* p = text; *p; p++) {
        if (*p == '\\' || *p == '"' || *p == '$' || *p == '[' || *p == ']') {
            line.AppendRange(run, int(p - run));
            const char escaped[3] = { '\\', *p, 0 };
            line.Append(escaped);
            run = p + 1;
        }
    }
    line.Append(run);
    line.Append("\"");
}

void kScriptText::AppendName(kString& line, const char* name)
{
    k_assert(name);
    // An empty name is quoted, giving two double quotes so the word is still there when read back.
    bool bare = (0 != *name);
    for (const char* p = name; *p && bare; p++) {
        bare = IsBareNameChar(*p);
    }
    if (bare) {
        line.Append(name);
    } else {
        AppendQuoted(line, name);
    }
}

void kScriptText::AppendFloat(kString& line, float f)
{
    // to_chars ignores the locale, so a comma never replaces the point.
    char buf[64];
    const std::to_chars_result r =
        std::to_chars(buf, buf + sizeof(buf) - 1, f, std::chars_format::fixed, 6);
    if (r.ec != std::errc()) {
        line.Append("0.000000");
        return;
    }
    *r.ptr = 0;
    line.Append(buf);
}

void kScriptText::AppendArg(kString& line, const kArg& arg)
{
    switch (arg.GetType()) {
        case kArg::Int:
            line.AppendInt(arg.GetI());
            break;
        case kArg::Float:
            AppendFloat(line, arg.GetF());
            break;
        case kArg::String:
            // A null text is spelled :null:, which GetInArgs turns back into null.
            AppendQuoted(line, arg.GetS() ? arg.GetS() : ":null:");
            break;
        case kArg::Bool:
            line.Append(arg.GetB() ? "true" : "false");
            break;
        case kArg::Object:
            if (arg.GetO()) {
                // Objects are written by full name, and null stands for no object.
                AppendName(line, arg.GetO()->GetFullName().Get());
            } else {
                line.Append("null");
            }
            break;
        default:
            line.Append("???");
            break;
    }
}
