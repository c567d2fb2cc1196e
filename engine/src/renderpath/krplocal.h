#ifndef K_RPLOCAL_H
#define K_RPLOCAL_H
//------------------------------------------------------------------------------
/**
    What the render path's classes share inside the module: the attribute
    readers of the file format, messages that name the file and element,
    and the update of parameters bound to global variables.
*/
#include "gfx2/kshaderparams.h"
#include "mathlib/vector4.h"
#include "util/karray.h"
#include "util/kstring.h"
#include "variable/kvariable.h"

class TiXmlElement;

namespace rp
{

//--- attribute readers --------------------------------------------------------
bool HasAttr(const TiXmlElement* elm, const char* name);
/// The text (Latin-1), empty when missing.
kString GetString(const TiXmlElement* elm, const char* name);
/// The number at the start of the text; the default when missing or when
/// the text does not start with a number.
int GetInt(const TiXmlElement* elm, const char* name, int defaultValue);
float GetFloat(const TiXmlElement* elm, const char* name, float defaultValue);
/// Four numbers separated by blanks; the default when missing or empty.
/// Missing numbers are 0, with a warning naming file and element.
vector4 GetFloat4(const char* file, const TiXmlElement* elm, const char* name,
                  const vector4& defaultValue);
/// "true", "True", "on", "On", "yes", "Yes" are true, other texts false;
/// the default when missing or empty.
bool GetBool(const TiXmlElement* elm, const char* name, bool defaultValue);

/// The index of str among num names (exact match), -1 when absent.
int FindName(const char* const* names, int num, const char* str);

//--- messages -----------------------------------------------------------------
/// "file 'f', line N, <Elem name='n'>": where a message points.
kString Place(const char* file, const TiXmlElement* elm);
/// A fatal error naming the file and the element.
[[noreturn]] void Fail(const char* file, const TiXmlElement* elm, const char* what);
/// A warning line naming the file and the element.
void Warn(const char* file, const TiXmlElement* elm, const char* what);
/// The text of a required attribute; a missing or empty one is fatal.
kString RequireString(const char* file, const TiXmlElement* elm, const char* name);

//--- variable bindings --------------------------------------------------------
/// A binding of parameter p to the global variable var.
void AddBinding(kArray<kVariable>& bindings, kShaderParams& params, kVariable::Handle var,
                kShaderState::Param p, const kShaderArg& arg);
/// Stores the current global value of every bound variable in params.
void UpdateBindings(const kArray<kVariable>& bindings, kShaderParams& params);

} // namespace rp

#endif
