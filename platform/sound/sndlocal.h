#ifndef PLATFORM_SOUND_SNDLOCAL_H
#define PLATFORM_SOUND_SNDLOCAL_H
//------------------------------------------------------------------------------
/**
    What the sound layer's device and buffers share inside the layer: the
    OpenAL objects behind them. Only the layer's own sources include this.
*/
#include "platform/sound/sndtypes.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <vector>

namespace snd
{

class Buffer;

struct Voice
{
    ALuint source = 0;
    /// The buffer that plays on the voice, or null when it is free.
    Buffer* owner = nullptr;
};

struct DeviceState
{
    ALCdevice* alDevice = nullptr;
    ALCcontext* alContext = nullptr;
    bool loopback = false;
    int outputFrequency = 0;
    int maxVoices = 256;
    std::vector<Voice> voices;
};

/// The bytes of a buffer and its duplicates.
struct BufferData
{
    Format format;
    int segmentBytes = 0;
    std::vector<unsigned char> bytes;
    /// One OpenAL buffer for static data, one per segment for a ring.
    std::vector<ALuint> alBuffers;
    /// Every buffer sharing the data.
    std::vector<Buffer*> users;
};

/// The OpenAL format of a PCM format.
ALenum AlFormat(const Format& format);
/// Hands the bytes behind one OpenAL buffer of the data to it (whole
/// frames only); the OpenAL buffer must not be in use by a voice.
void UploadBytes(const BufferData& data, int alBufferIndex);

} // namespace snd
#endif
