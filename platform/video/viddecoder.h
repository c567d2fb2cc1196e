#ifndef PLATFORM_VIDEO_VIDDECODER_H
#define PLATFORM_VIDEO_VIDDECODER_H
//------------------------------------------------------------------------------
/**
    Reads a video clip from a file: its pictures by time and its sound as a
    stream of samples, decoded on the calling thread as far as the caller
    asks (the file is read packet by packet, each stream keeping the packets
    the other one read past).

    Times are seconds from the clip's first picture. A picture is due from
    its own time until the next one's; the last one for one frame time.
    Damaged data is skipped where the codecs can go on; what went wrong
    first is kept in GetError, and a file that ends early simply ends.
    Every call reports failure through its result; nothing is printed.
*/
#include "platform/video/vidtypes.h"

#include <string>

namespace vid
{

struct DecoderState;

class Decoder
{
public:
    Decoder();
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    /// Opens a clip; withAudio false leaves its sound undecoded. False with
    /// the reason when the file cannot be read, has no video or no codec
    /// for it here.
    bool Open(const char* path, bool withAudio, std::string& outError);
    void Close();
    bool IsOpen() const;
    const ClipInfo& GetInfo() const;

    //--- pictures -------------------------------------------------------------
    /// Decodes on to the picture due at time t; true when it is another one
    /// than before. Times only go forward.
    bool Advance(double t);
    /// True while a picture is due (from the first Advance that found one).
    bool HasPicture() const;
    /// The time of the due picture.
    double GetPictureTime() const;
    /// True when the last picture's time ended before t.
    bool PicturesEnded(double t) const;
    /// Writes the due picture at the clip's size, rows of pitch bytes
    /// (ClipInfo::width * PixelBytes at least); false without one.
    bool CopyPicture(void* dest, int pitch) const;

    //--- sound ----------------------------------------------------------------
    /// Writes up to maxFrames stereo sample frames into dest; fewer only at
    /// the end of the sound (0 without any).
    int ReadAudio(int16_t* dest, int maxFrames);
    /// True when ReadAudio has handed out every sample.
    bool AudioEnded() const;

    /// What went wrong first while reading or decoding; empty when nothing.
    const std::string& GetError() const;

private:
    DecoderState* state;
};

} // namespace vid
#endif
