/*
 * Implements the helpers declared in krplocal.h. Attribute readers over TinyXML elements fall back
 * to a default when text is missing or does not parse. Messages prefix the file, line and element.
 * Shader parameters are bound to global variables through these helpers as well. Numbers are read
 * with from_chars, so the decimal point does not depend on the C locale. A binding is a kVariable
 * whose int holds the parameter slot, and UpdateBindings later copies each variable's current
 * global value into the params.
 */
#include "krplocal.h"
#include "variable/kvariableserver.h"

#include <tinyxml.h>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

/// The longest decimal number at the start of str, in every locale; false
/// when str does not start with one.
bool LeadingNumber(const char* str, double& outValue)
{
    const char* p = str;
    // from_chars does not skip leading whitespace, so it is skipped here.
    while (isspace((unsigned char)*p)) {
        p++;
    }
    // from_chars takes a minus but no plus sign.
    if ('+' == *p && '-' != p[1]) {
        p++;
    }
    double value = 0.0;
    // General format takes fixed and exponent forms and stops at the first character that cannot
    // continue the number: "1.5e2x" gives 150.
    const std::from_chars_result r = std::from_chars(p, p + strlen(p), value, std::chars_format::general);
    // With no digits or an out-of-range value, this returns false and outValue is left unchanged.
    if (r.ec != std::errc()) {
        return false;
    }
    outValue = value;
    return true;
}

} // namespace

