#ifndef TOLL_VFX_BANK_H
#define TOLL_VFX_BANK_H
//------------------------------------------------------------------------------
/**
    @class VFX::Bank
    The visual effect templates read from an effect table spreadsheet: the
    first worksheet, row 0 the titles, one template per further row with
    its "Name", graphics resource "File" and duration "Timeout" in seconds.
    CreateEffect hands out inactive copies of a template; Close drops the
    spreadsheet, the templates stay.

    A broken table (no worksheet, a name given twice, an empty name or
    resource, a duration that is not positive) is a fatal error naming the
    file.
*/
#include "foundation/ptr.h"
#include "foundation/refcounted.h"
#include "mathlib/matrix44.h"
#include "util/karray.h"
#include "util/kstring.h"
#include "vfx/effect.h"
#include "xml/kxmlspreadsheet.h"

namespace VFX
{

class Bank : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    Bank();
    virtual ~Bank();

    /// Reads the table into templates; true.
    virtual bool Open();
    /// Closes the table's spreadsheet.
    virtual void Close();
    /// Appends a template (asserts both names, a positive duration and a
    /// new name).
    virtual void AddEffect(const char* effectName, const char* resourceName, double duration);
    /// An inactive copy of the template at the transform, or null when the
    /// bank has no template of that name.
    virtual Effect* CreateEffect(const char* templateEffectName, const matrix44& transform);

    /// The effect table; an empty name is a fatal error.
    void SetFilename(const kString& name);
    const kString& GetFilename() const;
    /// The first template of exactly that name, or null.
    Effect* FindEffect(const char* effectName) const;
    int GetNumEffects() const;

private:
    kString filename;
    kXmlSpreadSheet spreadSheet;
    kArray<Ptr<Effect>> effects;
};

//------------------------------------------------------------------------------
inline const kString&
Bank::GetFilename() const
{
    return this->filename;
}

inline int
Bank::GetNumEffects() const
{
    return this->effects.Size();
}

} // namespace VFX

#endif
