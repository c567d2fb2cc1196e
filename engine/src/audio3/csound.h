#ifndef K_CSOUND_H
#define K_CSOUND_H
//------------------------------------------------------------------------------
/**
    @class CSound
    A static sound: one sound-layer buffer per track, the first filled once
    from the whole file and the others sharing its data, so that up to that
    many instances of the sound play at once. Starting picks the first track
    that does not play, or takes over a random one when all do.

    Operations return the layer's results: NotInitialized without buffers,
    InvalidArg for a track index out of range.
*/
#include "kernel/ktypes.h"
#include "platform/sound/sndbuffer.h"

class kAudioFile;

class CSound
{
public:
    /// Takes the buffers (an array made with kNewArray) and fills the first
    /// from the file; the file stays with the sound until DropFile.
    CSound(snd::Buffer** buffers, int bufferSize, int numBuffers, kAudioFile* audioFile, uint32_t creationFlags);
    /// Deletes the buffers and the file when it still holds one.
    virtual ~CSound();

    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    /// Writes the file from its start into the whole buffer: repeated until
    /// the buffer is full with repeat, else the rest is silence.
    virtual snd::Result FillBuffer(snd::Buffer* buffer, bool repeat);
    /// The first track that does not play, else a random one; null when
    /// there are no buffers.
    virtual snd::Buffer* FindFreeBuffer(int& outIndex);
    /// The buffer of a track, or null.
    virtual snd::Buffer* GetBuffer(int index);
    /// Starts a free track from its beginning as a 2D sound; frequency -1
    /// keeps the buffer's own.
    virtual snd::Result Play(uint32_t priority, uint32_t flags, int volume, int frequency, int pan, int& outIndex);
    /// Starts a free track from its beginning in 3D; frequency is added to
    /// the buffer's own.
    virtual snd::Result Play3D(const snd::Buffer3DParams& params, uint32_t priority, uint32_t flags, int volume,
                               int frequency, int& outIndex);
    virtual snd::Result Stop(int index);
    virtual snd::Result StopAll();
    /// The track's cursor goes back to 0.
    virtual snd::Result Rewind(int index);
    virtual snd::Result RewindAll();
    virtual bool IsBufferPlaying(int index);
    /// True while any track plays.
    virtual bool IsPlaying();

    /// Deletes the file: a static sound needs it only for the first fill.
    void DropFile();
    int GetNumBuffers() const;
    int GetBufferSize() const;

protected:
    /// The track a new play starts on, or null with NotInitialized (no
    /// buffers) or Fail in outResult; outIndex is its index or -1.
    snd::Buffer* TakeFreeBuffer(int& outIndex, snd::Result& outResult);

    /// The byte that is silence in the buffer's format.
    static int SilenceByte(const snd::Buffer* buffer);
    snd::Result CheckIndex(int index) const;

    kAudioFile* audioFile;
    snd::Buffer** buffers;
    int bufferSize;
    int numBuffers;
    uint32_t creationFlags;
    /// File bytes the last FillBuffer wrote (repeats included).
    int filledBytes;
    /// The generator state of FindFreeBuffer's random choice.
    uint32_t stealState;
};

#endif
