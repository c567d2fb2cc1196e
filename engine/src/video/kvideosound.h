#ifndef K_VIDEOSOUND_H
#define K_VIDEOSOUND_H
//------------------------------------------------------------------------------
/**
    @class kVideoSound
    The sound of the playing video: a streaming ring on a sound device of
    its own, filled from the clip's decoder segment by segment behind the
    play cursor, and silence once the clip's sound is over. The device is
    opened at the first clip with sound and kept; without one, videos play
    silent.
*/
#include <cstdint>

namespace snd
{
class Buffer;
class Device;
}
namespace vid
{
class Decoder;
}

class kVideoSound
{
public:
    kVideoSound();
    ~kVideoSound();
    kVideoSound(const kVideoSound&) = delete;
    kVideoSound& operator=(const kVideoSound&) = delete;

    /// Opens the device at the first call; false, and silent from then on,
    /// when there is none.
    bool OpenDevice();
    /// Fills the ring from the start of the decoder's sound, stopped; false
    /// (silent) when the clip has none or there is no device.
    bool Prepare(vid::Decoder* decoder);
    /// Starts the prepared ring at a volume in hundredths of a decibel.
    void Play(int volume);
    /// Refills what the cursor has left and sets the volume.
    void Update(int volume);
    /// True when every sample of the clip has been played, or there is no
    /// sound. An output that stalls holds the clip only until clipTime has
    /// passed the sound written so far.
    bool Drained(double clipTime) const;
    /// Stops and drops the ring (the device stays).
    void Stop();
    bool IsActive() const;

private:
    /// Writes one segment from the decoder.
    void WriteSegment(int segment);

    snd::Device* device;
    bool deviceFailed;
    snd::Buffer* buffer;
    vid::Decoder* decoder;
    int nextSegment;
    int lastCursor;
    int64_t playedBytes;
    /// Bytes of the clip's own sound in the ring so far.
    int64_t clipBytes;
};

#endif
