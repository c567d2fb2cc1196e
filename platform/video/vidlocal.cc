/*
 * Turns FFmpeg error codes into text and silences FFmpeg's logging, for the decoder and the
 * encoder.
 */
#include "platform/video/vidlocal.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace vid
{

std::string ErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof(text));
    return text;
}

void QuietLibraries()
{
    av_log_set_level(AV_LOG_QUIET);
}

} // namespace vid
