#ifndef PLATFORM_SOUND_SNDBUFFER_H
#define PLATFORM_SOUND_SNDBUFFER_H
//------------------------------------------------------------------------------
/**
    A sound buffer: PCM bytes with a play cursor, a volume, a frequency, a
    pan and, with CapsCtrl3D, a place in 3D. Bytes are written between Lock
    and Unlock; what is written reaches the output at Unlock.

    A static buffer plays from its start to its end, or round and round when
    looping. A streaming buffer (BufferDesc::segmentBytes) is a ring played
    looping: the caller keeps writing the segments that the cursor has left,
    in ring order, and the cursor goes on through them without a gap. A ring
    whose next segment was not written in time plays what it held before,
    as a hardware ring would.

    Stopping keeps the cursor, starting goes on from it; a static buffer that
    played out is stopped with its cursor at 0. A start anywhere but at the
    first frame fades in over one mixing period (the mixer's guard against
    clicks); starts at 0 and the ring's own wrap-arounds are exact. Buffers
    are never lost.
*/
#include "platform/sound/sndtypes.h"

#include <vector>

namespace snd
{

class Device;
struct BufferData;

class Buffer
{
public:
    /// Stops the buffer; the data goes with the last buffer sharing it.
    ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    //--- data -----------------------------------------------------------------
    /// Write access to numBytes at offset; the range must lie inside the
    /// buffer and only one lock may be open.
    Result Lock(int offset, int numBytes, void*& outData);
    /// Hands the locked bytes to the output.
    Result Unlock();

    //--- playing --------------------------------------------------------------
    /// Starts at the cursor, or changes the flags of a playing buffer.
    Result Play(uint32_t priority, uint32_t flags);
    /// Stops and keeps the cursor.
    Result Stop();
    /// Moves the cursor (rounded down to a whole frame), also while playing.
    Result SetCurrentPosition(int offset);
    /// The byte offset that plays next.
    Result GetCurrentPosition(int& outPlayCursor);
    /// StatusPlaying and StatusLooping bits.
    Result GetStatus(uint32_t& outStatus);

    //--- controls -------------------------------------------------------------
    /// VolumeMin to VolumeMax; needs CapsCtrlVolume.
    Result SetVolume(int volume);
    Result GetVolume(int& outVolume) const;
    /// PanLeft to PanRight; needs CapsCtrlPan and a mono 2D buffer to be
    /// heard.
    Result SetPan(int pan);
    Result GetPan(int& outPan) const;
    /// FrequencyMin to FrequencyMax, or FrequencyOriginal; needs
    /// CapsCtrlFrequency.
    Result SetFrequency(int frequency);
    /// The playing frequency in Hz.
    Result GetFrequency(int& outFrequency) const;
    /// Needs CapsCtrl3D; distances must be positive with the minimum not
    /// above the maximum, angles 0 to 360 with the inside not above the
    /// outside.
    Result Set3DParams(const Buffer3DParams& params);
    Result Get3DParams(Buffer3DParams& outParams) const;

    uint32_t GetCaps() const;
    const Format& GetFormat() const;
    /// Size in bytes.
    int GetSize() const;
    bool IsStreaming() const;

private:
    friend class Device;

    enum SegmentState
    {
        /// Played, or never queued: waits to be written.
        SegmentIdle,
        /// Written since it played: queues when its turn comes.
        SegmentWritten,
        /// In the voice's queue.
        SegmentQueued,
    };

    Buffer(Device* device, BufferData* data, uint32_t caps);

    int NumSegments() const;
    /// Bookkeeping of the voice: returns finished segments to the ring,
    /// queues written ones and notices the end of playing.
    void Update();
    /// The voice stopped at the end of the data, or was taken over.
    void PlayedOut();
    /// Streaming buffers: queues the segments that follow the queue.
    void QueueWrittenSegments();
    /// Streaming buffers: queues the whole ring from the cursor, for a
    /// start, a moved cursor, a rewritten queued segment or a starved voice.
    void RequeueFromCursor(int cursor);
    /// The cursor as the voice sees it.
    int VoiceCursor() const;
    /// Sets up a fresh voice from the buffer's settings and starts it.
    void StartVoice();
    void DropVoice();
    /// Static buffers: uploads the data again under the playing voices.
    void Reupload();
    void ApplyGain();
    void ApplyPitch();
    void ApplyPlacement();
    /// True when a muted-at-max-distance 3D buffer is out of reach.
    bool IsBeyondMaxDistance() const;
    float ListenerDistance() const;

    Device* device;
    BufferData* data;
    uint32_t caps;

    /// The voice while playing, else -1.
    int voice;
    bool looping;
    uint32_t priority;
    /// The cursor while no voice plays.
    int cursor;
    int volume;
    int pan;
    int frequency;
    Buffer3DParams params3D;

    bool locked;
    int lockOffset;
    int lockBytes;

    /// Streaming: state per segment, and the segments in the voice's queue
    /// in play order.
    std::vector<SegmentState> segments;
    std::vector<int> queue;
    /// Streaming: the segment that follows the last one that left the queue.
    int nextSegment;
};

} // namespace snd
#endif
