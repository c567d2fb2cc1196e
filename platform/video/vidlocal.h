#ifndef PLATFORM_VIDEO_VIDLOCAL_H
#define PLATFORM_VIDEO_VIDLOCAL_H
//------------------------------------------------------------------------------
/**
    What the decoder and the encoder share inside the video layer.
*/
#include <string>

namespace vid
{

/// FFmpeg's text for one of its error codes.
std::string ErrorText(int error);
/// Keeps FFmpeg's own messages off the output: the layer reports through
/// its results. Called by every decoder and encoder before it works.
void QuietLibraries();

} // namespace vid
#endif
