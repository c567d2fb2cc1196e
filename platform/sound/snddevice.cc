/*
 * Implements the device side of the sound layer: opening an OpenAL output, either the system
 * default or an in-memory loopback, creating and duplicating buffers, passing listener settings to
 * OpenAL, and running a pool of voices, each an OpenAL source. Every path that calls OpenAL goes
 * through MakeCurrent first, which switches contexts only when another device was used last.
 * Buffers take voices through AcquireVoice when they start. Before handing one out, Reap has each
 * playing buffer's Update notice that it played out and free its voice, and when the pool is full
 * a voice can be taken over by distance or by priority. The device keeps a list of its buffers,
 * and its destructor aborts while any remain.
 */
#include "platform/sound/snddevice.h"
#include "platform/sound/sndbuffer.h"
#include "platform/sound/sndlocal.h"

#include <AL/alext.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace snd
{

namespace
{

// Null means Open falls through to OpenDefault; SetFactory replaces it.
Device::Factory deviceFactory = nullptr;
/// The device whose context is current; calls switch contexts only when
/// another device was used last.
Device* currentDevice = nullptr;

/// Speed of sound in metres per second, scaled by the distance factor.
const float SpeedOfSound = 343.3f;

// The 0 to 10 range that the listener's rolloff and Doppler factors must lie in; NaN fails both
// comparisons and is refused.
bool ValidFactor(float f)
{
    return f >= 0.0f && f <= 10.0f;
}

/// The OpenAL vector of a left-handed vector: z points the other way.
void ToAl(const Vector3& v, ALfloat out[3])
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

} // namespace

//------------------------------------------------------------------------------
Listener::Listener(Device* device) :
    device(device)
{
}

// Everything is validated before anything is stored, so a refused call leaves both the old
// parameters and the OpenAL state as they were. The distance factor must be strictly positive
// because it divides the speed of sound, and the !(x > 0) form also refuses NaN. Rolloff is only
// stored here; ListenerChanged then has each playing buffer apply its placement and gain again.
Result Listener::SetAllParameters(const ListenerParams& params)
{
    if (!(params.distanceFactor > 0.0f) || !ValidFactor(params.rolloffFactor) ||
        !ValidFactor(params.dopplerFactor)) {
        return InvalidArg;
    }
    this->params = params;
    // The al* calls below act on whichever context is current, so this device's context must be
    // made current first.
    this->device->MakeCurrent();
    ALfloat v[3];
    ToAl(params.position, v);
    alListenerfv(AL_POSITION, v);
    ToAl(params.velocity, v);
    alListenerfv(AL_VELOCITY, v);
    ALfloat orientation[6];
    // OpenAL takes the orientation as six floats, the at-vector and then the up-vector, and both
    // get z flipped like every other vector.
    ToAl(params.front, orientation);
    ToAl(params.top, orientation + 3);
    alListenerfv(AL_ORIENTATION, orientation);
    alDopplerFactor(params.dopplerFactor);
    // A distance factor of 2 gives OpenAL 343.3 / 2 = 171.65 units per second.
    alSpeedOfSound(SpeedOfSound / params.distanceFactor);
    this->device->ListenerChanged();
    return Ok;
}

const ListenerParams& Listener::GetAllParameters() const
{
    return this->params;
}

//------------------------------------------------------------------------------
Device::Device() :
    state(new DeviceState),
    listener(this)
{
}

// The device aborts rather than returning an error, because each remaining buffer holds a pointer
// to it. Each source is stopped and deleted while this device's context is current.
Device::~Device()
{
    if (!this->buffers.empty()) {
        fprintf(stderr, "snd::Device: %d buffers outlive their device\n", int(this->buffers.size()));
        abort();
    }
    this->MakeCurrent();
    for (Voice& v : this->state->voices) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    // currentDevice is cleared together with the context, so the next MakeCurrent of any device
    // really switches instead of assuming its context is still set.
    alcMakeContextCurrent(nullptr);
    currentDevice = nullptr;
    alcDestroyContext(this->state->alContext);
    alcCloseDevice(this->state->alDevice);
    delete this->state;
}

void Device::SetFactory(Factory factory)
{
    deviceFactory = factory;
}

Result Device::Open(Device*& outDevice)
{
    if (deviceFactory) {
        return deviceFactory(outDevice);
    }
    return OpenDefault(outDevice);
}

Result Device::OpenDefault(Device*& outDevice)
{
    // outDevice is cleared first so that every failure path hands back null.
    outDevice = nullptr;
    ALCdevice* alDevice = alcOpenDevice(nullptr);
    if (!alDevice) {
        return NoDevice;
    }
    ALCcontext* alContext = alcCreateContext(alDevice, nullptr);
    if (!alContext) {
        alcCloseDevice(alDevice);
        return NoDevice;
    }
    Device* device = new Device;
    device->state->alDevice = alDevice;
    device->state->alContext = alContext;
    ALCint frequency = 0;
    // If the query gives nothing, the frequency stays 0 and GetOutputFrequency reports 0.
    alcGetIntegerv(alDevice, ALC_FREQUENCY, 1, &frequency);
    device->state->outputFrequency = frequency;
    device->MakeCurrent();
    // The distance model belongs to the context, so it is set once per device. The
    // inverse-distance clamped model holds distances between each source's reference and maximum
    // distance.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    outDevice = device;
    return Ok;
}

// The rate is range-checked first. The loopback entry points are extension functions looked up
// through alcGetProcAddress, and their absence gives NoDevice. A device that cannot render float
// stereo at this rate gives BadFormat.
Result Device::OpenLoopback(int samplesPerSec, Device*& outDevice)
{
    outDevice = nullptr;
    if (samplesPerSec < FrequencyMin || samplesPerSec > FrequencyMax) {
        return InvalidArg;
    }
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    if (!openLoopback || !formatSupported) {
        return NoDevice;
    }
    ALCdevice* alDevice = openLoopback(nullptr);
    if (!alDevice) {
        return NoDevice;
    }
    if (!formatSupported(alDevice, samplesPerSec, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(alDevice);
        return BadFormat;
    }
    // Plain stereo panning and no limiter, so the output can be predicted.
    const ALCint attrs[] = {
        ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
        ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
        ALC_FREQUENCY, samplesPerSec,
        ALC_HRTF_SOFT, ALC_FALSE,
        ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE,
        0,
    };
    ALCcontext* alContext = alcCreateContext(alDevice, attrs);
    if (!alContext) {
        alcCloseDevice(alDevice);
        return NoDevice;
    }
    Device* device = new Device;
    device->state->alDevice = alDevice;
    device->state->alContext = alContext;
    device->state->loopback = true;
    device->state->outputFrequency = samplesPerSec;
    device->MakeCurrent();
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    outDevice = device;
    return Ok;
}

bool Device::IsLoopback() const
{
    return this->state->loopback;
}

int Device::GetOutputFrequency() const
{
    return this->state->outputFrequency;
}

// Does nothing on a non-loopback device or for a non-positive count. out must hold 2 * numFrames
// floats, because OpenLoopback asked for float stereo. The entry point is looked up on the first
// call and then shared by every loopback device.
void Device::Render(float* out, int numFrames)
{
    if (!this->state->loopback || numFrames <= 0) {
        return;
    }
    static auto renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    this->MakeCurrent();
    renderSamples(this->state->alDevice, out, numFrames);
}

void Device::MakeCurrent()
{
    if (currentDevice != this) {
        alcMakeContextCurrent(this->state->alContext);
        currentDevice = this;
    }
}

//------------------------------------------------------------------------------
Result Device::CreateBuffer(const BufferDesc& desc, Buffer*& outBuffer)
{
    // The checks run in order: format, size, the 3D channel count, then the segment layout. Each
    // failure leaves outBuffer null. For a ring of 16-bit stereo (4-byte frames) with 8192 bytes,
    // segmentBytes 2048 gives 4 OpenAL buffers; 2046 fails the frame check, 3000 fails the divisor
    // check, and 4096 with 4096 bytes fails the at-least-two rule.
    outBuffer = nullptr;
    if (!IsFormatSupported(desc.format)) {
        return BadFormat;
    }
    const int frameBytes = FrameBytes(desc.format);
    if (desc.bytes < 1) {
        return InvalidArg;
    }
    // Placing a sound in 3D needs a single channel.
    if ((desc.caps & CapsCtrl3D) && 1 != desc.format.channels) {
        return InvalidArg;
    }
    int numAlBuffers = 1;
    if (desc.segmentBytes != 0) {
        if (desc.segmentBytes < 0 || 0 != desc.segmentBytes % frameBytes ||
            0 != desc.bytes % desc.segmentBytes || desc.bytes / desc.segmentBytes < 2) {
            return InvalidArg;
        }
        numAlBuffers = desc.bytes / desc.segmentBytes;
    }

    this->MakeCurrent();
    BufferData* data = new BufferData;
    data->format = desc.format;
    data->segmentBytes = desc.segmentBytes;
    // Silence is 0x80 for unsigned 8-bit samples and 0 for signed 16-bit ones, so a fresh buffer
    // uploads and plays as quiet.
    data->bytes.assign(size_t(desc.bytes), (8 == desc.format.bitsPerSample) ? 0x80 : 0x00);
    data->alBuffers.assign(size_t(numAlBuffers), 0);
    // Clears any earlier error, so the check after alGenBuffers sees only that call's result.
    alGetError();
    alGenBuffers(numAlBuffers, data->alBuffers.data());
    if (AL_NO_ERROR != alGetError()) {
        delete data;
        return OutOfMemory;
    }
    for (int i = 0; i < numAlBuffers; i++) {
        UploadBytes(*data, i);
    }
    Buffer* buffer = new Buffer(this, data, desc.caps);
    // The data records every buffer that uses it, and the device list feeds the destructor's
    // check.
    data->users.push_back(buffer);
    this->AddBuffer(buffer);
    outBuffer = buffer;
    return Ok;
}

// Refuses a null buffer, a buffer of another device, a streaming ring and a CapsCtrlFx buffer. The
// copy shares the original's BufferData, including its OpenAL buffers, and takes over volume, pan,
// frequency and 3D settings.
Result Device::DuplicateBuffer(Buffer* original, Buffer*& outBuffer)
{
    outBuffer = nullptr;
    if (!original || original->device != this || original->IsStreaming() ||
        (original->caps & CapsCtrlFx)) {
        return InvalidArg;
    }
    Buffer* buffer = new Buffer(this, original->data, original->caps);
    buffer->volume = original->volume;
    buffer->pan = original->pan;
    buffer->frequency = original->frequency;
    buffer->params3D = original->params3D;
    original->data->users.push_back(buffer);
    this->AddBuffer(buffer);
    outBuffer = buffer;
    return Ok;
}

void Device::AddBuffer(Buffer* buffer)
{
    this->buffers.push_back(buffer);
}

// Erase-remove drops every occurrence; a buffer that is not in the list leaves it unchanged.
void Device::RemoveBuffer(Buffer* buffer)
{
    this->buffers.erase(std::remove(this->buffers.begin(), this->buffers.end(), buffer),
                        this->buffers.end());
}

//------------------------------------------------------------------------------
Listener* Device::GetListener()
{
    return &this->listener;
}

// Only voices that have an owner, that is playing buffers, get their placement and gain applied
// again.
void Device::ListenerChanged()
{
    for (Voice& v : this->state->voices) {
        if (v.owner) {
            v.owner->ApplyPlacement();
            v.owner->ApplyGain();
        }
    }
}

void Device::SetMaxVoices(int num)
{
    // Zero or a negative count becomes 1. Lowering the limit stops nothing that plays; it only
    // affects later calls to AcquireVoice.
    this->state->maxVoices = std::max(1, num);
}

int Device::GetMaxVoices() const
{
    return this->state->maxVoices;
}

int Device::GetNumActiveVoices()
{
    // Reaping first keeps buffers that played out since the last call out of the count.
    this->Reap();
    int num = 0;
    for (const Voice& v : this->state->voices) {
        if (v.owner) {
            num++;
        }
    }
    return num;
}

// Each playing buffer updates itself, and a buffer that finished gives its voice back there. This
// is how voices return to the pool without an explicit stop.
void Device::Reap()
{
    this->MakeCurrent();
    std::vector<Voice>& voices = this->state->voices;
    for (size_t i = 0; i < voices.size(); i++) {
        if (voices[i].owner) {
            voices[i].owner->Update();
        }
    }
}

// Under the limit, a free slot is reused before a new source is made, and if making one fails the
// code falls through to takeover. At the limit, free slots are not used. Distance takeover picks
// the farthest buffer beyond its maximum distance. Otherwise priority takeover picks, among
// buffers whose priority is not above the caller's, the lowest one, with ties going to the farther
// buffer. For example, with priorities 3, 1, 1 at distances 2, 5, 9 and a caller of priority 2,
// the buffer at 9 loses its voice.
int Device::AcquireVoice(Buffer* buffer, uint32_t priority, uint32_t flags)
{
    this->Reap();
    std::vector<Voice>& voices = this->state->voices;
    int active = 0;
    for (const Voice& v : voices) {
        if (v.owner) {
            active++;
        }
    }
    if (active < this->state->maxVoices) {
        for (size_t i = 0; i < voices.size(); i++) {
            if (!voices[i].owner) {
                voices[i].owner = buffer;
                return int(i);
            }
        }
        Voice v;
        alGetError();
        alGenSources(1, &v.source);
        if (AL_NO_ERROR == alGetError()) {
            v.owner = buffer;
            voices.push_back(v);
            return int(voices.size()) - 1;
        }
    }

    // Every voice is taken: take one over as the flags allow.
    int victim = -1;
    if (flags & PlayTerminateByDistance) {
        // Starting below zero lets the first buffer that qualifies win, whatever its distance.
        float farthest = -1.0f;
        for (size_t i = 0; i < voices.size(); i++) {
            Buffer* b = voices[i].owner;
            if (b && b->IsBeyondMaxDistance() && b->ListenerDistance() > farthest) {
                farthest = b->ListenerDistance();
                victim = int(i);
            }
        }
    }
    if (victim < 0 && (flags & PlayTerminateByPriority)) {
        for (size_t i = 0; i < voices.size(); i++) {
            Buffer* b = voices[i].owner;
            if (!b || b->priority > priority) {
                continue;
            }
            if (victim < 0) {
                victim = int(i);
                continue;
            }
            const Buffer* best = voices[size_t(victim)].owner;
            if (b->priority < best->priority ||
                (b->priority == best->priority && b->ListenerDistance() > best->ListenerDistance())) {
                victim = int(i);
            }
        }
    }
    if (victim < 0) {
        return -1;
    }
    // The old owner is told through PlayedOut before the slot is handed to the new buffer. A
    // result of -1 above means no voice could be found.
    voices[size_t(victim)].owner->PlayedOut();
    voices[size_t(victim)].owner = buffer;
    return victim;
}

// Setting AL_BUFFER to 0 detaches every buffer from the stopped source, so the OpenAL buffers are
// no longer in use and can be uploaded again. The source itself stays in the pool for reuse.
void Device::ReleaseVoice(int voice)
{
    Voice& v = this->state->voices[size_t(voice)];
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    v.owner = nullptr;
}

unsigned int Device::GetSource(int voice) const
{
    return this->state->voices[size_t(voice)].source;
}

} // namespace snd
