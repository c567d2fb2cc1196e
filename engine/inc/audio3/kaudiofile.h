#ifndef K_AUDIOFILE_H
#define K_AUDIOFILE_H
//------------------------------------------------------------------------------
/**
    @class kAudioFile
    The base of the readers that turn a sound file into PCM bytes for the
    sound layer: Open, then Read in pieces until it gives 0, Reset to start
    over, Close. Files are reached through the file server, so names may
    hold assigns and files may lie in archives. The audio code picks the
    reader by the file's extension (".wav" kWavFile, ".ogg" kOggFile).

    A reader must be closed before it is deleted.
*/
#include "kernel/ktypes.h"
#include "util/karray.h"

/// A wave format record: what a RIFF "fmt " chunk holds.
struct kWaveFormat
{
    /// Format tags.
    enum
    {
        Pcm = 1,
        Extensible = 0xFFFE,
    };

    ushort formatTag = 0;
    ushort channels = 0;
    uint samplesPerSec = 0;
    uint avgBytesPerSec = 0;
    ushort blockAlign = 0;
    ushort bitsPerSample = 0;
    /// The bytes that follow the record in the file (none for PCM).
    kArray<uchar> extraBytes;

    int GetExtraSize() const { return this->extraBytes.Size(); }
};

class kAudioFile
{
public:
    kAudioFile();
    /// Asserts that the file is closed.
    virtual ~kAudioFile();

    kAudioFile(const kAudioFile&) = delete;
    kAudioFile& operator=(const kAudioFile&) = delete;

    /// Asserts closed; marks open.
    virtual bool Open(const char* fileName);
    /// Asserts open; marks closed.
    virtual void Close();
    /// Fills up to bytesToRead bytes; returns the bytes read, 0 at the end.
    virtual int Read(void* buffer, int bytesToRead);
    /// Goes back to the first sample.
    virtual bool Reset();
    /// Bytes of PCM data; 0 when not known in advance.
    virtual int GetSize() const;
    /// The format of the PCM data; fatal in the base.
    virtual const kWaveFormat& GetFormat() const;

    bool IsOpen() const;

protected:
    bool isOpen;
};

//------------------------------------------------------------------------------
inline bool kAudioFile::IsOpen() const
{
    return this->isOpen;
}

#endif
