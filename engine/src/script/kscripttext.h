#ifndef K_SCRIPTTEXT_H
#define K_SCRIPTTEXT_H
//------------------------------------------------------------------------------
/**
    @class kScriptText
    How the Tcl writer spells values. Texts go in double quotes with
    backslash, double quote, dollar sign and square brackets escaped, so Tcl
    reads them back unchanged and never substitutes anything in them. Names
    and paths stay bare when they hold only letters, digits and "_-./", and
    are quoted like texts otherwise. Floats have six decimals and a "." in
    every locale.
*/
#include "kernel/karg.h"
#include "util/kstring.h"

class kScriptText
{
public:
    /// Appends a text in double quotes, escaped.
    static void AppendQuoted(kString& line, const char* text);
    /// Appends an object name or path, quoted when it needs to be.
    static void AppendName(kString& line, const char* name);
    /// Appends a float as "%.6f" in the "C" locale.
    static void AppendFloat(kString& line, float f);
    /// Appends an input argument as the writer spells it.
    static void AppendArg(kString& line, const kArg& arg);
};

#endif
