#ifndef K_MEMAUDIOFILE_H
#define K_MEMAUDIOFILE_H
//------------------------------------------------------------------------------
/**
    @class kMemAudioFile
    PCM data held in memory, read like a file: what a static sound is made
    from when its file cannot tell its decoded size in advance (Ogg Vorbis),
    so the file is decoded whole once and the buffer gets its true size.
*/
#include "audio3/kaudiofile.h"
#include "util/kbuffer.h"

class kMemAudioFile : public kAudioFile
{
public:
    kMemAudioFile();
    ~kMemAudioFile() override;

    /// Decodes an open file to its end; the file stays open and at its end.
    void DecodeWhole(kAudioFile* source);

    /// Opens the decoded data (the name is not used).
    bool Open(const char* fileName) override;
    int Read(void* buffer, int bytesToRead) override;
    bool Reset() override;
    int GetSize() const override;
    const kWaveFormat& GetFormat() const override;

private:
    kWaveFormat format;
    kBuffer data;
    int readPos;
};

#endif
