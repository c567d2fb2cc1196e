#ifndef TOLL_VFX_BANK_H
#define TOLL_VFX_BANK_H
//------------------------------------------------------------------------------
/**
    @class VFX::Bank
    The visual effect templates read from an effect table spreadsheet. The
    table is named with SetFilename, read by Open and its spreadsheet closed
    by Close. Reading the rows is still to come: Open only accepts the file
    name.
*/
#include "foundation/refcounted.h"
#include "util/kstring.h"

namespace VFX
{

class Bank : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    Bank();
    virtual ~Bank();

    /// Reads the table; true.
    virtual bool Open();
    /// Closes the table's spreadsheet.
    virtual void Close();
    /// The effect table; an empty name is a fatal error.
    void SetFilename(const kString& name);
    const kString& GetFilename() const;

private:
    kString filename;
};

//------------------------------------------------------------------------------
inline const kString&
Bank::GetFilename() const
{
    return this->filename;
}

} // namespace VFX

#endif
