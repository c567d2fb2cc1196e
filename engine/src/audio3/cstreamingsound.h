#ifndef K_CSTREAMINGSOUND_H
#define K_CSTREAMINGSOUND_H
//------------------------------------------------------------------------------
/**
    @class CStreamingSound
    A streamed sound: one ring buffer of a few chunks, refilled from the file
    while it plays. After a start the whole ring holds the file's beginning;
    each time the play cursor enters a chunk, the next refill writes the
    chunk after it. Without looping, the end of the file is followed by
    silence, and the buffer stops once the cursor has played every byte
    that came from the file.

    The refill is polled: NeedsRefill tells when a chunk is due.
*/
#include "csound.h"

class CStreamingSound : public CSound
{
public:
    /// Takes the buffer and the file, which it keeps.
    CStreamingSound(snd::Buffer* buffer, int bufferSize, kAudioFile* audioFile, int chunkSize,
                    uint32_t creationFlags);
    /// Deletes the file, then the buffer.
    ~CStreamingSound() override;

    /// Also counts the file bytes the ring now holds.
    snd::Result FillBuffer(snd::Buffer* buffer, bool repeat) override;
    /// Restart.
    snd::Result RewindAll() override;
    /// The buffer plays and fewer than two refills after the end were made.
    bool IsPlaying() override;

    /// Back to the file's start and the ring's first byte.
    snd::Result Restart();
    /// True when the cursor has entered the chunk before the next one due.
    bool NeedsRefill();
    /// Writes the next chunk; looping starts the file again at its end.
    snd::Result Refill(bool looping);

    int GetChunkSize() const;

private:
    /// Fills count bytes at p with silence.
    void Silence(void* p, int count) const;

    int lastPlayPos;
    int playedBytes;
    int chunkSize;
    int lastChunkStart;
    int nextWriteOffset;
    bool endReached;
    int silentRefills;
    /// File bytes written into the ring since the restart.
    int streamedBytes;
};

#endif