namespace rp
{

bool HasAttr(const TiXmlElement* elm, const char* name)
{
    return nullptr != elm->Attribute(name);
}

kString GetString(const TiXmlElement* elm, const char* name)
{
    kString str(elm->Attribute(name) ? elm->Attribute(name) : "");
    str.Utf8ToLatin1();
    return str;
}

int GetInt(const TiXmlElement* elm, const char* name, int defaultValue)
{
    const char* text = elm->Attribute(name);
    if (!text) {
        return defaultValue;
    }
    char* end = nullptr;
    // strtol skips leading whitespace and takes a sign. "12px" gives 12, while "px" leaves end at
    // text and yields the default.
    const long value = strtol(text, &end, 10);
    return (end == text) ? defaultValue : int(value);
}

float GetFloat(const TiXmlElement* elm, const char* name, float defaultValue)
{
    const char* text = elm->Attribute(name);
    double value = 0.0;
    if (!text || !LeadingNumber(text, value)) {
        return defaultValue;
    }
    return float(value);
}

vector4 GetFloat4(const char* file, const TiXmlElement* elm, const char* name,
                  const vector4& defaultValue)
{
    const char* text = elm->Attribute(name);
    // Empty text gives the default here, before any token is counted.
    if (!text || !*text) {
        return defaultValue;
    }
    float v[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    int numTokens = 0;
    const char* p = text;
    while (*p) {
        // Only blanks separate; a run of them counts as one.
        while (' ' == *p) {
            p++;
        }
        if (!*p) {
            break;
        }
        // A token runs to the next blank or to the end, so a tab stays inside a token: "1\t2 3 4"
        // counts as three tokens.
        const char* tokenEnd = strchr(p, ' ');
        const size_t len = tokenEnd ? size_t(tokenEnd - p) : strlen(p);
        // Tokens past the fourth are counted for the warning but not stored: "1 2 3 4 5" warns
        // with 5 and keeps (1,2,3,4).
        if (numTokens < 4) {
            const std::string token(p, len);
            double value = 0.0;
            // A token that does not start with a number becomes 0 silently. "1 a 3 4" gives
            // (1,0,3,4) with no warning, because the count is still four.
            v[numTokens] = LeadingNumber(token.c_str(), value) ? float(value) : 0.0f;
        }
        numTokens++;
        p += len;
    }
    // Too few tokens leave the unset components at 0: "1 2 3" warns and gives (1,2,3,0).
    if (numTokens != 4) {
        kString what;
        what.Format("'%s' needs four numbers, has %d: '%s'", name, numTokens, text);
        Warn(file, elm, what.Get());
    }
    return vector4(v[0], v[1], v[2], v[3]);
}

bool GetBool(const TiXmlElement* elm, const char* name, bool defaultValue)
{
    const char* text = elm->Attribute(name);
    if (!text || !*text) {
        return defaultValue;
    }
    // The match is exact and case-sensitive, so "TRUE" or "1" gives false rather than the default.
    static const char* const trueTexts[] = { "true", "True", "on", "On", "yes", "Yes" };
    for (const char* t : trueTexts) {
        if (0 == strcmp(t, text)) {
            return true;
        }
    }
    return false;
}

int FindName(const char* const* names, int num, const char* str)
{
    for (int i = 0; i < num; i++) {
        if (0 == strcmp(names[i], str)) {
            return i;
        }
    }
    return -1;
}

kString Place(const char* file, const TiXmlElement* elm)
{
    kString place;
    const char* elmName = elm->Attribute("name");
    if (elmName) {
        // Row is the line TinyXML recorded for the element. The name attribute is shown only when
        // present.
        place.Format("file '%s', line %d, <%s name='%s'>", file, elm->Row(), elm->Value(), elmName);
    } else {
        place.Format("file '%s', line %d, <%s>", file, elm->Row(), elm->Value());
    }
    return place;
}

void Fail(const char* file, const TiXmlElement* elm, const char* what)
{
    kError("kRpXmlParser: %s: %s\n", Place(file, elm).Get(), what);
}

void Warn(const char* file, const TiXmlElement* elm, const char* what)
{
    kPrintf("kRpXmlParser: warning: %s: %s\n", Place(file, elm).Get(), what);
}

kString RequireString(const char* file, const TiXmlElement* elm, const char* name)
{
    kString value = GetString(elm, name);
    // An attribute present with empty text counts as missing.
    if (value.IsEmpty()) {
        kString what;
        what.Format("attribute '%s' is missing or empty", name);
        Fail(file, elm, what.Get());
    }
    return value;
}

void AddBinding(kArray<kVariable>& bindings, kShaderParams& params, kVariable::Handle var,
                kShaderState::Param p, const kShaderArg& arg)
{
    // The given arg is stored at once, so params hold a value before the first update. The binding
    // keeps the parameter enum as its int.
    params.SetArg(p, arg);
    bindings.Append(kVariable(var, int(p)));
}

void UpdateBindings(const kArray<kVariable>& bindings, kShaderParams& params)
{
    kVariableContext& globals = kVariableServer::Instance()->GetGlobalVariableContext();
    for (int i = 0; i < bindings.Size(); i++) {
        const kVariable& binding = bindings[i];
        // The global context is queried on each update, so each call picks up the variable's
        // latest value.
        const kVariable* var = globals.GetVariable(binding.GetHandle());
        if (!var) {
            kError("kRpPass: the shader variable '%s' has no global value!",
                   kVariableServer::Instance()->GetVariableName(binding.GetHandle()));
        }
        kShaderArg arg;
        switch (var->GetType()) {
        case kVariable::Int:
            arg.SetInt(var->GetInt());
            break;
        case kVariable::Float:
            arg.SetFloat(var->GetFloat());
            break;
        case kVariable::Float4:
            arg.SetVector4(var->GetFloat4());
            break;
        case kVariable::Object:
            // Object variables are handed on as textures.
            arg.SetTexture(static_cast<kTexture2*>(var->GetObj()));
            break;
        case kVariable::Matrix:
            arg.SetMatrix44(&var->GetMatrix());
            break;
        case kVariable::Vector4:
            arg.SetVector4(var->GetVector4());
            break;
        default:
            kError("kRpPass: Invalid shader arg datatype!");
        }
        // The slot is recovered from the int that AddBinding stored.
        params.SetArg(kShaderState::Param(binding.GetInt()), arg);
    }
}

} // namespace rp
