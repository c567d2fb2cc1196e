#ifndef PLATFORM_SOUND_SNDTYPES_H
#define PLATFORM_SOUND_SNDTYPES_H
//------------------------------------------------------------------------------
/**
    Values shared by the sound layer's devices and buffers: result codes,
    buffer capabilities, play flags, PCM formats and the 3D records.

    Units are those of the engine's sound code: volumes in hundredths of a
    decibel from -10000 (silence) to 0 (full volume), pans from -10000 (left
    only) to 10000 (right only), frequencies in Hz (0: the buffer's own),
    cone angles in whole degrees, distances in world units. Positions and
    directions are left-handed: +x right, +y up, +z in front of a listener
    that has not turned.
*/
#include <cstdint>

namespace snd
{

enum Result
{
    Ok = 0,
    /// Something went wrong that the caller cannot tell apart.
    Fail,
    /// A value out of range, a bad size, offset or format combination.
    InvalidArg,
    /// The object was not made ready (no device, no data).
    NotInitialized,
    /// The buffer was created without the capability the call needs.
    ControlUnavailable,
    /// The format is no PCM format the layer can play.
    BadFormat,
    /// Every voice is taken and the play flags allow no takeover.
    OutOfVoices,
    /// No output device could be opened.
    NoDevice,
    /// The platform ran out of memory or sources.
    OutOfMemory,
};

/// The name of a result ("InvalidArg").
const char* ResultName(Result result);

/// Buffer capabilities, chosen at creation.
enum Caps
{
    CapsCtrlVolume = (1 << 0),
    CapsCtrlPan = (1 << 1),
    CapsCtrlFrequency = (1 << 2),
    /// Placed in 3D around the listener; mono formats only.
    CapsCtrl3D = (1 << 3),
    /// A 3D buffer beyond its maximum distance is silent.
    CapsMute3DAtMaxDistance = (1 << 4),
    /// Takes a voice only while it plays (every buffer of this layer does).
    CapsLocDefer = (1 << 5),
    /// Each buffer keeps data of its own (no sharing between duplicates).
    CapsCtrlFx = (1 << 6),
};

/// Play flags.
enum PlayFlags
{
    PlayLooping = (1 << 0),
    /// Without a free voice, take one from a 3D buffer muted beyond its
    /// maximum distance.
    PlayTerminateByDistance = (1 << 1),
    /// Without a free voice, take one from the buffer of lowest priority
    /// that is not above this one's.
    PlayTerminateByPriority = (1 << 2),
};

/// Status bits.
enum Status
{
    StatusPlaying = (1 << 0),
    StatusLooping = (1 << 1),
};

const int VolumeMin = -10000;
const int VolumeMax = 0;
const int PanLeft = -10000;
const int PanCenter = 0;
const int PanRight = 10000;
const int FrequencyOriginal = 0;
const int FrequencyMin = 100;
const int FrequencyMax = 200000;

/// The linear gain of a volume: 0 at VolumeMin and below, else
/// 10^(mB / 2000).
float VolumeToGain(int volume);

/// Uncompressed PCM: 1 or 2 channels of unsigned 8-bit or signed 16-bit
/// little-endian samples.
struct Format
{
    int channels = 2;
    int samplesPerSec = 22050;
    int bitsPerSample = 16;
};

/// Bytes of one sample frame (all channels).
int FrameBytes(const Format& format);
/// True when the layer can play the format.
bool IsFormatSupported(const Format& format);

struct BufferDesc
{
    uint32_t caps = 0;
    /// Size of the buffer in bytes (at least 1).
    int bytes = 0;
    Format format;
    /// 0: a static buffer, written once and played from memory. Above 0: a
    /// streaming ring of bytes / segmentBytes segments, refilled segment by
    /// segment behind the play cursor while it plays; the size must be a
    /// multiple of it, and it a multiple of the frame size.
    int segmentBytes = 0;
};

struct Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

enum Mode3D
{
    /// Placed in world space relative to the listener.
    Mode3DNormal = 0,
    /// Placed relative to the listener's own position and orientation.
    Mode3DHeadRelative = 1,
    /// No 3D placement: plays like a 2D buffer.
    Mode3DDisable = 2,
};

struct Buffer3DParams
{
    Vector3 position;
    Vector3 velocity;
    int insideConeAngle = 360;
    int outsideConeAngle = 360;
    Vector3 coneOrientation = { 0.0f, 0.0f, 1.0f };
    /// Volume outside the cone.
    int coneOutsideVolume = 0;
    float minDistance = 1.0f;
    float maxDistance = 1.0e9f;
    Mode3D mode = Mode3DNormal;
};

struct ListenerParams
{
    Vector3 position;
    Vector3 velocity;
    Vector3 front = { 0.0f, 0.0f, 1.0f };
    Vector3 top = { 0.0f, 1.0f, 0.0f };
    /// World units per metre's worth of sound travel (for the Doppler shift).
    float distanceFactor = 1.0f;
    /// 0 to 10: how fast 3D sounds fade beyond their minimum distance.
    float rolloffFactor = 1.0f;
    /// 0 to 10.
    float dopplerFactor = 1.0f;
};

} // namespace snd
#endif
