#ifndef K_CSOUNDMANAGER_H
#define K_CSOUNDMANAGER_H
//------------------------------------------------------------------------------
/**
    @class CSoundManager
    Owns the sound device and makes sounds from files: static ones (the
    whole file in one buffer and its duplicates) and streamed ones (a ring
    refilled from the file). The reader is chosen by the file's extension,
    ".wav" or ".ogg"; any other is fatal.
*/
#include "kernel/ktypes.h"
#include "platform/sound/snddevice.h"

class CSound;
class CStreamingSound;
class kAudioFile;

class CSoundManager
{
public:
    CSoundManager();
    /// Closes the device.
    ~CSoundManager();

    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    /// Closes an earlier device and opens one through the layer's factory.
    snd::Result OpenDevice();
    /// The device, or null.
    snd::Device* GetDevice() const;
    /// The device's listener.
    snd::Result GetListener(snd::Listener*& outListener);

    /// A static sound with numBuffers tracks.
    snd::Result Create(CSound*& outSound, const char* fileName, uint32_t flags, int numBuffers);
    /// A streamed sound with a ring of numChunks chunks.
    snd::Result CreateStream(CStreamingSound*& outStreamingSound, const char* fileName, uint32_t flags,
                             int numChunks, int chunkSize);

    /// The reader of a file name's extension; fatal for others.
    static kAudioFile* NewAudioFile(const char* fileName);

private:
    snd::Device* device;
};

#endif
