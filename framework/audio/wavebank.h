#ifndef TOLL_AUDIO_WAVEBANK_H
#define TOLL_AUDIO_WAVEBANK_H
//------------------------------------------------------------------------------
/**
    @class Audio::WaveBank
    The bank of named waves read from a sound table spreadsheet: the first
    worksheet, row 0 the titles, one wave per further row with its file
    "File" below "sound:", up to three more variants "File2" to "File4", its
    volume in per cent and the settings of its engine sounds. Every variant
    is loaded when the bank opens; CloseTable then drops the spreadsheet.

    A broken table (no worksheet, no "File" column, a file that is missing
    or does not load, a name given twice) is a fatal error naming the file.
*/
#include "audio/waveresource.h"
#include "foundation/ptr.h"
#include "foundation/refcounted.h"
#include "util/karray.h"
#include "util/kstring.h"
#include "xml/kxmlspreadsheet.h"

class kSound3;
class kXmlTable;

namespace Audio
{

class WaveBank : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    WaveBank();
    virtual ~WaveBank();

    /// The sound table; an empty name is a fatal error.
    void SetFilename(const kString& name);
    const kString& GetFilename() const;
    /// Reads the table and loads every variant; true.
    bool Open();
    /// Closes the table's spreadsheet; the waves stay.
    void CloseTable();

    /// The wave of exactly that name, or null.
    WaveResource* FindResource(const kString& name) const;
    /// Appends a wave; its name must be new (asserted).
    void AddResource(WaveResource* wave);
    int GetNumResources() const;
    WaveResource* GetResourceAt(int index) const;

private:
    /// A loaded engine sound of a row's file column.
    kSound3* CreateVariant(const kXmlTable& table, int row, const char* fileColumn) const;

    kString filename;
    kXmlSpreadSheet spreadSheet;
    kArray<Ptr<WaveResource>> resources;
};

//------------------------------------------------------------------------------
inline const kString&
WaveBank::GetFilename() const
{
    return this->filename;
}

inline int
WaveBank::GetNumResources() const
{
    return this->resources.Size();
}

inline WaveResource*
WaveBank::GetResourceAt(int index) const
{
    return this->resources[index].get();
}

} // namespace Audio

#endif
