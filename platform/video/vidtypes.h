#ifndef PLATFORM_VIDEO_VIDTYPES_H
#define PLATFORM_VIDEO_VIDTYPES_H
//------------------------------------------------------------------------------
/**
    Values shared by the video layer's decoder and encoder.

    Pictures travel as 32-bit pixels in B, G, R, A byte order (the memory of
    an A8R8G8B8 texture), rows top first. Sound travels as interleaved
    signed 16-bit stereo at AudioRate, whatever the clip holds.
*/
#include <cstdint>

namespace vid
{

/// Sample frames per second of the sound the layer hands out and takes.
const int AudioRate = 44100;
const int AudioChannels = 2;
/// Bytes of one pixel.
const int PixelBytes = 4;

struct ClipInfo
{
    int width = 0;
    int height = 0;
    /// Seconds one picture stays.
    double frameTime = 0.04;
    /// Seconds, as the container states it; 0 when it does not.
    double duration = 0.0;
    /// The clip has a sound stream that the decoder hands out.
    bool hasAudio = false;
};

} // namespace vid
#endif
