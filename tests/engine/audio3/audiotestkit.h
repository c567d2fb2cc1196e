#ifndef K_AUDIOTESTKIT_H
#define K_AUDIOTESTKIT_H
//------------------------------------------------------------------------------
/**
    Helpers of the audio module's tests: RIFF WAVE files built byte by byte,
    Ogg Vorbis files encoded by oggenc (vorbis-tools) and decoded for
    reference in one go with libvorbis, and a fixture with the kernel, the
    resource server, the audio classes, a temporary folder behind the assign
    "snd:" and, for the server tests, a loopback sound device that renders
    into memory.
*/
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class kDSoundServer3;
class kSound3;
class kResourceServer;
class kTimeServer;
namespace snd
{
class Device;
}

namespace audiotest
{

//--- RIFF WAVE ----------------------------------------------------------------
std::string Le16(int v);
std::string Le32(uint32_t v);
/// A chunk with its header; declaredSize -1 writes the body's true size.
/// Odd bodies get their pad byte.
std::string Chunk(const char* id, const std::string& body, int64_t declaredSize = -1);
/// The 16 bytes of a PCM "fmt " body.
std::string PcmFormat(int channels, int rate, int bits);
/// "RIFF" size "WAVE" and the chunks; declaredSize -1 writes the true size.
std::string Riff(const std::string& chunks, int64_t declaredSize = -1);
/// The bytes of 16-bit samples.
std::string Samples16(const std::vector<short>& samples);
/// A whole PCM wav file.
std::string Wav(int channels, int rate, int bits, const std::string& data);
/// Interleaved 16-bit frames: channel c of frame i is (i * 7 + c * 1000) % 20000 - 10000.
std::vector<short> Pattern(int frames, int channels);

//--- Ogg Vorbis ---------------------------------------------------------------
/// Encodes interleaved float samples (full scale at 1, louder allowed);
/// comments are "TAG=value".
std::string EncodeOgg(const std::vector<float>& samples, int channels, int rate,
                      const std::vector<std::string>& comments = {}, float quality = 0.4f);
/// A sine of the given amplitude in every channel.
std::vector<float> SineFrames(int frames, int channels, int rate, double hz, double amplitude);
/// The 16-bit samples a file decodes to, decoded in one piece and rounded
/// as the engine rounds (x * 32767 to the nearest, halves up).
std::vector<short> ReferenceDecode(const std::string& path, int& outChannels, int& outRate);

//--- fixtures -----------------------------------------------------------------
/// Kernel, resource server, the audio classes and a temporary folder
/// reached as "snd:".
class kAudioFixture : public kKernelFixture
{
protected:
    kAudioFixture();
    ~kAudioFixture() override;

    /// Writes a file into the temporary folder; returns its "snd:" name.
    std::string Put(const std::string& name, const std::string& content);

    kTestTempDir dir;
    kResourceServer* rs;
};

/// kAudioFixture with an open kdsoundserver3 on a 44100 Hz loopback device
/// and the time server locked to steps of 10 ms.
class kAudioServerFixture : public kAudioFixture
{
protected:
    static const int Rate = 44100;
    /// Output frames per step of 10 ms.
    static const int StepFrames = 441;

    kAudioServerFixture();
    ~kAudioServerFixture() override;

    snd::Device* Device() const;
    /// Runs frames of 10 ms: time step, BeginScene, EndScene, mixing. Returns
    /// the interleaved stereo output.
    std::vector<float> Run(int steps);

    /// A loaded instance of a file.
    kSound3* NewSound(const std::string& file, bool ambient, bool streaming = false, bool looping = false);
    /// Starts or stops a sound inside a scene, as the game does.
    void Start(kSound3* sound);
    void Stop(kSound3* sound);
    /// A stereo 16-bit wav at 44100 Hz of the Pattern; its "snd:" name.
    std::string StereoWav(const std::string& name, int frames);
    /// A mono tone of half a second at 44100 Hz, for the 3D tests.
    std::string MonoTone(const std::string& name);

    kDSoundServer3* server;
    kTimeServer* timeServer;
};

/// Expects interleaved stereo output to start with the 16-bit samples
/// exactly and to be silent after them up to frame silentTo.
void ExpectPlayed(const std::vector<float>& out, const std::vector<short>& samples, int silentTo);
/// Root mean square of one channel over frames [from, to).
float Rms(const std::vector<float>& out, int channel, int from, int to);

} // namespace audiotest

#endif
