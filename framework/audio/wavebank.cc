#include "audio/wavebank.h"

TOLL_IMPLEMENT_RTTI(Audio::WaveBank, Foundation::RefCounted)

namespace Audio
{

//------------------------------------------------------------------------------
WaveBank::WaveBank()
{
}

//------------------------------------------------------------------------------
WaveBank::~WaveBank()
{
}

//------------------------------------------------------------------------------
void
WaveBank::SetFilename(const kString& name)
{
    if (name.IsEmpty()) {
        kError("Audio::WaveBank::SetFilename(): got no filename!");
    }
    this->filename = name;
}

//------------------------------------------------------------------------------
bool
WaveBank::Open()
{
    k_assert(!this->filename.IsEmpty());
    return true;
}

//------------------------------------------------------------------------------
void
WaveBank::CloseTable()
{
}

} // namespace Audio
