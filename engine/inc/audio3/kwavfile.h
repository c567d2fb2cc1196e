#ifndef K_WAVFILE_H
#define K_WAVFILE_H
//------------------------------------------------------------------------------
/**
    @class kWavFile
    Reads the samples of a RIFF WAVE file through the file server. The file
    must be "RIFF" with the form "WAVE" and hold a "fmt " chunk of at least
    16 bytes and a "data" chunk; anything else is a fatal error naming the
    file. Reads return the data chunk exactly once; a data chunk that claims
    more bytes than the file holds is read as far as the file goes, with a
    log line.
*/
#include "audio3/kaudiofile.h"
#include "util/kstring.h"

class kFile;

class kWavFile : public kAudioFile
{
public:
    kWavFile();
    /// Closes an open file.
    ~kWavFile() override;

    /// Opens the file; fatal when it cannot be opened or is no wav file.
    bool Open(const char* fileName) override;
    void Close() override;
    /// Up to bytesToRead bytes of the data chunk; 0 at its end.
    int Read(void* buffer, int bytesToRead) override;
    /// Back to the first data byte; false when the file cannot seek.
    bool Reset() override;
    /// The bytes of the data chunk that the file holds.
    int GetSize() const override;
    const kWaveFormat& GetFormat() const override;

    /// Reads the format and finds the data chunk; false for no wav file.
    bool ReadFormat();

private:
    kWaveFormat format;
    kFile* file;
    kString fileName;
    /// File offset of the first data byte.
    int dataOffset;
    /// Data bytes not read yet.
    int dataLeft;
    int dataSize;
};

#endif
