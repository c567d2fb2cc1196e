/*
 * A base audio reader that tracks only whether it is open: Open and Close assert the opposite
 * state and flip it, while reads give 0 bytes and the size is 0.
 */
#include "audio3/kaudiofile.h"

kAudioFile::kAudioFile() :
    isOpen(false)
{
}

kAudioFile::~kAudioFile()
{
    // Close must come before deletion.
    k_assert(!this->IsOpen());
}

bool kAudioFile::Open(const char* /*fileName*/)
{
    k_assert(!this->IsOpen());
    this->isOpen = true;
    return true;
}

void kAudioFile::Close()
{
    k_assert(this->IsOpen());
    this->isOpen = false;
}

int kAudioFile::Read(void* /*buffer*/, int /*bytesToRead*/)
{
    k_assert(this->IsOpen());
    return 0;
}

bool kAudioFile::Reset()
{
    k_assert(this->IsOpen());
    return true;
}

int kAudioFile::GetSize() const
{
    k_assert(this->IsOpen());
    // Create treats a size of 0 as unknown and decodes the whole file into memory.
    return 0;
}

const kWaveFormat& kAudioFile::GetFormat() const
{
    kError("kAudioFile::GetFormat(): not implemented!");
}
