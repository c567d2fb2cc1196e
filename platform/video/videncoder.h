#ifndef PLATFORM_VIDEO_VIDENCODER_H
#define PLATFORM_VIDEO_VIDENCODER_H
//------------------------------------------------------------------------------
/**
    Writes a video clip: pictures one after the other at a fixed rate and,
    optionally, a sound track. The container follows the file name: ".avi"
    holds MPEG-4 part 2 video, ".mpg" and ".mpeg" MPEG-1 video in an MPEG
    program stream; the sound is MPEG audio layer II. Output is bit-exact,
    so the same input makes the same file.

    Every call reports failure through its result and a reason; nothing is
    printed.
*/
#include "platform/video/vidtypes.h"

#include <string>

namespace vid
{

struct EncoderState;

struct EncoderSettings
{
    /// Even sizes only (the codecs halve the colour planes).
    int width = 320;
    int height = 240;
    /// 25 or 30 suit every container.
    int framesPerSecond = 25;
    int videoBitRate = 600000;
    bool withAudio = false;
};

class Encoder
{
public:
    Encoder();
    /// Finishes an open clip.
    ~Encoder();
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    bool Open(const char* path, const EncoderSettings& settings, std::string& outError);
    bool IsOpen() const;
    /// Adds the next picture (PixelBytes per pixel, rows of pitch bytes, at
    /// the clip's size).
    bool WritePicture(const void* pixels, int pitch, std::string& outError);
    /// Adds interleaved stereo sample frames at AudioRate to the sound track.
    bool WriteAudio(const int16_t* samples, int frames, std::string& outError);
    /// Writes what is pending and the end of the file; false when any of
    /// it failed.
    bool Close(std::string& outError);

private:
    EncoderState* state;
};

} // namespace vid
#endif
