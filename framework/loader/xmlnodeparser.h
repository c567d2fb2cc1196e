#ifndef TOLL_LOADER_XMLNODEPARSER_H
#define TOLL_LOADER_XMLNODEPARSER_H
//------------------------------------------------------------------------------
/**
    @class Loader::XmlNodeParser
    Reads the attributes of one XML element of a data file by name, each
    with a default for when the attribute is absent. Numbers are decimal
    and read from the start of the text in every locale; a boolean is its
    leading integer not being 0 (so "1" is true and "true" false). Vectors
    are numbers separated by blanks.

    Text that is not what a getter reads (no number where one belongs, too
    few numbers for a vector, a number that is not finite) gives the
    default and is recorded: IsValid turns false and GetError names the
    first such attribute, its text and the element's line, so the reader of
    the file can refuse it with a message instead of using a guess. Readers
    of a file format derive from it and record their own problems the same
    way; only the first one is kept.
*/
#include "mathlib/vector3.h"
#include "mathlib/vector4.h"
#include "util/kstring.h"

class TiXmlElement;

namespace Loader
{

class XmlNodeParser
{
public:
    /// Asserts an element.
    explicit XmlNodeParser(const TiXmlElement* element);

    bool HasAttr(const char* name) const;
    kString GetString(const char* name, const char* defaultValue) const;
    int GetInt(const char* name, int defaultValue);
    float GetFloat(const char* name, float defaultValue);
    bool GetBool(const char* name, bool defaultValue);
    vector3 GetVector3(const char* name, const vector3& defaultValue);
    vector4 GetVector4(const char* name, const vector4& defaultValue);

    /// False once a getter met text it cannot read.
    bool IsValid() const;
    /// The first unreadable attribute, its text and the element's line.
    const kString& GetError() const;
    const TiXmlElement* GetElement() const;

protected:
    /// Records a problem of the element itself, after its name and line.
    void Fail(const kString& what);
    /// Records a text as it stands (a problem found by another reader).
    void SetError(const kString& text);

private:
    /// The attribute's text, or null when it is absent.
    const char* Text(const char* name) const;
    /// Reads count numbers into out; false (recorded) when there are fewer.
    bool ReadFloats(const char* name, const char* text, float* out, int count);
    void Refuse(const char* name, const char* text, const char* what);

    const TiXmlElement* xmlElement;
    kString error;
};

//------------------------------------------------------------------------------
inline bool
XmlNodeParser::IsValid() const
{
    return this->error.IsEmpty();
}

inline const kString&
XmlNodeParser::GetError() const
{
    return this->error;
}

inline const TiXmlElement*
XmlNodeParser::GetElement() const
{
    return this->xmlElement;
}

} // namespace Loader

#endif
