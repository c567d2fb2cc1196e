#ifndef K_XMLTABLECELL_H
#define K_XMLTABLECELL_H
//------------------------------------------------------------------------------
/**
    @class kXmlTableCell
    One cell of an XML spreadsheet table. Its text is typed once, when it is
    set: as a float, an integer, a truth value and a vector of up to four
    floats, so readers pick the type they expect. An unset cell reads
    "<invalid>" and zero values. Texts arrive as UTF-8 and are kept as Latin-1.
*/
#include "util/kstring.h"
#include "mathlib/vector3.h"
#include "mathlib/vector4.h"

class kXmlTableCell
{
public:
    kXmlTableCell();

    /// Sets the cell from UTF-8 text and types it.
    void Set(const char* str);
    /// Sets the cell from an office program's typed truth value, "1" or "0";
    /// "1" also reads as true, which a text "1" does not.
    void SetBoolean(const char* str);

    /// The Latin-1 text, "<invalid>" for an unset cell.
    const kString& AsString() const { return this->text; }
    /// The leading decimal integer of the text ("2.7" gives 2), 0 when none.
    int AsInt() const { return this->intValue; }
    /// The leading decimal number of the text, 0 when none.
    float AsFloat() const { return this->floatValue; }
    /// True for the words ja, yes, ein, on, wahr and true in any case.
    bool AsBool() const { return this->boolValue; }
    /// The first three numbers of the text split at blanks and commas.
    vector3 AsVector3() const;
    /// The first four numbers of the text split at blanks and commas.
    vector4 AsVector4() const;

private:
    kString text;
    int intValue;
    float floatValue;
    bool boolValue;
    float vector[4];
};

#endif
