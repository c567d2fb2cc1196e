/*
 * Small helpers shared by the sound layer: printable result names, the conversion of hundredths of
 * a decibel into linear gain, frame sizes, and the check and mapping of PCM formats onto OpenAL's.
 */
#include "platform/sound/sndtypes.h"
#include "platform/sound/sndlocal.h"

#include <cmath>

namespace snd
{

const char* ResultName(Result result)
{
    switch (result) {
        case Ok:                 return "Ok";
        case Fail:               return "Fail";
        case InvalidArg:         return "InvalidArg";
        case NotInitialized:     return "NotInitialized";
        case ControlUnavailable: return "ControlUnavailable";
        case BadFormat:          return "BadFormat";
        case OutOfVoices:        return "OutOfVoices";
        case NoDevice:           return "NoDevice";
        case OutOfMemory:        return "OutOfMemory";
    }
    return "Unknown";
}

float VolumeToGain(int volume)
{
    if (volume <= VolumeMin) {
        return 0.0f;
    }
    // For example, -600 gives 10^-0.3, about 0.501, which is half the amplitude, and 0 gives 1.
    // Values above 0 are not clamped here and give gains above 1.
    return float(std::pow(10.0, double(volume) / 2000.0));
}

int FrameBytes(const Format& format)
{
    // For example, 16-bit stereo gives 2 * (16 / 8) = 4 bytes.
    return format.channels * (format.bitsPerSample / 8);
}

bool IsFormatSupported(const Format& format)
{
    const bool channelsOk = (1 == format.channels || 2 == format.channels);
    const bool bitsOk = (8 == format.bitsPerSample || 16 == format.bitsPerSample);
    // The mixer's resampler holds any rate, but nothing sensible lies outside these.
    const bool rateOk = (format.samplesPerSec >= FrequencyMin && format.samplesPerSec <= FrequencyMax);
    return channelsOk && bitsOk && rateOk;
}

ALenum AlFormat(const Format& format)
{
    // Expects a format that passed IsFormatSupported: any depth other than 8 bits maps to a 16-bit
    // format.
    if (1 == format.channels) {
        return (8 == format.bitsPerSample) ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    }
    return (8 == format.bitsPerSample) ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

} // namespace snd
