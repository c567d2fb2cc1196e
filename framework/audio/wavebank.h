#ifndef TOLL_AUDIO_WAVEBANK_H
#define TOLL_AUDIO_WAVEBANK_H
//------------------------------------------------------------------------------
/**
    @class Audio::WaveBank
    The bank of named sounds read from a sound table spreadsheet. The table
    is named with SetFilename, read by Open and closed again by CloseTable
    once the sounds are made. Reading the rows is still to come: Open only
    accepts the file name.
*/
#include "foundation/refcounted.h"
#include "util/kstring.h"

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
    /// Reads the table; true.
    bool Open();
    /// Closes the table's spreadsheet.
    void CloseTable();

private:
    kString filename;
};

//------------------------------------------------------------------------------
inline const kString&
WaveBank::GetFilename() const
{
    return this->filename;
}

} // namespace Audio

#endif
