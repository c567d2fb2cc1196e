#ifndef K_WAVWRITER_H
#define K_WAVWRITER_H
//------------------------------------------------------------------------------
/**
    @class kWavWriter
    Writes interleaved float samples (full scale at 1) as a 16-bit PCM RIFF
    WAVE file: a 44-byte header, then the samples rounded to the nearest
    step and held within full scale.
*/
#include "util/kstring.h"

class kWavWriter
{
public:
    /// False with a log line naming the file when it cannot be written.
    static bool Write(const kString& fileName, const float* samples, int numFrames, int channels, int rate);
    /// The 16-bit sample of a float one.
    static short ToPcm16(float sample);
};

#endif
