#ifndef PLATFORM_SOUND_SNDDEVICE_H
#define PLATFORM_SOUND_SNDDEVICE_H
//------------------------------------------------------------------------------
/**
    The sound device: one OpenAL output with its listener, the factory of
    sound buffers and the owner of a pool of voices. A buffer takes a voice
    when it starts and gives it back when it stops or plays out; when the
    pool is used up, a start either takes over a voice by its play flags or
    fails with OutOfVoices.

    Open goes through a replaceable factory, so tests can hand the engine a
    loopback device, which mixes only when asked (Render) and so gives exact,
    repeatable output. Buffers must be deleted before their device. Calls
    come from one thread only.
*/
#include "platform/sound/sndtypes.h"

#include <vector>

namespace snd
{

class Buffer;
class Device;
struct DeviceState;

class Listener
{
public:
    /// Applies every value at once; InvalidArg for factors out of range.
    Result SetAllParameters(const ListenerParams& params);
    const ListenerParams& GetAllParameters() const;

private:
    friend class Device;
    explicit Listener(Device* device);

    Device* device;
    ListenerParams params;
};

class Device
{
public:
    /// Makes the device Open hands out; null result with an error result.
    typedef Result (*Factory)(Device*& outDevice);

    /// A device through the current factory (the system's default output
    /// unless a factory is set).
    static Result Open(Device*& outDevice);
    /// The system's default output; NoDevice when there is none.
    static Result OpenDefault(Device*& outDevice);
    /// A device that renders stereo float samples at the given rate into
    /// memory, and only inside Render.
    static Result OpenLoopback(int samplesPerSec, Device*& outDevice);
    /// Replaces the factory of Open; null restores the default output.
    static void SetFactory(Factory factory);

    /// Closes the output; every buffer must be deleted already.
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    bool IsLoopback() const;
    /// The output rate in frames per second.
    int GetOutputFrequency() const;
    /// Loopback only: mixes numFrames interleaved stereo frames into out.
    void Render(float* out, int numFrames);

    //--- buffers --------------------------------------------------------------
    /// A new stopped buffer filled with silence.
    Result CreateBuffer(const BufferDesc& desc, Buffer*& outBuffer);
    /// A new buffer sharing the original's data, with its own cursor,
    /// volume and 3D settings. Streaming buffers and buffers with
    /// CapsCtrlFx cannot be duplicated.
    Result DuplicateBuffer(Buffer* original, Buffer*& outBuffer);

    //--- listener and voices --------------------------------------------------
    Listener* GetListener();
    /// The most voices that play at once (at least 1; 256 at first).
    void SetMaxVoices(int num);
    int GetMaxVoices() const;
    /// Voices taken by playing buffers.
    int GetNumActiveVoices();

private:
    friend class Buffer;
    friend class Listener;

    Device();
    /// Makes the device's context the current one.
    void MakeCurrent();
    /// Gives back the voices of buffers that played out.
    void Reap();
    /// A voice for a buffer that starts, or -1.
    int AcquireVoice(Buffer* buffer, uint32_t priority, uint32_t flags);
    void ReleaseVoice(int voice);
    unsigned int GetSource(int voice) const;
    /// Called by the listener after a change: rolloff and muting of every
    /// playing 3D buffer.
    void ListenerChanged();
    void AddBuffer(Buffer* buffer);
    void RemoveBuffer(Buffer* buffer);

    DeviceState* state;
    Listener listener;
    std::vector<Buffer*> buffers;
};

} // namespace snd
#endif
