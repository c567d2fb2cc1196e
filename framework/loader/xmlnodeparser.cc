/*
 * Reads typed values from the attributes of one TinyXML element and turns unreadable text into the
 * caller's default plus a recorded message. Every getter fetches the raw text through Text. GetInt
 * parses it with strtol, while GetFloat and the vector getters use ReadFloats, which calls
 * LeadingFloat once per component and resumes where the previous number ended. Refuse, Fail and
 * SetError write the single error string only while it is empty. So the first problem met
 * survives, and later ones, even those from derived readers, are dropped.
 */
#include "loader/xmlnodeparser.h"

#include <tinyxml.h>

#include <cctype>
#include <charconv>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Loader
{

namespace
{

// The cast keeps chars above 127 from reaching isspace as negative values.
const char* SkipBlanks(const char* p)
{
    while (isspace((unsigned char)*p)) {
        p++;
    }
    return p;
}

/// The finite decimal number at p (after blanks); false when there is
/// none. outEnd is set behind it.
bool LeadingFloat(const char* p, float& outValue, const char*& outEnd)
{
    // Blanks are the only separators between vector components, so in "1,2,3" the comma makes the
    // second read fail.
    p = SkipBlanks(p);
    // from_chars takes a minus but no plus sign.
    if ('+' == *p && '-' != p[1]) {
        // A lone plus is stepped over, but "+-1" keeps its plus, so the digit test below refuses
        // it.
        p++;
    }
    const char* q = ('-' == *p) ? p + 1 : p;
    // Only decimal digits, not "inf", "nan" or hexadecimal.
    if (!isdigit((unsigned char)*q) && !('.' == *q && isdigit((unsigned char)q[1]))) {
        return false;
    }
    double value = 0.0;
    // The general format takes fixed and exponent forms, so "2.5e3" gives 2500. r.ptr stops at the
    // first character that is not part of the number, such as the blank in "1 2".
    const std::from_chars_result r = std::from_chars(p, p + strlen(p), value, std::chars_format::general);
    // Text out of double range sets ec. isfinite is tested on the narrowed float, so a value too
    // large for a float is refused as well.
    if (r.ec != std::errc() || !std::isfinite(float(value))) {
        return false;
    }
    outValue = float(value);
    outEnd = r.ptr;
    return true;
}

} // namespace

//------------------------------------------------------------------------------
XmlNodeParser::XmlNodeParser(const TiXmlElement* element) :
    xmlElement(element)
{
    // Every getter dereferences the element, so a null one is caught here, at construction.
    k_assert(this->xmlElement);
}

//------------------------------------------------------------------------------
const char*
XmlNodeParser::Text(const char* name) const
{
    k_assert(name);
    k_assert(this->xmlElement);
    // Null means the attribute is absent. An empty value is present, so GetInt on x="" records an
    // error instead of returning the default quietly.
    return this->xmlElement->Attribute(name);
}

//------------------------------------------------------------------------------
void
XmlNodeParser::Refuse(const char* name, const char* text, const char* what)
{
    // Only the first problem is kept: a bad "pos" followed by a bad "heading" leaves just the pos
    // message.
    if (this->error.IsEmpty()) {
        this->error.Format("<%s> at line %d: attribute '%s' = '%s' %s", this->xmlElement->Value(),
                           this->xmlElement->Row(), name, text, what);
    }
}

//------------------------------------------------------------------------------
void
XmlNodeParser::Fail(const kString& what)
{
    if (this->error.IsEmpty()) {
        this->error.Format("<%s> at line %d: %s", this->xmlElement->Value(), this->xmlElement->Row(),
                           what.Get());
    }
}

//------------------------------------------------------------------------------
void
XmlNodeParser::SetError(const kString& text)
{
    if (this->error.IsEmpty()) {
        this->error = text;
    }
}

//------------------------------------------------------------------------------
bool
XmlNodeParser::HasAttr(const char* name) const
{
    return 0 != this->Text(name);
}

//------------------------------------------------------------------------------
kString
XmlNodeParser::GetString(const char* name, const char* defaultValue) const
{
    const char* text = this->Text(name);
    return text ? kString(text) : kString(defaultValue);
}

//------------------------------------------------------------------------------
int
XmlNodeParser::GetInt(const char* name, int defaultValue)
{
    const char* text = this->Text(name);
    if (!text) {
        return defaultValue;
    }
    char* end = nullptr;
    errno = 0;
    // Leading blanks and a sign are accepted and trailing text is not checked, so "12px" reads 12.
    // For "px", end stays at text and the value is refused.
    const long value = strtol(text, &end, 10);
    // The range test matters where long is wider than int: "3000000000" fits a 64-bit long but not
    // an int. Where the two are the same width, ERANGE catches it instead.
    if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        this->Refuse(name, text, "is not an integer");
        return defaultValue;
    }
    return int(value);
}

//------------------------------------------------------------------------------
float
XmlNodeParser::GetFloat(const char* name, float defaultValue)
{
    const char* text = this->Text(name);
    float value = defaultValue;
    if (text) {
        // value keeps the default on failure, because LeadingFloat writes its output only on
        // success.
        this->ReadFloats(name, text, &value, 1);
    }
    return value;
}

//------------------------------------------------------------------------------
bool
XmlNodeParser::GetBool(const char* name, bool defaultValue)
{
    const char* text = this->Text(name);
    if (!text) {
        return defaultValue;
    }
    // Nothing is recorded here: any text that does not start with a nonzero integer, such as
    // "yes", reads as false.
    return 0 != strtol(text, nullptr, 10);
}

//------------------------------------------------------------------------------
vector3
XmlNodeParser::GetVector3(const char* name, const vector3& defaultValue)
{
    const char* text = this->Text(name);
    float v[3];
    // On failure v may already hold some components, but none of them is used: the whole default
    // is returned.
    if (text && this->ReadFloats(name, text, v, 3)) {
        return vector3(v[0], v[1], v[2]);
    }
    return defaultValue;
}

//------------------------------------------------------------------------------
vector4
XmlNodeParser::GetVector4(const char* name, const vector4& defaultValue)
{
    const char* text = this->Text(name);
    float v[4];
    if (text && this->ReadFloats(name, text, v, 4)) {
        return vector4(v[0], v[1], v[2], v[3]);
    }
    return defaultValue;
}

//------------------------------------------------------------------------------
bool
XmlNodeParser::ReadFloats(const char* name, const char* text, float* out, int count)
{
    const char* p = text;
    for (int i = 0; i < count; i++) {
        const char* end = nullptr;
        // Each number starts where the previous one ended. For "1 2 3" the three calls end after
        // 1, 2 and 3, and reading stops once count numbers are taken.
        if (!LeadingFloat(p, out[i], end)) {
            // A single value and a vector get different wording in the message.
            this->Refuse(name, text, count == 1 ? "is not a finite number" : "lacks finite numbers");
            return false;
        }
        p = end;
    }
    return true;
}

} // namespace Loader
