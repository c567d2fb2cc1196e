#include "xml/kxmltablecell.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{

/// Each word meaning true is followed by its word meaning false.
const char* const TruthWords[] = {
    "ja", "nein", "yes", "no", "ein", "aus", "on", "off", "wahr", "falsch", "true", "false",
};
const int NumTruthWords = int(sizeof(TruthWords) / sizeof(TruthWords[0]));
/// No truth word is longer; most cells are ruled out by their length alone.
const int MaxTruthWordLength = 6;

bool EqualNoCase(const char* a, const char* b)
{
    while (*a && *b) {
        if (tolower((unsigned char)*a) != tolower((unsigned char)*b)) {
            return false;
        }
        a++;
        b++;
    }
    return *a == *b;
}

bool IsSeparator(char c)
{
    return c == ' ' || c == ',';
}

int LeadingInt(const char* str)
{
    const long value = strtol(str, nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return int(value);
}

/// The decimal number at the start of str after white space, in every
/// locale (strtod would read "2,5" as 2.5 under a German one and "2.5" as 2);
/// 0 when there is none. outEnd is set behind the number, or to str.
double LeadingNumber(const char* str, const char*& outEnd)
{
    const char* p = str;
    while (isspace((unsigned char)*p)) {
        p++;
    }
    // from_chars takes a minus but no plus sign.
    if ('+' == *p && '-' != p[1]) {
        p++;
    }
    double value = 0.0;
    const std::from_chars_result r = std::from_chars(p, p + strlen(p), value, std::chars_format::general);
    if (r.ec == std::errc::invalid_argument) {
        outEnd = str;
        return 0.0;
    }
    outEnd = r.ptr;
    return (r.ec == std::errc()) ? value : 0.0;
}

} // namespace

kXmlTableCell::kXmlTableCell() :
    text("<invalid>"),
    intValue(0),
    floatValue(0.0f),
    boolValue(false),
    vector{0.0f, 0.0f, 0.0f, 0.0f}
{
}

void kXmlTableCell::Set(const char* str)
{
    k_assert(str);
    this->text = str;
    this->text.Utf8ToLatin1();
    const char* s = this->text.Get();

    const char* numberEnd = nullptr;
    const double leadingNumber = LeadingNumber(s, numberEnd);
    this->floatValue = float(leadingNumber);
    this->intValue = LeadingInt(s);

    // Each piece is read in place as a number text of its own. A number never
    // holds a separator, so only a piece of nothing but other white space can
    // make the reader run past its end; such a piece reads as 0.
    int numPieces = 0;
    const char* p = s;
    while (numPieces < 4) {
        while (IsSeparator(*p)) {
            p++;
        }
        if (!*p) {
            break;
        }
        const char* pieceEnd = p;
        while (*pieceEnd && !IsSeparator(*pieceEnd)) {
            pieceEnd++;
        }
        // The first piece at the very start was read as the leading number.
        double value = leadingNumber;
        if (p != s) {
            value = LeadingNumber(p, numberEnd);
        }
        this->vector[numPieces++] = (numberEnd <= pieceEnd) ? float(value) : 0.0f;
        p = pieceEnd;
    }

    this->boolValue = false;
    if (this->text.Length() <= MaxTruthWordLength) {
        for (int i = 0; i < NumTruthWords; i++) {
            if (EqualNoCase(s, TruthWords[i])) {
                this->boolValue = (0 == (i & 1));
                break;
            }
        }
    }
}

void kXmlTableCell::SetBoolean(const char* str)
{
    this->Set(str);
    if (this->text == "1") {
        this->boolValue = true;
    }
}

vector3 kXmlTableCell::AsVector3() const
{
    return vector3(this->vector[0], this->vector[1], this->vector[2]);
}

vector4 kXmlTableCell::AsVector4() const
{
    return vector4(this->vector[0], this->vector[1], this->vector[2], this->vector[3]);
}
