#ifndef K_OGGWRITER_H
#define K_OGGWRITER_H
//------------------------------------------------------------------------------
/**
    @class kOggWriter
    Encodes interleaved float samples (full scale at 1) as an Ogg Vorbis file
    with libvorbisenc at a variable bit rate. The stream decodes to exactly
    the frames given, so a piece written to loop still loops. The stream's
    serial number comes from the file name: the same input gives the same
    bytes.
*/
#include "util/karray.h"
#include "util/kstring.h"

class kOggWriter
{
public:
    /// quality runs from -0.1 (smallest) to 1 (best); comments are
    /// "TAG=value". False with a log line naming the file on failure.
    static bool Write(const kString& fileName, const float* samples, int numFrames, int channels, int rate,
                      float quality, const kArray<kString>& comments);
};

#endif
